// Kept apart from the backend: the X11 headers define macros (None, Bool,
// Status) that would clash with the runtime's own names.
#include "engine/render/window_manager.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#endif

namespace engine::detail {

namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
// The window a window manager names in _NET_SUPPORTING_WM_CHECK of the root,
// or 0.
::Window checkWindow(Display* display, ::Window of, Atom check) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  ::Window found = 0;
  if (XGetWindowProperty(display, of, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
          Success &&
      data) {
    if (type == XA_WINDOW && format == 32 && count == 1) found = *reinterpret_cast<::Window*>(data);
    XFree(data);
  }
  return found;
}
#endif

}  // namespace

bool hasWindowManager(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  Display* display = info.info.x11.display;
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  const ::Window root = DefaultRootWindow(display);
  // A manager that died leaves the root's property behind; its own window
  // names itself only while it lives.
  const ::Window wm = checkWindow(display, root, check);
  return wm != 0 && checkWindow(display, wm, check) == wm;
#else
  (void)window;
  return true;
#endif
}

}  // namespace engine::detail
