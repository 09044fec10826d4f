// The desktop window, run under a virtual X display (ctest runs these under
// xvfb-run; without a display they skip).
#include <SDL2/SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/render/platform.h"
#include "engine/render/test_scene.h"
#include "support.h"

using namespace engine;
using namespace render_test;

namespace {

struct RenderDesktop : testing::Test {
  World world;
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    world.log().setQuiet(true);
    world.trace().keepLines();
  }
  // A run of so many frames, as fast as they come.
  static DesktopOptions frames(int n) {
    DesktopOptions o;
    o.frames = n;
    o.vsync = false;
    return o;
  }
};

TEST_F(RenderDesktop, WindowShowsTheSceneAndWritesTheLastFrame) {
  buildRenderTestScene(world);
  auto file = std::filesystem::path(testing::TempDir()) / ("render-desktop-" + std::to_string(::getpid()) + ".png");
  std::filesystem::remove(file);
  DesktopOptions o = frames(3);
  o.screenshots.lastFrame = file.string();
  o.safeArea = Rect{0, 0, 540, 900};
  ASSERT_EQ(runDesktop(world, o), 0);
  EXPECT_EQ(world.time().frameCount, 3);
  EXPECT_EQ(world.screen().width, 540);
  EXPECT_EQ(world.screen().height, 960);
  EXPECT_FLOAT_EQ(world.screen().safeHeight, 900);
  Bitmap shot = loadImage(file.string());
  ASSERT_EQ(shot.width, 540);
  ASSERT_EQ(shot.height, 960);
  EXPECT_LT(difference(shot.pixel(535, 5), RenderTestScene::kBackground), 0.02f);
  EXPECT_FALSE(Renderer::in(world).hasGpu());  // the context went with the window
}

// The shader programs a run keeps draw the picture compiled ones draw, and a
// kept file that does not fit (truncated, of another driver or build) is
// compiled anew and replaced.
TEST_F(RenderDesktop, KeptProgramsDrawWhatCompiledOnesDraw) {
  const auto dir = std::filesystem::path(testing::TempDir()) / ("render-programs-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  const auto cache = dir / "programs.bin";
  auto picture = [&](const std::string& name) {
    World w;
    w.log().setQuiet(true);
    buildRenderTestScene(w);
    DesktopOptions o = frames(2);
    o.hidden = true;
    o.programCache = cache.string();
    o.screenshots.lastFrame = (dir / name).string();
    EXPECT_EQ(runDesktop(w, o), 0);
    return loadImage(o.screenshots.lastFrame);
  };
  auto head = [&] {
    std::ifstream in(cache, std::ios::binary);
    std::string line;
    std::getline(in, line);
    return line;
  };
  const Bitmap compiled = picture("compiled.png");
  ASSERT_TRUE(std::filesystem::exists(cache));
  EXPECT_EQ(head(), "pricklet programs 1");
  const auto kept = std::filesystem::file_size(cache);
  const auto written = std::filesystem::last_write_time(cache);
  const Bitmap loaded = picture("loaded.png");
  ASSERT_FALSE(compiled.empty());
  EXPECT_EQ(loaded.rgba, compiled.rgba);
  EXPECT_EQ(std::filesystem::last_write_time(cache), written);  // loaded, not compiled and written again

  std::filesystem::resize_file(cache, kept / 2);
  EXPECT_EQ(picture("truncated.png").rgba, compiled.rgba);
  EXPECT_EQ(std::filesystem::file_size(cache), kept);
  {
    std::ofstream other(cache, std::ios::binary | std::ios::trunc);
    other << "pricklet programs 1\nanother driver\n";
  }
  EXPECT_EQ(picture("other.png").rgba, compiled.rgba);
  EXPECT_EQ(std::filesystem::file_size(cache), kept);
  std::filesystem::remove_all(dir);
}

// Feeds the window events as if a player made them, and writes down what the
// game saw of them.
struct Hands : Behaviour {
  std::vector<std::string> seen;
  void push(SDL_Event e) { SDL_PushEvent(&e); }
  void onFrame() override {
    const Input& in = world().input();
    int f = world().time().frameCount;
    if (in.pointerPressed())
      seen.push_back("down " + std::to_string(static_cast<int>(in.pointerPosition().x)) + "," +
                     std::to_string(static_cast<int>(in.pointerPosition().y)) + " touches " +
                     std::to_string(in.touchCount()));
    if (in.pointerReleased()) seen.push_back("up");
    if (in.keyPressed(Key::Space)) seen.push_back("space");
    SDL_Event e{};
    if (f == 1) {
      e.type = SDL_MOUSEBUTTONDOWN;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = 100;
      e.button.y = 200;
      push(e);
      SDL_Event k{};
      k.type = SDL_KEYDOWN;
      k.key.keysym.sym = SDLK_SPACE;
      push(k);
    } else if (f == 2) {
      e.type = SDL_MOUSEBUTTONUP;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = 100;
      e.button.y = 200;
      push(e);
    } else if (f == 3) {
      e.type = SDL_WINDOWEVENT;
      e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
      push(e);
    } else if (f == 4) {
      e.type = SDL_WINDOWEVENT;
      e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
      push(e);
    } else if (f == 5) {
      e.type = SDL_QUIT;
      push(e);
    }
  }
  void onPaused() override { seen.push_back("paused"); }
  void onResumed() override { seen.push_back("resumed"); }
};

TEST_F(RenderDesktop, EventsBecomeInputPausesAndTheEnd) {
  auto& hands = world.createObject("Hands").addComponent<Hands>();
  DesktopOptions o = frames(100);
  ASSERT_EQ(runDesktop(world, o), 0);
  EXPECT_EQ(world.time().frameCount, 5);  // closing ends the run
  // Window y 200 from the top of 960 rows is pixel row 759 from the bottom.
  EXPECT_EQ(hands.seen, (std::vector<std::string>{"down 100,759 touches 1", "space", "up", "paused", "resumed"}));
}

TEST_F(RenderDesktop, SleepTimeoutNeverKeepsTheScreenOn) {
  struct Keeper : Behaviour {
    bool allowedDuringRun = true;
    void onFrame() override {
      Platform::in(world()).setSleepTimeout(kSleepNever);
      allowedDuringRun = SDL_IsScreenSaverEnabled();
    }
  };
  auto& keeper = world.createObject("Keeper").addComponent<Keeper>();
  DesktopOptions o = frames(2);
  ASSERT_EQ(runDesktop(world, o), 0);
  EXPECT_FALSE(keeper.allowedDuringRun);
}

}  // namespace

namespace {

// A quick tap and keys, each pressed and let go between two frames.
struct QuickHands : Behaviour {
  std::vector<std::string> seen;
  static void push(Uint32 type, SDL_Keycode key = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEBUTTONDOWN || type == SDL_MOUSEBUTTONUP) {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = 10;
      e.button.y = 10;
    } else {
      e.key.keysym.sym = key;
    }
    SDL_PushEvent(&e);
  }
  void onFrame() override {
    const Input& in = world().input();
    const std::string f = std::to_string(world().time().frameCount) + ":";
    if (in.pointerPressed()) seen.push_back(f + "down");
    if (in.pointerReleased()) seen.push_back(f + "up");
    if (in.keyPressed(Key::Keypad1)) seen.push_back(f + "keypad 1");
    if (in.keyPressed(Key::Alpha1)) seen.push_back(f + "1");
    if (in.keyReleased(Key::Keypad1)) seen.push_back(f + "keypad 1 up");
    if (in.axis("Vertical") != 0)
      seen.push_back(f + "vertical " + std::to_string(static_cast<int>(in.axis("Vertical"))));
    switch (world().time().frameCount) {
      case 1:
        push(SDL_MOUSEBUTTONDOWN);
        push(SDL_MOUSEBUTTONUP);
        push(SDL_KEYDOWN, SDLK_KP_1);
        push(SDL_KEYUP, SDLK_KP_1);
        break;
      case 3:
        push(SDL_KEYDOWN, SDLK_DOWN);
        break;
      case 4:
        push(SDL_KEYUP, SDLK_DOWN);
        push(SDL_KEYDOWN, SDLK_1);
        break;
      default:
        break;
    }
  }
};

}  // namespace

TEST_F(RenderDesktop, AQuickTapTakesTwoFramesAndTheArrowsAreTheVerticalAxis) {
  auto& hands = world.createObject("Hands").addComponent<QuickHands>();
  DesktopOptions o = frames(6);
  ASSERT_EQ(runDesktop(world, o), 0);
  EXPECT_EQ(hands.seen,
            (std::vector<std::string>{"2:down", "2:keypad 1", "3:up", "3:keypad 1 up", "4:vertical -1", "5:1"}));
}
