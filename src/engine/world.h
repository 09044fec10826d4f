// The world: every scene object, the frame loop, time, scenes and the services
// that plug into the frame.
//
// The caller owns time: World::frame(dt) runs exactly one frame of dt seconds
// (before the time scale). The headless runner passes 1/fps, the desktop
// backend the measured frame duration.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/random.h"
#include "engine/trace.h"

namespace engine {

class SettingsStore;

inline constexpr float kFixedStep = 0.02f;

struct Time {
  float deltaTime = 0;          // this frame, scaled
  float unscaledDeltaTime = 0;  // this frame, as the caller gave it
  double time = 0;              // game time: the sum of scaled frame durations
  double unscaledTime = 0;
  float timeScale = 1;
  int frameCount = 0;  // 0 before the first frame, then 1, 2, ...
};

// A piece of the runtime that plugs into the frame (physics, tweens, audio,
// rendering). Each stage is called at its fixed place in World::frame.
class Service {
 public:
  virtual ~Service() = default;
  // Right after input is sampled: interface events (clicks, pointer downs).
  virtual void processInput() {}
  virtual void advanceAudio(float /*unscaledDt*/) {}
  virtual void physicsStep(float /*dt*/) {}
  virtual void dispatchContacts() {}
  virtual void advanceTweens(float /*dt*/) {}
  virtual void render() {}
  // Called before the object's components are freed.
  virtual void objectDestroyed(SceneObject&) {}
};

// Feeds the input state at the start of every frame (the headless script, the
// desktop event pump).
class InputSource {
 public:
  virtual ~InputSource() = default;
  virtual void sample(World& world, Input& input) = 0;
};

// An object template: a name for the root and a function that fills it.
struct ObjectTemplate {
  std::string name;
  std::function<void(SceneObject& root)> build;
  explicit operator bool() const { return static_cast<bool>(build); }
};

struct SceneInfo {
  std::string name;
  int buildIndex = -1;
  std::function<void(World&)> build;
};

// A background load in progress. The world advances it once per frame; the new
// scene replaces the current one at the end of the frame in which it is done.
class SceneLoad {
 public:
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  const std::string& sceneName() const { return scene_; }

 private:
  friend class World;
  std::string scene_;
  int framesLeft_ = 0;
  int framesTotal_ = 1;
  float progress_ = 0;
  bool done_ = false;
};

struct Screen {
  int width = 1080;
  int height = 1920;
  // Safe area in pixels, origin at the bottom left.
  float safeX = 0, safeY = 0, safeWidth = 1080, safeHeight = 1920;
};

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // ---- frame ----
  void frame(float dt);
  void pause();
  void resume();
  const Time& time() const { return time_; }
  void setTimeScale(float scale);

  // ---- objects ----
  // A new empty object at the root of the scene. Outside a build its
  // behaviours are announced as soon as they are added.
  SceneObject& createObject(std::string name);
  // A new object from a template, placed before the template fills it. Every
  // behaviour of the new hierarchy is announced before this returns.
  SceneObject& instantiate(const ObjectTemplate& tpl, Vec3 position, Quat rotation = {});
  // Destroyed at the end of this frame, or at the end of the first frame whose
  // game time has passed the delay.
  void destroy(SceneObject& object, float delay = 0);
  SceneObject* find(std::string_view name) const;  // active objects only
  SceneObject* findIncludingInactive(std::string_view name) const;
  template <class T>
  T* findBehaviour() const {
    for (const auto& b : behaviours_)
      if (auto* t = dynamic_cast<T*>(b); t && !b->object().destroyed() && b->object().activeInHierarchy()) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> findBehaviours() const {
    std::vector<T*> out;
    for (const auto& b : behaviours_)
      if (auto* t = dynamic_cast<T*>(b); t && !b->object().destroyed() && b->object().activeInHierarchy())
        out.push_back(t);
    return out;
  }
  const std::vector<std::unique_ptr<SceneObject>>& objects() const { return objects_; }

  // Groups the creation of many objects: hooks are announced when the
  // outermost build ends, in creation order. Scene builders run inside one.
  class Build {
   public:
    explicit Build(World& w);
    ~Build();
    Build(const Build&) = delete;
    Build& operator=(const Build&) = delete;

   private:
    World& world_;
  };

  // ---- scenes ----
  void registerScene(SceneInfo scene);
  const SceneInfo* sceneByName(std::string_view name) const;
  const SceneInfo* sceneByIndex(int index) const;
  const std::vector<SceneInfo>& scenes() const { return scenes_; }
  const std::string& activeSceneName() const { return activeScene_; }
  int activeSceneIndex() const { return activeIndex_; }
  // Before the first frame: builds the scene now. During a frame: replaces
  // the scene at the end of the frame. False for an unknown scene.
  bool loadScene(std::string_view name);
  bool loadScene(int buildIndex);
  // A background load that takes several frames; null for an unknown scene.
  std::shared_ptr<const SceneLoad> loadSceneAsync(std::string_view name);
  std::shared_ptr<const SceneLoad> loadSceneAsync(int buildIndex);
  int frameSceneLoaded() const { return sceneLoadedFrame_; }
  void setBackgroundLoadFrames(int frames) { backgroundLoadFrames_ = frames < 1 ? 1 : frames; }

  // ---- services ----
  template <class S>
  S* service() const {
    for (const auto& s : services_)
      if (auto* t = dynamic_cast<S*>(s.get())) return t;
    return nullptr;
  }
  template <class S, class... Args>
  S& addService(Args&&... args) {
    auto owned = std::make_unique<S>(std::forward<Args>(args)...);
    S& s = *owned;
    services_.push_back(std::move(owned));
    return s;
  }
  void setInputSource(InputSource* source) { inputSource_ = source; }
  Input& input() { return input_; }
  const Input& input() const { return input_; }
  Random& random() { return random_; }
  Trace& trace() { return trace_; }
  Log& log() { return log_; }
  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }
  // The settings store; the world makes an in-memory one when none is given.
  SettingsStore& settings();
  void setSettings(std::unique_ptr<SettingsStore> store);

  // The screen point (pixels, origin bottom left) of an object, for input
  // scripts: interface elements and cameras register how they answer.
  using ScreenPointResolver = std::function<std::optional<Vec2>(const SceneObject&)>;
  void addScreenPointResolver(ScreenPointResolver resolver);
  std::optional<Vec2> screenPointOf(const SceneObject& object) const;

  // ---- internal: used by objects, behaviours and tasks ----
  struct Internal;
  Internal& internal() { return *internal_; }

 private:
  friend class SceneObject;
  friend class Behaviour;

  void runFirstFrameHooks();
  void runFixedSteps();
  template <class Hook>
  void forEachRunningBehaviour(Hook hook);
  template <class Stage>
  void forEachService(Stage stage);
  void endFrame();
  void retireComponent(Component& c);
  void destroyMarked();
  void replaceScene(const SceneInfo& scene);

  void registerBehaviour(Behaviour& b);
  void announce(Behaviour& b);
  void updateActiveState(SceneObject& root);
  void queueRemoval(Component& c);

  Time time_;
  double fixedAccumulator_ = 0;
  std::vector<std::unique_ptr<SceneObject>> objects_;
  std::vector<Behaviour*> behaviours_;  // creation order; owned by their objects
  struct BuildFrame {
    std::vector<SceneObject*> objects;
    std::vector<Behaviour*> behaviours;
  };
  std::vector<BuildFrame> buildStack_;
  std::vector<std::pair<Ref<SceneObject>, double>> delayedDestroys_;
  std::vector<Component*> removals_;

  std::vector<SceneInfo> scenes_;
  std::string activeScene_;
  int activeIndex_ = -1;
  const SceneInfo* pendingScene_ = nullptr;
  std::shared_ptr<SceneLoad> backgroundLoad_;
  int backgroundLoadFrames_ = 6;
  int sceneLoadedFrame_ = 0;
  bool inFrame_ = false;

  std::vector<std::unique_ptr<Service>> services_;
  InputSource* inputSource_ = nullptr;
  Input input_;
  Random random_;
  Trace trace_;
  Log log_;
  Screen screen_;
  std::unique_ptr<SettingsStore> settings_;
  std::vector<ScreenPointResolver> resolvers_;
  std::unique_ptr<Internal> internal_;
};

}  // namespace engine
