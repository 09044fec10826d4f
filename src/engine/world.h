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

// What every comparison of a time with a due time allows for: frame durations
// summed in floating point fall a hair short of the whole, and without the
// slack 15 frames at 60 fps would not make 0.25 s. Waits, delayed calls,
// fixed steps, delayed destroys, tweens, particle plays, video frames and the
// ad service's clocks all use it.
inline constexpr double kTimeSlack = 1e-6;

struct Time {
  float deltaTime = 0;          // this frame, scaled
  float unscaledDeltaTime = 0;  // this frame, as the caller gave it
  double time = 0;              // game time: the sum of scaled frame durations
  double unscaledTime = 0;
  float timeScale = 1;
  int frameCount = 0;  // 0 before the first frame, then 1, 2, ...
  bool held = false;   // this frame runs held: game time stands still
};

// The steps of World::frame, in the order they run; docs/architecture.md lists
// the same. The world runs its own part of a stage first (time, input, the
// behaviour hooks, delayed calls, tasks, the end of the frame), then the
// services registered at it, by rank. Stages marked "held" still run while
// the world is held (see World::setHold); the others wait.
enum class Stage {
  // held. The frame count and the unscaled time move first, then the clocks
  // that keep real time whatever the game does (the ad service's): an ad that
  // runs out closes between the frames, before the hold is decided.
  RealTime,
  // held. The hold is taken up, then game time and the scaled duration move
  // (not at all while held), so every hook of the frame reads one clock.
  GameTime,
  // held. Input is sampled once, before any hook can read it; the interface
  // turns it into clicks and pointer downs from the same sample.
  Input,
  // held. The ad service's events, right after input and before any hook.
  AdEvents,
  // held. The debug panel forgets the last frame's commands.
  PanelReset,
  // held. Sound by the unscaled duration: the time scale slows the game, not
  // the audio (game sources stand still while held).
  Audio,
  // First-frame hooks of behaviours enabled since the last frame, before any
  // fixed or per-frame hook of theirs.
  FirstFrame,
  // 0..n steps of kFixedStep game time, each: fixed hooks, the physics step,
  // then the contact hooks that step found.
  FixedStep,
  Physics,
  Contacts,
  Frame,
  // Delayed calls and tasks after the per-frame hooks, so a call or a wait
  // scheduled in a hook never runs before that hook has finished.
  Calls,
  Tasks,
  // Animators, particles and video, then tweens: gameplay has had its say for
  // the frame, and a tween of a part wins over the part's animation.
  Animation,
  Tweens,
  // After-frame hooks see the frame's final positions (tweens included).
  AfterFrame,
  // held (with no input to read). Immediate-mode interface hooks.
  Gui,
  // held.
  Render,
  // held. Destruction and scene replacement last: nothing above ever sees a
  // half destroyed object.
  EndFrame,
};
inline constexpr int kStageCount = static_cast<int>(Stage::EndFrame) + 1;
// "RealTime", "GameTime", ... as written in the enum.
const char* stageName(Stage stage);
// Whether the stage runs while the world is held.
bool runsWhileHeld(Stage stage);

// A piece of the runtime that plugs into the frame (physics, tweens, audio,
// rendering). It runs at the stages it lists, in the order of their ranks
// among the services of the same stage (equal ranks in the order added).
class Service {
 public:
  struct Slot {
    Stage stage;
    int rank = 0;
  };
  virtual ~Service() = default;
  // Asked once, when the service is added.
  virtual std::vector<Slot> stages() const { return {}; }
  virtual void run(Stage /*stage*/, const Time& /*time*/) {}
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
  // Asks the run to end after this frame, as the player closing the window
  // does (the run loop exits 0).
  void quit() { quitAsked_ = true; }
  bool quitAsked() const { return quitAsked_; }
  // Forgets a quit that a backend answered itself (the browser, which has no
  // window to close, goes back to the title screen).
  void cancelQuit() { quitAsked_ = false; }

  // The hold: the game stands still behind something that has the whole
  // screen (a full-screen ad). While held, game time and the scaled frame
  // duration stop, the stages not marked "held" wait (fixed steps, delayed
  // calls, tasks, animation, tweens), game audio stands still and gameplay
  // reads no input; the frame count and the unscaled time go on. Only the
  // interface under `inputRoot` takes the pointer (none when null). Neither
  // the time scale nor the pause hooks are touched. Asked for at any time,
  // taken up at the GameTime stage of the next frame, so no frame is half held.
  void setHold(bool on, SceneObject* inputRoot = nullptr);
  // The window's own hold, while it is out of focus: the same standstill, and
  // with it silence. It and the hold above are separate, so the game goes on
  // only when neither holds (an ad closing behind a window out of focus
  // leaves it held).
  void setUnfocusedHold(bool on);
  // The player's attention leaving the game and coming back (another window
  // took the focus, the app went to the background): the game pauses and
  // holds, as above, until it is back. Repeats change nothing.
  void setFocus(bool focused);
  bool held() const { return time_.held; }
  // The object whose interface alone takes input while held.
  SceneObject* holdInputRoot() const { return time_.held ? holdRoot_.get() : nullptr; }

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
    adoptService(std::move(owned));
    return s;
  }
  void setInputSource(InputSource* source) { inputSource_ = source; }
  // What gameplay reads: this frame's input, or nothing at all while held,
  // nor while a press made under the hold is still down (its release included):
  // that press was the ad's. What gameplay had down when the hold came and was
  // let go under it is let go in the first frame after, so a dragged tool
  // never stays in the hand without a button; what stayed down stays its own.
  Input& input() { return *seen_; }
  const Input& input() const { return *seen_; }
  // Every event as sampled, held or not: for the interface, which hands it
  // only to what holds the world.
  const Input& sampledInput() const { return input_; }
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

  void adoptService(std::unique_ptr<Service> service);
  void runStage(Stage stage);
  void runServices(Stage stage);
  void runFirstFrameHooks();
  void sampleInput();
  void runFixedSteps();
  template <class Hook>
  void forEachRunningBehaviour(Hook hook);
  void endFrame();
  void retireComponent(Component& c);
  void destroyMarked(bool traced = true);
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
  struct StageEntry {
    Service* service;
    int rank;
  };
  std::vector<std::vector<StageEntry>> stageServices_;  // by stage: by rank, then order added
  std::vector<StageEntry> stageNow_;                     // the copy a stage runs from
  float frameDt_ = 0;
  bool holdAsked_ = false;
  bool unfocusedHold_ = false;
  bool quitAsked_ = false;
  Ref<SceneObject> holdRoot_;
  InputSource* inputSource_ = nullptr;
  Input input_;
  Input noInput_;
  Input letGo_;
  Input* seen_ = &input_;
  bool inputWasHeld_ = false;
  bool pressUnderHold_ = false;
  bool focused_ = true;
  Input::Grip gameplayGrip_;  // what gameplay had down when the hold came, while still down
  Input::Grip letGoUnderHold_;
  Random random_;
  Trace trace_;
  Log log_;
  Screen screen_;
  std::unique_ptr<SettingsStore> settings_;
  std::vector<ScreenPointResolver> resolvers_;
  std::unique_ptr<Internal> internal_;
};

}  // namespace engine
