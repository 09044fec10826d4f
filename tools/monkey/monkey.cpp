// pricklet-monkey: plays the game with seeded random fingers and checks that it
// survives.
//
// For each scene (every scene `pricklet scenes` lists, unless named) and each
// seed it writes an input script of random taps, holds, drags, two-finger
// touches, keys, axis moves and taps on the scene's buttons, and plays it in a
// headless run. A run passes when the program exits 0 (a crash, a sanitizer
// report or a stall is a failure) and, at the end, the scene the monkey left
// the game in can still be left: a room by one of its room buttons or the back
// key, once what a player would close (an open tutorial panel) is closed; the
// title screen by its play button to the first room. That check replays the same
// script (runs repeat exactly) with the exit tap added.
//
// Only the program's command line, input scripts and trace are used, so the
// monkey does not care how the game is built inside.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kFps = 60;
// The last seconds of the random part let loads, dances and ads finish.
constexpr int kSettleFrames = 10 * kFps;
// After the exit tap: time for the walk out, an interstitial and the load.
constexpr int kExitFrames = 20 * kFps;
// Random taps keep off the bottom of the screen, where the room buttons and the
// banner are, and taps by name leave the room and play buttons out, so that
// the monkey plays the scene it was started in for the whole run.
constexpr double kBottomStrip = 0.25;
// Nor the top strip, where the back button is (it leaves a room as Home does,
// and in the main room asks to quit), nor the back button by name.
constexpr double kTopStrip = 0.1;
const char* const kBackButton = "Back_Button";
constexpr int kScreenW = 1080, kScreenH = 1920;
// The house ads' own buttons, there only while an ad is.
const char* const kAdButtons[] = {"AdClose", "AdPanel", "AdBannerStrip"};
// The grown-ups' check's way out, there only while the check is: closed at the
// end like an ad, so that the check a random tap opened does not stand
// between the monkey and the way out.
const char* const kGateClose = "AdultGate_Close";
// Not Escape: it is the back key, which leaves a room as its Home button does
// and quits elsewhere, and so would end the monkey's stay in its scene.
const char* const kKeys[] = {"Up", "Down", "Left", "Right", "Space", "M", "A",
                             "Z", "1", "2", "3", "KeypadPlus", "KeypadMinus", "Minus"};
// What a player closes before looking for a way out: an open tutorial panel
// covers the room buttons.
const char* const kCloserPrefix = "ExitTutorial_";
const char* const kTitlePlay = "Title_Play";
const char* const kRoomPrefix = "Room_";

struct Options {
  std::string pricklet = PRICKLET_BIN;
  std::vector<std::string> scenes;
  std::uint64_t seed = 1;
  int runs = 1;
  double seconds = 120;
  double timeout = 300;  // wall-clock seconds a run may take before it counts as stalled
  int jobs = 1;
  std::string keep;  // a directory for every run's files; failures are kept anyway
};

// splitmix64: the same numbers on every machine and library.
struct Random {
  std::uint64_t state;
  std::uint64_t next() {
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
  double unit() { return static_cast<double>(next() >> 11) / 9007199254740992.0; }
};

std::uint64_t hashText(const std::string& s) {
  std::uint64_t h = 1469598103934665603ULL;
  for (unsigned char c : s) h = (h ^ c) * 1099511628211ULL;
  return h;
}

std::string readFile(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);)
    if (!l.empty()) out.push_back(l);
  return out;
}

struct Outcome {
  int exitCode = -1;
  int signal = 0;
  bool stalled = false;
  double wallSeconds = 0;
};

// Runs the program with its output in `log`; kills it (only it) when it takes
// longer than the timeout.
Outcome runProgram(const std::vector<std::string>& args, const fs::path& log, double timeout) {
  Outcome o;
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  pid_t child = ::fork();
  if (child == 0) {
    int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
      ::dup2(fd, 1);
      ::dup2(fd, 2);
      ::close(fd);
    }
    ::execv(argv[0], argv.data());
    std::perror("exec");
    ::_exit(127);
  }
  if (child < 0) return o;
  int status = 0;
  for (;;) {
    pid_t r = ::waitpid(child, &status, WNOHANG);
    if (r == child) break;
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (elapsed > timeout) {
      o.stalled = true;
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  o.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (WIFEXITED(status)) o.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) o.signal = WTERMSIG(status);
  return o;
}

std::vector<std::string> capture(const Options& opt, const std::vector<std::string>& args, const fs::path& work) {
  std::vector<std::string> full{opt.pricklet};
  full.insert(full.end(), args.begin(), args.end());
  Outcome o = runProgram(full, work / "list.txt", 60);
  if (o.exitCode != 0) return {};
  return lines(readFile(work / "list.txt"));
}

// One line of the script, due at an absolute frame.
struct Event {
  int frame;
  std::string text;
};

struct Script {
  std::vector<Event> events;
  void at(int frame, const std::string& text) { events.push_back({frame, text}); }
  std::string write() const {
    auto sorted = events;
    std::stable_sort(sorted.begin(), sorted.end(), [](const Event& a, const Event& b) { return a.frame < b.frame; });
    std::string out;
    for (const auto& e : sorted) out += std::to_string(e.frame) + " " + e.text + "\n";
    return out;
  }
};

std::string point(Random& r) {
  const int x = r.below(kScreenW);
  const int bottom = static_cast<int>(kScreenH * kBottomStrip);
  const int top = static_cast<int>(kScreenH * kTopStrip);
  const int y = bottom + r.below(kScreenH - bottom - top);
  return std::to_string(x) + " " + std::to_string(y);
}

bool isExit(const std::string& name) {
  return name == kTitlePlay || name == kBackButton || name.rfind(kRoomPrefix, 0) == 0;
}

// The random part: about one action every ten frames, every press released
// before the settling time at the end.
Script chaos(Random& r, const std::vector<std::string>& targets, int frames) {
  std::vector<std::string> play;
  for (const auto& t : targets)
    if (!isExit(t)) play.push_back(t);
  for (const char* ad : kAdButtons) play.push_back(ad);
  auto target = [&] { return "@" + play[static_cast<std::size_t>(r.below(static_cast<int>(play.size())))] + "?"; };
  auto somewhere = [&] { return r.below(3) == 0 ? target() : point(r); };

  Script s;
  const int end = frames - kSettleFrames;
  int t = 1;
  while (true) {
    t += 1 + r.below(20);
    const int length = 1 + r.below(60);
    if (t + length + 2 >= end) break;
    const int what = r.below(1000);
    if (what < 280) {
      s.at(t, "tap " + target());
    } else if (what < 430) {
      s.at(t, "tap " + point(r));
    } else if (what < 530) {
      // A hold; it lets go where it went down, unless that was a button that
      // may be gone by then.
      const std::string p = somewhere();
      s.at(t, "down " + p);
      if (r.below(2)) s.at(t + length / 2, "move " + point(r));
      s.at(t + length, "up " + (p[0] == '@' ? point(r) : p));
    } else if (what < 700) {
      s.at(t, "drag " + somewhere() + " " + somewhere() + " " + std::to_string(length));
    } else if (what < 790) {
      // Two fingers: the second touches, moves and lifts while the first may hold.
      const bool first = r.below(2);
      const std::string p = point(r);
      if (first) s.at(t, "down " + p);
      s.at(t, "touch2 down " + point(r));
      s.at(t + length / 2, "touch2 move " + point(r));
      s.at(t + length, "touch2 up " + point(r));
      if (first) s.at(t + length + 1, "up " + p);
    } else if (what < 900) {
      const std::string key = kKeys[r.below(static_cast<int>(std::size(kKeys)))];
      if (r.below(2)) {
        s.at(t, "key " + key + " tap");
      } else {
        s.at(t, "key " + key + " down");
        s.at(t + length, "key " + key + " up");
      }
    } else {
      const double v = r.below(5) == 0 ? (r.below(2) ? 1.0 : -1.0) : r.unit() * 2 - 1;
      char buf[32];
      std::snprintf(buf, sizeof buf, "%.3f", v);
      s.at(t, std::string("axis Vertical ") + buf);
      s.at(t + length, "axis Vertical 0");
    }
    t += r.below(3) == 0 ? length : 0;
  }
  // Settling: whatever ad is up is closed, so a load it holds can finish.
  for (int f = end; f < frames; f += kFps) {
    s.at(f, "tap @AdClose?");
    if (f + kFps / 2 < frames) s.at(f + kFps / 2, std::string("tap @") + kGateClose + "?");
  }
  return s;
}

struct TraceFacts {
  std::optional<std::string> finalScene;  // the last scene loaded
  std::optional<std::string> loading;     // a load asked for and not finished
  int lastFrame = 0;
};

std::string field(const std::string& line, const std::string& name) {
  const std::string key = "\"" + name + "\":\"";
  auto at = line.find(key);
  if (at == std::string::npos) return {};
  auto end = line.find('"', at + key.size());
  return line.substr(at + key.size(), end - at - key.size());
}

int frameOf(const std::string& line) { return std::atoi(line.c_str() + 5); }  // {"f":N,...

TraceFacts readTrace(const fs::path& trace) {
  TraceFacts facts;
  for (const auto& l : lines(readFile(trace))) {
    if (l.rfind("{\"f\":", 0) == 0) facts.lastFrame = frameOf(l);
    if (l.find("\"ev\":\"scene\"") == std::string::npos) continue;
    if (l.find("\"phase\":\"loaded\"") != std::string::npos) {
      facts.finalScene = field(l, "name");
      facts.loading.reset();
    } else {
      facts.loading = field(l, "name");
    }
  }
  return facts;
}

// Whether the exit button was clicked after `from` and its scene loaded after that.
bool leftBy(const fs::path& trace, int from, const std::string& button, const std::string& scene) {
  bool clicked = false;
  for (const auto& l : lines(readFile(trace))) {
    if (frameOf(l) < from) continue;
    if (!clicked && l.find("\"ev\":\"click\"") != std::string::npos && field(l, "object") == button) clicked = true;
    if (clicked && l.find("\"ev\":\"scene\"") != std::string::npos &&
        l.find("\"phase\":\"loaded\"") != std::string::npos && field(l, "name") == scene)
      return true;
  }
  return false;
}

std::string quoteCommand(const std::vector<std::string>& args) {
  std::string out;
  for (const auto& a : args) out += (out.empty() ? "" : " ") + a;
  return out;
}

struct SceneResult {
  bool ok = true;
  std::string report;
};

// Plays one scene with one seed; the report says what was found.
SceneResult monkey(const Options& opt, const std::string& scene, std::uint64_t seed,
                   const std::vector<std::string>& sceneNames, const std::vector<std::string>& toolScenes,
                   const std::string& firstRoom, const fs::path& work) {
  SceneResult result;
  auto say = [&](const std::string& s) { result.report += s + "\n"; };
  auto failWith = [&](const std::string& s) {
    result.ok = false;
    say("FAIL " + scene + " seed " + std::to_string(seed) + ": " + s);
  };
  fs::create_directories(work);
  const int frames = static_cast<int>(opt.seconds * kFps);
  auto targetsOf = [&](const std::string& s) { return capture(opt, {"scenes", s}, work); };
  Random r{hashText(scene) ^ (seed * 0x9e3779b97f4a7c15ULL)};
  Script script = chaos(r, targetsOf(scene), frames);

  auto play = [&](const std::string& name, const Script& s, int runFrames) {
    const fs::path dir = work / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "input.txt") << s.write();
    // A fresh store each time, so that the replay starts where the first run did.
    std::vector<std::string> args{opt.pricklet,      "--headless",
                                  "--scene",         scene,
                                  "--frames",        std::to_string(runFrames),
                                  "--seed",          std::to_string(seed),
                                  "--input",         (dir / "input.txt").string(),
                                  "--trace",         (dir / "trace.jsonl").string(),
                                  "--data-dir",      (dir / "data").string()};
    Outcome o = runProgram(args, dir / "output.txt", opt.timeout);
    std::string problem;
    if (o.stalled)
      problem = "stalled: no end after " + std::to_string(static_cast<int>(opt.timeout)) + " s, last traced frame " +
                std::to_string(readTrace(dir / "trace.jsonl").lastFrame);
    else if (o.signal)
      problem = std::string("killed by signal ") + strsignal(o.signal);
    else if (o.exitCode != 0)
      problem = "exit code " + std::to_string(o.exitCode);
    if (!problem.empty()) {
      std::string tail = readFile(dir / "output.txt");
      if (tail.size() > 4000) tail = "..." + tail.substr(tail.size() - 4000);
      failWith(problem + "\n  repeat: " + quoteCommand(args) + "\n" + tail);
    }
    return std::make_pair(dir, o);
  };

  auto [first, firstRun] = play("run", script, frames);
  if (!result.ok) return result;
  const TraceFacts facts = readTrace(first / "trace.jsonl");
  if (facts.loading) {
    failWith("the load of " + *facts.loading + " never finished (see " + first.string() + ")");
    return result;
  }
  const std::string final = facts.finalScene.value_or(scene);

  // The ways out of where the monkey left the game, in a seeded order.
  std::vector<std::pair<std::string, std::string>> exits;  // button, scene
  for (const auto& t : targetsOf(final)) {
    if (t == kTitlePlay && !firstRoom.empty()) exits.emplace_back(t, firstRoom);
    if (t.rfind(kRoomPrefix, 0) != 0) continue;
    const std::string to = t.substr(std::strlen(kRoomPrefix));
    if (to != final && std::find(sceneNames.begin(), sceneNames.end(), to) != sceneNames.end())
      exits.emplace_back(t, to);
  }
  for (std::size_t i = exits.size(); i > 1; --i)
    std::swap(exits[i - 1], exits[static_cast<std::size_t>(r.below(static_cast<int>(i)))]);
  // Before each way out, what a player would close: every open panel's close
  // button (optional: only an open one is there), a tap every other frame.
  std::vector<std::string> closers;
  for (const auto& t : targetsOf(final))
    if (t.rfind(kCloserPrefix, 0) == 0) closers.push_back(t);
  auto closed = [&](Script s) {
    int at = frames;
    for (const auto& c : closers) {
      s.at(at, "tap @" + c + "?");
      at += 2;
    }
    return std::make_pair(s, at);
  };
  // A tool scene (outside the build list) is reached only by name and has no
  // way back into the game; playing it without a crash is all it owes.
  const bool toolScene = std::find(toolScenes.begin(), toolScenes.end(), final) != toolScenes.end();
  if (exits.empty() && toolScene) {
    say("ok   " + scene + " seed " + std::to_string(seed) + ": " + std::to_string(frames) +
        " frames, ended in the tool scene " + final);
    return result;
  }
  if (exits.empty()) {
    failWith(final + " has no room button and no play button to leave by");
    return result;
  }
  // The buttons first; then the back key, which in a room is its Home button.
  std::vector<std::pair<std::string, std::string>> ways = exits;
  const bool room = std::any_of(exits.begin(), exits.end(), [](const auto& e) { return e.first == "Room_MainRoom"; });
  if (room) ways.emplace_back("Escape", "MainRoom");
  for (const auto& [way, to] : ways) {
    auto [check, at] = closed(script);
    const bool key = way == "Escape";
    // Optional: a button the room hides is a way out that failed, not a broken script.
    check.at(at, key ? "key Escape tap" : "tap @" + way + "?");
    for (int f = at + kFps; f < at + kExitFrames; f += kFps) check.at(f, "tap @AdClose?");
    auto [dir, run] = play("exit-" + way, check, at + kExitFrames);
    if (!result.ok) return result;
    // The back key clicks the Home button.
    if (leftBy(dir / "trace.jsonl", frames, key ? "Room_MainRoom" : way, to)) {
      say("ok   " + scene + " seed " + std::to_string(seed) + ": " + std::to_string(frames) + " frames in " +
          std::to_string(firstRun.wallSeconds).substr(0, 4) + " s, ended in " + final + ", left by " + way +
          " to " + to);
      return result;
    }
    say("     " + final + ": " + way + " did not lead to " + to + " (see " + dir.string() + ")");
  }
  failWith(final + " could not be left by any of its buttons nor the back key");
  return result;
}

int usage() {
  std::fputs(
      "usage: pricklet-monkey [--pricklet BIN] [--scene NAME]... [--seed N] [--runs K]\n"
      "                       [--seconds S] [--timeout S] [--jobs J] [--keep DIR]\n"
      "Plays every scene (or those named) with seeded random input, K seeds from N on,\n"
      "S seconds of game time each, and checks that nothing crashes or stalls and that\n"
      "every room can still be left.\n",
      stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::exit(usage());
      }
      return argv[++i];
    };
    try {
      if (a == "--pricklet") opt.pricklet = value();
      else if (a == "--scene") opt.scenes.push_back(value());
      else if (a == "--seed") opt.seed = std::stoull(value());
      else if (a == "--runs") opt.runs = std::stoi(value());
      else if (a == "--seconds") opt.seconds = std::stod(value());
      else if (a == "--timeout") opt.timeout = std::stod(value());
      else if (a == "--jobs") opt.jobs = std::stoi(value());
      else if (a == "--keep") opt.keep = value();
      else return usage();
    } catch (const std::exception&) {
      return usage();
    }
  }
  if (opt.runs < 1 || opt.jobs < 1 || !(opt.seconds * kFps > kSettleFrames + kFps) || !(opt.timeout > 0)) {
    std::fprintf(stderr, "pricklet-monkey: --seconds must exceed %d, --runs, --jobs and --timeout be positive\n",
                 kSettleFrames / kFps + 1);
    return 2;
  }

  const fs::path base = opt.keep.empty()
                            ? fs::temp_directory_path() / ("pricklet-monkey-" + std::to_string(::getpid()))
                            : fs::path(opt.keep);
  fs::create_directories(base);
  // Every registered scene, as the program lists them: rooms added later are played too.
  std::vector<std::string> names, all, tools;
  std::string firstRoom;
  for (const auto& l : capture(opt, {"scenes"}, base)) {
    auto space = l.find(' ');
    if (space == std::string::npos) continue;
    all.push_back(l.substr(space + 1));
    if (l.substr(0, space) == "1") firstRoom = all.back();
    if (l[0] == '-') tools.push_back(all.back());
  }
  if (all.empty()) {
    std::fprintf(stderr, "pricklet-monkey: %s lists no scenes\n", opt.pricklet.c_str());
    return 1;
  }
  names = opt.scenes.empty() ? all : opt.scenes;

  struct Job {
    std::string scene;
    std::uint64_t seed;
    fs::path work;
  };
  std::vector<Job> jobs;
  for (const auto& scene : names)
    for (int k = 0; k < opt.runs; ++k) {
      std::uint64_t seed = opt.seed + static_cast<std::uint64_t>(k);
      jobs.push_back({scene, seed, base / (scene + "-" + std::to_string(seed))});
    }

  // Jobs run in child processes of the monkey, a few at a time; each writes its
  // report beside its files.
  std::vector<pid_t> running;
  std::size_t next = 0;
  int failures = 0;
  auto reap = [&](bool block) {
    int status = 0;
    pid_t done = ::waitpid(-1, &status, block ? 0 : WNOHANG);
    if (done <= 0) return false;
    std::erase(running, done);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failures;
    return true;
  };
  while (next < jobs.size() || !running.empty()) {
    if (next < jobs.size() && static_cast<int>(running.size()) < opt.jobs) {
      const Job& j = jobs[next++];
      pid_t child = ::fork();
      if (child == 0) {
        SceneResult r = monkey(opt, j.scene, j.seed, all, tools, firstRoom, j.work);
        std::ofstream(j.work / "report.txt") << r.report;
        ::_exit(r.ok ? 0 : 1);
      }
      if (child > 0) running.push_back(child);
      continue;
    }
    reap(true);
  }
  for (const auto& j : jobs) std::fputs(readFile(j.work / "report.txt").c_str(), stdout);
  std::printf("%zu monkey run%s, %d failed\n", jobs.size(), jobs.size() == 1 ? "" : "s", failures);
  if (failures == 0 && opt.keep.empty()) fs::remove_all(base);
  if (failures != 0) std::printf("files kept in %s\n", base.string().c_str());
  return failures == 0 ? 0 : 1;
}
