#include "engine/world.h"

#include <algorithm>
#include <cmath>

#include "engine/settings.h"
#include "engine/world_internal.h"

namespace engine {

namespace {
// A frame that takes longer than this runs at most this many fixed steps and
// drops the rest, so a stall does not snowball into more stalls.
constexpr int kMaxFixedStepsPerFrame = 17;
// Game time is a sum of float frame durations; waits compare against it with
// this much slack so that 15 frames at 60 fps make exactly 0.25 s.
constexpr double kTimeSlack = 1e-6;
}  // namespace

World::World()
    : stageServices_(kStageCount), log_(&trace_), settings_(nullptr), internal_(std::make_unique<Internal>(*this)) {}

World::~World() {
  // Tear down without hooks: a world that goes away runs no more gameplay.
  for (auto& e : internal_->tasks)
    if (e->handle) e->handle.destroy();
  // The coroutine frames go first, while the objects their locals may refer to still exist.
  // behaviours_ holds plain pointers to components owned by the objects, so it is emptied before
  // the owners go.
  internal_->tasks.clear();
  behaviours_.clear();
  objects_.clear();
  services_.clear();
}

// ====================================================================== frame

const char* stageName(Stage stage) {
  switch (stage) {
    case Stage::RealTime: return "RealTime";
    case Stage::GameTime: return "GameTime";
    case Stage::Input: return "Input";
    case Stage::AdEvents: return "AdEvents";
    case Stage::PanelReset: return "PanelReset";
    case Stage::Audio: return "Audio";
    case Stage::FirstFrame: return "FirstFrame";
    case Stage::FixedStep: return "FixedStep";
    case Stage::Physics: return "Physics";
    case Stage::Contacts: return "Contacts";
    case Stage::Frame: return "Frame";
    case Stage::Calls: return "Calls";
    case Stage::Tasks: return "Tasks";
    case Stage::Animation: return "Animation";
    case Stage::Tweens: return "Tweens";
    case Stage::AfterFrame: return "AfterFrame";
    case Stage::Gui: return "Gui";
    case Stage::Render: return "Render";
    case Stage::EndFrame: return "EndFrame";
  }
  return "?";
}

// Tells which stages go on while the game is held. Behaviours still get their first-frame, frame,
// after-frame and gui hooks then, with a deltaTime of 0, so a menu can work over a stopped game.
bool runsWhileHeld(Stage stage) {
  switch (stage) {
    case Stage::FixedStep:
    case Stage::Physics:
    case Stage::Contacts:
    case Stage::Calls:
    case Stage::Tasks:
    case Stage::Animation:
    case Stage::Tweens:
      return false;
    default:
      return true;
  }
}

void World::frame(float dt) {
  inFrame_ = true;
  frameDt_ = dt;
  for (int i = 0; i < kStageCount; ++i) {
    const auto stage = static_cast<Stage>(i);
    if (time_.held && !runsWhileHeld(stage)) continue;
    if (stage == Stage::FixedStep) {
      // The three fixed stages run together, once a fixed step.
      runFixedSteps();
      // Skips to the last of the three, and the loop's increment then moves past it. This needs
      // FixedStep, Physics and Contacts to stay consecutive in the enum; a stage put between them
      // would be passed over here.
      i = static_cast<int>(Stage::Contacts);
      continue;
    }
    runStage(stage);
  }
  inFrame_ = false;
}

void World::runStage(Stage stage) {
  switch (stage) {
    case Stage::RealTime:
      time_.frameCount++;
      time_.unscaledDeltaTime = frameDt_;
      time_.unscaledTime += frameDt_;
      trace_.setNow(time_.frameCount, time_.time);
      break;
    case Stage::GameTime:
      time_.held = holdAsked_ || unfocusedHold_;
      time_.deltaTime = time_.held ? 0.0f : frameDt_ * time_.timeScale;
      time_.time += time_.deltaTime;
      trace_.setNow(time_.frameCount, time_.time);
      break;
    case Stage::Input:
      sampleInput();
      break;
    case Stage::FirstFrame:
      runFirstFrameHooks();
      break;
    case Stage::FixedStep:
      forEachRunningBehaviour([](Behaviour& b) { b.onFixedStep(); });
      break;
    case Stage::Frame:
      forEachRunningBehaviour([](Behaviour& b) { b.onFrame(); });
      break;
    case Stage::Calls:
      internal_->runCalls();
      break;
    case Stage::Tasks:
      internal_->runTasks();
      break;
    case Stage::AfterFrame:
      forEachRunningBehaviour([](Behaviour& b) { b.onAfterFrame(); });
      break;
    case Stage::Gui:
      forEachRunningBehaviour([](Behaviour& b) { b.onGui(); });
      break;
    case Stage::EndFrame:
      endFrame();
      break;
    default:
      break;
  }
  runServices(stage);
}

void World::runServices(Stage stage) {
  // From a copy: a service run by a stage may add another (they are made on
  // first use), which then waits for the next frame.
  const auto& list = stageServices_[static_cast<std::size_t>(stage)];
  if (list.empty()) return;
  stageNow_.assign(list.begin(), list.end());
  for (const StageEntry& e : stageNow_) e.service->run(stage, time_);
}

// Takes ownership and enters the service in the list of each stage it names, sorted by rank.
// upper_bound puts a newcomer behind its equals: rank 2 added to 1, 2, 5 gives 1, 2, 2, 5 with the
// older 2 first, so equal ranks run in the order of adoption. The lists hold plain pointers, which
// stay good because services_ owns the service on the heap.
void World::adoptService(std::unique_ptr<Service> service) {
  Service& s = *service;
  services_.push_back(std::move(service));
  for (const Service::Slot& slot : s.stages()) {
    auto& list = stageServices_[static_cast<std::size_t>(slot.stage)];
    auto at = std::upper_bound(list.begin(), list.end(), slot.rank,
                               [](int rank, const StageEntry& e) { return rank < e.rank; });
    list.insert(at, {&s, slot.rank});
  }
}

// Only records the request; the next GameTime stage acts on it. Ending the hold also forgets the
// input root.
void World::setHold(bool on, SceneObject* inputRoot) {
  holdAsked_ = on;
  holdRoot_ = on ? inputRoot : nullptr;
}

void World::setUnfocusedHold(bool on) { unfocusedHold_ = on; }

void World::setFocus(bool focused) {
  if (focused == focused_) return;
  focused_ = focused;
  if (!focused) {
    pause();
    setUnfocusedHold(true);
  } else {
    setUnfocusedHold(false);
    resume();
  }
}

void World::sampleInput() {
  // Before the new frame's events: what gameplay read last frame is what it
  // has in hand as the hold comes.
  if (time_.held && !inputWasHeld_) {
    gameplayGrip_ = seen_ == &noInput_ ? Input::Grip{} : input_.grip();
    letGoUnderHold_ = {};
  }
  input_.beginFrame();
  if (inputSource_) inputSource_->sample(*this, input_);
  seen_ = &input_;
  if (time_.held) {
    input_.keepHeld(gameplayGrip_, letGoUnderHold_);
    // A pointer down that gameplay did not have down before the hold is the hold's.
    pressUnderHold_ = input_.pointerHeld() && !gameplayGrip_.pointer;
    seen_ = &noInput_;
  } else {
    // The hold's press stays hidden until it is up, its release included.
    const bool hidden = pressUnderHold_;
    if (!input_.pointerHeld()) pressUnderHold_ = false;
    if (inputWasHeld_) input_.keepHeld(gameplayGrip_, letGoUnderHold_);
    if (!letGoUnderHold_.empty()) {
      Input blank;
      blank.pointerMove(input_.pointerPosition());
      letGo_ = (hidden ? blank : input_).lettingGo(letGoUnderHold_);
      letGoUnderHold_ = {};
      seen_ = &letGo_;
    } else if (hidden) {
      seen_ = &noInput_;
    }
    gameplayGrip_ = {};
  }
  inputWasHeld_ = time_.held;
}

// Gives a behaviour its first-frame hook once, in the first frame that finds it on. One that is
// off is passed over and tried again every frame. The mark is set before the call, so the other
// per-frame hooks include the behaviour from this frame on.
void World::runFirstFrameHooks() {
  std::vector<Behaviour*> snapshot = behaviours_;
  for (Behaviour* b : snapshot) {
    if (b->started_ || !b->on_ || b->removed_ || b->object().destroyed()) continue;
    b->started_ = true;
    b->onFirstFrame();
  }
}

void World::runFixedSteps() {
  fixedAccumulator_ += time_.deltaTime;
  int steps = 0;
  // Runs as many whole steps as the gathered time holds and carries the rest over: 2.5 steps'
  // worth runs two and keeps half a step. The slack lets a step run that rounding left a hair
  // short, so the remainder can be very slightly negative. When an 18th step would be due, the
  // whole backlog is dropped.
  while (fixedAccumulator_ + kTimeSlack >= kFixedStep) {
    if (++steps > kMaxFixedStepsPerFrame) {
      fixedAccumulator_ = 0;
      break;
    }
    fixedAccumulator_ -= kFixedStep;
    runStage(Stage::FixedStep);
    runStage(Stage::Physics);
    runStage(Stage::Contacts);
  }
}

template <class Hook>
void World::forEachRunningBehaviour(Hook hook) {
  // A copy: hooks may add behaviours, which then wait for the next frame.
  std::vector<Behaviour*> snapshot = behaviours_;
  for (Behaviour* b : snapshot)
    if (b->started_ && b->on_ && !b->removed_ && !b->object().destroyed()) hook(*b);
}

// Reaches behaviours that are on even if their first-frame hook has not run yet, unlike the
// per-frame hooks.
void World::pause() {
  std::vector<Behaviour*> snapshot = behaviours_;
  for (Behaviour* b : snapshot)
    if (b->on_ && !b->removed_) b->onPaused();
}

void World::resume() {
  std::vector<Behaviour*> snapshot = behaviours_;
  for (Behaviour* b : snapshot)
    if (b->on_ && !b->removed_) b->onResumed();
}

void World::setTimeScale(float scale) {
  if (scale < 0) scale = 0;
  // Setting the same scale again writes no trace event. A changed scale shows in deltaTime from
  // the next GameTime stage.
  if (scale == time_.timeScale) return;
  time_.timeScale = scale;
  trace_.event("timescale").field("value", scale);
}

// ==================================================================== objects

World::Build::Build(World& w) : world_(w) { w.buildStack_.emplace_back(); }

// Closes the build and runs the hooks it held back, in order of registration. The entry leaves the
// stack before any hook runs, so what a hook creates does not join the finished build; it joins
// the enclosing build if there is one, else it is announced at once. Each behaviour stays pending
// until its turn, so an earlier hook that switches objects on cannot announce it too soon.
World::Build::~Build() {
  BuildFrame frame = std::move(world_.buildStack_.back());
  world_.buildStack_.pop_back();
  for (SceneObject* o : frame.objects) o->constructing_ = false;
  for (Behaviour* b : frame.behaviours) {
    b->pending_ = false;
    world_.announce(*b);
  }
}

SceneObject& World::createObject(std::string name) {
  objects_.push_back(std::make_unique<SceneObject>(*this, std::move(name)));
  // The reference outlives growth of objects_, since the vector moves only the owning pointers and
  // not the objects.
  SceneObject& o = *objects_.back();
  if (!buildStack_.empty()) {
    o.constructing_ = true;
    buildStack_.back().objects.push_back(&o);
  }
  return o;
}

SceneObject& World::instantiate(const ObjectTemplate& tpl, Vec3 position, Quat rotation) {
  Build build(*this);
  SceneObject& root = createObject(tpl.name);
  root.setPosition(position);
  root.setRotation(rotation);
  if (tpl.build) tpl.build(root);
  // Before the build announces the new behaviours on the way out, so the
  // spawn comes before anything their hooks write.
  trace_.event("spawn").field("object", root.name()).field("template", tpl.name);
  return root;
}

// Marks the object at once, or notes when to do so; the memory goes later, at the end of a frame.
// From the mark on, the find functions no longer return it. The delay counts game time, so a hold
// or a time scale of 0 stretches it.
void World::destroy(SceneObject& object, float delay) {
  if (delay <= 0) {
    object.destroyed_ = true;
    return;
  }
  delayedDestroys_.emplace_back(Ref<SceneObject>(object), time_.time + delay);
}

// Among objects of the same name the earliest created one that is active and not destroyed wins.
SceneObject* World::find(std::string_view name) const {
  for (const auto& o : objects_)
    if (o->name() == name && !o->destroyed() && o->activeInHierarchy()) return o.get();
  return nullptr;
}

SceneObject* World::findIncludingInactive(std::string_view name) const {
  for (const auto& o : objects_)
    if (o->name() == name && !o->destroyed()) return o.get();
  return nullptr;
}

void World::registerBehaviour(Behaviour& b) {
  behaviours_.push_back(&b);
  if (!buildStack_.empty()) {
    b.pending_ = true;
    buildStack_.back().behaviours.push_back(&b);
    return;
  }
  announce(b);
}

// Runs the created hook (once) and the enabled hook of a behaviour that is, or
// has just become, enabled on an active object.
void World::announce(Behaviour& b) {
  // Checked again before the enabled hook, because onCreated may itself remove the behaviour or
  // destroy or deactivate its object. The flags are set before their hooks, so a nested call does
  // not repeat one. An object switched off and on again gets onEnabled a second time, but not
  // onCreated.
  auto live = [&] { return !b.pending_ && !b.removed_ && !b.object().destroyed() && b.object().activeInHierarchy(); };
  if (!live()) return;
  if (!b.created_) {
    b.created_ = true;
    b.onCreated();
  }
  if (!b.on_ && b.enabled_ && live()) {
    b.on_ = true;
    b.onEnabled();
  }
}

namespace {
// The objects whose active-in-hierarchy state follows root's: root and every
// descendant reached through objects that are active themselves.
void collectFollowing(SceneObject& root, std::vector<SceneObject*>& out) {
  // A child that is switched off itself is left out with its whole subtree, as the root's change
  // does not alter their state. With children A (on) and B (off, with a child C), the result is
  // the root and A.
  out.push_back(&root);
  for (SceneObject* c : root.children())
    if (c->activeSelf()) collectFollowing(*c, out);
}
}  // namespace

void World::updateActiveState(SceneObject& root) {
  std::vector<SceneObject*> affected;
  collectFollowing(root, affected);
  bool nowActive = root.activeInHierarchy();
  for (SceneObject* o : affected) {
    // Hooks may add components to the object, which would invalidate a loop over components_
    // itself, so the loop runs over a copy.
    std::vector<Component*> comps;
    for (auto& c : o->components_) comps.push_back(c.get());
    for (Component* c : comps) {
      if (c->removed_) continue;
      c->activeChanged(nowActive);
      auto* b = dynamic_cast<Behaviour*>(c);
      if (!b) continue;
      if (nowActive) {
        announce(*b);
      } else {
        // Tasks end with their owner's activity; delayed calls do not.
        internal_->stopTasksOf(*b);
        // Asked anew instead of trusting nowActive, since an earlier hook in this loop may have
        // switched the object back on.
        if (b->on_ && !o->activeInHierarchy()) {
          b->on_ = false;
          b->onDisabled();
        }
      }
    }
  }
}

void World::queueRemoval(Component& c) { removals_.push_back(&c); }

// ================================================================== end frame

void World::endFrame() {
  for (auto& [ref, due] : delayedDestroys_)
    if (ref && time_.time + kTimeSlack >= due) ref->destroyed_ = true;
  std::erase_if(delayedDestroys_, [](auto& d) { return !d.first || d.first->destroyed(); });

  // Removed components first, then whole objects. Hooks run here may ask for
  // more destruction; keep going until nothing is left to do.
  for (;;) {
    if (!removals_.empty()) {
      std::vector<Component*> removing;
      removing.swap(removals_);
      for (Component* c : removing) {
        if (c->object().destroyed()) continue;  // goes with its object below
        retireComponent(*c);
        SceneObject& o = c->object();
        std::erase_if(o.components_, [c](auto& p) { return p.get() == c; });
      }
      continue;
    }
    bool any = false;
    for (auto& o : objects_)
      if (o->destroyed_) {
        any = true;
        break;
      }
    if (!any) break;
    destroyMarked();
  }

  if (backgroundLoad_) {
    auto& load = *backgroundLoad_;
    load.framesLeft_--;
    if (load.framesLeft_ <= 0) {
      load.progress_ = 1;
      load.done_ = true;
      pendingScene_ = sceneByName(load.scene_);
      backgroundLoad_.reset();
    } else {
      load.progress_ = 0.9f * static_cast<float>(load.framesTotal_ - load.framesLeft_) / load.framesTotal_;
    }
  }

  if (pendingScene_) {
    const SceneInfo* scene = pendingScene_;
    pendingScene_ = nullptr;
    replaceScene(*scene);
  }

  internal_->sweepTasks();
  internal_->sweepCalls();
  // Between frames, the store tries again what waits for another program's
  // lock; the frames, not a clock, pace those tries.
  if (settings_) settings_->betweenFrames();
}

// Takes a component out of service but leaves freeing it to the caller. The retired_ mark makes a
// second call harmless, as a component can be reached through its own removal and through its
// object. onDisabled runs before tasks and calls are ended, so whatever the hook starts for this
// behaviour ends too.
void World::retireComponent(Component& c) {
  if (c.retired_) return;
  c.retired_ = true;
  if (auto* b = dynamic_cast<Behaviour*>(&c)) {
    if (b->on_) {
      b->on_ = false;
      b->onDisabled();
    }
    internal_->stopTasksOf(*b);
    internal_->cancelCalls(*b, std::nullopt);
    std::erase(behaviours_, b);
  }
  c.removed_ = true;
  c.detaching();
}

void World::destroyMarked(bool traced) {
  // Everything under a destroyed object goes with it.
  std::vector<SceneObject*> doomed;
  for (auto& o : objects_)
    if (o->destroyed_) doomed.push_back(o.get());
  // What was asked to go, not what goes with it.
  if (traced)
    for (SceneObject* o : doomed)
      if (!o->parent_ || !o->parent_->destroyed_) trace_.event("destroy").field("object", o->name());
  // By index, because the list grows as it is walked: children are appended and later visited for
  // their own children, which covers the whole tree without recursion.
  for (std::size_t i = 0; i < doomed.size(); ++i)
    for (SceneObject* c : doomed[i]->children_)
      if (!c->destroyed_) {
        c->destroyed_ = true;
        doomed.push_back(c);
      }

  // Every running behaviour in the doomed set is disabled before anything is retired, so a disable
  // hook can still reach its neighbours intact.
  for (SceneObject* o : doomed) {
    for (auto& c : o->components_)
      if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->on_) {
        b->on_ = false;
        b->onDisabled();
      }
  }
  for (SceneObject* o : doomed) {
    for (std::size_t i = 0; i < services_.size(); ++i) services_[i]->objectDestroyed(*o);
    for (auto& c : o->components_) retireComponent(*c);  // also those removed this frame, which wait for their object
  }
  // Only links from surviving parents need cutting; a doomed parent goes together with its child
  // list.
  for (SceneObject* o : doomed) {
    if (o->parent_ && !o->parent_->destroyed_) std::erase(o->parent_->children_, o);
  }
  // Has to come before the objects are freed, since the test reads the component and the queue
  // would otherwise keep pointers to freed ones.
  std::erase_if(removals_, [](Component* c) { return c->object().destroyed(); });
  std::erase_if(objects_, [](auto& o) { return o->destroyed_; });
}

// ===================================================================== scenes

void World::registerScene(SceneInfo scene) {
  // A scene registered under a known name replaces the earlier one and moves to the end of the
  // list.
  std::erase_if(scenes_, [&](const SceneInfo& s) { return s.name == scene.name; });
  scenes_.push_back(std::move(scene));
}

const SceneInfo* World::sceneByName(std::string_view name) const {
  for (const auto& s : scenes_)
    if (s.name == name) return &s;
  return nullptr;
}

const SceneInfo* World::sceneByIndex(int index) const {
  for (const auto& s : scenes_)
    if (s.buildIndex == index) return &s;
  return nullptr;
}

bool World::loadScene(std::string_view name) {
  const SceneInfo* s = sceneByName(name);
  if (!s) {
    log_.write("no scene named \"" + std::string(name) + "\"");
    return false;
  }
  trace_.event("scene").field("name", s->name).field("index", s->buildIndex).field("phase", "load");
  // Replacing a scene frees objects, and inside a frame one of their hooks may be the caller, so
  // the change waits for the end of the frame. If several loads are asked for in one frame, the
  // last one wins.
  if (inFrame_) {
    pendingScene_ = s;
  } else {
    replaceScene(*s);
  }
  return true;
}

bool World::loadScene(int buildIndex) {
  const SceneInfo* s = sceneByIndex(buildIndex);
  if (!s) {
    log_.write("no scene at build index " + std::to_string(buildIndex));
    return false;
  }
  return loadScene(s->name);
}

std::shared_ptr<const SceneLoad> World::loadSceneAsync(std::string_view name) {
  const SceneInfo* s = sceneByName(name);
  if (!s) {
    log_.write("no scene named \"" + std::string(name) + "\"");
    return nullptr;
  }
  trace_.event("scene").field("name", s->name).field("index", s->buildIndex).field("phase", "load");
  // A new request takes the place of one under way; the older handle then stays at its last
  // progress and is never marked done. Asked for inside a frame, the first count falls at the end
  // of that same frame.
  backgroundLoad_ = std::make_shared<SceneLoad>();
  backgroundLoad_->scene_ = s->name;
  backgroundLoad_->framesTotal_ = backgroundLoadFrames_;
  backgroundLoad_->framesLeft_ = backgroundLoadFrames_;
  return backgroundLoad_;
}

std::shared_ptr<const SceneLoad> World::loadSceneAsync(int buildIndex) {
  const SceneInfo* s = sceneByIndex(buildIndex);
  if (!s) {
    log_.write("no scene at build index " + std::to_string(buildIndex));
    return nullptr;
  }
  return loadSceneAsync(s->name);
}

void World::replaceScene(const SceneInfo& scene) {
  for (auto& o : objects_)
    if (!o->survivesSceneLoad()) o->destroyed_ = true;
  // A scene going is one `scene` event, not one `destroy` an object.
  while (std::any_of(objects_.begin(), objects_.end(), [](auto& o) { return o->destroyed_; })) destroyMarked(false);
  backgroundLoad_.reset();
  delayedDestroys_.clear();

  activeScene_ = scene.name;
  activeIndex_ = scene.buildIndex;
  sceneLoadedFrame_ = time_.frameCount;
  {
    // Holds back the hooks until the whole scene is built, so they find all of its objects. They
    // run when this block closes, which puts their trace events before the "loaded" one.
    Build build(*this);
    if (scene.build) scene.build(*this);
  }
  trace_.event("scene").field("name", scene.name).field("index", scene.buildIndex).field("phase", "loaded");
}

// =================================================================== services

SettingsStore& World::settings() {
  if (!settings_) settings_ = std::make_unique<SettingsStore>();
  return *settings_;
}

void World::setSettings(std::unique_ptr<SettingsStore> store) {
  settings_ = std::move(store);
  if (settings_) settings_->attach(&log_, &trace_);
}

void World::addScreenPointResolver(ScreenPointResolver resolver) { resolvers_.push_back(std::move(resolver)); }

std::optional<Vec2> World::screenPointOf(const SceneObject& object) const {
  // Resolvers are asked in the order they were added, and the first one with an answer decides.
  for (const auto& r : resolvers_)
    if (auto p = r(object)) return p;
  return std::nullopt;
}

}  // namespace engine
