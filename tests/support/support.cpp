/*
 * Steps a world frame by frame, runs the game program through the shell and turns trace lines into
 * JSON events that tests can search. A scripted run writes its input file, hands over to the plain
 * run, and that one reads the trace back once the program has ended. Searches in a live world's
 * trace and in a finished run's events share one matching rule. Scratch paths are named after the
 * running test, so they can only be asked for inside one.
 */
#include "support/support.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace test_support {

void frames(engine::World& world, int n) {
  for (int i = 0; i < n; ++i) world.frame(kFrame);
}

namespace {

// An event of this type whose fields hold the values of `where`.
bool matches(const nlohmann::json& event, const std::string& type, const nlohmann::json& where) {
  if (event["ev"] != type) return false;
  // An empty `where` has nothing to compare, so the type alone decides.
  for (const auto& [k, v] : where.items())
    if (!event.contains(k) || event[k] != v) return false;
  return true;
}

}  // namespace

std::vector<nlohmann::json> traceEvents(engine::World& world, const std::string& type, const nlohmann::json& where) {
  std::vector<nlohmann::json> out;
  for (const auto& line : world.trace().lines()) {
    auto j = nlohmann::json::parse(line);
    if (matches(j, type, where)) out.push_back(std::move(j));
  }
  return out;
}

std::string tempPath(const std::string& name) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string test = std::string(info->test_suite_name()) + "." + info->name();
  // Parameterised tests have slashes in their names, which would nest folders: "Rooms/Loop.Idle/0"
  // becomes "Rooms_Loop.Idle_0".
  for (char& c : test)
    if (c == '/') c = '_';
  // One folder a process: the same test may run in several checkouts at once.
  auto dir = std::filesystem::temp_directory_path() / ("pricklet-game-tests-" + std::to_string(::getpid())) / test;
  std::filesystem::create_directories(dir);
  return (dir / name).string();
}

void writeWav(const std::string& path, const std::vector<float>& samples, int rate) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
  // A fatal assertion returns from this function only; the calling test runs on.
  ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
  sf_writef_float(f, samples.data(), static_cast<sf_count_t>(samples.size()));
  sf_close(f);
}

ProgramRun runProgram(const std::string& args, const std::string& trace) {
  const std::string command = std::string(PRICKLET_BIN) + " " + args + " --trace '" + trace + "' > /dev/null 2>&1";
  const int status = std::system(command.c_str());
  // The status packs more than the exit code, so an exit with 3 has to be unpacked to give 3.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readTrace(trace)};
}

ProgramRun runScript(const std::string& name, const std::string& script, const std::string& args) {
  const std::string input = tempPath(name + ".txt");
  // The temporary stream closes at the end of this statement, so the script is on disk before the
  // program starts.
  std::ofstream(input) << script;
  return runProgram("--headless " + args + " --input '" + input + "'", tempPath(name + ".jsonl"));
}

std::vector<nlohmann::json> ProgramRun::all(const std::string& type, const nlohmann::json& where) const {
  std::vector<nlohmann::json> out;
  for (const auto& e : events)
    if (matches(e, type, where)) out.push_back(e);
  return out;
}

// The pointer leads into `events`: it holds only while this run lives and its vector is unchanged.
const nlohmann::json* ProgramRun::first(const std::string& type, const nlohmann::json& where) const {
  for (const auto& e : events)
    if (matches(e, type, where)) return &e;
  return nullptr;
}

bool ProgramRun::has(const std::string& type, const nlohmann::json& where) const { return first(type, where); }

int ProgramRun::frameOf(const std::string& type, const nlohmann::json& where) const {
  const nlohmann::json* e = first(type, where);
  return e ? (*e)["f"].get<int>() : -1;
}

std::vector<nlohmann::json> readTrace(const std::string& path) {
  std::vector<nlohmann::json> out;
  std::ifstream in(path);
  // A file that cannot be opened gives no events, while a malformed line throws.
  for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
  return out;
}

}  // namespace test_support
