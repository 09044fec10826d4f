// The desktop window: SDL2 with an OpenGL 3.3 core context. The only place
// in the runtime that reads the wall clock: it measures each frame's duration
// and hands it to World::frame.
#include "engine/render/desktop.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <variant>
#include <vector>

#include "engine/render/platform.h"
#include "engine/render/screenshots.h"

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
  bool mouseHeld_ = false;
  bool primaryIsFinger_ = false;
};

struct Window {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  int windowW = 0, windowH = 0, pixelW = 0, pixelH = 0;

  // Window points to screen pixels, origin at the bottom left.
  Vec2 fromWindow(int x, int y) const {
    float sx = windowW > 0 ? static_cast<float>(pixelW) / static_cast<float>(windowW) : 1;
    float sy = windowH > 0 ? static_cast<float>(pixelH) / static_cast<float>(windowH) : 1;
    return {static_cast<float>(x) * sx, static_cast<float>(windowH - 1 - y) * sy};
  }
  Vec2 fromFinger(float x, float y) const {
    return {x * static_cast<float>(pixelW), (1 - y) * static_cast<float>(pixelH)};
  }
  void measure() {
    SDL_GetWindowSize(window, &windowW, &windowH);
    SDL_GL_GetDrawableSize(window, &pixelW, &pixelH);
  }
};

void fitScreen(World& world, const Window& w, const DesktopOptions& o) {
  world.screen().width = w.pixelW;
  world.screen().height = w.pixelH;
  std::optional<Rect> area;
  if (o.safeArea) {
    // Given in window points; the screen is in pixels.
    float s = w.windowW > 0 ? static_cast<float>(w.pixelW) / static_cast<float>(w.windowW) : 1;
    area = Rect{o.safeArea->x * s, o.safeArea->y * s, o.safeArea->width * s, o.safeArea->height * s};
  }
  applySafeArea(world, area);
}

}  // namespace

int runDesktop(World& world, const DesktopOptions& o) {
  // Touches are touches and the mouse is the mouse: no made-up events of one from the other.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  // The screen may sleep until the game asks it not to (a sleep timeout of "never").
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "pricklet: cannot open the display: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

  Window w;
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                 (o.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
  w.window =
      SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
  if (w.window) w.context = SDL_GL_CreateContext(w.window);
  Renderer& renderer = Renderer::in(world);
  if (!w.context || (SDL_GL_MakeCurrent(w.window, w.context), !renderer.attachGpu(0))) {
    std::fprintf(stderr, "pricklet: cannot make an OpenGL 3.3 window: %s\n", SDL_GetError());
    if (w.context) SDL_GL_DeleteContext(w.context);
    if (w.window) SDL_DestroyWindow(w.window);
    SDL_Quit();
    return 1;
  }
  SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);
  w.measure();
  fitScreen(world, w, o);

  Platform& platform = Platform::in(world);
  PlatformBackend saved = platform.backend();
  PlatformBackend desktop;
  desktop.openUrl = saved.openUrl ? saved.openUrl : openWithDesktopHandler;
  desktop.keepAwake = [](bool awake) { awake ? SDL_DisableScreenSaver() : SDL_EnableScreenSaver(); };
  desktop.orientationChanged = [&w](Orientation orientation) {
    // A desktop window turns by swapping its sides.
    bool landscape = orientation == Orientation::LandscapeLeft || orientation == Orientation::LandscapeRight;
    int a = std::min(w.windowW, w.windowH), b = std::max(w.windowW, w.windowH);
    if (orientation != Orientation::AutoRotation) SDL_SetWindowSize(w.window, landscape ? b : a, landscape ? a : b);
  };
  desktop.microphoneAvailable = [] {
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    return SDL_GetNumAudioDevices(1) > 0;
  };
  platform.setBackend(desktop);
  if (platform.sleepTimeout() == kSleepNever) SDL_DisableScreenSaver();

  // An input script given with the window plays alongside the player's hands.
  DesktopInput input(o.inputScript);
  world.setInputSource(&input);

  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  auto last = start;
  int frames = 0;
  bool quit = false, focused = true, ok = true;
  while (true) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT:
          quit = true;
          break;
        case SDL_WINDOWEVENT:
          if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && focused) {
            focused = false;
            world.pause();
          } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && !focused) {
            focused = true;
            world.resume();
          } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            w.measure();
            fitScreen(world, w, o);
          } else if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
            quit = true;
          }
          break;
        case SDL_MOUSEBUTTONDOWN:
          if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
            input.mouseDown(w.fromWindow(e.button.x, e.button.y));
          break;
        case SDL_MOUSEBUTTONUP:
          if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
            input.mouseUp(w.fromWindow(e.button.x, e.button.y));
          break;
        case SDL_MOUSEMOTION:
          if (e.motion.which != SDL_TOUCH_MOUSEID) input.mouseMove(w.fromWindow(e.motion.x, e.motion.y));
          break;
        case SDL_FINGERDOWN:
          input.fingerDown(e.tfinger.fingerId, w.fromFinger(e.tfinger.x, e.tfinger.y));
          break;
        case SDL_FINGERMOTION:
          input.fingerMove(e.tfinger.fingerId, w.fromFinger(e.tfinger.x, e.tfinger.y));
          break;
        case SDL_FINGERUP:
          input.fingerUp(e.tfinger.fingerId, w.fromFinger(e.tfinger.x, e.tfinger.y));
          break;
        case SDL_KEYDOWN:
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
    // Closing ends the run after nothing more than the frame that shows it,
    // so that a screenshot asked for is of a frame that was drawn.
    if (quit && (frames > 0 && o.screenshots.lastFrame.empty())) break;

    const auto now = Clock::now();
    double dt = frames == 0 ? kFirstFrameSeconds : std::chrono::duration<double>(now - last).count();
    last = now;
    world.frame(static_cast<float>(std::clamp(dt, 0.0, kMaxFrameSeconds)));
    ++frames;
    if (!detail::writeEveryNth(world, o.screenshots)) ok = false;

    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    const bool end = quit || (o.frames && frames >= *o.frames) || (o.seconds && elapsed >= *o.seconds);
    // The back buffer is read before it is shown; afterwards its content is undefined.
    if (end && !o.screenshots.lastFrame.empty() && !detail::writeShot(world, o.screenshots.lastFrame)) ok = false;
    SDL_GL_SwapWindow(w.window);
    if (o.presented) o.presented(frames);
    if (end) break;
  }

  world.setInputSource(o.inputScript);
  platform.setBackend(saved);
  renderer.detachGpu();
  SDL_GL_DeleteContext(w.context);
  SDL_DestroyWindow(w.window);
  SDL_Quit();
  return ok ? 0 : 1;
}

}  // namespace engine
