// Both packs played by the real program from their input scripts, with @
// targets (down on the tool, moves over the bubbles, up), to the bedroom's
// load; checked through the trace.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/support.h"

namespace {

// Each test runs the built program headless as a child process and judges it only by the trace it
// leaves, one JSON object a line. play() starts the program on an input script and a data folder,
// then parses the trace into a Played, whose queries search one event list kept in trace order.
// The data folder holds the saved settings, so each test takes an emptied one from freshData(),
// and anything that has to be saved beforehand is stored in it before play().
struct Played {
  std::vector<nlohmann::json> events;

  std::vector<std::string> shown() const {
    std::vector<std::string> out;
    for (const auto& e : events)
      if (e["ev"] == "active" && e["on"] == true) {
        const std::string name = e["object"];
        // With position 0, rfind can match only at the start of the name, so this is a prefix
        // test.
        if (name.rfind("PackOne[", 0) == 0 || name.rfind("PackTwo[", 0) == 0) out.push_back(name);
      }
    return out;
  }
  // The bubbles of `list` that went to `layer`.
  int movedTo(const std::string& list, int layer) const {
    // The bracket belongs to the prefix: without it "SoapBubbles" would also count
    // "SoapBubblesHair[0]". Events are counted, not bubbles, so one that went to the layer twice
    // counts twice.
    int n = 0;
    for (const auto& e : events)
      if (e["ev"] == "layer" && e["layer"] == layer && e["object"].get<std::string>().rfind(list + "[", 0) == 0) ++n;
    return n;
  }
  // The fills of the progress bar, in order.
  std::vector<double> fills() const {
    std::vector<double> out;
    for (const auto& e : events)
      if (e["ev"] == "fill" && e["object"] == "Progress") out.push_back(e["amount"].get<double>());
    return out;
  }
  // Gives null when nothing matches. The pointer leads into `events`, so it holds only while this
  // Played lives and its list is unchanged. contains() comes first because reading a missing key
  // from a const json object is undefined.
  const nlohmann::json* first(const std::string& ev, const std::string& field, const std::string& value) const {
    for (const auto& e : events)
      if (e["ev"] == ev && e.contains(field) && e[field] == value) return &e;
    return nullptr;
  }
};

// A fresh installation's settings folder for the running test.
std::string freshData() {
  const std::string data = test_support::tempPath("data");
  // Leftovers of an earlier run would otherwise decide which pack is played. The folder is only
  // removed here, not made again.
  std::filesystem::remove_all(data);
  return data;
}

Played play(const std::string& script, const std::string& dataDir) {
  const std::string trace = test_support::tempPath("trace.jsonl");
  const std::string command = std::string(PRICKLET_BIN) + " --headless --scene BathRoom --seconds 30 --data-dir '" +
                              dataDir + "' --input '" + PRICKLET_SOURCE_DIR + "/tests/bathroom/" + script +
                              "' --trace '" + trace + "' > /dev/null 2>&1";
  // An ASSERT cannot stand in a function that returns a value, so after a failed run the trace is
  // still read.
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  Played run;
  // A trace that cannot be opened gives no lines and an empty list, which the callers' checks on
  // expected events then report.
  std::ifstream in(trace);
  for (std::string line; std::getline(in, line);) run.events.push_back(nlohmann::json::parse(line));
  return run;
}

void expectWalkToTheBedroom(const Played& run) {
  const auto* loaded = run.first("scene", "name", "BedRoom");
  // An ASSERT leaves only this helper, not the calling test. It is needed before the pointer is
  // followed below.
  ASSERT_NE(loaded, nullptr) << "the bedroom loads";
  EXPECT_LT((*loaded)["t"].get<double>(), 60) << "a pack takes well under two minutes";
  const auto* walk = run.first("anim", "trigger", "Walk");
  ASSERT_NE(walk, nullptr) << "the pet walks out";
  EXPECT_LT((*walk)["f"].get<int>(), (*loaded)["f"].get<int>());
}

TEST(BathRoomScenario, PackOnePlaysFromTheToiletToTheBedroom) {
  const std::string data = freshData();
  const Played run = play("pack_one.txt", data);
  // The whole list is compared, so a group shown twice, left out or out of order fails.
  EXPECT_EQ(run.shown(), (std::vector<std::string>{"PackOne[1]", "PackOne[2]", "PackOne[3]", "PackOne[4]"}));
  ASSERT_NE(run.first("anim", "trigger", "Loo"), nullptr);
  ASSERT_NE(run.first("anim", "trigger", "Teeth"), nullptr);
  // Lathered by the sponge, every lathered one rinsed by the shower.
  const int lathered = run.movedTo("SoapBubbles", 6);
  EXPECT_GE(lathered, 55);
  EXPECT_EQ(run.movedTo("SoapBubbles", 12), lathered);
  const auto fills = run.fills();
  ASSERT_FALSE(fills.empty());
  EXPECT_EQ(std::count(fills.begin(), fills.end(), 0.0), 3) << "emptied for the shower, the towel and the toothbrush";
  EXPECT_GE(std::count(fills.begin(), fills.end(), 1.0), 1) << "full at least once";
  for (const char* key : {"Tutorial Sponge", "Tutorial Shower", "Tutorial Towel", "Tutorial ToothBrush"})
    EXPECT_NE(run.first("pref", "key", key), nullptr) << key;
  expectWalkToTheBedroom(run);
}

TEST(BathRoomScenario, PackTwoPlaysOnTheSecondVisitFromTheHairBrushToTheBedroom) {
  const std::string data = freshData();
  // The program's own settings command writes the key in a process of its own. It has to finish
  // before play() starts the second process on the same folder, which then finds 1 saved and plays
  // pack two.
  const std::string store = std::string(PRICKLET_BIN) + " settings set-int Pack_BathRoom 1 --data-dir '" + data +
                            "' > /dev/null 2>&1";
  ASSERT_EQ(std::system(store.c_str()), 0);
  const Played run = play("pack_two.txt", data);
  // The shower, towel and toothbrush groups are shared with pack one.
  EXPECT_EQ(run.shown(), (std::vector<std::string>{"PackTwo[1]", "PackTwo[2]", "PackOne[2]", "PackOne[3]",
                                                   "PackTwo[5]", "PackOne[4]"}));
  EXPECT_EQ(run.first("anim", "trigger", "Loo"), nullptr) << "no toilet in pack two";
  EXPECT_GE(run.movedTo("SoapBubblesHair", 6), 10);
  EXPECT_EQ(run.movedTo("SoapBubblesHair", 12), run.movedTo("SoapBubblesHair", 6));
  EXPECT_EQ(run.movedTo("SoapBubbles", 6), 0) << "the body's bubbles stay hidden";
  for (const char* key : {"Tutorial Hair Brush", "Tutorial Shampo", "Tutorial Hair Drayer"})
    EXPECT_NE(run.first("pref", "key", key), nullptr) << key;
  expectWalkToTheBedroom(run);
}

TEST(BathRoomScenario, ASpongeLetGoWhileTheFocusIsAwayIsNoLongerInTheHand) {
  const Played run = play("focus_lost.txt", freshData());
  EXPECT_EQ(run.movedTo("SoapBubbles", 6), 1) << "only the bubble under it before the focus went";
}

}  // namespace
