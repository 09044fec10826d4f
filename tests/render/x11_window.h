// The window as the X server has it, not as SDL believes it to be: without a
// window manager the two differ after a request for full screen.
#pragma once

struct SDL_Window;

namespace render_test {

struct WindowGeometry {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const WindowGeometry&) const = default;
};

// Zeros when the window is not an X11 one.
WindowGeometry x11Geometry(SDL_Window* window);

}  // namespace render_test
