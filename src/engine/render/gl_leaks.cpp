// For sanitizer builds of programs that draw: the GL driver and the desktop
// libraries keep memory until the process ends, so the leak check looks only
// at what the game allocates. Linked as an object so the hook is always in.
#include <dlfcn.h>

#include <initializer_list>

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libEGL_mesa\nleak:swrast_dri\nleak:libgallium\nleak:libLLVM\nleak:libglapi\nleak:libGLX_mesa\n"
         "leak:libX11\nleak:libxcb\nleak:libSDL2\nleak:libdbus\nleak:libfontconfig\nleak:libasound\n"
         "leak:libpulse\n";
}

namespace {
// The window's GL libraries are unloaded when SDL closes; kept resident, the
// leak check can still name them and the suppressions above apply.
[[maybe_unused]] const bool kResident = [] {
  for (const char* lib : {"libGLX_mesa.so.0", "libEGL_mesa.so.0", "libglapi.so.0", "libGL.so.1",
                          "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "libdbus-1.so.3"})
    dlopen(lib, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
  return true;
}();
}  // namespace
