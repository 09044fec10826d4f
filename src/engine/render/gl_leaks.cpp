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

// The software GL driver's compiler keeps thread-locals in blocks the C
// library allocates at its first use on a thread. This runtime's leak check
// takes a block that happens to start 16 bytes into a page for one with the
// old C library's header before it, reads the allocator's bookkeeping there
// as the block's bounds, and its tracer crashes scanning them at exit (exit
// 1, or 134 with abort_on_error) whenever the heap's layout puts the block
// there. Not following those blocks loses nothing: they are heap blocks the
// dynamic linker allocated, which the leak check already counts as reachable
// and scans.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }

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
