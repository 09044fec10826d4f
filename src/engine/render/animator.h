// The animator: named states of a character composed of parts, entered by
// triggers. A state is a set of curves over time per part (a child object
// found by name): local position, rotation (Euler degrees), scale and colour.
// Entering a state blends briefly from wherever the parts are.
//
// The animator advances in game time, at the Animation stage of the frame
// (after behaviours and frame tasks, right before the tweens), so a trigger set
// in any hook of a frame shows in that same frame's picture and the after-frame
// hooks (camera follow) see the posed parts.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/ref.h"

namespace engine {

// Keys over time; between keys the value follows a smooth curve through them
// (or straight lines), before the first and after the last it holds.
template <class T>
struct Curve {
  struct Key {
    float time = 0;
    T value{};
  };
  std::vector<Key> keys;  // by increasing time
  bool smooth = true;

  Curve& key(float time, T value) {
    keys.push_back({time, value});
    return *this;
  }
  bool empty() const { return keys.empty(); }
  float duration() const { return keys.empty() ? 0.0f : keys.back().time; }
  T sample(float t) const;
};

// Colour channels include alpha; the part's MeshRenderer or SpriteRenderer takes it.
struct PartCurves {
  std::string part;  // a descendant's name; empty for the animator's own object
  Curve<Vec3> position, rotation, scale;
  Curve<Color> color;
};

struct AnimationState {
  std::string name;
  bool loop = true;
  // Seconds; 0 takes the longest curve.
  float length = 0;
  // A state that does not loop enters this one at its end; empty holds the last pose.
  std::string next;
  // A deque, so that adding a part never moves the others: a reference from
  // part() stays good while more parts are added.
  std::deque<PartCurves> parts;

  // The curves of a part, added on first use.
  PartCurves& part(std::string_view name);
  float duration() const;
};

class Animator : public Component {
 public:
  bool enabled() const { return enabled_; }
  // A disabled animator leaves its parts where they are and ignores triggers.
  void setEnabled(bool on) { enabled_ = on; }
  bool isActiveAndEnabled() const;

  // The first state added is where the animator starts.
  void addState(AnimationState state);
  // Setting `trigger` enters `state`.
  void addTrigger(std::string trigger, std::string state);
  // A state with a trigger of its own name.
  void addStateWithTrigger(AnimationState state);
  bool hasTrigger(std::string_view trigger) const;
  bool hasState(std::string_view state) const;

  // Traces `anim` (object, trigger) for every call. The state is entered when
  // the animator next advances; a trigger it lacks does nothing.
  void setTrigger(std::string_view trigger);

  const std::string& currentState() const { return current_; }
  float stateTime() const { return time_; }
  // Seconds over which a new state takes over from the previous pose.
  float blendDuration() const { return blend_; }
  void setBlendDuration(float s) { blend_ = s < 0 ? 0 : s; }
  float speed() const { return speed_; }
  void setSpeed(float s) { speed_ = s; }

  // Called by the animation clock every frame.
  void advance(float dt);

 protected:
  void attached() override;
  void detaching() override;

 private:
  struct Pose {
    Vec3 position, scale{1, 1, 1};
    Quat rotation;
    Color color;
  };
  struct Binding {
    Ref<SceneObject> object;
    Pose rest;  // as the part stood before the animator first moved it
    Pose from;  // as it stood when the current state was entered
    bool bound = false;
    bool position = false, rotation = false, scale = false, color = false;  // channels any state drives
  };
  const AnimationState* state(std::string_view name) const;
  void enter(const std::string& name, bool blend);
  Binding& bind(const std::string& part);
  SceneObject* resolve(Binding& b, const std::string& part);
  Pose current(SceneObject& o) const;
  void apply(SceneObject& o, const Binding& b, const Pose& p) const;

  std::vector<AnimationState> states_;
  std::map<std::string, std::string, std::less<>> triggers_;
  std::map<std::string, Binding, std::less<>> bindings_;
  std::string current_;
  std::string pending_;
  bool hasPending_ = false;
  bool started_ = false;
  float time_ = 0;
  float blendElapsed_ = 0;
  float blend_ = 0.15f;
  float speed_ = 1;
  bool enabled_ = true;
};

}  // namespace engine
