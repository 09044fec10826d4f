// Delayed calls by name.
#include "fixture.h"

using namespace engine;
using Journal = std::vector<std::string>;

namespace {

// Writes each call into the journal with the number of its frame, so a test can check both order
// and timing.
struct Caller : Behaviour {
  Journal* j;
  explicit Caller(Journal& jj) : j(&jj) {
    registerCall("Ping", [this] { j->push_back("ping@" + std::to_string(world().time().frameCount)); });
    registerCall("Pong", [this] { j->push_back("pong@" + std::to_string(world().time().frameCount)); });
  }
};

// The base class is built first, so the world and the journal exist by the time the caller is made
// from them.
struct CallsTest : testing_support::WorldTest {
  Caller& caller = world.createObject("caller").addComponent<Caller>(journal);
};

}  // namespace

TEST_F(CallsTest, ACallRunsOnceItsDelayOfGameTimeHasPassed) {
  caller.invoke("Ping", 0.5f);
  // A delay of 0 does not run inside invoke but in the next frame, hence "pong@1".
  caller.invoke("Pong", 0);
  EXPECT_TRUE(caller.isInvoking("Ping"));
  frames(31);
  EXPECT_EQ(take(), (Journal{"pong@1", "ping@30"}));
  EXPECT_FALSE(caller.isInvoking("Ping"));
}

TEST_F(CallsTest, RepeatingCallsKeepTheirIntervalUntilCancelledByName) {
  // Due at 0.1 s, frame 6, and then every 15 frames: 21 and 36. The single Ping at frame 12
  // neither replaces the repeating one nor shifts it.
  caller.invokeRepeating("Ping", 0.1f, 0.25f);
  caller.invoke("Ping", 0.2f);
  caller.invoke("Pong", 0.2f);
  frames(36);
  EXPECT_EQ(take(), (Journal{"ping@6", "ping@12", "pong@12", "ping@21", "ping@36"}));
  caller.cancelInvoke("Ping");  // every pending call of that name
  EXPECT_FALSE(caller.isInvoking("Ping"));
  // Long enough for four more intervals, had the repeating call survived.
  frames(60);
  EXPECT_TRUE(take().empty());
}

TEST_F(CallsTest, CallsSurviveDeactivationAndEndWithDestruction) {
  caller.invoke("Ping", 0.1f);
  // Only the object's destruction drops its calls; an inactive one still gets them.
  caller.object().setActive(false);
  frames(7);
  EXPECT_EQ(take(), (Journal{"ping@6"}));
  caller.invoke("Ping", 0.1f);
  world.destroy(caller.object());
  frames(10);
  EXPECT_TRUE(take().empty());
}

TEST_F(CallsTest, ACallMayCancelAnotherDueInTheSameFrame) {
  struct Canceller : Behaviour {
    Journal* j;
    explicit Canceller(Journal& jj) : j(&jj) {
      registerCall("First", [this] {
        j->push_back("first");
        // Both calls are due in the same frame, so Second has to be dropped although its time has
        // already come.
        cancelInvoke("Second");
      });
      registerCall("Second", [this] { j->push_back("second"); });
    }
  };
  auto& c = world.createObject("c").addComponent<Canceller>(journal);
  c.invoke("First", 0.1f);
  c.invoke("Second", 0.1f);
  frames(10);
  EXPECT_EQ(take(), (Journal{"first"}));
}

using CallsDeathTest = CallsTest;
TEST_F(CallsDeathTest, NamingAnUnregisteredOperationIsAProgrammingError) {
#ifdef NDEBUG
  caller.invoke("Nope", 0);
  EXPECT_FALSE(caller.isInvoking("Nope"));
  EXPECT_NE(world.trace().lines().back().find("unregistered operation"), std::string::npos);
#else
  // The death test runs the call in a child process, so the abort does not end the test program.
  EXPECT_DEATH(caller.invoke("Nope", 0), "never registered");
#endif
}
