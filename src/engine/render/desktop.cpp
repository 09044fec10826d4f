// The desktop window: SDL2 with an OpenGL 3.3 core context. The only place
// in the runtime that reads the wall clock: it measures each frame's duration
// for the run loop to hand to World::frame. The browser build plays in the
// page's canvas through the same code (SDL's browser video, events and sound,
// a WebGL 2 context); what differs there is marked __EMSCRIPTEN__ and the
// page's own side is in web.cpp.
#include "engine/render/desktop.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <thread>
#include <variant>
#include <vector>

#include "engine/assets.h"
#include "engine/audio/audio.h"
#include "engine/render/gl.h"
#include "engine/render/platform.h"
#include "engine/render/screenshots.h"
#if defined(__EMSCRIPTEN__)
#include "engine/backends/web_store.h"
#include "engine/render/web.h"
#else
#include "engine/render/window_manager.h"
#endif

namespace engine {

namespace {

// A stall (a breakpoint, a dragged window) must not become one giant step.
constexpr double kMaxFrameSeconds = 1.0 / 3.0;
constexpr double kFirstFrameSeconds = 1.0 / 60.0;

std::optional<Key> keyFromSdl(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
  switch (k) {
    case SDLK_1:
      return Key::Alpha1;
    case SDLK_2:
      return Key::Alpha2;
    case SDLK_3:
      return Key::Alpha3;
    case SDLK_KP_1:
      return Key::Keypad1;
    case SDLK_KP_2:
      return Key::Keypad2;
    case SDLK_KP_3:
      return Key::Keypad3;
    case SDLK_KP_PLUS:
      return Key::KeypadPlus;
    case SDLK_KP_MINUS:
      return Key::KeypadMinus;
    case SDLK_MINUS:
      return Key::Minus;
    case SDLK_UP:
      return Key::Up;
    case SDLK_DOWN:
      return Key::Down;
    case SDLK_LEFT:
      return Key::Left;
    case SDLK_RIGHT:
      return Key::Right;
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_ESCAPE:
      return Key::Escape;
    default:
      return std::nullopt;
  }
}

// Events gathered between frames, handed to the input when the frame samples it.
class DesktopInput : public InputSource {
 public:
  enum class Kind { PointerDown, PointerMove, PointerUp, TouchDown, TouchMove, TouchUp, KeyDown, KeyUp };
  struct Event {
    Kind kind;
    Vec2 point;
    int id = 0;
    Key key = Key::A;
  };

  explicit DesktopInput(InputSource* chained) : chained_(chained) {}

  void push(Event e) { events_.push_back(e); }

  void sample(World& world, Input& input) override {
    if (chained_) chained_->sample(world, input);
    for (const Event& e : events_) {
      switch (e.kind) {
        case Kind::PointerDown:
          input.pointerDown(e.point);
          break;
        case Kind::PointerMove:
          input.pointerMove(e.point);
          break;
        case Kind::PointerUp:
          input.pointerUp(e.point);
          break;
        case Kind::TouchDown:
          input.touchDown(e.id, e.point);
          break;
        case Kind::TouchMove:
          input.touchMove(e.id, e.point);
          break;
        case Kind::TouchUp:
          input.touchUp(e.id, e.point);
          break;
        case Kind::KeyDown:
          input.keyDown(e.key);
          break;
        case Kind::KeyUp:
          input.keyUp(e.key);
          break;
      }
      // The arrows are the "Vertical" axis, as a stick pushed all the way; a
      // script's axis stands until an arrow changes.
      if ((e.kind == Kind::KeyDown || e.kind == Kind::KeyUp) && (e.key == Key::Up || e.key == Key::Down)) {
        if (e.kind == Kind::KeyDown)
          arrows_.insert(e.key);
        else
          arrows_.erase(e.key);
        input.setAxis("Vertical", (arrows_.count(Key::Up) ? 1.0f : 0.0f) - (arrows_.count(Key::Down) ? 1.0f : 0.0f));
      }
    }
    events_.clear();
  }

  // Fingers: the first one down while nothing else presses is the primary
  // pointer (touch 0); the others get the lowest free touch number from 1.
  void fingerDown(SDL_FingerID finger, Vec2 p) {
    int id = 0;
    if (mouseHeld_ || !fingers_.empty()) {
      id = 1;
      while (std::any_of(fingers_.begin(), fingers_.end(), [&](auto& f) { return f.second == id; })) ++id;
    } else {
      primaryIsFinger_ = true;
    }
    fingers_[finger] = id;
    push({id == 0 ? Kind::PointerDown : Kind::TouchDown, p, id});
  }
  void fingerMove(SDL_FingerID finger, Vec2 p) {
    auto it = fingers_.find(finger);
    if (it == fingers_.end()) return;
    push({it->second == 0 ? Kind::PointerMove : Kind::TouchMove, p, it->second});
  }
  void fingerUp(SDL_FingerID finger, Vec2 p) {
    auto it = fingers_.find(finger);
    if (it == fingers_.end()) return;
    push({it->second == 0 ? Kind::PointerUp : Kind::TouchUp, p, it->second});
    if (it->second == 0) primaryIsFinger_ = false;
    fingers_.erase(it);
  }
  void mouseDown(Vec2 p) {
    if (primaryIsFinger_) return;
    mouseHeld_ = true;
    push({Kind::PointerDown, p});
  }
  void mouseMove(Vec2 p) {
    if (!primaryIsFinger_) push({Kind::PointerMove, p});
  }
  void mouseUp(Vec2 p) {
    if (!mouseHeld_) return;
    mouseHeld_ = false;
    push({Kind::PointerUp, p});
  }

 private:
  InputSource* chained_;
  std::vector<Event> events_;
  std::map<SDL_FingerID, int> fingers_;
  std::set<Key> arrows_;
  bool mouseHeld_ = false;
  bool primaryIsFinger_ = false;
};

// A window of the picture's own shape is drawn into directly. In any other
// shape the picture is drawn into a framebuffer of its own, the fit's size,
// then copied into the window between the bars: the renderer and the
// screenshots see only the picture, as in a headless run. The framebuffer
// and its copy cost a start-up and every frame, so the usual window skips it.
struct Picture {
  GLuint fbo = 0, color = 0, depth = 0;
  int width = 0, height = 0;

  // The framebuffer the renderer draws into (0: the window).
  void resize(const PictureFit& fit, int windowPixelW, int windowPixelH) {
    if (fit.x == 0 && fit.y == 0 && fit.width == windowPixelW && fit.height == windowPixelH) {
      release();
      return;
    }
    if (fbo && fit.width == width && fit.height == height) return;
    width = fit.width;
    height = fit.height;
    detail::sizeFramebuffer(fbo, color, depth, width, height);
  }
  // Black bars, the picture between them.
  void present(const PictureFit& fit, int windowPixelW, int windowPixelH) const {
    if (!fbo) return;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, windowPixelW, windowPixelH);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    glBlitFramebuffer(0, 0, width, height, fit.x, fit.y, fit.x + fit.width, fit.y + fit.height, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  }
  void release() {
    if (!fbo) return;
    glDeleteFramebuffers(1, &fbo);
    glDeleteRenderbuffers(1, &color);
    glDeleteRenderbuffers(1, &depth);
    *this = {};
  }
};

struct Window {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  int windowW = 0, windowH = 0, pixelW = 0, pixelH = 0;
  PictureFit fit;
  bool fullScreen = false;
  // Without a window manager full screen is the backend's own: the window
  // moved over the whole display (SDL's full screen would only change what
  // SDL believes the size to be).
  bool managed = true;
  int windowedX = 0, windowedY = 0, windowedW = 0, windowedH = 0;  // where to come back to from full screen

  // Window points to window pixels, origin at the bottom left.
  Vec2 fromWindow(int x, int y) const {
    float sx = windowW > 0 ? static_cast<float>(pixelW) / static_cast<float>(windowW) : 1;
    float sy = windowH > 0 ? static_cast<float>(pixelH) / static_cast<float>(windowH) : 1;
    return {static_cast<float>(x) * sx, static_cast<float>(windowH - 1 - y) * sy};
  }
  Vec2 fromFinger(float x, float y) const {
    return {x * static_cast<float>(pixelW), (1 - y) * static_cast<float>(pixelH)};
  }
  // Back from full screen the window has the size it had before, also where
  // no window manager restores it.
  void toggleFullScreen() {
    fullScreen = !fullScreen;
    if (fullScreen) {
      SDL_GetWindowPosition(window, &windowedX, &windowedY);
      SDL_GetWindowSize(window, &windowedW, &windowedH);
    }
    SDL_Rect display;
    if (!managed && SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window), 0), &display) == 0) {
      if (fullScreen) {
        SDL_SetWindowPosition(window, display.x, display.y);
        SDL_SetWindowSize(window, display.w, display.h);
      } else {
        SDL_SetWindowSize(window, windowedW, windowedH);
        SDL_SetWindowPosition(window, windowedX, windowedY);
      }
      return;
    }
    SDL_SetWindowFullscreen(window, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (!fullScreen) SDL_SetWindowSize(window, windowedW, windowedH);
  }
  void measure() {
    SDL_GetWindowSize(window, &windowW, &windowH);
    SDL_GL_GetDrawableSize(window, &pixelW, &pixelH);
    fit = PictureFit::of(pixelW, pixelH);
  }
};

void fitScreen(World& world, const Window& w, const DesktopOptions& o) {
  world.screen().width = w.fit.width;
  world.screen().height = w.fit.height;
  std::optional<Rect> area;
  if (o.safeArea) {
    // Given in window points of the picture; the screen is in pixels.
    float s = w.windowW > 0 ? static_cast<float>(w.pixelW) / static_cast<float>(w.windowW) : 1;
    area = Rect{o.safeArea->x * s, o.safeArea->y * s, o.safeArea->width * s, o.safeArea->height * s};
  }
  applySafeArea(world, area);
}

// The first window: the size asked for, made smaller, keeping its shape,
// where the display's usable area (without panels and docks) is smaller, and
// centred in that area, so that its title bar and the room buttons are on
// screen. A window manager's frame, once known, is counted too.
SDL_Rect firstWindowPlace(int width, int height, int top = 0, int left = 0, int bottom = 0, int right = 0) {
  SDL_Rect usable{0, 0, width, height};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0)
    return {SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height};
  const int roomW = std::max(usable.w - left - right, 1), roomH = std::max(usable.h - top - bottom, 1);
  SDL_Rect r{0, 0, width, height};
  // In whole numbers, as the picture's fit: the tighter side decides.
  const auto w = static_cast<std::int64_t>(width), h = static_cast<std::int64_t>(height);
  if (w > roomW || h > roomH) {
    if (w * roomH > h * roomW) {
      r.w = roomW;
      r.h = static_cast<int>(std::max<std::int64_t>(h * roomW / w, 1));
    } else {
      r.h = roomH;
      r.w = static_cast<int>(std::max<std::int64_t>(w * roomH / h, 1));
    }
  }
  r.x = usable.x + left + (roomW - r.w) / 2;
  r.y = usable.y + top + (roomH - r.h) / 2;
  return r;
}

// The game's own icon on its window, from the assets folder (none without it).
void setIcon(World& world, SDL_Window* window, const std::string& icon) {
  auto file = findAsset(world, icon, "the window's icon");
  if (!file) return;
  Bitmap image = loadImage(file->string());
  if (image.empty()) return;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(image.rgba.data(), image.width, image.height, 32,
                                                            image.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return;
  SDL_SetWindowIcon(window, surface);
  SDL_FreeSurface(surface);
}

}  // namespace

struct DesktopBackend::State {
  explicit State(InputSource* script) : input(script) {}
  Window w;
  Picture picture;
  DesktopInput input;
  Renderer* renderer = nullptr;
  PlatformBackend saved;
  bool focused = true;
  bool shown = true;           // the page is visible (the browser build)
  bool soundAllowed = false;   // the browser has let the sound start
  bool sdl = false;
  std::chrono::steady_clock::time_point start, last;
  std::optional<FramePacer> pacer;

  double now() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); }
  // Sleeps until the pacer lets the next frame run.
  void waitForNextFrame() {
    if (!pacer || pacer->shouldRun(now())) return;
    std::this_thread::sleep_until(start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                              std::chrono::duration<double>(pacer->deadline())));
    while (!pacer->shouldRun(now())) std::this_thread::yield();
  }
};

DesktopBackend::DesktopBackend(DesktopOptions options)
    : options_(std::move(options)), s_(std::make_unique<State>(options_.inputScript)) {}

DesktopBackend::~DesktopBackend() = default;

InputSource* DesktopBackend::input() { return &s_->input; }

bool DesktopBackend::open(World& world, std::string* why) {
  const DesktopOptions& o = options_;
  auto fail = [&](const std::string& what) {
    if (why) *why = what + ": " + SDL_GetError();
    return false;
  };
  // Touches are touches and the mouse is the mouse: no made-up events of one from the other.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  // The screen may sleep until the game asks it not to (a sleep timeout of "never").
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail("cannot open the display");
  // Without a display SDL settles for a driver that shows nothing, and the
  // game would run unseen until killed. Asked for by name, such a driver is
  // what the player wants.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) && !(asked && *asked)) {
    SDL_Quit();
    if (why)
      *why = std::string("no display to open a window on (DISPLAY and WAYLAND_DISPLAY name none; SDL found only its ") +
             driver + " driver): start it from a desktop session, or run it with --headless";
    return false;
  }
  // The sound devices take a while to find (SDL tries one sound system after
  // another); they do so while the window opens, not before it.
  Audio* audio = world.service<Audio>();
#if defined(__EMSCRIPTEN__)
  // WebGL 2; the sound waits for the player's first touch (pollEvents).
  if (audio) audio->deferDevices();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
  if (audio) audio->openDevicesInBackground();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

  Window& w = s_->w;
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                 (o.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
  const SDL_Rect place = firstWindowPlace(o.width, o.height);
  w.window = SDL_CreateWindow(o.title.c_str(), place.x, place.y, place.w, place.h, flags);
  if (w.window) {
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(w.window, &top, &left, &bottom, &right) == 0 && top + left + bottom + right > 0) {
      const SDL_Rect framed = firstWindowPlace(o.width, o.height, top, left, bottom, right);
      SDL_SetWindowSize(w.window, framed.w, framed.h);
      SDL_SetWindowPosition(w.window, framed.x, framed.y);
    }
#if !defined(__EMSCRIPTEN__)
    // The page's full screen is the browser's own.
    w.managed = detail::hasWindowManager(w.window);
#endif
    w.context = SDL_GL_CreateContext(w.window);
  }
  Renderer& renderer = Renderer::in(world);
  bool gl = w.context && SDL_GL_MakeCurrent(w.window, w.context) == 0 && detail::glUsable();
  if (gl) {
    w.measure();
    s_->picture.resize(w.fit, w.pixelW, w.pixelH);
    gl = renderer.attachGpu(s_->picture.fbo, o.programCache);
  }
  if (!gl) {
    fail("cannot make an OpenGL 3.3 window");
    s_->picture.release();
    if (w.context) SDL_GL_DeleteContext(w.context);
    if (w.window) SDL_DestroyWindow(w.window);
    w = {};
    if (audio) audio->waitForDevices();
    SDL_Quit();
    return false;
  }
  s_->renderer = &renderer;
#if !defined(__EMSCRIPTEN__)
  // The browser shows a frame at its own refresh, whatever this says.
  SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);
#endif
  fitScreen(world, w, o);
  setIcon(world, w.window, o.icon);

  Platform& platform = Platform::in(world);
  s_->saved = platform.backend();
  PlatformBackend desktop = s_->saved;
#if defined(__EMSCRIPTEN__)
  if (!desktop.openUrl) desktop.openUrl = detail::openInNewTab;
  web::keepSettings(world);
#else
  if (!desktop.openUrl) desktop.openUrl = openWithDesktopHandler;
#endif
  desktop.keepAwake = [](bool awake) { awake ? SDL_DisableScreenSaver() : SDL_EnableScreenSaver(); };
  // The picture is portrait in a window of any shape, and the shape is the
  // player's (--screen, a resize, full screen): an orientation request, the
  // voice loop's portrait, leaves the window as it is.
  desktop.orientationChanged = nullptr;
  platform.setBackend(desktop);
  if (platform.sleepTimeout() == kSleepNever) SDL_DisableScreenSaver();

  s_->sdl = true;
  s_->start = s_->last = std::chrono::steady_clock::now();
#if defined(__EMSCRIPTEN__)
  // The page may not sleep: its run loop skips the animation frames that come
  // too soon instead (web_loop.cpp).
  const bool paced = false;
#else
  const bool paced = o.paced;
#endif
  if (paced) {
    double rate = FramePacer::kFramesPerSecond;
    if (o.fixedFrameTime && *o.fixedFrameTime > 0) rate = std::min(rate, 1.0 / *o.fixedFrameTime);
    s_->pacer.emplace(rate);
    s_->pacer->shouldRun(s_->now());  // the first frame's
  }
  return true;
}

bool DesktopBackend::pollEvents(World& world) {
  Window& w = s_->w;
  DesktopInput& input = s_->input;
  bool quit = false;
  // Out of focus (in the browser also while the page is hidden: another tab)
  // the game pauses and stands still, silent, as behind a full-screen ad; it
  // goes on when neither holds it.
  auto focus = [&](bool focused, bool shown) {
    const bool before = s_->focused && s_->shown;
    s_->focused = focused;
    s_->shown = shown;
    const bool now = focused && shown;
    if (before == now) return;
    if (now) {
      // A button let go over another window sends this one no release:
      // the mouse is up if its button is no longer down.
      int x = 0, y = 0;
      if (!(SDL_GetMouseState(&x, &y) & SDL_BUTTON(SDL_BUTTON_LEFT)))
        input.mouseUp(w.fit.clamp(w.fit.toPicture(w.fromWindow(x, y))));
    }
    world.setFocus(now);
  };
#if defined(__EMSCRIPTEN__)
  web::reportKept(world);
#endif
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        quit = true;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          focus(false, s_->shown);
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
          focus(true, s_->shown);
#if defined(__EMSCRIPTEN__)
        } else if (e.window.event == SDL_WINDOWEVENT_HIDDEN || e.window.event == SDL_WINDOWEVENT_SHOWN) {
          focus(s_->focused, detail::pageVisible());
#endif
        } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          w.measure();
          s_->picture.resize(w.fit, w.pixelW, w.pixelH);
          Renderer::in(world).setTarget(s_->picture.fbo);
          fitScreen(world, w, options_);
        } else if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
          quit = true;
        }
        break;
      // Through the same fit as the picture: a press on a bar is no press, and
      // a drag out of the picture stays on its edge.
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
          const Vec2 p = w.fit.toPicture(w.fromWindow(e.button.x, e.button.y));
          if (w.fit.contains(p)) input.mouseDown(p);
        }
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
          input.mouseUp(w.fit.clamp(w.fit.toPicture(w.fromWindow(e.button.x, e.button.y))));
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID)
          input.mouseMove(w.fit.clamp(w.fit.toPicture(w.fromWindow(e.motion.x, e.motion.y))));
        break;
      case SDL_FINGERDOWN: {
        const Vec2 p = w.fit.toPicture(w.fromFinger(e.tfinger.x, e.tfinger.y));
        if (w.fit.contains(p)) input.fingerDown(e.tfinger.fingerId, p);
        break;
      }
      case SDL_FINGERMOTION:
        input.fingerMove(e.tfinger.fingerId, w.fit.clamp(w.fit.toPicture(w.fromFinger(e.tfinger.x, e.tfinger.y))));
        break;
      case SDL_FINGERUP:
        input.fingerUp(e.tfinger.fingerId, w.fit.clamp(w.fit.toPicture(w.fromFinger(e.tfinger.x, e.tfinger.y))));
        break;
      case SDL_KEYDOWN:
        // F11 is the window's, not the game's: full screen and back.
        if (e.key.keysym.sym == SDLK_F11) {
          if (!e.key.repeat) w.toggleFullScreen();
          break;
        }
        if (!e.key.repeat)
          if (auto k = keyFromSdl(e.key.keysym.sym)) input.push({DesktopInput::Kind::KeyDown, {}, 0, *k});
        break;
      case SDL_KEYUP:
        if (auto k = keyFromSdl(e.key.keysym.sym)) input.push({DesktopInput::Kind::KeyUp, {}, 0, *k});
        break;
      default:
        break;
    }
  }
#if defined(__EMSCRIPTEN__)
  // The browser lets sound start once the player has touched, clicked or
  // typed in the page (the title's Play): the output opens in this frame's mix.
  if (!s_->soundAllowed && detail::pageActivated()) {
    s_->soundAllowed = true;
    if (Audio* audio = world.service<Audio>()) audio->allowDevices();
  }
#endif
  return !quit;
}

bool DesktopBackend::endsOnQuit(World& world) {
#if defined(__EMSCRIPTEN__)
  // A page is not closed by the game: where the desktop quits, the player is
  // back on the title screen.
  world.cancelQuit();
  if (world.activeSceneIndex() != 0) world.loadScene(0);
  return false;
#else
  (void)world;
  return true;
#endif
}

float DesktopBackend::frameTime(int framesRun) {
  if (options_.fixedFrameTime) return *options_.fixedFrameTime;
  const auto now = std::chrono::steady_clock::now();
  const double dt = framesRun == 0 ? kFirstFrameSeconds : std::chrono::duration<double>(now - s_->last).count();
  s_->last = now;
  return static_cast<float>(std::clamp(dt, 0.0, kMaxFrameSeconds));
}

double DesktopBackend::elapsed(int framesRun) const {
  if (options_.fixedFrameTime) return framesRun * static_cast<double>(*options_.fixedFrameTime);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - s_->start).count();
}

bool DesktopBackend::afterFrame(World& world, int framesRun, bool last) {
  bool ok = detail::writeEveryNth(world, options_.screenshots);
  // The back buffer is read before it is shown; afterwards its content is undefined.
  if (last && !options_.screenshots.lastFrame.empty() && !detail::writeShot(world, options_.screenshots.lastFrame))
    ok = false;
  s_->picture.present(s_->w.fit, s_->w.pixelW, s_->w.pixelH);
  SDL_GL_SwapWindow(s_->w.window);
  if (options_.presented) options_.presented(framesRun);
  if (!last) s_->waitForNextFrame();
  return ok;
}

void DesktopBackend::close(World& world) {
  if (!s_->sdl) return;
  s_->sdl = false;
  Platform::in(world).setBackend(s_->saved);
  s_->renderer->detachGpu();
  s_->picture.release();
  SDL_GL_DeleteContext(s_->w.context);
  SDL_DestroyWindow(s_->w.window);
  s_->w = {};
  if (Audio* audio = world.service<Audio>()) audio->waitForDevices();
  SDL_Quit();
}

PictureFit PictureFit::of(int windowWidth, int windowHeight) {
  PictureFit f;
  windowWidth = std::max(windowWidth, 1);
  windowHeight = std::max(windowHeight, 1);
  // In whole numbers: the wider window is cut to 9:16 by its height, the
  // taller by its width (64-bit, so no product overflows).
  const auto w = static_cast<std::int64_t>(windowWidth), h = static_cast<std::int64_t>(windowHeight);
  if (w * kAspectHeight > h * kAspectWidth) {
    f.height = windowHeight;
    f.width = static_cast<int>(std::max<std::int64_t>((h * kAspectWidth + kAspectHeight / 2) / kAspectHeight, 1));
  } else {
    f.width = windowWidth;
    f.height = static_cast<int>(std::max<std::int64_t>((w * kAspectHeight + kAspectWidth / 2) / kAspectWidth, 1));
    f.height = std::min(f.height, windowHeight);
  }
  f.x = (windowWidth - f.width) / 2;
  f.y = (windowHeight - f.height) / 2;
  return f;
}

bool PictureFit::contains(Vec2 p) const {
  return p.x >= 0 && p.y >= 0 && p.x < static_cast<float>(width) && p.y < static_cast<float>(height);
}

Vec2 PictureFit::clamp(Vec2 p) const {
  return {std::clamp(p.x, 0.0f, static_cast<float>(width - 1)), std::clamp(p.y, 0.0f, static_cast<float>(height - 1))};
}

int runDesktop(World& world, const DesktopOptions& options) {
  DesktopBackend backend(options);
  return runFrames(world, backend, {options.frames, options.seconds});
}

void useMicrophone(World& world, const MicrophoneChoice& choice) {
  Platform& platform = Platform::in(world);
  PlatformBackend b = platform.backend();
  b.microphoneAvailable = nullptr;
  if (choice.kind == MicrophoneChoice::Kind::Device) {
    // Asked through the audio service, which keeps SDL's audio calls to one thread at a time.
    b.microphoneAvailable = [&world] { return !Audio::in(world).microphone().devices().empty(); };
  }
  platform.setBackend(std::move(b));
  platform.setMicrophoneAvailable(choice.kind == MicrophoneChoice::Kind::File);
}

}  // namespace engine
