// The behaviour contract: when each hook runs, and in which order.
#include <algorithm>
#include <fstream>

#include "fixture.h"

using namespace engine;
using testing_support::kFrame;
using testing_support::Probe;
using testing_support::WorldTest;
using Journal = std::vector<std::string>;

namespace {

// Derives from TestWorld as well as the test base, so each test starts with a fresh world and an
// empty journal, and uses world, journal, frames() and take() unqualified.
struct HooksTest : WorldTest {};

// Makes a template in its own created hook, as a room controller spawns the pet.
struct Spawner : Probe {
  // Held by value: the template handed to addComponent may go away before the hook runs.
  ObjectTemplate tpl;
  std::string seenAfterSpawn;
  Spawner(Journal& j, ObjectTemplate t) : Probe(j, "spawner"), tpl(std::move(t)) {}
  // Logs on both sides of the nested instantiate, so whatever the spawned object's hooks write
  // during that call lands between "created" and "spawned".
  void onCreated() override {
    log("created");
    world().instantiate(tpl, {1, 2, 3});
    log("spawned");
  }
};

// Records each stage the world gives it, as "name:Stage".
struct StageService : Service {
  Journal* journal;
  std::string name;
  // Where in the frame run() is called: pairs of a stage and a rank, the rank settling the order
  // among services of one stage.
  std::vector<Slot> slots;
  StageService(Journal& j, std::string n, std::vector<Slot> at) : journal(&j), name(std::move(n)), slots(std::move(at)) {}
  explicit StageService(Journal& j) : StageService(j, "service", everyStage()) {}
  static std::vector<Slot> everyStage() {
    std::vector<Slot> all;
    // The cast relies on the stages being numbered from 0 to kStageCount - 1 without gaps.
    for (int i = 0; i < kStageCount; ++i) all.push_back({static_cast<Stage>(i), 0});
    return all;
  }
  std::vector<Slot> stages() const override { return slots; }
  void run(Stage stage, const Time&) override { journal->push_back(name + ":" + stageName(stage)); }
  // Goes into the same journal as the stages, which shows at what point of the frame an object
  // really dies.
  void objectDestroyed(SceneObject& o) override { journal->push_back(name + ":destroyed " + o.name()); }
};

struct StageProbe : Probe {
  using Probe::Probe;
  // Frames count up from 1, so -1 matches none and the probe destroys nothing unless a test sets
  // it.
  int destroyAtFrame = -1;
  // Asks for the destruction from the last hook of the frame, so every other per-frame hook has
  // already been logged by then.
  void onGui() override {
    Probe::onGui();
    if (world().time().frameCount == destroyAtFrame) world().destroy(object());
  }
  // Replaces Probe's hook and so must log "first" itself. It then sets up both kinds of deferred
  // work from one point: a named call with no delay and a task that waits a frame. A name has to
  // be registered before invoke can use it here.
  void onFirstFrame() override {
    log("first");
    registerCall("Call", [this] { log("call"); });
    invoke("Call", 0);
    startTask(waitOnce());
  }
  // Suspends at once and logs when the next frame resumes it. The body uses this after the wait,
  // so it needs the behaviour to be alive then.
  Task waitOnce() {
    co_await nextFrame();
    log("task");
  }
};

}  // namespace

TEST_F(HooksTest, CreatedRunsInsideTheCreationCallAndNestedTemplatesFirst) {
  // The lambda runs at each instantiate, not here. The pet's entries therefore appear only when
  // the Spawner's created hook makes it.
  ObjectTemplate pet{"Pet", [this](SceneObject& root) { root.addComponent<Probe>(journal, "pet"); }};
  ObjectTemplate room{"Room", [&](SceneObject& root) { root.addComponent<Spawner>(journal, pet); }};
  SceneObject& made = world.instantiate(room, {});
  // The pet is created and enabled in full while its maker is still inside its own created hook;
  // the maker is enabled last.
  EXPECT_EQ(take(), (Journal{"spawner:created", "pet:created", "pet:enabled", "spawner:spawned", "spawner:enabled"}));
  EXPECT_EQ(made.name(), "Room");
  ASSERT_NE(world.find("Pet"), nullptr);
  EXPECT_EQ(world.find("Pet")->position(), (Vec3{1, 2, 3}));
}

TEST_F(HooksTest, ABuildAnnouncesOnlyWhenItEndsSoEveryObjectExistsByThen) {
  SceneObject* seen = nullptr;
  struct Looker : Behaviour {
    SceneObject** out;
    explicit Looker(SceneObject** o) : out(o) {}
    void onCreated() override { *out = world().find("Later"); }
  };
  {
    // Holds back the created hooks until the block closes. Without it Looker's hook would run
    // inside addComponent, before "Later" exists, and find nothing.
    World::Build build(world);
    world.createObject("First").addComponent<Looker>(&seen);
    world.createObject("Later");
  }
  EXPECT_NE(seen, nullptr);
}

TEST_F(HooksTest, AnInactiveObjectIsCreatedAtItsFirstActivationJustBeforeItsFirstEnable) {
  SceneObject& parent = world.createObject("parent");
  // Switched off before the child exists, so the child is inactive through its parent although its
  // own flag was never touched.
  parent.setActive(false);
  SceneObject& child = parent.createChild("child");
  child.addComponent<Probe>(journal, "child");
  frames(2);
  EXPECT_TRUE(take().empty());
  parent.setActive(true);
  EXPECT_EQ(take(), (Journal{"child:created", "child:enabled"}));
  // The second activation brings no "created": that hook belongs to the first one only.
  parent.setActive(false);
  parent.setActive(true);
  EXPECT_EQ(take(), (Journal{"child:disabled", "child:enabled"}));
}

TEST_F(HooksTest, EnabledAndDisabledFollowTheObjectAndTheBehaviourFlag) {
  SceneObject& parent = world.createObject("parent");
  SceneObject& child = parent.createChild("child");
  auto& p = child.addComponent<Probe>(journal, "p");
  take();
  p.setEnabled(false);
  // A repeated value changes nothing, and neither does deactivating the object of a behaviour that
  // is already disabled; one "disabled" covers all three calls.
  p.setEnabled(false);
  child.setActive(false);
  p.setEnabled(true);  // still inactive: no hook
  EXPECT_EQ(take(), (Journal{"p:disabled"}));
  child.setActive(true);
  EXPECT_EQ(take(), (Journal{"p:enabled"}));
  parent.setActive(false);
  EXPECT_FALSE(p.isActiveAndEnabled());
  EXPECT_EQ(take(), (Journal{"p:disabled"}));
  // Re-parenting under an active object activates it again.
  child.setParent(nullptr);
  EXPECT_EQ(take(), (Journal{"p:enabled"}));
}

TEST_F(HooksTest, FirstFrameComesOnceBeforeTheFirstFrameHookAndNextFrameWhenEnabledDuringAFrame) {
  auto& early = world.createObject("early").addComponent<Probe>(journal, "early", true);
  (void)early;
  struct Enabler : Behaviour {
    Journal* j;
    explicit Enabler(Journal& jj) : j(&jj) {}
    void onFrame() override {
      // Runs after frame 1 has handed out its first-frame hooks. The new probe is created and
      // enabled on the spot, but gets no other hook until frame 2, not even the later ones of
      // frame 1.
      if (world().time().frameCount == 1) world().createObject("late").addComponent<Probe>(*j, "late", true);
    }
  };
  world.createObject("enabler").addComponent<Enabler>(journal);
  take();
  world.frame(kFrame);  // no fixed step yet at 60 fps
  EXPECT_EQ(take(),
            (Journal{"early:first", "early:frame", "late:created", "late:enabled", "early:after", "early:gui"}));
  // Two frames make 0.033 s, past the 0.02 s of a fixed step, so one step runs. "late:first" comes
  // ahead of it, since waiting first-frame hooks go before the fixed steps.
  world.frame(kFrame);
  EXPECT_EQ(take(), (Journal{"late:first", "early:fixed", "late:fixed", "early:frame", "late:frame", "early:after",
                             "late:after", "early:gui", "late:gui"}));
  // Disabled and enabled again: no second first-frame hook.
  early.setEnabled(false);
  early.setEnabled(true);
  take();
  world.frame(kFrame);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "early:first"), 0);
}

TEST_F(HooksTest, OneFrameRunsItsStagesInTheContractOrder) {
  world.addService<StageService>(journal);
  auto& probe = world.createObject("obj").addComponent<StageProbe>(journal, "b", true);
  // By frame 3 the call and the task are done and cannot blur the list. Time stands at 0.05 s, or
  // 2.5 steps, with one taken earlier, so this frame runs exactly one more.
  probe.destroyAtFrame = 3;
  world.frame(kFrame);  // frame 1: first-frame hook schedules a call and a task
  world.frame(kFrame);  // frame 2: the task; one fixed step (0.033 s have passed)
  take();
  world.frame(kFrame);
  // In the stages that have a behaviour hook, the behaviour goes before the service. The destroy
  // asked for in the Gui stage waits until after Render, and the object is gone before EndFrame.
  EXPECT_EQ(take(), (Journal{"service:RealTime", "service:GameTime", "service:Input", "service:AdEvents",
                             "service:PanelReset", "service:Audio", "service:FirstFrame", "b:fixed",
                             "service:FixedStep", "service:Physics", "service:Contacts", "b:frame", "service:Frame",
                             "service:Calls", "service:Tasks", "service:Animation", "service:Tweens", "b:after",
                             "service:AfterFrame", "b:gui", "service:Gui", "service:Render", "b:disabled",
                             "service:destroyed obj", "service:EndFrame"}));
  EXPECT_EQ(world.find("obj"), nullptr);
}

TEST_F(HooksTest, ServicesRunByTheirRankWhateverOrderTheyWereMadeIn) {
  for (bool reversed : {false, true}) {
    SCOPED_TRACE(reversed ? "made last to first" : "made first to last");
    World w;
    Journal j;
    std::vector<std::pair<std::string, int>> made{{"early", -1}, {"middle", 0}, {"late", 5}};
    if (reversed) std::reverse(made.begin(), made.end());
    // One slot each, so a service writes one entry a frame. Adding them in both orders shows that
    // the rank decides and not the order of making.
    for (auto& [name, rank] : made) w.addService<StageService>(j, name, std::vector<Service::Slot>{{Stage::Tweens, rank}});
    w.frame(kFrame);
    EXPECT_EQ(j, (Journal{"early:Tweens", "middle:Tweens", "late:Tweens"}));
  }
}

TEST_F(HooksTest, TheFrameListInTheArchitectureIsTheStageList) {
  std::ifstream doc(std::string(PRICKLET_SOURCE_DIR) + "/docs/architecture.md");
  ASSERT_TRUE(doc) << "docs/architecture.md";
  // The numbered list of "## The frame": each item starts with its stage's name in backticks.
  Journal listed;
  std::string line;
  bool inFrame = false;
  while (std::getline(doc, line)) {
    // Only second-level headings switch the section on or off; a "### " line inside it does not
    // match and leaves it running.
    if (line.starts_with("## ")) inFrame = line == "## The frame";
    if (!inFrame) continue;
    const auto dot = line.find(". `");
    // Demands nothing but digits before the dot, which rejects prose with a backtick after a full
    // stop. The test for 0 is needed because all_of accepts an empty range.
    if (dot == std::string::npos || dot == 0 || !std::all_of(line.begin(), line.begin() + static_cast<long>(dot), ::isdigit))
      continue;
    // Skips the dot, the space and the backtick: in "3. `Input`" the dot is at 1 and the name
    // starts at 4.
    const auto from = dot + 3;
    listed.push_back(line.substr(from, line.find('`', from) - from));
  }
  Journal stages;
  for (int i = 0; i < kStageCount; ++i) stages.push_back(stageName(static_cast<Stage>(i)));
  EXPECT_EQ(listed, stages);
}

TEST_F(HooksTest, DelayedCallsRunBeforeTasksAfterTheFrameHooks) {
  world.createObject("obj").addComponent<StageProbe>(journal, "b", true);
  take();
  frames(2);
  Journal j = take();
  // Frame 1: the call of delay 0 runs in that frame, the task waits for frame 2.
  auto at = [&](const std::string& s) { return std::find(j.begin(), j.end(), s) - j.begin(); };
  EXPECT_LT(at("b:frame"), at("b:call"));
  EXPECT_LT(at("b:call"), at("b:after"));
  EXPECT_GT(at("b:task"), at("b:after"));  // second frame
}

TEST_F(HooksTest, BehavioursRunInCreationOrder) {
  SceneObject& a = world.createObject("a");
  SceneObject& b = world.createObject("b");
  // Components are added across the two objects in an order that differs from the objects' own, so
  // the result shows that the behaviours' creation order counts.
  b.addComponent<Probe>(journal, "one", true);
  a.addComponent<Probe>(journal, "two", true);
  b.addComponent<Probe>(journal, "three", true);
  take();
  world.frame(kFrame);
  Journal j = take();
  Journal frameHooks;
  std::copy_if(j.begin(), j.end(), std::back_inserter(frameHooks), [](auto& s) { return s.ends_with(":frame"); });
  EXPECT_EQ(frameHooks, (Journal{"one:frame", "two:frame", "three:frame"}));
}

TEST_F(HooksTest, PauseAndResumeReachEveryEnabledBehaviour) {
  world.createObject("a").addComponent<Probe>(journal, "a");
  auto& off = world.createObject("b").addComponent<Probe>(journal, "b");
  off.setEnabled(false);
  take();
  world.pause();
  world.resume();
  EXPECT_EQ(take(), (Journal{"a:paused", "a:resumed"}));
}

TEST_F(HooksTest, TimeScaleSlowsGameTimeAndFixedStepsButNotUnscaledTime) {
  int fixed = 0;
  struct Counter : Behaviour {
    int* n;
    explicit Counter(int* c) : n(c) {}
    void onFixedStep() override { ++*n; }
  };
  world.createObject("c").addComponent<Counter>(&fixed);
  frames(60);
  // Sixty frames make 1 s, which holds 50 steps of 0.02 s. At half speed the next sixty make 0.5 s
  // of game time and 25 steps, while unscaled time reaches 2 s.
  EXPECT_EQ(fixed, 50);
  EXPECT_NEAR(world.time().time, 1.0, 1e-5);
  world.setTimeScale(0.5f);
  fixed = 0;
  frames(60);
  EXPECT_EQ(fixed, 25);
  EXPECT_NEAR(world.time().time, 1.5, 1e-5);
  EXPECT_NEAR(world.time().unscaledTime, 2.0, 1e-5);
  EXPECT_FLOAT_EQ(world.time().deltaTime, kFrame * 0.5f);
  EXPECT_EQ(world.time().frameCount, 120);
  // The line carries the frame and time at which the scale was set. The time is a little over 1
  // because 1/60 as a float is slightly too large, and sixty of them add up.
  EXPECT_EQ(world.trace().lines().back(), R"({"f":60,"t":1.0000000521540642,"ev":"timescale","value":0.5})");
}

TEST_F(HooksTest, ComponentsAreFoundOnTheObjectItsChildrenAndItsParents) {
  SceneObject& root = world.createObject("root");
  SceneObject& mid = root.createChild("mid");
  SceneObject& leaf = mid.createChild("leaf");
  auto& p = mid.addComponent<Probe>(journal, "p");
  EXPECT_EQ(root.getComponentInChildren<Probe>(), &p);
  EXPECT_EQ(leaf.getComponentInParent<Probe>(), &p);
  EXPECT_EQ(root.getComponent<Probe>(), nullptr);
  mid.setActive(false);
  // A search skips inactive objects unless its argument is true; the same holds for the parent's
  // view of a child that was switched off.
  EXPECT_EQ(root.getComponentInChildren<Probe>(), nullptr);
  EXPECT_EQ(root.getComponentInChildren<Probe>(true), &p);
  EXPECT_EQ(world.findBehaviour<Probe>(), nullptr);  // only active objects
  mid.setActive(true);
  EXPECT_EQ(world.findBehaviour<Probe>(), &p);
}

TEST_F(HooksTest, ARemovedComponentIsGoneAtOnceForLookupsAndRetiredAtTheEndOfTheFrame) {
  SceneObject& o = world.createObject("o");
  // Asks for the per-frame hooks too, so that any hook still reaching the removed probe would show
  // up in the journal.
  auto& p = o.addComponent<Probe>(journal, "p", true);
  Ref<Probe> ref(p);
  take();
  o.removeComponent(p);
  EXPECT_EQ(o.getComponent<Probe>(), nullptr);
  EXPECT_TRUE(ref);  // still alive until the end of the frame
  world.frame(kFrame);
  EXPECT_EQ(take(), (Journal{"p:disabled"}));  // no hooks for it any more this frame
  EXPECT_FALSE(ref);
}

TEST_F(HooksTest, AComponentRemovedInTheFrameItsObjectIsDestroyedIsRetiredOnce) {
  // A plain component with no behaviour hooks; it counts its detaching calls, so being retired by
  // both the removal and the destruction would give 2.
  struct Part : Component {
    int* detached;
    explicit Part(int* d) : detached(d) {}
    void detaching() override { ++*detached; }
  };
  int detached = 0;
  SceneObject& o = world.createObject("o");
  auto& p = o.addComponent<Probe>(journal, "p", true);
  auto& part = o.addComponent<Part>(&detached);
  world.frame(kFrame);
  take();
  o.removeComponent(p);
  o.removeComponent(part);
  world.destroy(o);
  frames(2);  // the sanitizer build reports a freed behaviour still in the world's lists
  EXPECT_EQ(take(), (Journal{"p:disabled"}));
  EXPECT_EQ(detached, 1);
}

TEST_F(HooksTest, DestroyAfterADelayAndRefsThatOutliveTheirObject) {
  SceneObject& parent = world.createObject("parent");
  SceneObject& child = parent.createChild("child");
  Ref<SceneObject> parentRef(parent), childRef(child);
  // Half a second is 30 frames at 60 fps: after 29 the time is 0.483 s and the parent still lives,
  // and the next frame takes it away.
  world.destroy(parent, 0.5f);
  frames(29);
  EXPECT_TRUE(parentRef);
  frames(1);
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(childRef);  // children go with their parent
  EXPECT_EQ(world.objects().size(), 0u);
}
