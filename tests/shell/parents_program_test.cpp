// The parents' corner on the title screen, through the program: the
// grown-ups' check in front of it refuses taps and wrong answers, takes the
// number it writes out, and the panel behind it switches full-screen ads and
// links off and on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/program_run.h"

namespace {

using program_run::play;

// With the default seed the check on the title screen writes "four thousand
// five hundred and fifty-two".
constexpr const char* kAnswer = "4552";

std::string typed(const std::string& digits, const char* then = "AdultGate_OK") {
  std::string s;
  for (char d : digits) s += "+10 tap @AdultGate_Key[" + std::string(1, d) + "]\n";
  return s + "+10 tap @" + then + "\n";
}

TEST(ParentsCorner, TheAdultsAnswerOpensThePanelAndItsSwitchesAreSaved) {
  const auto r =
      play("parents-pass",
           "30 tap @Parents_Button\n" + typed(kAnswer) +
               "+20 tap @Parents_Ads\n+20 tap @Parents_Links\n+20 tap @Parents_Links\n+20 tap @Parents_Done\n",
           "--scene Title --frames 240");
  ASSERT_EQ(r.rc, 0);
  ASSERT_TRUE(r.has("text", {{"object", "AdultGate_Words[0]"}, {"text", "four thousand"}}))
      << "the seed's number changed: update kAnswer";
  EXPECT_TRUE(r.has("text", {{"object", "AdultGate_Words[1]"}, {"text", "five hundred and fifty-two"}}));
  const int passed = r.frameOf("gate", {{"op", "passed"}});
  ASSERT_GT(passed, 0);
  EXPECT_EQ(r.frameOf("spawn", {{"object", "Parents_Panel"}}), passed);
  EXPECT_TRUE(r.has("text", {{"object", "Parents_Ads_Label"}, {"text", "Full-screen ads: on"}}));
  EXPECT_TRUE(r.has("text", {{"object", "Parents_Ads_Label"}, {"text", "Full-screen ads: off"}}));
  std::vector<std::string> ads, links;
  for (const auto& p : r.all("pref", {{"key", "pricklet.fullscreen_ads"}})) ads.push_back(p["value"]);
  for (const auto& p : r.all("pref", {{"key", "pricklet.links"}})) links.push_back(p["value"]);
  EXPECT_EQ(ads, (std::vector<std::string>{"Off"}));
  EXPECT_EQ(links, (std::vector<std::string>{"Off", "On"}));
  EXPECT_GT(r.frameOf("active", {{"object", "Parents_Panel"}, {"on", false}}), passed);
}

TEST(ParentsCorner, TapsAndWrongAnswersNeverOpenThePanel) {
  // A tap on the shade, a tap beside the keys, four wrong digits and OK; then
  // the button again while the check rests, and Back on the next check.
  const auto r = play("parents-refuse",
                      "30 tap @Parents_Button\n+20 tap 540 1800\n+20 tap 60 900\n" + typed("1111") +
                          "+30 tap @Parents_Button\n+700 tap @Parents_Button\n+20 tap @AdultGate_Close\n"
                          "+20 tap @Parents_Ads?\n",
                      "--scene Title --frames 1000");
  ASSERT_EQ(r.rc, 0);
  EXPECT_FALSE(r.has("gate", {{"op", "passed"}}));
  EXPECT_FALSE(r.has("spawn", {{"object", "Parents_Panel"}}));
  EXPECT_FALSE(r.has("pref", {{"key", "pricklet.fullscreen_ads"}}));
  std::vector<std::string> ops;
  for (const auto& g : r.all("gate")) ops.push_back(g["op"]);
  EXPECT_EQ(ops, (std::vector<std::string>{"ask", "wrong", "resting", "ask", "closed"}));
}

// The kitchen's end of a cycle with a ready ad: shown, and the next pack
// waits for its close; with the parents' full-screen ads off, none is shown
// and the next pack comes in the same frame.
TEST(ParentsCorner, WithFullScreenAdsOffTheKitchenGoesOnAtOnce) {
  for (const bool off : {false, true}) {
    SCOPED_TRACE(off ? "ads off" : "ads on");
    const std::string data = test_support::tempPath(off ? "kitchen-off" : "kitchen-on");
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    if (off) {
      const std::string set = std::string(PRICKLET_BIN) +
                              " settings set-text pricklet.fullscreen_ads Off --data-dir '" + data +
                              "' > /dev/null 2>&1";
      ASSERT_EQ(std::system(set.c_str()), 0);
    }
    std::ifstream script(std::string(PRICKLET_SOURCE_DIR) + "/tests/kitchen/scripts/pack0.txt");
    const std::string lines((std::istreambuf_iterator<char>(script)), std::istreambuf_iterator<char>());
    const auto r = play(off ? "kitchen-off" : "kitchen-on", lines,
                        "--scene Kitchen --seconds 17 --ads fill=1,load=0 --data-dir '" + data + "'");
    ASSERT_EQ(r.rc, 0);
    const int end = r.frameOf("pref", {{"key", "Kitchen Pack"}, {"value", 2}});
    ASSERT_GT(end, 0) << "the first cycle ended";
    const int next = r.frameOf("active", {{"object", "Fruit_Pack02[0]"}, {"on", true}});
    if (off) {
      EXPECT_FALSE(r.has("ad", {{"op", "showInterstitial"}}));
      EXPECT_EQ(next, end);
    } else {
      EXPECT_EQ(r.frameOf("ad", {{"op", "showInterstitial"}}), end);
      EXPECT_EQ(next, r.frameOf("ad_event", {{"name", "interstitialAdClosed"}}));
      EXPECT_GT(next, end);
    }
    EXPECT_TRUE(r.has("ad", {{"op", "loadBanner"}})) << "the banner stays either way";
  }
}

}  // namespace
