// Input scripts: parsing, timing, and targets.
#include "engine/backends/input_script.h"
#include "fixture.h"

using namespace engine;

namespace {

// The world is handed a raw pointer, so the fixture owns the script and keeps it alive while
// frames run.
struct ScriptTest : testing_support::WorldTest {
  std::unique_ptr<InputScript> script;
  void play(const std::string& text) {
    script = std::make_unique<InputScript>(parseInputScript(text));
    world.setInputSource(script.get());
  }
};

// Records the pointer each frame.
struct PointerLog : Behaviour {
  std::vector<std::string>* j;
  explicit PointerLog(std::vector<std::string>& jj) : j(&jj) {}
  // The checks run in a fixed order, so events of one frame are written as down, up, move, key,
  // touch2, axis, whatever their order in the script. The expected lists rely on this.
  void onFrame() override {
    const Input& in = world().input();
    std::string f = std::to_string(world().time().frameCount) + ":";
    auto p = in.pointerPosition();
    auto at = "(" + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)) + ")";
    if (in.pointerPressed()) j->push_back(f + "down" + at);
    if (in.pointerReleased()) j->push_back(f + "up" + at);
    // The frame of the press is left out because "down" already covers it, and touchCount is
    // tested first so that touch(0) is read only when a touch exists. A pointer held still writes
    // nothing.
    if (in.pointerHeld() && !in.pointerPressed() && in.touchCount() && in.touch(0).phase == TouchPhase::Moved)
      j->push_back(f + "move" + at);
    if (in.keyPressed(Key::Up)) j->push_back(f + "key");
    // The second finger is found by its id, not its place in the list, since the first finger may
    // not be down.
    for (int i = 0; i < in.touchCount(); ++i)
      if (in.touch(i).id == 1 && in.touch(i).phase == TouchPhase::Began) j->push_back(f + "touch2");
    // An axis holds its value over many frames, so it is written again only if another entry has
    // come since. It carries no frame number.
    if (in.axis("Vertical") != 0 && (j->empty() || j->back() != "axis")) j->push_back("axis");
  }
};

// Writes the presses and releases of the pointer, two keys and a second finger.
struct Edges : Behaviour {
  std::vector<std::string>* j;
  explicit Edges(std::vector<std::string>& jj) : j(&jj) {}
  void onFrame() override {
    const Input& in = world().input();
    const std::string f = std::to_string(world().time().frameCount) + ":";
    const auto x = std::to_string(static_cast<int>(in.pointerPosition().x));
    if (in.pointerPressed()) j->push_back(f + "down" + x);
    if (in.pointerReleased()) j->push_back(f + "up" + x);
    if (in.keyPressed(Key::Up)) j->push_back(f + "key down");
    if (in.keyReleased(Key::Up)) j->push_back(f + "key up");
    if (in.keyPressed(Key::Space)) j->push_back(f + "space");
    for (int i = 0; i < in.touchCount(); ++i) {
      const Touch& t = in.touch(i);
      if (t.id == 1 && t.phase == TouchPhase::Began) j->push_back(f + "touch2 down");
      if (t.id == 1 && t.phase == TouchPhase::Ended) j->push_back(f + "touch2 up");
    }
  }
};

}  // namespace

TEST(ScriptParse, MalformedLinesAreReportedWithTheirNumber) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"tap 1 2", "line 1: a line starts with a frame number or +N"},
      {"# fine\n\n5 tapp 1 2", "line 3: unknown event \"tapp\""},
      {"5 tap 1", "line 1: a target is \"X Y\" (finite pixels) or @Name"},
      {"+x tap 1 2", "line 1: bad frame \"+x\" (0 to 100000000)"},
      {"1 drag @A @B", "line 1: drag needs a number of frames, 1 to 100000000"},
      {"1 key Q press", "line 1: key needs down, up or tap"},
      {"1 key Enter tap", "line 1: unknown key \"Enter\""},
      {"1 axis Vertical 2", "line 1: an axis value is from -1 to 1"},
      {"1 tap 1 2 3", "line 1: unexpected \"3\""},
      {"1 tap @A+1", "line 1: bad offset in \"@A+1\""},
      {"1 tap @", "line 1: bad target \"@\""},
      {"1 tap @?", "line 1: bad target \"@?\""},
      {"wait level 2", "line 1: wait needs \"scene NAME\""},
      {"1 touch2 hold 1 2", "line 1: touch2 needs down, move or up"},
      {"1 focus", "line 1: focus needs lost or back"},
      {"1 focus gone", "line 1: focus needs lost or back"},
  };
  for (const Case& c : cases) {
    try {
      parseInputScript(c.text);
      ADD_FAILURE() << "parsed: " << c.text;
    } catch (const ScriptError& e) {
      EXPECT_EQ(std::string(e.what()), std::string("input script ") + c.message) << c.text;
    }
  }
}

TEST_F(ScriptTest, EventsLandOnTheirFramesRelativeLinesCountFromThePreviousOne) {
  world.createObject("log").addComponent<PointerLog>(journal);
  play(
      "2 tap 10 20   # down now, up next frame\n"
      "+3 drag 0 0 30 60 3\n"
      "+6 key Up tap\n"
      "+0 touch2 down 5 5\n"
      "12 axis Vertical -0.5\n");
  // The tap on 2 releases on 3. The drag starts on 2 + 3 = 5, moves a third of the way, (10,20),
  // on each of frames 6 to 8 and lifts on 9. The key counts from the start of the drag, not its
  // end: 5 + 6 = 11.
  frames(14);
  EXPECT_EQ(take(),
            (std::vector<std::string>{"2:down(10,20)", "3:up(10,20)", "5:down(0,0)", "6:move(10,20)", "7:move(20,40)",
                                      "8:move(30,60)", "9:up(30,60)", "11:key", "11:touch2", "axis"}));
  // The second finger is never lifted, and that does not keep the script from finishing.
  EXPECT_TRUE(script->finished());
}

TEST_F(ScriptTest, ALongDragMovesAsTheFramesComeAndAnOptionalTargetThatIsNotThereIsSkipped) {
  world.createObject("log").addComponent<PointerLog>(journal);
  // The drag covers a million pixels in a million frames, one pixel a frame. The taps fall due on
  // frames 1 and 3 while it is still going; the question mark makes their target optional, and an
  // offset may follow it.
  play("1 drag 0 0 1000000 0 1000000\n+0 tap @Nobody?\n+2 tap @Nobody?+3,4\n");
  frames(4);
  EXPECT_EQ(take(), (std::vector<std::string>{"1:down(0,0)", "2:move(1,0)", "3:move(2,0)", "4:move(3,0)"}));
  EXPECT_FALSE(script->failure());
  EXPECT_FALSE(script->finished());  // the drag goes on
}

TEST_F(ScriptTest, WaitHoldsLaterLinesUntilTheSceneHasLoaded) {
  struct Loads : Behaviour {
    // The load is requested during frame 5 and carried out at its end, when this object goes with
    // its scene.
    void onFrame() override {
      if (world().time().frameCount == 5) world().loadScene("Room");
    }
  };
  world.registerScene({"Start", 0, [](World& w) { w.createObject("loader").addComponent<Loads>(); }});
  // The log exists only in Room, so a tap sent before the load would be missing from the journal.
  world.registerScene({"Room", 1, [this](World& w) { w.createObject("log").addComponent<PointerLog>(journal); }});
  world.loadScene(0);
  play("wait scene Room\n3 tap 2 2\n+2 tap 1 1\n");
  frames(9);
  // Room loaded at the end of frame 5: frame 3 has passed, so that line runs at once, the next 2 frames later.
  EXPECT_EQ(take(), (std::vector<std::string>{"6:down(2,2)", "7:up(2,2)", "8:down(1,1)", "9:up(1,1)"}));
}

TEST_F(ScriptTest, NamedTargetsResolveWhenDueAndAMissingOneStopsTheRun) {
  // Only Button gets a screen point. Decor exists in the world but resolves to nothing, which the
  // script treats as a target it cannot find.
  world.addScreenPointResolver([](const SceneObject& o) -> std::optional<Vec2> {
    if (o.name() == "Button") return Vec2{100, 200};
    return std::nullopt;
  });
  world.createObject("log").addComponent<PointerLog>(journal);
  SceneObject& button = world.createObject("Button");
  world.createObject("Decor");
  play("1 down @Button+5,-10\n+1 up @Button\n+1 tap @Decor\n");
  // The offset is added to the resolved point: (100,200) with +5,-10 gives (105,190). The release
  // names no offset and lands on the point itself.
  frames(2);
  EXPECT_EQ(take(), (std::vector<std::string>{"1:down(105,190)", "2:up(100,200)"}));
  button.setActive(false);
  // The third line falls due on this frame, and only then is its target looked up; the two lines
  // before it have already played.
  frames(1);
  ASSERT_TRUE(script->failure());
  EXPECT_EQ(*script->failure(), "input script line 3: cannot find target @Decor");
}

// A quick tap delivers its press and release at once; gameplay reads "pressed,
// otherwise released" and must see both, so the release comes a frame later,
// and so does whatever follows it on the same pointer, touch or key.
TEST_F(ScriptTest, APressAndItsReleaseInOneFrameArriveInTwoFrames) {
  world.createObject("log").addComponent<Edges>(journal);
  // A double tap, a key and a second finger, all within frame 2; a key of its
  // own is not held back by the others.
  play(
      "2 down 10 0\n+0 up 10 0\n+0 down 30 0\n+0 up 30 0\n"
      "+0 key Up down\n+0 key Up up\n+0 touch2 down 5 5\n+0 touch2 up 5 5\n+0 key Space tap\n");
  frames(6);
  EXPECT_EQ(take(), (std::vector<std::string>{"2:down10", "2:key down", "2:space", "2:touch2 down", "3:up10",
                                              "3:key up", "3:touch2 up", "4:down30", "5:up30"}));
}

// The focus going away holds the game as a full-screen ad does (from the next
// frame): what is let go meanwhile is let go when the focus is back, and a
// press made meanwhile is not the game's.
TEST_F(ScriptTest, WhatIsLetGoWhileTheFocusIsAwayIsLetGoWhenItIsBack) {
  world.createObject("log").addComponent<Edges>(journal);
  play(
      "1 down 10 0\n+0 key Up down\n+0 touch2 down 5 5\n"
      "+1 focus lost\n"
      "+2 up 20 0\n+0 key Up up\n+0 touch2 up 5 5\n+0 key Space tap\n"
      "+2 focus back\n+0 focus back\n");
  frames(2);
  EXPECT_FALSE(world.held());
  frames(1);
  EXPECT_TRUE(world.held());
  frames(4);
  EXPECT_FALSE(world.held());
  frames(2);
  EXPECT_EQ(take(), (std::vector<std::string>{"1:down10", "1:key down", "1:touch2 down", "7:up20", "7:key up",
                                              "7:touch2 up"}));
}
