// The browser's number reading, held to std::from_chars on the desktop.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "engine/compat.h"

namespace {

// Reads the text with both readers and wants the same error code, the same stopping place and the
// same value. Both results start at 123, so a failed read, which std::from_chars answers by
// leaving the value alone, must leave ours alone too.
template <class Float>
void expectSameAsFromChars(const std::string& text) {
  SCOPED_TRACE("\"" + text + "\"");
  Float ours = 123, theirs = 123;
  const char* first = text.data();
  const char* last = first + text.size();
  const auto a = engine::compat::detail::fromCharsByStrtod(first, last, ours);
  const auto b = std::from_chars(first, last, theirs);
  EXPECT_EQ(a.ec, b.ec);
  EXPECT_EQ(a.ptr - first, b.ptr - first);
  // NaNs are matched only by being NaN, since their bits may differ.
  if (std::isnan(theirs))
    EXPECT_TRUE(std::isnan(ours));
  else
    EXPECT_EQ(std::memcmp(&ours, &theirs, sizeof ours), 0) << ours << " " << theirs;  // -0 too
}

}  // namespace

TEST(Compat, NumbersReadAsFromCharsReadsThem) {
  // "1e39" overflows a float yet fits a double; "0x10" must stop after the 0, though strtod would
  // read 16.
  const char* cases[] = {
      "1",      "-0.5",  "0.1",       "3.4028235e38", "1e39",  "1e-50",   "1e400", "-1e-400", "1e-40",
      "+1",     " 1",    "\t1",       "",             "-",     ".5",      "5.",    "1e",      "1e+",
      "0x10",   "-0x1",  "0X",        "inf",          "-INF",  "infinity", "nan",  "nanx",    "1.5abc",
      "1,2",    "--1",   "-+1",       "0.30000000000000004", "16777217", "-0", "1e308", "2.5e-308",
      "123456789012345678901234567890",
  };
  for (const char* c : cases) {
    expectSameAsFromChars<float>(c);
    expectSameAsFromChars<double>(c);
  }
}
