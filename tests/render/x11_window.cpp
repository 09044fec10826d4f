// Apart from the tests: the X11 headers define macros that clash with names.
#include "x11_window.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

namespace render_test {

WindowGeometry x11Geometry(SDL_Window* window) {
  WindowGeometry g;
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return g;
  Display* display = info.info.x11.display;
  XSync(display, False);
  XWindowAttributes a;
  if (!XGetWindowAttributes(display, info.info.x11.window, &a)) return g;
  // Where it lies on the root, through any parent a window manager gave it.
  ::Window child = 0;
  XTranslateCoordinates(display, info.info.x11.window, DefaultRootWindow(display), 0, 0, &g.x, &g.y, &child);
  g.width = a.width;
  g.height = a.height;
#else
  (void)window;
#endif
  return g;
}

}  // namespace render_test
