// The whole examination played by the program from an input script, as a
// player with a mouse would: the five tools in their order, five viruses to
// the bin, three spoonfuls, and back to the mini-game with no failures left.
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/game_world.h"

namespace {

// The program's exit code; what it prints goes to `out`.
int run(const std::string& args, const std::string& out = "/dev/null") {
  const std::string command = std::string(PRICKLET_BIN) + " " + args + " > '" + out + "' 2> /dev/null";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(DoctorExamination, TheWholeExaminationFromAScriptEndsInTheMiniGameWithTheFailuresCleared) {
  const std::string data = game_test::tempPath("data");
  const std::string trace = game_test::tempPath("trace.jsonl");
  const std::string script = std::string(PRICKLET_SOURCE_DIR) + "/tests/doctor/examination.txt";
  ASSERT_EQ(run("settings set-int Doctor 2 --data-dir '" + data + "'"), 0);
  ASSERT_EQ(run("--headless --scene Doctor --seconds 46 --input '" + script + "' --data-dir '" + data + "' --trace '" +
                trace + "'"),
            0);

  // When each tool came out, in order; the spoon three times.
  std::vector<std::string> taken;
  std::string lastReading;
  int cleared = -1, leaving = -1, arrived = -1, petTouched = 0;
  bool maskOnly = false;
  const auto events = game_test::readTrace(trace);
  for (std::size_t i = 0; i < events.size(); ++i) {
    const auto& e = events[i];
    const int line = static_cast<int>(i);
    if (e["ev"] == "active" && e["on"] == true) {
      for (const char* tool :
           {"Temperature", "Lung_Inspetion", "Oxygen_Phase", "Rentgen_Phase", "AdsonKocher", "Spoon"})
        if (e["object"] == tool) taken.push_back(tool);
    }
    if (e["ev"] == "text" && e["object"] == "TM_Temperature") lastReading = e["text"];
    // The oxygen tool hides its own look once the mask goes on.
    if (e["ev"] == "renderer" && e["object"] == "Oxygen_Phase" && e["on"] == false) maskOnly = true;
    // The office never touches the pet.
    if (e["ev"] == "anim" && e["object"] == "Cactus" && leaving < 0) ++petTouched;
    if (e["ev"] == "pref" && e["key"] == "Doctor" && e["value"] == 0 && cleared < 0) cleared = line;
    if (e["ev"] == "scene" && e["name"] == "MiniGame" && e["phase"] == "load") leaving = line;
    if (e["ev"] == "scene" && e["name"] == "MiniGame" && e["phase"] == "loaded") arrived = line;
  }
  EXPECT_EQ(taken, (std::vector<std::string>{"Temperature", "Lung_Inspetion", "Oxygen_Phase", "Rentgen_Phase",
                                             "AdsonKocher", "Spoon", "Spoon", "Spoon"}));
  // The last reading: the single-precision count ends just short of 38.2, and
  // the label shows its first four characters.
  EXPECT_EQ(lastReading, "38.1");
  EXPECT_TRUE(maskOnly);
  EXPECT_EQ(petTouched, 0);
  ASSERT_GE(cleared, 0);
  ASSERT_GE(leaving, 0);
  EXPECT_LT(cleared, leaving);
  EXPECT_GT(arrived, leaving);

  std::string out = game_test::tempPath("doctor.txt");
  ASSERT_EQ(run("settings get Doctor --data-dir '" + data + "'", out), 0);
  std::ifstream value(out);
  std::string stored;
  std::getline(value, stored);
  EXPECT_EQ(stored, "0");
}

}  // namespace
