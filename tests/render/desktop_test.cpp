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
#include "x11_window.h"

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
    if (world().time().held) seen.push_back("held");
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
  // Out of focus the game is paused and held (and so silent) for a frame.
  EXPECT_EQ(hands.seen,
            (std::vector<std::string>{"down 100,759 touches 1", "space", "up", "paused", "held", "resumed"}));
}

// A button let go over another window sends this one no release: when the
// focus is back and the button is not down, the game's pointer is let go.
TEST_F(RenderDesktop, AButtonLetGoOutOfFocusIsLetGoWhenTheFocusIsBack) {
  struct Away : Behaviour {
    std::vector<std::string> seen;
    void onFrame() override {
      const Input& in = world().input();
      if (in.pointerPressed()) seen.push_back("down");
      if (in.pointerReleased()) seen.push_back("up");
      if (world().time().held) seen.push_back("held");
      SDL_Event e{};
      e.type = SDL_WINDOWEVENT;
      switch (world().time().frameCount) {
        case 1:
          e.type = SDL_MOUSEBUTTONDOWN;
          e.button.button = SDL_BUTTON_LEFT;
          e.button.x = 100;
          e.button.y = 200;
          break;
        case 2:
          e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
          break;
        case 4:
          e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
          break;
        case 6:
          e.type = SDL_QUIT;
          break;
        default:
          return;
      }
      SDL_PushEvent(&e);
    }
  };
  auto& away = world.createObject("Away").addComponent<Away>();
  DesktopOptions o = frames(100);
  ASSERT_EQ(runDesktop(world, o), 0);
  EXPECT_EQ(away.seen, (std::vector<std::string>{"down", "held", "held", "up"}));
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

// The picture's corners are the canvas corners in a window of any shape: a
// wide one bars the sides, a tall one the top and bottom.
TEST(PictureFit, ThePicturesCornersAreTheCanvasCornersInWindowsOfEveryShape) {
  struct Case {
    int windowW, windowH;
    PictureFit want;
  };
  for (const Case c : {Case{540, 960, {0, 0, 540, 960}}, Case{1920, 1080, {656, 0, 608, 1080}},
                       Case{1000, 1000, {218, 0, 563, 1000}}, Case{800, 2000, {0, 289, 800, 1422}}}) {
    SCOPED_TRACE(testing::Message() << c.windowW << "x" << c.windowH);
    const PictureFit fit = PictureFit::of(c.windowW, c.windowH);
    EXPECT_EQ(fit.x, c.want.x);
    EXPECT_EQ(fit.y, c.want.y);
    EXPECT_EQ(fit.width, c.want.width);
    EXPECT_EQ(fit.height, c.want.height);
    // 9:16 to the pixel, the bars of both sides within a pixel of each other.
    EXPECT_LE(std::abs(fit.width * 16 - fit.height * 9), 16);
    EXPECT_LE(std::abs(c.windowW - fit.width - 2 * fit.x), 1);
    EXPECT_LE(std::abs(c.windowH - fit.height - 2 * fit.y), 1);

    const auto x = static_cast<float>(fit.x), y = static_cast<float>(fit.y);
    const auto w = static_cast<float>(fit.width), h = static_cast<float>(fit.height);
    EXPECT_EQ(fit.toPicture({x, y}), (Vec2{0, 0}));
    EXPECT_EQ(fit.toPicture({x + w, y + h}), (Vec2{w, h}));
    EXPECT_EQ(fit.toPicture({x, y + h}), (Vec2{0, h}));
    EXPECT_EQ(fit.toPicture({x + w, y}), (Vec2{w, 0}));
    EXPECT_TRUE(fit.contains(fit.toPicture({x, y})));
    EXPECT_TRUE(fit.contains(fit.toPicture({x + w - 1, y + h - 1})));
    // A bar is outside, and a drag onto it stays on the picture's edge.
    EXPECT_FALSE(fit.contains(fit.toPicture({x - 1, y})));
    EXPECT_FALSE(fit.contains(fit.toPicture({x, y + h})));
    EXPECT_EQ(fit.clamp(fit.toPicture({-50, y + h / 2})), (Vec2{0, h / 2}));
  }
}

namespace {

// Clicks at window points, and what the game saw of them.
struct BarredHands : Behaviour {
  std::vector<std::pair<int, int>> clicks;  // window points, top left origin
  std::vector<std::string> seen;
  void onFrame() override {
    const Input& in = world().input();
    auto at = [&] {
      return std::to_string(static_cast<int>(in.pointerPosition().x)) + "," +
             std::to_string(static_cast<int>(in.pointerPosition().y));
    };
    if (in.pointerPressed()) seen.push_back("down " + at());
    if (in.pointerReleased()) seen.push_back("up " + at());
    const int f = world().time().frameCount;
    // As the voice loop asks whenever it starts: the window stays as it is.
    if (f == 1) Platform::in(world()).setOrientation(Orientation::Portrait);
    if (f % 2 == 1 && static_cast<std::size_t>(f / 2) < clicks.size()) {
      for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = clicks[static_cast<std::size_t>(f / 2)].first;
        e.button.y = clicks[static_cast<std::size_t>(f / 2)].second;
        SDL_PushEvent(&e);
      }
    }
  }
};

}  // namespace

// A wide window: the picture in the middle with bars at its sides, the world's
// screen the picture's size, the pointer moved by the bar, and no press on a
// bar. The game asking for portrait does not turn the player's window.
TEST_F(RenderDesktop, AWideWindowBarsThePictureAndMapsThePointerThroughIt) {
  auto& hands = world.createObject("Hands").addComponent<BarredHands>();
  // 960x540: a picture of 304x540 from x 328.
  hands.clicks = {{328, 0}, {631, 539}, {10, 270}, {950, 270}};
  DesktopOptions o = frames(10);
  o.width = 960;
  o.height = 540;
  ASSERT_EQ(runDesktop(world, o), 0);
  EXPECT_EQ(world.screen().width, 304);
  EXPECT_EQ(world.screen().height, 540);
  EXPECT_EQ(world.screen().safeHeight, 540);
  // The top left and bottom right pixels of the picture; the bars give nothing.
  EXPECT_EQ(hands.seen, (std::vector<std::string>{"down 0,539", "up 0,539", "down 303,0", "up 303,0"}));
}

// F11 is the window's: full screen and back to the window as it was, the
// picture refitted to it, and the game never sees the key. Without a window
// manager (as here) the backend moves the window over the display itself;
// either way the picture is fitted to the window the X server shows, not the
// size SDL believes in. The display answers in its own time (a busy virtual
// display may not show the full screen's size before the second F11): each
// step waits for it, at most five seconds.
TEST_F(RenderDesktop, F11TogglesFullScreenAndTheGameKeepsItsPortraitPicture) {
  struct Player : Behaviour {
    std::vector<std::string> seen;
    std::string driver;
    int step = 0, waited = 0;
    WindowGeometry windowed;
    static void f11() {
      SDL_Event e{};
      e.type = SDL_KEYDOWN;
      e.key.keysym.sym = SDLK_F11;
      SDL_PushEvent(&e);
    }
    // The picture is the fit of the window as shown.
    bool pictureFits(const WindowGeometry& g) const {
      const PictureFit fit = PictureFit::of(g.width, g.height);
      return world().screen().width == fit.width && world().screen().height == fit.height;
    }
    void onFrame() override {
      for (int k = 0; k < static_cast<int>(Key::Count); ++k)
        if (world().input().keyPressed(static_cast<Key>(k))) seen.push_back("a key");
      SDL_Window* window = SDL_GL_GetCurrentWindow();
      driver = SDL_GetCurrentVideoDriver();
      const WindowGeometry g = x11Geometry(window);
      SDL_Rect display{};
      SDL_GetDisplayBounds(0, &display);
      const bool full = g == WindowGeometry{display.x, display.y, display.w, display.h};
      if (++waited > 300) {
        seen.push_back("gave up at step " + std::to_string(step));
        world().quit();
      }
      if (step == 0) {
        windowed = g;
        f11();
        ++step;
        waited = 0;
      } else if (step == 1 && full && pictureFits(g)) {
        seen.push_back("full");
        f11();
        ++step;
        waited = 0;
      } else if (step == 2 && g == windowed && pictureFits(g)) {
        seen.push_back("window as it was");
        world().quit();
      }
    }
  };
  auto& player = world.createObject("Player").addComponent<Player>();
  ASSERT_EQ(runDesktop(world, frames(5000)), 0);
  if (player.driver != "x11") GTEST_SKIP() << "SDL found no X display and drew offscreen";
  EXPECT_EQ(player.seen, (std::vector<std::string>{"full", "window as it was"}));
}

// The first window fits the usable area of the screen, keeping its 9:16,
// and lies on it, title bar and all: at 1366x768 the 540x960 window is
// 432x768, from the top; on a screen large enough it is as asked.
TEST_F(RenderDesktop, TheFirstWindowFitsTheScreensUsableAreaAndLiesOnIt) {
  struct Look : Behaviour {
    WindowGeometry window;
    SDL_Rect usable{};
    std::string driver;
    void onFrame() override {
      driver = SDL_GetCurrentVideoDriver();
      window = x11Geometry(SDL_GL_GetCurrentWindow());
      SDL_GetDisplayUsableBounds(0, &usable);
    }
  };
  auto& look = world.createObject("Look").addComponent<Look>();
  ASSERT_EQ(runDesktop(world, frames(2)), 0);
  if (look.driver != "x11") GTEST_SKIP() << "SDL found no X display and drew offscreen";
  const WindowGeometry& w = look.window;
  const SDL_Rect& u = look.usable;
  SCOPED_TRACE(testing::Message() << "usable " << u.w << "x" << u.h << ", window " << w.width << "x" << w.height
                                  << " at " << w.x << "," << w.y);
  EXPECT_GE(w.x, u.x);
  EXPECT_GE(w.y, u.y);
  EXPECT_LE(w.x + w.width, u.x + u.w);
  EXPECT_LE(w.y + w.height, u.y + u.h);
  EXPECT_LE(std::abs(w.width * 16 - w.height * 9), 16);
  if (u.w >= 540 && u.h >= 960) {
    EXPECT_EQ(w.width, 540);
    EXPECT_EQ(w.height, 960);
  } else {
    EXPECT_TRUE(w.width == u.w || w.height == u.h) << "as large as fits";
  }
  EXPECT_EQ(world.screen().width, w.width);
  EXPECT_EQ(world.screen().height, w.height);
}

// At most 60 frames a second, whatever calls: a frame is asked for at each
// of the times a display or a loop would offer, and the pacer lets through
// those that run.
TEST(FramePacer, RunsAtMost60FramesASecondOnEveryDisplayAndNeverBursts) {
  struct Case {
    const char* name;
    double offeredEvery;  // seconds between offers
    double stallAt = -1;  // one offer this much later than the others, from then on
    double stall = 0;
    int wantMin, wantMax;  // frames run in 10 s
  };
  for (const Case c : {Case{"no vsync, a frame as fast as it is made", 0.0005, -1, 0, 600, 601},
                       Case{"60 Hz", 1 / 60.0, -1, 0, 600, 601}, Case{"59.94 Hz", 1 / 59.94, -1, 0, 599, 600},
                       Case{"120 Hz", 1 / 120.0, -1, 0, 600, 601}, Case{"144 Hz", 1 / 144.0, -1, 0, 599, 601},
                       Case{"90 Hz", 1 / 90.0, -1, 0, 599, 601},
                       // A display slower than the rate keeps its own time.
                       Case{"50 Hz", 1 / 50.0, -1, 0, 500, 501},
                       // After a stall the frames go on at the rate, not faster to catch up.
                       Case{"a stall of half a second", 0.0005, 5, 0.5, 570, 572}}) {
    SCOPED_TRACE(c.name);
    FramePacer pacer;
    std::vector<double> ran;
    for (int i = 0;; ++i) {
      double t = i * c.offeredEvery;
      if (c.stallAt >= 0 && t >= c.stallAt) t += c.stall;
      if (t >= 10) break;
      if (pacer.shouldRun(t)) ran.push_back(t);
    }
    EXPECT_GE(static_cast<int>(ran.size()), c.wantMin);
    EXPECT_LE(static_cast<int>(ran.size()), c.wantMax);
    // Nor more than 61 in any second, so no burst.
    std::size_t most = 0;
    for (std::size_t i = 0, j = 0; i < ran.size(); ++i) {
      while (j < ran.size() && ran[j] < ran[i] + 1) ++j;
      most = std::max(most, j - i);
    }
    EXPECT_LE(most, 61u);
  }
}

// A window with vsync off, its frames cheap, and a frame counted at each
// showing: over two seconds of the wall clock the game advances about 60
// frames a second, not as many as the machine can make (a busy machine only
// makes fewer).
TEST_F(RenderDesktop, AWindowWithoutVsyncAdvancesAtMost60FramesASecond) {
  buildRenderTestScene(world);
  DesktopOptions o;
  o.seconds = 2;
  o.vsync = false;
  o.hidden = true;
  ASSERT_EQ(runDesktop(world, o), 0);
  EXPECT_LE(world.time().frameCount, 2 * 60 + 2);
  EXPECT_GE(world.time().frameCount, 2) << "it ran";
}
