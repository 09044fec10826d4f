// The saved keys carry their types: the wrong type does not compile, and the
// counts the rooms add 1 to stay in range.
#include "core/saved_keys.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>

namespace {

namespace keys = core::keys;

// Turns "this call compiles" into a value, so the assertions below can demand that a wrong type is
// rejected without breaking the build.
template <class Key, class Value>
concept Writable = requires(engine::SettingsStore& s, Key k, Value v) {
  keys::write(s, k, v);
};
template <class Key, class Value>
concept ReadsAs = requires(const engine::SettingsStore& s, Key k) {
  { keys::read(s, k) } -> std::same_as<Value>;
};

static_assert(Writable<decltype(keys::Doctor), int>);
static_assert(!Writable<decltype(keys::Doctor), std::string>);
static_assert(!Writable<decltype(keys::Doctor), const char*>);
static_assert(!Writable<decltype(keys::Doctor), bool>, "a flag is not a count");
static_assert(Writable<decltype(keys::TryAgain), std::string>);
static_assert(Writable<decltype(keys::TryAgain), std::string_view>);
static_assert(!Writable<decltype(keys::TryAgain), int>);
static_assert(ReadsAs<decltype(keys::Kitchen_Pack), int>);
static_assert(ReadsAs<decltype(keys::Guide), std::string>);
// Text read from a key must not slip into a place that expects a count.
static_assert(!std::is_convertible_v<decltype(keys::read(std::declval<engine::SettingsStore&>(), keys::Guide)), int>);

TEST(SavedKeys, EveryKeyOnceWithItsTypeAndTheAbsentValue) {
  engine::SettingsStore store;
  // Shared by both loops, so a name used once as a count and once as text also fails to insert.
  std::set<std::string_view> names;
  for (auto key : keys::kIntKeys) {
    EXPECT_TRUE(names.insert(key.name).second) << key.name;
    EXPECT_FALSE(keys::has(store, key));
    // A key never written reads as zero, or as empty text in the second loop, so callers need no
    // check for its presence first.
    EXPECT_EQ(keys::read(store, key), 0);
    keys::write(store, key, 2);
    EXPECT_EQ(keys::read(store, key), 2);
  }
  for (auto key : keys::kTextKeys) {
    EXPECT_TRUE(names.insert(key.name).second) << key.name;
    EXPECT_EQ(keys::read(store, key), "");
    keys::write(store, key, keys::Done);
    EXPECT_TRUE(keys::isDone(keys::read(store, key)));
  }
  // Counts both key lists together; adding or removing a key means changing this number.
  EXPECT_EQ(names.size(), 14u);
  EXPECT_EQ(keys::Tutorial_Hair_Drayer.name, "Tutorial Hair Drayer");
  EXPECT_EQ(keys::Kitchen_Pack.name, "Kitchen Pack");
  EXPECT_EQ(keys::Dream_Bubble.name, "Dream Bubble");
  // The lower-case spellings are not accepted as the stored values.
  EXPECT_FALSE(keys::isDone("done"));
  EXPECT_FALSE(keys::isTrue("true"));
}

TEST(SavedKeys, AddingOneToAStoredCountNeverOverflows) {
  engine::SettingsStore store;
  struct Case {
    int stored, next;
  };
  // Each count goes through the store before one is added, as a real stored value would. Only
  // INT_MAX stays where it is; INT_MAX - 1 may still reach the limit, and negative counts rise
  // normally.
  for (auto key : {keys::Kitchen_Pack, keys::Doctor, keys::Dream_Bubble}) {
    for (const Case& c : {Case{0, 1}, Case{2, 3}, Case{-1, 0}, Case{INT_MIN, INT_MIN + 1}, Case{INT_MAX - 1, INT_MAX},
                          Case{INT_MAX, INT_MAX}}) {
      keys::write(store, key, c.stored);
      const int next = keys::plusOne(keys::read(store, key));
      EXPECT_EQ(next, c.next) << key.name << " " << c.stored;
    }
  }
}

}  // namespace
