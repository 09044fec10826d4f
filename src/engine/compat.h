// What the browser build's older C++ library lacks, bridged in one place. On
// the desktop this is the standard library itself; under emscripten's libc++
// the coroutine types come from <experimental/coroutine>, and numbers are
// read with strtod and written with fmt (header-only) in the same shortest
// form std::to_chars gives.
#pragma once

#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <type_traits>

#if defined(__EMSCRIPTEN__)
// Clang 14 still takes the coroutine types from std::experimental and warns
// at every coroutine that this will end; it is this compiler's only way.
#pragma clang diagnostic ignored "-Wdeprecated-experimental-coroutine"
#include <experimental/coroutine>
#ifndef FMT_HEADER_ONLY
#define FMT_HEADER_ONLY
#endif
#include <fmt/format.h>
// The compiler looks the coroutine machinery up in std::experimental there;
// the runtime names it as C++20 does.
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#else
#include <coroutine>
#endif

namespace engine::compat {

// The shortest text that reads back as the same number (std::to_chars with
// no format); returns the end of the text, or `last` when it did not fit.
template <class Float>
char* toChars(char* first, char* last, Float value) {
#if defined(__EMSCRIPTEN__)
  const auto r = fmt::format_to_n(first, static_cast<std::size_t>(last - first), "{}", value);
  return r.size > static_cast<std::size_t>(last - first) ? last : r.out;
#else
  const auto r = std::to_chars(first, last, value);
  return r.ec == std::errc() ? r.ptr : last;
#endif
}

// std::from_chars for a float or a double: no leading space or plus sign, no
// hexadecimal without a format asking for it; out of range leaves `value`.
template <class Float>
std::from_chars_result fromChars(const char* first, const char* last, Float& value) {
#if defined(__EMSCRIPTEN__)
  // strtod needs a terminated text and accepts more than from_chars does.
  char buf[128];
  const std::size_t n = static_cast<std::size_t>(last - first);
  const char* p = first;
  if (p != last && *p == '-') ++p;
  const bool hex = last - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X');
  if (n == 0 || n >= sizeof buf || *first == '+' || *first == ' ' || (*first >= '\t' && *first <= '\r') || hex)
    return {first, std::errc::invalid_argument};
  std::memcpy(buf, first, n);
  buf[n] = '\0';
  char* end = nullptr;
  errno = 0;
  // Read in the type's own precision: a double rounded to a float again may
  // differ from the float nearest the text.
  Float f;
  if constexpr (std::is_same_v<Float, float>)
    f = std::strtof(buf, &end);
  else
    f = std::strtod(buf, &end);
  if (end == buf) return {first, std::errc::invalid_argument};
  const char* stop = first + (end - buf);
  if (errno == ERANGE) return {stop, std::errc::result_out_of_range};
  value = f;
  return {stop, std::errc()};
#else
  return std::from_chars(first, last, value);
#endif
}

}  // namespace engine::compat
