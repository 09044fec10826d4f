// The whole bedtime through the program, headless, from the input script
// bedtime.txt: the blanket, four swats, the mask, thirteen swings, then the
// light off, a tap on the dream, and the light on and off again. Mostly with
// an ads network that has nothing to show, so that every request is seen in
// the trace; once with one that shows its ad at the first switch.
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/game_world.h"
#include "support/program_run.h"

namespace {

using nlohmann::json;

struct Bedtime : program_run::Run {
  // The room's own clicks, without the grown-ups' check's keys.
  std::vector<json> roomClicks() const {
    std::vector<json> out;
    for (const auto& c : all("click"))
      if (!c["object"].get<std::string>().starts_with("AdultGate")) out.push_back(c);
    return out;
  }
};

// `ads`: the house network's settings; fill=0 has no ad to show.
Bedtime play(const std::string& trace, const std::string& ads = "fill=0") {
  const std::string command = std::string(PRICKLET_BIN) + " --headless --scene BedRoom --seconds 30 --ads " + ads +
                              " --input '" + BEDTIME_SCRIPT + "' --trace '" + trace + "' > /dev/null 2>&1";
  Bedtime run;
  run.rc = std::system(command.c_str());
  std::ifstream in(trace);
  for (std::string line; std::getline(in, line);) run.events.push_back(json::parse(line));
  return run;
}

TEST(BedroomBedtime, PlaysFromTheBlanketToTheDarkRoomAndBackToLight) {
  const Bedtime r = play(game_test::tempPath("bedtime.jsonl"));
  ASSERT_EQ(r.rc, 0);

  // The stages, each after the one before.
  const int spread = r.frameOf("active", {{"object", "Mosquitos[0]"}, {"on", true}});
  const int mask = r.frameOf("active", {{"object", "SleepingMask"}, {"on", true}});
  const int rocking = r.frameOf("active", {{"object", "HandBed"}, {"on", true}});
  const int lightButton = r.frameOf("active", {{"object", "LightON_Button"}, {"on", true}});
  const int dark = r.frameOf("click", {{"object", "LightON_Button"}});
  ASSERT_GT(spread, 0);
  for (int i = 1; i < 4; ++i)
    EXPECT_EQ(r.frameOf("active", {{"object", "Mosquitos[" + std::to_string(i) + "]"}, {"on", true}}), spread);
  EXPECT_GT(mask, spread);
  EXPECT_GT(rocking, mask);
  EXPECT_GT(lightButton, rocking);
  EXPECT_GT(dark, lightButton);

  // The wrap and the mask leave their pick layers when dropped.
  EXPECT_LT(r.frameOf("layer", {{"object", "BlanketWrap"}, {"layer", 0}}), spread);
  EXPECT_LT(r.frameOf("layer", {{"object", "SleepingMask"}, {"layer", 0}}), rocking);
  // Four swats: each mosquito leaves the living ones' layer, falls silent and
  // leaves a burst of dust, and is gone 5 s later; the mask comes a second
  // after the last.
  int lastSwat = 0;
  for (int i = 0; i < 4; ++i) {
    const std::string name = "Mosquitos[" + std::to_string(i) + "]";
    const int swat = r.frameOf("layer", {{"object", name}, {"layer", 0}});
    EXPECT_GT(swat, spread) << name;
    EXPECT_EQ(r.frameOf("audio", {{"object", name}, {"op", "stop"}}), swat) << name;
    EXPECT_EQ(r.frameOf("destroy", {{"object", name}}), swat + 300) << name;
    lastSwat = std::max(lastSwat, swat);
  }
  EXPECT_EQ(r.all("spawn", {{"template", "FX_Mosquitos"}}).size(), 4u);
  EXPECT_EQ(r.all("destroy", {{"object", "FX_Mosquitos"}}).size(), 4u) << "each burst ends by itself";
  EXPECT_EQ(mask, lastSwat + 60);
  // The rocking done: the bed's hint goes, and the light button comes a second later.
  const auto handBed = r.all("active", {{"object", "HandBed"}, {"on", false}});
  ASSERT_FALSE(handBed.empty());
  EXPECT_EQ(lightButton, handBed.back()["f"].get<int>() + 60);

  // Dark, a tap on the dream, light, dark again, light (the room's buttons:
  // the grown-ups' check between the dream and the light has its own).
  const auto clicks = r.roomClicks();
  std::vector<std::string> pressed;
  for (const auto& c : clicks) pressed.push_back(c["object"]);
  EXPECT_EQ(pressed, (std::vector<std::string>{"LightON_Button", "DreamBubble", "LightOFF_Button", "LightON_Button",
                                               "LightOFF_Button"}));
  // An interstitial asked for at every switch, none at the dream's tap.
  for (const auto& c : clicks) {
    const bool light = c["object"] != "DreamBubble";
    EXPECT_EQ(static_cast<bool>(r.first("ad", {{"op", "isInterstitialReady"}, {"f", c["f"]}})), light) << c.dump();
  }
  // The dream clips in turn, and the saved place.
  std::vector<std::string> clips;
  for (const auto& v : r.all("video", {{"state", "play"}})) clips.push_back(v["clip"]);
  EXPECT_EQ(clips, (std::vector<std::string>{"Clips[0]", "Clips[1]"}));
  std::vector<int> saved;
  for (const auto& p : r.all("pref", {{"key", "Dream Bubble"}})) saved.push_back(p["value"]);
  EXPECT_EQ(saved, (std::vector<int>{1, 2}));
  // The tap on the first dream puts up the grown-ups' check, and its answer
  // opens the link.
  ASSERT_TRUE(r.first("gate", {{"op", "passed"}}));
  EXPECT_EQ(r.frameOf("url", {{"opened", true}}), r.frameOf("gate", {{"op", "passed"}}));
  const auto urls = r.all("url");
  ASSERT_EQ(urls.size(), 1u);
  EXPECT_EQ(urls[0]["url"], "https://example.com/dreams/moon");
  EXPECT_TRUE(urls[0]["opened"].get<bool>());
  // The sleep sound in the dark, the pet back to its bedroom idle in the light.
  EXPECT_EQ(r.all("audio", {{"object", "BedRoom"}, {"op", "play"}, {"clip", "Clip_Sleep"}}).size(), 2u);
  EXPECT_EQ(r.all("audio", {{"object", "BedRoom"}, {"op", "stop"}}).size(), 2u);
  EXPECT_EQ(r.all("anim", {{"object", "Cactus"}, {"trigger", "Idle Bedroom"}}).size(), 1u)
      << "set once; asked for again in the light, the same state does not retrigger";
  EXPECT_EQ(r.all("active", {{"object", "DreamBubble"}, {"on", true}}).size(), 2u);
  EXPECT_EQ(r.all("active", {{"object", "Light"}, {"on", true}}).size(), 2u);
}

TEST(BedroomBedtime, TheFirstSwitchsAdHoldsTheRoomAndTheDreamPlaysAfterIt) {
  const Bedtime r = play(game_test::tempPath("ads.jsonl"), "fill=1,load=0.5,length=3");
  ASSERT_EQ(r.rc, 0);
  const json* dark = r.first("click", {{"object", "LightON_Button"}});
  const json* shown = r.first("ad", {{"op", "showInterstitial"}});
  const json* closed =
      r.first("active", {{"object", "AdOverlay"}, {"on", false}, {"f", (*dark)["f"].get<int>() + 180}});
  ASSERT_TRUE(dark && shown && closed);
  EXPECT_EQ((*shown)["f"], (*dark)["f"]);
  EXPECT_EQ((*closed)["t"], (*dark)["t"]) << "no game time passes under the ad";
  EXPECT_EQ(r.all("ad", {{"op", "showInterstitial"}}).size(), 1u) << "the later switches fall in the gap";
  std::vector<std::string> pressed;
  for (const auto& c : r.roomClicks()) pressed.push_back(c["object"]);
  EXPECT_EQ(pressed, (std::vector<std::string>{"LightON_Button", "DreamBubble", "LightOFF_Button", "LightON_Button",
                                               "LightOFF_Button"}));
  std::vector<std::string> clips;
  for (const auto& v : r.all("video", {{"state", "play"}})) clips.push_back(v["clip"]);
  EXPECT_EQ(clips, (std::vector<std::string>{"Clips[0]", "Clips[1]"}));
  EXPECT_GE(r.frameOf("video", {{"clip", "Clips[0]"}}), (*closed)["f"].get<int>())
      << "the dream starts once the ad has gone";
  EXPECT_EQ(r.all("url", {{"url", "https://example.com/dreams/moon"}}).size(), 1u);
}

TEST(BedroomBedtime, RepeatsExactly) {
  const Bedtime a = play(game_test::tempPath("a.jsonl"));
  const Bedtime b = play(game_test::tempPath("b.jsonl"));
  ASSERT_EQ(a.rc, 0);
  EXPECT_EQ(a.events, b.events);
}

}  // namespace
