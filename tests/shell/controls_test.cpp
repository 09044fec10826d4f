// The on-screen controls: the sound switch and its state, the back button,
// and the main room's question before quitting, by mouse, finger and keys.
#include "shell/controls.h"

#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/interface/ui.h"
#include "engine/settings.h"
#include "scenes/icons.h"
#include "support/program_run.h"
#include "support/game_world.h"

namespace {

using program_run::play;

struct Room : game_test::GameWorld {
  explicit Room(const std::string& scene) {
    loadScene(scene);
    frames(2);
  }
  std::string soundSprite() const { return object("Sound_Button_Icon").getComponent<engine::Image>()->sprite(); }
  bool muted() const { return engine::Audio::in(*world).muted(); }
};

TEST(SoundButton, SwitchesTheMuteTheMKeyKeepsAndShowsIt) {
  for (const char* scene : {"Title", "MainRoom", "Kitchen"}) {
    SCOPED_TRACE(scene);
    Room r(scene);
    EXPECT_EQ(r.soundSprite(), scenes::drawnIcon(*r.world, scenes::Icon::SoundOn));
    r.press("Sound_Button");
    r.frames(1);
    EXPECT_TRUE(r.muted());
    EXPECT_EQ(r.world->settings().getInt("pricklet.muted"), 1) << "the same setting as M";
    EXPECT_EQ(r.soundSprite(), scenes::drawnIcon(*r.world, scenes::Icon::SoundOff));
    // Unmuted behind the button's back, as M does: the button follows.
    engine::Audio::in(*r.world).setMuted(false);
    r.frames(1);
    EXPECT_EQ(r.soundSprite(), scenes::drawnIcon(*r.world, scenes::Icon::SoundOn));
  }
}

TEST(BackButton, IsWhatEscapeDoes) {
  Room bath("BathRoom");
  bath.press("Back_Button");
  EXPECT_EQ(bath.events("click", {{"object", "Room_MainRoom"}}).size(), 1u) << "a room's Home";
  Room main("MainRoom");
  main.press("Back_Button");
  main.frames(1);
  EXPECT_TRUE(main.object("Quit_Question").activeSelf()) << "the main room asks";
  EXPECT_FALSE(main.world->quitAsked());
}

// Through the program, by a finger (a tap) and by keys.
TEST(QuitQuestion, ASecondEscapeOrQuitLeavesAndAnythingElseStays) {
  struct Case {
    const char* name;
    const char* script;
    bool quits;
  } const cases[] = {
      {"second Escape", "10 key Escape tap\n30 key Escape tap\n", true},
      {"tap on Quit", "10 key Escape tap\n30 tap @Quit_Yes\n", true},
      {"the back button, then Quit", "10 tap @Back_Button\n30 tap @Quit_Yes\n", true},
      {"tap on Stay", "10 key Escape tap\n30 tap @Quit_No\n60 key Escape tap\n", false},
      {"tap beside the question", "10 key Escape tap\n30 tap 540 300\n60 key Escape tap\n", false},
      {"another key", "10 key Escape tap\n30 key Space tap\n60 key Escape tap\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto r = play("quit", c.script, "--scene MainRoom --frames 120");
    ASSERT_EQ(r.rc, 0);
    const int last = r.events.empty() ? 0 : r.events.back()["f"].get<int>();
    if (c.quits) {
      EXPECT_LT(last, 40) << "the run ended at the confirmation";
    } else {
      EXPECT_GE(last, 60) << "still playing, and the later Escape asks again";
      // Made at the first question, hidden by the cancel, shown again by the later Escape.
      const int hidden = r.frameOf("active", {{"object", "Quit_Question"}, {"on", false}});
      EXPECT_GE(hidden, 30);
      EXPECT_GT(r.frameOf("active", {{"object", "Quit_Question"}, {"on", true}}), hidden);
    }
  }
}

}  // namespace
