// The page's side of the window backend, in the browser build only.
#pragma once

#include <string>

namespace engine::detail {

// Opens an https link in a new tab that cannot reach back to the game's page
// (noopener, no referrer); false for any other link.
bool openInNewTab(const std::string& url);
// Whether the player has touched, clicked or typed in the page yet: browsers
// start sound only after that.
bool pageActivated();
// Whether the page is shown (not another tab, not a minimised window).
bool pageVisible();

}  // namespace engine::detail
