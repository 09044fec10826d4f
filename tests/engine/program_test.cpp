// The program's command line, run as a player or a script would run it.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct ProgramTest : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("pricklet-program-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
  ProgramTest() { fs::create_directories(dir); }
  ~ProgramTest() override { fs::remove_all(dir); }

  // Runs pricklet with the arguments; returns the exit code, fills out with stdout and stderr.
  int run(const std::string& args, std::string* out = nullptr, const std::string& env = "") {
    fs::path log = dir / "out.txt";
    std::string cmd = env + " " + PRICKLET_BIN + " " + args + " > " + log.string() + " 2>&1";
    int status = std::system(cmd.c_str());
    if (out) *out = read(log);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // Runs a shell command line; returns its exit code, fills out with stdout and stderr.
  int shell(const std::string& line, std::string* out) {
    fs::path log = dir / "out.txt";
    int status = std::system(("( " + line + " ) > " + log.string() + " 2>&1").c_str());
    *out = read(log);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  static std::string read(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  fs::path write(const std::string& name, const std::string& text) {
    std::ofstream(dir / name) << text;
    return dir / name;
  }
  std::string data() const { return " --data-dir " + (dir / "data").string(); }
};

}  // namespace

// A mono 16-bit WAV file of a few samples at any sample rate, even one no
// recorder would make.
fs::path wav(const fs::path& path, std::uint32_t rate) {
  std::ofstream f(path, std::ios::binary);
  auto u32 = [&](std::uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
  const std::uint32_t samples = 64;
  f << "RIFF";
  u32(36 + samples * 2);
  f << "WAVEfmt ";
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  f << "data";
  u32(samples * 2);
  for (std::uint32_t i = 0; i < samples; ++i) u16(static_cast<std::uint16_t>(i * 500));
  return path;
}

TEST_F(ProgramTest, BadArgumentsAreRefusedBeforeTheRunWithTwoAndTheOptionNamed) {
  const std::string d = dir.string();
  wav(dir / "mic.wav", 16000);
  wav(dir / "fast.wav", 40'000'000);
  wav(dir / "fastest.wav", 2147483647);
  wav(dir / "slow.wav", 4000);
  write("in.txt", "1 tap 1 1\n");
  struct Case {
    std::string args;
    std::string named;  // in the message
  };
  const Case cases[] = {
      {"--frames 0", "--frames"},
      {"--frames 2.5", "--frames"},
      {"--frames 3 --seconds 1", "--seconds"},
      {"--fps x", "--fps"},
      {"--fps nan", "--fps"},
      {"--fps inf", "--fps"},
      {"--fps 0.5", "--fps"},
      {"--seconds 4e7", "--seconds"},
      {"--seconds inf", "--seconds"},
      {"--seconds nan", "--seconds"},
      {"--seconds -1", "--seconds"},
      {"--screen 10by20", "--screen"},
      {"--screen 99999x99999 --screenshot " + d + "/s.png", "--screen"},
      {"--screen 0x100", "--screen"},
      {"--seed -1", "--seed"},
      {"--seed 18446744073709551616", "--seed"},
      {"--seed 1e3", "--seed"},
      {"--scene 99999999999", "--scene"},
      {"--scene Attic", "Attic"},
      {"--scene 77", "77"},
      {"--bogus", "--bogus"},
      {"--input /no/such/file", "--input"},
      {"--input /dev/zero", "--input"},
      {"--input " + d, "--input"},
      {"--screenshot " + d, "--screenshot"},
      {"--screenshots " + d + "/in.txt --every 5", "--screenshots"},
      {"--every 0 --screenshots " + d, "--every"},
      {"--trace /dev/full", "--trace"},
      {"--trace /no/such/dir/t.jsonl", "/no/such/dir/t.jsonl"},
      {"--audio-out " + d, "--audio-out"},
      {"--mic " + d + "/none.wav", "--mic"},
      {"--mic " + d + "/in.txt", "--mic"},
      {"--mic " + d + "/fast.wav", "--mic"},
      {"--mic " + d + "/fastest.wav", "--mic"},
      {"--mic " + d + "/slow.wav", "--mic"},
      // An output never overwrites an input, nor another output.
      {"--mic " + d + "/mic.wav --audio-out " + d + "/mic.wav", "--audio-out"},
      {"--mic " + d + "/mic.wav --audio-out " + d + "/../" + dir.filename().string() + "/mic.wav", "--audio-out"},
      {"--input " + d + "/in.txt --trace " + d + "/in.txt", "--trace"},
      {"--input " + d + "/in.txt --screenshot " + d + "/in.txt", "--screenshot"},
      {"--trace " + d + "/a --audio-out " + d + "/a", "--audio-out"},
      {"--ads fill=nan", "fill"},
      {"--safe-area 0,0,inf,10", "--safe-area"},
      {"settings set-int Best many", "set-int"},
      {"settings set-int Best 99999999999", "set-int"},
      {"settings get", "get"},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(run("--headless " + c.args + data(), &out), 2) << c.args << ": " << out;
    EXPECT_NE(out.find("pricklet: "), std::string::npos) << c.args << ": " << out;
    EXPECT_NE(out.find(c.named), std::string::npos) << c.args << ": " << out;
  }
  // Refused before anything was written: the microphone file is whole.
  EXPECT_EQ(fs::file_size(dir / "mic.wav"), 44u + 128u);
  EXPECT_FALSE(fs::exists(dir / "a"));
}

TEST_F(ProgramTest, ABadScriptLineIsRefusedBeforeTheRunWithTwoAndTheLineNamed) {
  struct Case {
    std::string script;
    std::string named;
  };
  const std::string ok = "1 tap 1 1\n";
  const Case cases[] = {
      {ok + "2 jump\n", "line 2: unknown event"},
      {ok + "+1 tap @" + std::string(50000, 'A') + "\n", "line 2: longer than"},
      {ok + "+1 tap @" + std::string(300, 'A') + "\n", "line 2: a target name is at most 256"},
      {ok + "+1 drag 0 0 10 10 2147483647\n", "line 2: drag needs a number of frames"},
      {ok + "+2147483647 tap 1 1\n", "line 2: bad frame"},
      {ok + "2147483647 tap 1 1\n", "line 2: bad frame"},
      {ok + "+99999999999 tap 1 1\n", "line 2: bad frame"},
      {ok + "+1 tap nan 1\n", "line 2: a target is"},
      {ok + "+1 tap 1 inf\n", "line 2: a target is"},
      {ok + "+1 tap 1e30 1\n", "line 2: a target is"},
      {ok + "+1 down @Cactus+nan,0\n", "line 2: bad offset"},
      {ok + "+1 drag 0 0 -inf 0 5\n", "line 2: a target is"},
      {ok + "+1 axis Vertical nan\n", "line 2: an axis value"},
      {ok + "+1 axis Vertical inf\n", "line 2: an axis value"},
      {ok + "+1 key Up\n", "line 2: key needs"},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(run("--headless --frames 5 --trace " + (dir / "t.jsonl").string() + " --input " +
                      write("bad.txt", c.script).string() + data(),
                  &out),
              2)
        << c.named;
    EXPECT_NE(out.find("pricklet: input script " + c.named), std::string::npos) << out;
    EXPECT_FALSE(fs::exists(dir / "t.jsonl")) << c.named;  // the run never started
  }
}

TEST_F(ProgramTest, TheSameArgumentsGiveTheSameTraceByteForByte) {
  auto script = write("in.txt", "3 tap 540 960\n+10 drag 0 0 100 100 5\n");
  std::string common = "--headless --scene MainRoom --seconds 1 --seed 7 --input " + script.string() + data();
  ASSERT_EQ(run(common + " --trace " + (dir / "a.jsonl").string()), 0);
  ASSERT_EQ(run(common + " --trace " + (dir / "b.jsonl").string()), 0);
  std::string a = read(dir / "a.jsonl");
  EXPECT_FALSE(a.empty());
  EXPECT_EQ(a, read(dir / "b.jsonl"));
  EXPECT_NE(a.find(R"("ev":"scene","name":"MainRoom","index":1,"phase":"loaded")"), std::string::npos);
}

TEST_F(ProgramTest, ARoomChangeShowsInTheTraceAfterItsAdHeldTheGame) {
  // A tap on the kitchen button: the interstitial comes at once, holds the
  // game for its second, then the loading bar fills and the kitchen spawns
  // its pet.
  auto script = write("in.txt", "10 tap @Room_Kitchen\n");
  ASSERT_EQ(run("--headless --scene BedRoom --seconds 3 --ads fill=1,load=0,fail=0,length=1 --input " +
                script.string() + " --trace " + (dir / "t.jsonl").string() + data()),
            0);
  std::vector<std::string> lines;
  {
    std::istringstream all(read(dir / "t.jsonl"));
    for (std::string l; std::getline(all, l);) lines.push_back(l);
  }
  auto first = [&](const std::string& part) {
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (lines[i].find(part) != std::string::npos) return static_cast<long>(i);
    return -1L;
  };
  const long closed = first(R"("ev":"ad_event","name":"interstitialAdClosed")");
  const long fill = first(R"("ev":"fill","object":"Loading")");
  const long load = first(R"("ev":"scene","name":"Kitchen","index":4,"phase":"load")");
  const long spawn = first(R"("ev":"spawn","object":"Cactus","template":"Cactus")");
  ASSERT_GE(closed, 0);
  EXPECT_GT(load, closed);
  EXPECT_GT(fill, load);
  EXPECT_GE(spawn, 0);
  // A second of ad at 60 fps: 60 frames in which game time stood still.
  EXPECT_NE(lines[static_cast<std::size_t>(closed)].find(R"("f":71,"t":0.20000001043081284,)"), std::string::npos)
      << lines[static_cast<std::size_t>(closed)];
  EXPECT_NE(first(R"("ev":"destroy","object":"AdManager")"), -1) << "the kitchen's own copy goes";
}

TEST_F(ProgramTest, AScriptTargetThatIsMissingStopsTheRun) {
  std::string out;
  EXPECT_EQ(run("--headless --frames 5 --input " + write("gone.txt", "+2 tap @Nobody\n").string() + data(), &out), 3);
  EXPECT_NE(out.find("line 1: cannot find target @Nobody"), std::string::npos) << out;
}

TEST_F(ProgramTest, TheSettingsToolReadsAndWritesTheStore) {
  std::string out;
  ASSERT_EQ(run("settings set-int Best 42" + data()), 0);
  ASSERT_EQ(run("settings set-text Pack 'Pack One'" + data()), 0);
  ASSERT_EQ(run("settings get Best" + data(), &out), 0);
  EXPECT_EQ(out, "42");
  ASSERT_EQ(run("settings list" + data(), &out), 0);
  EXPECT_EQ(out, "Best = 42\nPack = \"Pack One\"\n");
  EXPECT_EQ(run("settings get Missing" + data()), 2);
  // get gives back exactly the bytes set-text was given; list escapes them.
  const std::string tricky = R"(say "hi" \n it's)";
  ASSERT_EQ(run("settings set-text Quote '" + std::string(R"(say "hi" \n it'\''s)") + "'" + data()), 0);
  ASSERT_EQ(run("settings get Quote" + data(), &out), 0);
  EXPECT_EQ(out, tricky);
  ASSERT_EQ(run("settings list" + data(), &out), 0);
  EXPECT_NE(out.find(R"(Quote = "say \"hi\" \\n it's")"), std::string::npos) << out;
  ASSERT_EQ(run("settings reset" + data()), 0);
  ASSERT_EQ(run("settings list" + data(), &out), 0);
  EXPECT_EQ(out, "");
}

TEST_F(ProgramTest, AHeadlessRunWithoutADataDirectoryLeavesThePlayersStoreAlone) {
  const fs::path xdg = dir / "xdg", home = dir / "home";
  fs::create_directories(xdg);
  fs::create_directories(home);
  const std::string env = "XDG_DATA_HOME=" + xdg.string() + " HOME=" + home.string() + " ";
  const std::string cmd =
      env + PRICKLET_BIN + " --headless --scene MainRoom --frames 30 > " + (dir / "env.txt").string() + " 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_NE(read(dir / "env.txt").find("the settings are kept in memory for this run"), std::string::npos)
      << read(dir / "env.txt");
  EXPECT_TRUE(fs::is_empty(xdg));
  EXPECT_TRUE(fs::is_empty(home));

  // The player's store stays where it was: the settings tool still finds it there.
  ASSERT_EQ(std::system((env + PRICKLET_BIN + " settings set-int Best 3 > /dev/null 2>&1").c_str()), 0);
  EXPECT_TRUE(fs::exists(xdg / "pricklet" / "settings.sqlite"));
}

// A copy of the program outside the source and build trees, started from its
// own folder without $PRICKLET_ASSETS, still finds the game's files; pointed
// at a folder without them, it says so once a file and the dance goes silent.
TEST_F(ProgramTest, TheProgramFindsItsAssetsFromAnywhere) {
  const fs::path elsewhere = dir / "elsewhere";
  fs::create_directories(elsewhere / "empty-assets");
  fs::copy_file(PRICKLET_BIN, elsewhere / "pricklet");
  // The dance button shows in the main room from its first frame.
  const auto script = write("dance.txt", "30 tap @Dance_Button\n");
  const std::string args = " --headless --scene MainRoom --frames 40 --input " + script.string() + data() +
                           " --trace " + (dir / "t.jsonl").string();
  const std::string start = "cd " + elsewhere.string() + " && ";
  const std::string play = R"("op":"play_once","clip":"Clip_Dance")";

  ASSERT_EQ(std::system((start + "env -u PRICKLET_ASSETS ./pricklet" + args + " >/dev/null 2>&1").c_str()), 0);
  std::string trace = read(dir / "t.jsonl");
  EXPECT_NE(trace.find(play), std::string::npos);
  EXPECT_EQ(trace.find("missing asset"), std::string::npos) << trace;

  ASSERT_EQ(std::system((start + "PRICKLET_ASSETS=empty-assets ./pricklet" + args + " >/dev/null 2>&1").c_str()), 0);
  trace = read(dir / "t.jsonl");
  EXPECT_EQ(trace.find(play), std::string::npos);
  // Every round button wants the disc; it is missed once.
  for (const std::string file : {"sounds/dance.wav", "textures/ui_circle.png"}) {
    const auto missing = trace.find("missing asset " + file);
    ASSERT_NE(missing, std::string::npos) << file << ": " << trace;
    EXPECT_EQ(trace.find("missing asset " + file, missing + 1), std::string::npos) << file << " is logged once";
  }
}

namespace {

// The program in a window, under a virtual X display (ctest runs these under
// xvfb-run; without a display they skip).
struct ProgramDesktop : ProgramTest {
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
  }
  // The trace without the lines that differ only because one run had a sound card.
  static std::string withoutSoundCard(const std::string& trace) {
    std::istringstream in(trace);
    std::string out;
    for (std::string line; std::getline(in, line);)
      if (line.find("no sound output") == std::string::npos) out += line + "\n";
    return out;
  }
};

}  // namespace

// One loop drives both backends: a window given a frame rate runs frames of
// exactly that length, and then plays a script as the headless run does.
TEST_F(ProgramDesktop, TheSameScriptInAWindowAndHeadlessGivesTheSameTrace) {
  const auto script = write("in.txt",
                            "10 tap @Title_Play\n"
                            "wait scene MainRoom\n"
                            "+20 tap @Dance_Button\n"
                            "+30 down 300 900\n+0 up 300 900\n"
                            // Out of focus with the pointer down, let go meanwhile.
                            "+5 down 300 900\n+2 focus lost\n+3 up 300 900\n+5 focus back\n");
  const std::string common = " --scene 0 --frames 150 --seed 3 --screen 540x960 --mic none --input " + script.string();
  // Each from a fresh settings store, so that neither starts from what the other saved.
  ASSERT_EQ(run("--headless" + common + " --data-dir " + (dir / "a").string() + " --trace " +
                (dir / "headless.jsonl").string()),
            0);
  // No sound card: a device would pace the mix by its own clock.
  ASSERT_EQ(
      run("--fps 60" + common + " --data-dir " + (dir / "b").string() + " --trace " + (dir / "window.jsonl").string(),
          nullptr, "SDL_AUDIODRIVER=none"),
      0);
  const std::string headless = read(dir / "headless.jsonl");
  EXPECT_NE(headless.find(R"("clip":"Clip_Dance")"), std::string::npos) << "the script reached the dance";
  EXPECT_EQ(withoutSoundCard(read(dir / "window.jsonl")), headless);
}

// SDL's file-backed audio stands in for a sound card with a microphone.
TEST_F(ProgramDesktop, MicNoneOpensNoDevice) {
  const std::string card = "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null SDL_DISKAUDIOFILEIN=/dev/zero";
  const std::string common = " --scene MainRoom --frames 5 --fps 60" + data();
  const std::string noDevice = "the default microphone gives no sound: recording hears nothing";
  ASSERT_EQ(run(common + " --trace " + (dir / "device.jsonl").string(), nullptr, card), 0);
  ASSERT_EQ(run(common + " --mic none --trace " + (dir / "none.jsonl").string(), nullptr, card), 0);
  const std::string device = read(dir / "device.jsonl"), none = read(dir / "none.jsonl");
  ASSERT_NE(device.find(R"("ev":"mic","op":"start")"), std::string::npos) << device;
  EXPECT_EQ(device.find(noDevice), std::string::npos) << device;
  ASSERT_NE(none.find(R"("ev":"mic","op":"start")"), std::string::npos) << none;
  EXPECT_NE(none.find(noDevice), std::string::npos) << none;
}

TEST_F(ProgramTest, TheSettingsToolFailsWithTheReasonWhenTheStoreCannotBeUsed) {
  // A data directory that cannot exist: nothing to read, nothing to write.
  for (const char* action : {"list", "get Best", "set-int Best 1", "set-text Pack One", "reset"}) {
    std::string out;
    EXPECT_EQ(run(std::string("settings ") + action + " --data-dir /dev/null", &out), 2) << action;
    EXPECT_NE(out.find("pricklet: settings "), std::string::npos) << out;
    EXPECT_NE(out.find("cannot be used"), std::string::npos) << out;
  }
  // A store whose log is a directory is read, and only writing fails, named.
  ASSERT_EQ(run("settings set-int Best 4" + data()), 0);
  fs::create_directories(dir / "data" / "settings.sqlite-wal");
  std::string out;
  EXPECT_EQ(run("settings list" + data(), &out), 0) << out;
  EXPECT_NE(out.find("Best = 4\n"), std::string::npos) << out;
  EXPECT_EQ(run("settings get Best" + data(), &out), 0) << out;
  EXPECT_NE(out.find("4"), std::string::npos) << out;
  for (const char* action : {"set-int Best 1", "set-text Pack One", "reset"}) {
    EXPECT_EQ(run(std::string("settings ") + action + data(), &out), 2) << action;
    EXPECT_NE(out.find("settings.sqlite-wal is a directory"), std::string::npos) << out;
  }
  // The game itself plays on, and nothing was moved aside.
  EXPECT_EQ(run("--headless --frames 2" + data()), 0);
  fs::remove(dir / "data" / "settings.sqlite-wal");
  for (auto& e : fs::directory_iterator(dir / "data"))
    EXPECT_EQ(e.path().filename().string().find(".broken"), std::string::npos) << e.path();
  EXPECT_EQ(run("settings get Best" + data(), &out), 0);
  EXPECT_EQ(out, "4");
}

// A store that cannot be written shows the player's progress and mute all the
// same, in the game and in the tool: a read-only file system, a full disk, a
// blocked log or journal. The first two need a mount of their own (a private
// mount namespace; root runs the tests, so file modes would not stop it).
TEST_F(ProgramTest, AStoreThatCannotBeWrittenStillShowsProgressAndMute) {
  const fs::path store = dir / "store";
  struct Case {
    const char* name;
    std::string before;  // shell run before the program, inside the namespace
    const char* reason;
  };
  const std::string s = store.string();
  const Case cases[] = {
      {"read-only file system", "mount --bind " + s + " " + s + " && mount -o remount,bind,ro " + s,
       "the file system is read-only"},
      {"full disk",
       "cp -a " + s + " " + s + ".copy && mount -t tmpfs -o size=256k tmpfs " + s + " && cp " + s +
           ".copy/settings.sqlite " + s + "/ && (dd if=/dev/zero of=" + s + "/fill bs=4k 2>/dev/null; true)",
       "the disk is full"},
      {"blocked log", "mkdir " + s + "/settings.sqlite-wal", "settings.sqlite-wal is a directory"},
      {"blocked journal", "mkdir " + s + "/settings.sqlite-journal", "settings.sqlite-journal is a directory"},
  };
  if (std::system("unshare -m true 2>/dev/null") != 0) GTEST_SKIP() << "no mount namespaces here";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(store);
    fs::remove_all(s + ".copy");
    fs::create_directories(store);
    ASSERT_EQ(run("settings set-int pricklet.muted 1 --data-dir " + s), 0);
    ASSERT_EQ(run("settings set-int BestScore 12 --data-dir " + s), 0);
    const std::string pricklet = PRICKLET_BIN;
    const std::string trace = (dir / "t.jsonl").string();
    const std::string script = "mount --make-rprivate / && " + c.before + " && " + pricklet +
                               " settings list --data-dir " + s + " && " + pricklet +
                               " --headless --frames 2 --data-dir " + s + " --trace " + trace + " && ls " + s;
    std::string out;
    ASSERT_EQ(shell("unshare -m sh -c '" + script + "'", &out), 0) << out;
    EXPECT_NE(out.find("BestScore = 12\npricklet.muted = 1\n"), std::string::npos) << out;
    const std::string t = read(dir / "t.jsonl");
    EXPECT_NE(t.find(R"({"f":0,"t":0,"ev":"mute","on":true})"), std::string::npos) << t;
    EXPECT_NE(t.find(c.reason), std::string::npos) << t;
    EXPECT_EQ(out.find(".broken"), std::string::npos) << out;
  }
}

TEST_F(ProgramTest, TheScenesAndWhatCanBePressedInThemAreListed) {
  std::string out;
  ASSERT_EQ(run("scenes", &out), 0);
  EXPECT_EQ(out.rfind("0 Title\n1 MainRoom\n", 0), 0u) << out;
  ASSERT_EQ(run("scenes Title", &out), 0);
  EXPECT_NE(out.find("Title_Play\n"), std::string::npos) << out;
  ASSERT_EQ(run("scenes MainRoom", &out), 0);
  EXPECT_NE(out.find("Room_Kitchen\n"), std::string::npos) << out;
  EXPECT_EQ(run("scenes Attic", &out), 2);
  EXPECT_NE(out.find("Attic"), std::string::npos) << out;
}

// Escape: on the title screen, the main room and a tool scene it ends the run
// at once (a later tap never comes), exit 0; in a room it is the Home button,
// and a second Escape while the room changes does nothing at all.
TEST_F(ProgramTest, EscapeQuitsWhereThereIsNoWayBackAndIsTheHomeButtonInARoom) {
  struct Case {
    const char* scene;
    const char* button;  // tapped after the Escape, if the run is still there
  };
  // The main room asks first: the second Escape confirms.
  for (const Case c : {Case{"Title", "Title_Play"}, Case{"MainRoom", "Room_Kitchen"},
                       Case{"VoiceLab", "Record_Button"}}) {
    SCOPED_TRACE(c.scene);
    const std::string confirm = std::string(c.scene) == "MainRoom" ? "20 key Escape tap\n" : "";
    const auto script =
        write("quit.txt", "10 key Escape tap\n" + confirm + "40 tap @" + std::string(c.button) + "\n");
    ASSERT_EQ(run("--headless --frames 100 --scene " + std::string(c.scene) + " --input " + script.string() +
                  " --trace " + (dir / "t.jsonl").string() + data()),
              0);
    EXPECT_EQ(read(dir / "t.jsonl").find(R"("ev":"click","object":")" + std::string(c.button)), std::string::npos)
        << read(dir / "t.jsonl");
  }

  const auto script = write("home.txt",
                            "10 key Escape tap\n"
                            "15 key Escape tap\n"
                            "wait scene MainRoom\n"
                            "+30 tap @Dance_Button\n");
  ASSERT_EQ(run("--headless --frames 200 --scene BathRoom --input " + script.string() + " --trace " +
                (dir / "t.jsonl").string() + data()),
            0);
  const std::string trace = read(dir / "t.jsonl");
  const auto home = trace.find(R"("ev":"click","object":"Room_MainRoom")");
  ASSERT_NE(home, std::string::npos) << trace;
  EXPECT_EQ(trace.find(R"("ev":"click","object":"Room_MainRoom")", home + 1), std::string::npos)
      << "the second Escape came during the change";
  EXPECT_NE(trace.find(R"("ev":"scene","name":"MainRoom","index":1,"phase":"loaded")"), std::string::npos);
  EXPECT_NE(trace.find(R"("clip":"Clip_Dance")"), std::string::npos) << "the run went on in the main room";
}

// M mutes and unmutes, and the choice is the installation's: kept in the
// store beside the game's keys, and the next run starts as it was left.
TEST_F(ProgramTest, MMutesAllSoundAndTheNextRunStartsMuted) {
  const std::string args = " --headless --frames 30 --scene MainRoom --trace " + (dir / "t.jsonl").string() + data();
  ASSERT_EQ(run(args + " --input " + write("m.txt", "5 key M tap\n").string()), 0);
  std::string trace = read(dir / "t.jsonl");
  EXPECT_NE(trace.find(R"("f":5,"t":0.08333333767950535,"ev":"mute","on":true})"), std::string::npos) << trace;
  EXPECT_NE(trace.find(R"("ev":"pref","key":"pricklet.muted","value":1})"), std::string::npos) << trace;
  std::string out;
  ASSERT_EQ(run("settings get pricklet.muted" + data(), &out), 0);
  EXPECT_EQ(out, "1");

  ASSERT_EQ(run(args + " --input " + write("mm.txt", "5 key M tap\n").string()), 0);
  trace = read(dir / "t.jsonl");
  EXPECT_EQ(trace.rfind(R"({"f":0,"t":0,"ev":"mute","on":true})", 0), 0u) << "muted from the start: " << trace;
  EXPECT_NE(trace.find(R"("ev":"mute","on":false})"), std::string::npos) << trace;
  ASSERT_EQ(run("settings get pricklet.muted" + data(), &out), 0);
  EXPECT_EQ(out, "0");
}

TEST_F(ProgramTest, VersionAndHelpGiveEveryOptionALineOfItsOwn) {
  std::string out;
  ASSERT_EQ(run("--version", &out), 0);
  EXPECT_EQ(out, "pricklet " + std::string(PRICKLET_VERSION) + "\n");
  ASSERT_EQ(run("--help", &out), 0);
  std::istringstream lines(out);
  bool inOptions = false;
  for (std::string line; std::getline(lines, line);) {
    if (line == "Options:") inOptions = true;
    if (line.empty()) inOptions = false;
    if (!inOptions || line == "Options:") continue;
    // "  --frames N    Stop after N frames": the option, its value and what it
    // does, never a description wrapped onto a line of its own.
    EXPECT_EQ(line.rfind("  -", 0), 0u) << line;
    EXPECT_GT(line.size(), 32u) << line;
  }
  for (const std::string option : {"--version", "--headless", "--frames N", "--data-dir DIR", "--safe-area X,Y,W,H"})
    EXPECT_NE(out.find("  " + option + " "), std::string::npos) << option;
}

// Another program holding the store's write lock for the whole run: twenty
// presses of M in a second of play neither stall the run (each used to wait
// two seconds) nor flood the log; the changes that never got in are named.
TEST_F(ProgramTest, ALockedStoreDoesNotStallTheGame) {
  ASSERT_EQ(run("settings set-int BestScore 3" + data()), 0);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "data" / "settings.sqlite").c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  std::string presses;
  for (int i = 0; i < 20; ++i) presses += std::to_string(2 + i * 3) + " key M tap\n";
  const auto start = std::chrono::steady_clock::now();
  std::string out;
  EXPECT_EQ(run("--headless --scene MainRoom --frames 60 --input " + write("m.txt", presses).string() + data(), &out),
            0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  auto count = [&](const std::string& part) {
    int n = 0;
    for (auto at = out.find(part); at != std::string::npos; at = out.find(part, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("saving waits"), 1) << out;
  EXPECT_EQ(count("not saved at the end: 1 waiting change;"), 1) << out;
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  ASSERT_EQ(run("settings list" + data(), &out), 0);
  EXPECT_EQ(out, "BestScore = 3\n");
}

// Every option that names a file or a directory, given a name too long, a
// loop of links or a missing parent: refused with 2 and the option named,
// never an abort.
TEST_F(ProgramTest, EveryPathOptionRefusesANameItCannotUseWithTwo) {
  fs::create_symlink(dir / "loop-b", dir / "loop-a");
  fs::create_symlink(dir / "loop-a", dir / "loop-b");
  const std::string d = dir.string();
  const std::string names[] = {
      d + "/" + std::string(256, 'n') + ".wav",   // one name too long
      d + "/" + std::string(5000 / 2, 'p') + "/" + std::string(5000 / 2, 'q'),  // a path too long
      d + "/loop-a",                               // a loop
      d + "/loop-a/x.wav",                         // through a loop
      d + "/missing/dir/x.wav",                    // a missing parent
  };
  struct Option {
    const char* name;
    bool makesParents;  // a missing parent is made, not refused
  };
  const Option options[] = {{"--input", false},     {"--mic", false},         {"--trace", false},
                            {"--audio-out", false}, {"--screenshot", false}, {"--screenshots", true},
                            {"--data-dir", true}};
  for (const Option& option : options) {
    for (std::size_t i = 0; i < std::size(names); ++i) {
      const bool missingParent = i == std::size(names) - 1;
      if (missingParent && option.makesParents) continue;
      std::string args = std::string(option.name) + " '" + names[i] + "' --frames 1";
      if (std::string(option.name) == "--screenshots") args += " --every 1";
      std::string out;
      EXPECT_EQ(run("--headless " + args, &out), 2) << option.name << " " << i << ": " << out;
      EXPECT_NE(out.find(std::string("pricklet: ") + option.name), std::string::npos) << option.name << " " << i << ": " << out;
    }
  }
  EXPECT_FALSE(fs::exists(dir / "missing"));
}

// Outputs that cannot be written fail the run with 2 and say so; a picture is
// whole or not there at all.
TEST_F(ProgramTest, AnOutputThatCannotBeWrittenFailsTheRunWithTwo) {
  const std::string run1 = "--headless --scene MainRoom ";
  struct Case {
    std::string args;
    std::string said;
  };
  const Case cases[] = {
      {"--screenshot /dev/full", "cannot write the screenshot /dev/full (No space left on device)"},
      {"--audio-out /dev/full", "--audio-out /dev/full: cannot write"},
      {"--trace /dev/full", "--trace /dev/full: cannot write"},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(run(run1 + "--frames 3 " + c.args, &out), 2) << c.args << ": " << out;
    EXPECT_NE(out.find(c.said), std::string::npos) << c.args << ": " << out;
  }

  // A small disk, filled by the picture or the sound, and a read-only one.
  if (std::system("unshare -m true 2>/dev/null") != 0) GTEST_SKIP() << "no mount namespaces here";
  const std::string small = (dir / "small").string(), ro = (dir / "ro").string();
  fs::create_directories(small);
  fs::create_directories(ro);
  const std::string pricklet = std::string(PRICKLET_BIN) + " " + run1;
  const std::string script = "mount --make-rprivate / && mount -t tmpfs -o size=48k tmpfs " + small +
                             " && mount --bind " + ro + " " + ro + " && mount -o remount,bind,ro " + ro + " && " +
                             "{ " + pricklet + "--frames 3 --screenshot " + small + "/shot.png; echo rc=$?; } && " +
                             "{ " + pricklet + "--frames 60 --audio-out " + small + "/out.wav; echo rc=$?; } && " +
                             "{ " + pricklet + "--frames 3 --screenshots " + ro + "/shots --every 1; echo rc=$?; } && ls -a " + small;
  std::string out;
  ASSERT_EQ(shell("unshare -m sh -c '" + script + "'", &out), 0) << out;
  EXPECT_NE(out.find("cannot write the screenshot " + small + "/shot.png (No space left on device)"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("--audio-out " + small + "/out.wav: cannot write"), std::string::npos) << out;
  EXPECT_NE(out.find("cannot write the screenshot " + ro + "/shots/frame-000001.png (Read-only file system)"),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find("rc=0"), std::string::npos) << out;
  EXPECT_EQ(out.find("shot.png\n"), std::string::npos) << "no partial picture: " << out;
  EXPECT_EQ(out.find(".part-"), std::string::npos) << out;
}

// What a player or a script gives is shown escaped: a key holding a newline
// is one entry of `list`, and terminal escapes in a script's target or an
// option's value never reach the terminal as they are.
TEST_F(ProgramTest, KeysAndGivenTextsArePrintedEscaped) {
  ASSERT_EQ(run("settings set-int \"$(printf 'a\\nb = 7\\nBestScore = \"x\"')\" 1" + data()), 0);
  ASSERT_EQ(run("settings set-int 'Tutorial Sponge' 2" + data()), 0);
  std::string out;
  ASSERT_EQ(run("settings list" + data(), &out), 0);
  EXPECT_EQ(out, "Tutorial Sponge = 2\n\"a\\nb = 7\\nBestScore = \\\"x\\\"\" = 1\n");

  // Given through printf: the shell that runs the program takes no $'...'.
  const std::string escape = "\"$(printf '\\033]0;owned\\007\\033[2J')\"";
  ASSERT_EQ(run("--headless --frames 5 --input " + write("t.txt", "+1 tap @Evil\x1b[2J\n").string() + data(), &out), 3);
  EXPECT_EQ(out.find('\x1b'), std::string::npos) << out;
  EXPECT_NE(out.find("cannot find target @Evil\\x1b[2J"), std::string::npos) << out;
  ASSERT_EQ(run("--headless --frames 5 --input " + write("u.txt", "+1 jump\x1b[2J\n").string() + data(), &out), 2);
  EXPECT_EQ(out.find('\x1b'), std::string::npos) << out;
  const std::string missing = (dir / "missing").string() + "/";
  for (const std::string& option :
       std::vector<std::string>{"--scene ", "--ads ", "--mic " + missing, "--input " + missing, "--trace " + missing}) {
    ASSERT_EQ(run("--headless --frames 1 " + option + escape + data(), &out), 2) << option;
    EXPECT_EQ(out.find('\x1b'), std::string::npos) << option << ": " << out;
    EXPECT_EQ(out.find('\a'), std::string::npos) << option << ": " << out;
  }
}

// No display and no --headless: a clear message naming the cause and 1, not a
// game running unseen (SDL would settle for a driver that shows nothing).
TEST_F(ProgramTest, WithoutADisplayTheGameSaysSoAndExitsWithOne) {
  std::string out;
  EXPECT_EQ(run("--frames 5 --mic none" + data(), &out, "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER"), 1)
      << out;
  EXPECT_NE(out.find("pricklet: no display to open a window on"), std::string::npos) << out;
  EXPECT_NE(out.find("--headless"), std::string::npos) << out;
  EXPECT_EQ(out.find("ALSA lib"), std::string::npos) << out;
}

// One table of exit codes: the help, the README and the manual page list the
// same four.
TEST_F(ProgramTest, TheHelpTheReadmeAndTheManualListTheSameExitCodes) {
  std::string help;
  ASSERT_EQ(run("--help", &help), 0);
  const std::string readme = read(fs::path(PRICKLET_SOURCE_DIR) / "README.md");
  const std::string manual = read(fs::path(PRICKLET_SOURCE_DIR) / "data" / "pricklet.6.in");
  const char* meanings[] = {"done", "a device could not be opened", "bad arguments", "target not found"};
  const std::string help1 = help.substr(help.find("Exit codes:"));
  for (int code = 0; code < 4; ++code) {
    SCOPED_TRACE(code);
    std::string m = meanings[code];
    EXPECT_NE(help1.find(std::to_string(code) + " " + (code == 3 ? "an input script " + m : m)), std::string::npos)
        << help1;
    if (code == 3) m = "could not be found";
    std::string capital = m;
    capital[0] = static_cast<char>(std::toupper(capital[0]));
    EXPECT_NE(readme.find("| " + std::to_string(code) + " | "), std::string::npos);
    EXPECT_NE(readme.find(m), std::string::npos);
    EXPECT_NE(manual.find(".B " + std::to_string(code) + "\n"), std::string::npos);
    EXPECT_NE(manual.find(m) == std::string::npos ? manual.find(capital) : 0, std::string::npos) << m;
  }
  EXPECT_EQ(readme.find("| 4 |"), std::string::npos);
  EXPECT_EQ(manual.find(".B 4\n"), std::string::npos);
}
