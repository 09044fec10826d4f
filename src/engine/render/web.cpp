#include "engine/render/web.h"

#include <emscripten.h>

#include <cctype>
#include <string_view>

namespace engine::detail {

namespace {

EM_JS(int, pricklet_open_tab, (const char* url), {
  // window.open with noopener returns null whether or not the tab opened.
  window.open(UTF8ToString(url), "_blank", "noopener,noreferrer");
  return 1;
});

EM_JS(int, pricklet_page_activated, (), {
  var a = typeof navigator !== "undefined" ? navigator.userActivation : undefined;
  return a && a.hasBeenActive ? 1 : 0;
});

EM_JS(int, pricklet_page_visible, (), {
  return typeof document === "undefined" || document.visibilityState !== "hidden" ? 1 : 0;
});

}  // namespace

bool openInNewTab(const std::string& url) {
  // The platform's link check let http through as well; the page keeps to https.
  constexpr std::string_view kHttps = "https://";
  if (url.size() <= kHttps.size()) return false;
  for (std::size_t i = 0; i < kHttps.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(url[i])) != kHttps[i]) return false;
  return pricklet_open_tab(url.c_str()) != 0;
}

bool pageActivated() { return pricklet_page_activated() != 0; }

bool pageVisible() { return pricklet_page_visible() != 0; }

}  // namespace engine::detail
