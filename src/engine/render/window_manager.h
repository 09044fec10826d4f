// What the desktop asks of the windowing system that SDL does not answer.
#pragma once

struct SDL_Window;

namespace engine::detail {

// Whether a window manager runs on the window's display: without one, a
// request for full screen changes nothing but SDL's idea of the size. True
// where it cannot be told (a Wayland compositor always manages its windows).
bool hasWindowManager(SDL_Window* window);

}  // namespace engine::detail
