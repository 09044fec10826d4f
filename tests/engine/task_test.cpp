// Frame tasks: the synchronous start, the waits, and how tasks end.
#include "fixture.h"

using namespace engine;
using testing_support::kFrame;
using Journal = std::vector<std::string>;

namespace {

struct Owner : Behaviour {
  Journal* j;
  explicit Owner(Journal& jj) : j(&jj) {}
  // Each note carries the frame it was written on, so the expected journals check timing as well
  // as order.
  void note(std::string s) { j->push_back(s + "@" + std::to_string(world().time().frameCount)); }

  Task frames(int n) {
    note("start");
    for (int i = 0; i < n; ++i) {
      co_await nextFrame();
      note("tick");
    }
    note("end");
  }
  Task wait(float s) {
    note("wait");
    co_await seconds(s);
    note("woke");
  }
  Task waitFor(bool* flag) {
    // The lambda copies the pointer, not the flag, so the flag must outlive the wait.
    co_await until([flag] { return *flag; });
    note("held");
  }
  Task deactivateSelf() {
    co_await nextFrame();
    // The coroutine is not cut off here: it runs on to its next co_await and is never resumed
    // after that.
    object().setActive(false);
    note("rest of step");
    co_await nextFrame();
    note("never");
  }
  Task stopSelf() {
    co_await nextFrame();
    stopAllTasks();
    note("rest of step");
    co_await nextFrame();
    note("never");
  }
  Task holdsMemory() {
    // The vector lives in the coroutine's frame, and the wait is longer than any test runs, so it
    // is freed only if the engine destroys the suspended task.
    auto big = std::make_unique<std::vector<int>>(1000, 7);
    co_await seconds(100);
    note(std::to_string(big->size()));
  }
};

struct TaskTest : testing_support::WorldTest {
  // The base class is built first, so world and journal are ready when this initialiser uses them.
  Owner& owner = world.createObject("owner").addComponent<Owner>(journal);
};

}  // namespace

TEST_F(TaskTest, AStartedTaskRunsAtOnceUpToItsFirstWaitThenOncePerFrame) {
  frames(1);
  owner.startTask(owner.frames(2));
  EXPECT_EQ(take(), (Journal{"start@1"}));
  // The second tick and the end share frame 3 because no wait lies between them; the third frame
  // run here, frame 4, adds nothing.
  frames(3);
  EXPECT_EQ(take(), (Journal{"tick@2", "tick@3", "end@3"}));
}

TEST_F(TaskTest, SecondWaitsCountGameTimeAndZeroMeansNextFrame) {
  struct Case {
    float seconds, scale;
    int wokeAt;
  };
  // 0.25 s at 60 fps is 15 frames exactly; at half speed it takes twice as many.
  for (Case c : {Case{0, 1, 2}, Case{0.25f, 1, 16}, Case{1, 1, 61}, Case{0.25f, 0.5f, 31}}) {
    // A new world for each case starts the frame count and time scale afresh. The wake frame is 1
    // + 60 * seconds / scale, so 0.25 s at half speed gives 1 + 30 = 31, and a zero wait still
    // takes one frame.
    testing_support::TestWorld t;
    Owner& o = t.world.createObject("o").addComponent<Owner>(t.journal);
    t.world.setTimeScale(c.scale);
    t.frames(1);
    o.startTask(o.wait(c.seconds));
    t.frames(70);
    EXPECT_EQ(t.journal, (Journal{"wait@1", "woke@" + std::to_string(c.wokeAt)})) << c.seconds << " s at " << c.scale;
  }
}

TEST_F(TaskTest, AConditionIsTestedOncePerFrameFromTheNextFrame) {
  // The flag is already true when the task starts, yet the task waits for the next frame before
  // testing it.
  bool flag = true;
  owner.startTask(owner.waitFor(&flag));
  EXPECT_TRUE(take().empty());
  frames(1);
  EXPECT_EQ(take(), (Journal{"held@1"}));
}

TEST_F(TaskTest, StoppingOneTaskOrAllOfThem) {
  TaskId a = owner.startTask(owner.frames(5));
  owner.startTask(owner.frames(5));
  // Drops the two start notes, so that the single tick below can only come from the second task.
  take();
  owner.stopTask(a);
  frames(1);
  EXPECT_EQ(take(), (Journal{"tick@1"}));
  owner.stopAllTasks();
  frames(6);
  EXPECT_TRUE(take().empty());
}

TEST_F(TaskTest, DeactivatingTheOwnerEndsItsTasksAndReactivatingDoesNotResumeThem) {
  owner.startTask(owner.frames(5));
  take();
  owner.object().setActive(false);
  // No frame runs between the two calls, so the tasks must end at the moment of deactivation.
  owner.object().setActive(true);
  frames(6);
  EXPECT_TRUE(take().empty());
  // An inactive owner cannot start one.
  owner.object().setActive(false);
  // The routine's "start" note stays out of the journal too: calling it only creates the task, and
  // its body runs once startTask accepts it.
  EXPECT_FALSE(owner.startTask(owner.frames(1)));
  EXPECT_TRUE(take().empty());
}

TEST_F(TaskTest, AStepThatDeactivatesOrStopsItsOwnerFinishesThatStepOnly) {
  owner.startTask(owner.deactivateSelf());
  frames(3);
  EXPECT_EQ(take(), (Journal{"rest of step@1"}));
  owner.object().setActive(true);
  owner.startTask(owner.stopSelf());
  frames(3);
  EXPECT_EQ(take(), (Journal{"rest of step@4"}));
}

TEST_F(TaskTest, ATaskStartedOnAnotherBehaviourBelongsToThatOne) {
  Owner& other = world.createObject("other").addComponent<Owner>(journal);
  // The notes still go through owner, whose code this is, but the lifetime follows other:
  // deactivating owner leaves the task ticking, deactivating other ends it.
  other.startTask(owner.frames(3));  // owner's routine, other's task
  take();
  owner.object().setActive(false);
  frames(1);
  EXPECT_EQ(take(), (Journal{"tick@1"}));
  other.object().setActive(false);
  frames(3);
  EXPECT_TRUE(take().empty());
}

TEST_F(TaskTest, TasksDroppedMidWaitFreeTheirFrames) {
  // The sanitizer build reports a leak if a dropped task's locals survive.
  owner.startTask(owner.holdsMemory());
  owner.startTask(owner.holdsMemory());
  frames(1);
  world.destroy(owner.object());
  frames(1);
  Owner& again = world.createObject("again").addComponent<Owner>(journal);
  again.startTask(again.holdsMemory());  // still waiting when the world goes
  EXPECT_TRUE(take().empty());
}
