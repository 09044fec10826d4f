// What the browser build's older C++ library lacks, bridged in one place. On
// the desktop this is the standard library itself; under emscripten's libc++
// the coroutine types come from <experimental/coroutine>, and numbers are
// read with strtod and written with fmt (header-only) in the same shortest
// form std::to_chars gives.
#pragma once

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <string>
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
  // fmt's shortest digits (dragonbox), laid out as std::to_chars lays them
  // out: fixed or scientific, whichever is shorter (fixed in a tie), a large
  // whole number in fixed with its exact digits, an exponent of two digits at
  // least. fmt's own "{}" prefers fixed up to 1e16 and pads with zeros.
  std::string text;
  if (!std::isfinite(value) || value == 0) {
    text = fmt::format("{}", value);  // "0", "-0", "inf", "-nan", ...
  } else {
    const auto decimal = fmt::detail::dragonbox::to_decimal(value);
    const std::string digits = std::to_string(decimal.significand);
    const int n = static_cast<int>(digits.size()), e = decimal.exponent, power = e + n - 1;
    std::string scientific = digits.substr(0, 1);
    if (n > 1) scientific += "." + digits.substr(1);
    scientific += fmt::format("e{}{:02d}", power < 0 ? '-' : '+', power < 0 ? -power : power);
    std::string fixed;
    if (e >= 0)
      fixed = fmt::format("{:.0f}", std::fabs(value));
    else if (n + e > 0)
      fixed = digits.substr(0, static_cast<std::size_t>(n + e)) + "." + digits.substr(static_cast<std::size_t>(n + e));
    else
      fixed = "0." + std::string(static_cast<std::size_t>(-e - n), '0') + digits;
    text = std::string(std::signbit(value) ? "-" : "") + (fixed.size() <= scientific.size() ? fixed : scientific);
  }
  if (text.size() > static_cast<std::size_t>(last - first)) return last;
  return std::copy(text.begin(), text.end(), first);
#else
  const auto r = std::to_chars(first, last, value);
  return r.ec == std::errc() ? r.ptr : last;
#endif
}

namespace detail {

// std::from_chars by strtof/strtod, for a library without the float one:
// no leading space or plus sign, no hexadecimal (the general format reads
// "0x1" as a 0 followed by other text), and a value out of range is left as
// it was. Compiled everywhere, so that the desktop's tests hold it to
// std::from_chars.
template <class Float>
std::from_chars_result fromCharsByStrtod(const char* first, const char* last, Float& value) {
  if (first == last || *first == '+' || std::isspace(static_cast<unsigned char>(*first)))
    return {first, std::errc::invalid_argument};
  const char* digits = first + (*first == '-' ? 1 : 0);
  const bool hex = last - digits >= 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X');
  const std::string text(first, hex ? digits + 1 : last);  // strtod needs a terminated text
  char* end = nullptr;
  errno = 0;
  // Read in the type's own precision: a double rounded to a float again may
  // differ from the float nearest the text.
  Float f;
  if constexpr (std::is_same_v<Float, float>)
    f = std::strtof(text.c_str(), &end);
  else
    f = std::strtod(text.c_str(), &end);
  if (end == text.c_str()) return {first, std::errc::invalid_argument};
  const char* stop = first + (end - text.c_str());
  // Too large, or too small to be anything but zero (a subnormal is a value).
  if (errno == ERANGE && (f == 0 || !std::isfinite(f))) return {stop, std::errc::result_out_of_range};
  value = f;
  return {stop, std::errc()};
}

}  // namespace detail

// std::from_chars for a float or a double.
template <class Float>
std::from_chars_result fromChars(const char* first, const char* last, Float& value) {
#if defined(__EMSCRIPTEN__)
  return detail::fromCharsByStrtod(first, last, value);
#else
  return std::from_chars(first, last, value);
#endif
}

}  // namespace engine::compat
