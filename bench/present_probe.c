/* Preloaded into the game for the render benchmarks: says "presented" on
   standard output when the first frame has been handed to the window, so the
   game is timed exactly as the bare window that says so itself. With
   PRESENT_PROBE_FRAMES set it also says "frame NS" after every frame, NS the
   monotonic clock in nanoseconds. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

typedef struct SDL_Window SDL_Window;

void SDL_GL_SwapWindow(SDL_Window* window) {
  static void (*swap)(SDL_Window*);
  static int said, frames = -1;
  if (!swap) *(void**)&swap = dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
  if (frames < 0) frames = getenv("PRESENT_PROBE_FRAMES") != NULL;
  swap(window);
  if (!said) {
    said = 1;
    fputs("presented\n", stdout);
    fflush(stdout);
  }
  if (frames) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    printf("frame %lld\n", (long long)t.tv_sec * 1000000000LL + t.tv_nsec);
  }
}
