// Scenes: loading at once and in the background, and what a new scene replaces.
#include "fixture.h"

using namespace engine;
using Journal = std::vector<std::string>;

namespace {

// Leaves two things pending in the scene that holds it, a named call due after one second and an
// endless task that writes every half second, so either one outliving its scene shows in the
// journal.
struct Looper : Behaviour {
  Journal* j;
  explicit Looper(Journal& jj) : j(&jj) {
    registerCall("Later", [this] { j->push_back("call"); });
  }
  void onFirstFrame() override {
    invoke("Later", 1);
    startTask(loop());
  }
  Task loop() {
    // The loop has no exit of its own, so only the end of its owner or scene can stop it.
    for (;;) {
      co_await seconds(0.5f);
      j->push_back("task " + object().name());
    }
  }
};

struct SceneTest : testing_support::WorldTest {
  SceneTest() {
    world.registerScene({"Title", 0, [this](World& w) { w.createObject("TitleThing").addComponent<Looper>(journal); }});
    world.registerScene({"MainRoom", 1, [](World& w) { w.createObject("RoomThing"); }});
  }
};

}  // namespace

TEST_F(SceneTest, ALoadBeforeTheFirstFrameBuildsAtOnceAndDuringAFrameAtItsEnd) {
  ASSERT_TRUE(world.loadScene(0));
  EXPECT_EQ(world.activeSceneName(), "Title");
  EXPECT_NE(world.find("TitleThing"), nullptr);
  struct Loader : Behaviour {
    bool sawOld = false;
    void onFrame() override {
      // The request only takes effect when the frame ends, so the lookup on the next line still
      // finds the old scene's object.
      world().loadScene("MainRoom");
      sawOld = world().find("TitleThing") != nullptr;
    }
  };
  SceneObject& keep = world.createObject("Keeper");
  // Without this mark the load would remove Keeper too, and reading loader after the frame would
  // use a destroyed object.
  keep.markSurvivesSceneLoad();
  auto& loader = keep.addComponent<Loader>();
  Ref<Loader> ref(loader);
  frames(1);
  EXPECT_TRUE(loader.sawOld);
  EXPECT_EQ(world.activeSceneName(), "MainRoom");
  EXPECT_EQ(world.activeSceneIndex(), 1);
  EXPECT_EQ(world.find("TitleThing"), nullptr);
  EXPECT_NE(world.find("RoomThing"), nullptr);
  EXPECT_TRUE(ref);  // marked to survive
  EXPECT_EQ(world.frameSceneLoaded(), 1);
  EXPECT_FALSE(world.loadScene("Nowhere"));
}

TEST_F(SceneTest, ANewSceneEndsTheOldScenesTasksCallsAndObjects) {
  world.loadScene("Title");
  // Forty frames at 60 per second are about 0.67 s: enough for the first half-second wake, too
  // short for the second wake or the one-second call.
  frames(40);
  EXPECT_EQ(take(), (Journal{"task TitleThing"}));
  world.loadScene("MainRoom");  // outside a frame: at once
  // Two more seconds pass the due time of the call and several wakes, so an empty journal shows
  // that both ended.
  frames(120);
  EXPECT_TRUE(take().empty());
}

TEST_F(SceneTest, ABackgroundLoadReportsProgressOverSeveralFramesThenReplacesTheScene) {
  world.loadScene(0);
  world.setBackgroundLoadFrames(4);
  auto load = world.loadSceneAsync("MainRoom");
  ASSERT_TRUE(load);
  std::vector<float> progress;
  // Progress is read before each frame runs, so the first sample is 0 and the last is taken with
  // one frame still to go.
  while (!load->isDone()) {
    EXPECT_EQ(world.activeSceneName(), "Title");
    progress.push_back(load->progress());
    frames(1);
  }
  ASSERT_EQ(progress.size(), 4u);
  // The samples are 0, 0.225, 0.45 and 0.675; the fourth frame finishes the load, which then reads
  // 1 rather than 0.9.
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(progress[i], 0.225f * i, 1e-6f);
  EXPECT_EQ(load->progress(), 1.0f);
  EXPECT_EQ(world.activeSceneName(), "MainRoom");
  EXPECT_EQ(world.loadSceneAsync("Nowhere"), nullptr);

  std::vector<std::string> scenes;
  for (auto& l : world.trace().lines())
    if (l.find("\"scene\"") != std::string::npos) scenes.push_back(l);
  EXPECT_EQ(scenes, (std::vector<std::string>{
                        R"({"f":0,"t":0,"ev":"scene","name":"Title","index":0,"phase":"load"})",
                        R"({"f":0,"t":0,"ev":"scene","name":"Title","index":0,"phase":"loaded"})",
                        R"({"f":0,"t":0,"ev":"scene","name":"MainRoom","index":1,"phase":"load"})",
                        R"({"f":4,"t":0.06666667014360428,"ev":"scene","name":"MainRoom","index":1,"phase":"loaded"})",
                    }));
}
