// Scene objects, their components and behaviours.
//
// A scene object has a name, an active flag, a tag, a physics layer, a
// transform and a list of components. The world owns every object; gameplay
// holds Ref<> or plain pointers that it does not keep across frames.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/ref.h"
#include "engine/task.h"

namespace engine {

class World;
class SceneObject;
class Behaviour;
class Collider;

class Component : public Lifetime {
 public:
  SceneObject& object() const { return *object_; }
  World& world() const;

 protected:
  Component() = default;

  // Runtime-internal notifications for the services' own components (colliders,
  // audio sources...). Gameplay uses the behaviour hooks instead.
  virtual void attached() {}
  virtual void detaching() {}
  virtual void activeChanged(bool /*activeInHierarchy*/) {}

 private:
  friend class SceneObject;
  friend class World;
  SceneObject* object_ = nullptr;
  bool removed_ = false;  // asked to go: hidden from lookups and hooks
  bool retired_ = false;  // gone from the world's lists; only the memory is left
};

// What a behaviour learns about the other side of a contact.
struct Collision {
  Collider* collider = nullptr;
  SceneObject* object = nullptr;
  std::string tag;
  Vec3 point;
};

class Behaviour : public Component {
 public:
  ~Behaviour() override;

  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  bool isActiveAndEnabled() const;

  // Frame tasks. Starting runs the task at once up to its first wait; this
  // behaviour owns it from then on, even when another behaviour made it.
  TaskId startTask(Task task);
  void stopTask(TaskId id);
  void stopAllTasks();

  // Delayed calls by name, in game time. The name must have been registered
  // with registerCall.
  void invoke(std::string_view name, float delay);
  void invokeRepeating(std::string_view name, float delay, float interval);
  void cancelInvoke(std::string_view name);
  void cancelInvoke();
  bool isInvoking(std::string_view name) const;

  // The runtime calls these; each is public only so that the world can.
  virtual void onCreated() {}
  virtual void onEnabled() {}
  virtual void onFirstFrame() {}
  virtual void onFixedStep() {}
  virtual void onFrame() {}
  virtual void onAfterFrame() {}
  virtual void onGui() {}
  virtual void onCollision(const Collision&) {}
  virtual void onTrigger(const Collision&) {}
  virtual void onPaused() {}
  virtual void onResumed() {}
  virtual void onDisabled() {}

 protected:
  // Makes an operation callable by name through invoke.
  void registerCall(std::string name, std::function<void()> operation);

 private:
  friend class World;
  friend class SceneObject;
  std::map<std::string, std::function<void()>, std::less<>> calls_;
  bool enabled_ = true;
  bool pending_ = false;  // built but its creation not yet announced
  bool created_ = false;
  bool started_ = false;
  bool on_ = false;  // the last announced enabled-and-active state
};

class SceneObject : public Lifetime {
 public:
  SceneObject(World& world, std::string name);
  ~SceneObject() override;

  World& world() const { return *world_; }
  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const;
  void setActive(bool on);

  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  bool compareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void setLayer(int layer);  // 0 to 31

  // Transform. World values are composed from the parents on every read.
  Vec3 position() const;
  void setPosition(Vec3 p);
  Vec3 localPosition() const { return localPosition_; }
  void setLocalPosition(Vec3 p) { localPosition_ = p; }
  Quat rotation() const;
  void setRotation(Quat q);
  Quat localRotation() const { return localRotation_; }
  void setLocalRotation(Quat q) { localRotation_ = q.normalized(); }
  Vec3 eulerAngles() const { return rotation().toEuler(); }
  void setEulerAngles(Vec3 degrees) { setRotation(Quat::fromEuler(degrees)); }
  Vec3 localEulerAngles() const { return localRotation_.toEuler(); }
  void setLocalEulerAngles(Vec3 degrees) { localRotation_ = Quat::fromEuler(degrees); }
  Vec3 localScale() const { return localScale_; }
  void setLocalScale(Vec3 s) { localScale_ = s; }
  Vec3 lossyScale() const;
  Vec3 transformPoint(Vec3 local) const;
  Vec3 inverseTransformPoint(Vec3 world) const;
  Vec3 forward() const { return rotation() * Vec3{0, 0, 1}; }
  Vec3 up() const { return rotation() * Vec3{0, 1, 0}; }
  Vec3 right() const { return rotation() * Vec3{1, 0, 0}; }

  SceneObject* parent() const { return parent_; }
  // With keepWorldPose the object stays where it is in the world; without it
  // the local values are kept and the world pose follows the new parent.
  void setParent(SceneObject* parent, bool keepWorldPose = true);
  const std::vector<SceneObject*>& children() const { return children_; }
  SceneObject* findChild(std::string_view name) const;  // direct children only
  SceneObject* findDescendant(std::string_view name) const;

  // A new child, built at the parent's local origin.
  SceneObject& createChild(std::string name);

  template <class T, class... Args>
  T& addComponent(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& c = *owned;
    adopt(std::move(owned));
    return c;
  }
  template <class T>
  T* getComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->removed_) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->removed_) out.push_back(t);
    return out;
  }
  // Depth first from this object; inactive objects only when asked.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* t = getComponent<T>()) return t;
    for (auto* child : children_)
      if (T* t = child->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  T* getComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->parent_)
      if (T* t = o->getComponent<T>()) return t;
    return nullptr;
  }
  // Removed at the end of the frame; getComponent no longer finds it at once.
  void removeComponent(Component& c);
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Kept when a scene replaces the current one.
  void markSurvivesSceneLoad();
  bool survivesSceneLoad() const;
  bool destroyed() const { return destroyed_; }
  // Inside the scene or template build that made it, which has not ended yet:
  // the values set now are the scene's own and are not traced.
  bool beingBuilt() const { return constructing_; }

 private:
  friend class World;
  void adopt(std::unique_ptr<Component> c);

  World* world_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool active_ = true;
  bool survives_ = false;
  bool destroyed_ = false;     // destruction requested; gone at the end of the frame
  bool constructing_ = false;  // inside a build that has not ended yet
  Vec3 localPosition_;
  Quat localRotation_;
  Vec3 localScale_{1, 1, 1};
  SceneObject* parent_ = nullptr;
  std::vector<SceneObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
