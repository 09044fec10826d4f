// Links, the screen's sleep timeout, the microphone permission, the safe area.
#include "engine/render/platform.h"

#include "engine/interface/ui.h"
#include "engine/render/adult_gate.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support.h"

using namespace engine;

namespace {

// Checks how the platform layer handles web links, launched programs, sleep, orientation, the
// microphone and the safe area. The fixture's backend records each link in `opened` instead of
// opening it, and the trace kept in memory serves as a second witness. A link takes two steps:
// openUrl judges it and puts up the grown-ups' check, then the right answer on the keypad and one
// more frame hand it to the backend. Tests that need no fake opener build their own World or call
// the functions directly.
struct RenderPlatform : testing::Test {
  World world;
  std::vector<std::string> opened;
  void SetUp() override {
    world.trace().keepLines();
    // Quieting the log does not keep its lines out of the trace, where the link test looks for a
    // refusal.
    world.log().setQuiet(true);
    PlatformBackend fake;
    fake.openUrl = [this](const std::string& url) {
      opened.push_back(url);
      return true;
    };
    Platform::in(world).setBackend(fake);
  }
  // Types `digits` on the check's keypad and presses OK, as a grown-up would.
  void type(const std::string& digits) {
    // Each digit names its key, so "42" presses AdultGate_Key[4], then AdultGate_Key[2].
    for (char d : digits) press("AdultGate_Key[" + std::string(1, d) + "]");
    press("AdultGate_OK");
  }
  // Calls click() on the button itself, so no touch position or layout is involved. ASSERT_NE
  // leaves just this function: a missing key is reported and the calling test goes on.
  void press(const std::string& name) {
    SceneObject* key = world.find(name);
    ASSERT_NE(key, nullptr) << name;
    key->getComponent<Button>()->click();
  }
  // Needs an open check, whose answer it reads from the gate since the number is not fixed here.
  // The frame after OK comes before the tests look at the outcome.
  void passGate() {
    const auto answer = adultGateAnswer(world);
    ASSERT_TRUE(answer.has_value());
    type(*answer);
    world.frame(1.0f / 60);
  }
  // Searches from the newest line back and matches plain text, so it relies on the trace writing
  // no space after the colon. With no such event it returns an empty string, in which the callers'
  // searches find nothing and their checks fail.
  std::string lastTrace(std::string_view type) {
    for (auto it = world.trace().lines().rbegin(); it != world.trace().lines().rend(); ++it)
      if (it->find("\"ev\":\"" + std::string(type) + "\"") != std::string::npos) return *it;
    return {};
  }
};

TEST_F(RenderPlatform, OnlyWebLinksReachTheOpener) {
  struct Case {
    std::string url;
    bool opens;
  };
  // The case with a zero byte gives its length, 21, because the link is 20 characters and a plain
  // literal would end before the zero, leaving a valid link. Literals split before "b" keep that
  // letter from being read as another hex digit of the escape.
  const Case cases[] = {
      {"https://example.org/dream?id=2", true},
      {"http://example.org", true},
      {"HTTPS://example.org/", true},
      // No shell runs, so its metacharacters are plain characters of the link.
      {"https://example.org/a;b&c|d$(e)`f`", true},
      {"https://example.org/a b", false},
      {"https://example.org/\n", false},
      {std::string("https://example.org/\0x", 21), false},
      {"https://example.org/\x7f", false},
      {"https://example.org/a\xc2\x85"
       "b",
       false},                                            // U+0085, the next-line control
      {"https://example.org/caf\xc3\xa9\xc2\xa0", true},  // letters and a no-break space are text
      {"https://example.org/\xf0\x9f\x8c\xb5", true},      // so is a cactus
      // Invisible: a line separator, a zero-width space, a right-to-left
      // override, a byte-order mark, a tag character.
      {"https://example.org/a\xe2\x80\xa8" "b", false},
      {"https://exa\xe2\x80\x8bmple.org/", false},
      {"https://example.org/\xe2\x80\xaegpj.exe", false},
      {"https://example.org/\xef\xbb\xbf", false},
      {"https://example.org/\xf3\xa0\x80\x81", false},
      // Not UTF-8: a lone continuation byte, a truncated tail, an overlong
      // slash, an encoded surrogate, a value past U+10FFFF.
      {"https://example.org/\x80", false},
      {"https://example.org/caf\xc3", false},
      {"https://example.org/\xe2\x82", false},
      {"https://example.org/\xc0\xaf", false},
      {"https://example.org/\xed\xa0\x80", false},
      {"https://example.org/\xf4\x90\x80\x80", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"market://details?id=1", false},
      {"ftp://example.org", false},
      {"https://", false},
      {"https:///path", false},
      {"example.org", false},
      {"", false},
      {" https://example.org", false},
  };
  for (const Case& c : cases) {
    opened.clear();
    // True here means that the check was put up, not that the link has left.
    EXPECT_EQ(Platform::in(world).openUrl(c.url), c.opens) << c.url;
    EXPECT_EQ(adultGateOpen(world), c.opens) << c.url;
    EXPECT_TRUE(opened.empty()) << "nothing leaves before the check: " << c.url;
    // This also closes the check; one left open would make the next case's openUrl return false.
    if (c.opens) passGate();
    EXPECT_EQ(opened.size(), c.opens ? 1u : 0u) << c.url;
    if (c.opens) {
      EXPECT_EQ(opened[0], c.url);
    }
    // A refused link is traced at once, without a frame; an accepted one once the opener has
    // answered.
    EXPECT_NE(lastTrace("url").find(c.opens ? "\"opened\":true" : "\"opened\":false"), std::string::npos) << c.url;
  }
  EXPECT_NE(lastTrace("log").find("refused"), std::string::npos);
}

TEST_F(RenderPlatform, OpenerThatFailsIsReportedAsNotOpened) {
  PlatformBackend failing;
  failing.openUrl = [](const std::string&) { return false; };
  Platform::in(world).setBackend(failing);
  // Still true with a failing opener, because the opener runs after the check is passed. Its
  // failure shows up in the trace alone.
  EXPECT_TRUE(Platform::in(world).openUrl("https://example.org"));
  passGate();
  EXPECT_NE(lastTrace("url").find("\"opened\":false"), std::string::npos);
}

TEST_F(RenderPlatform, TheGrownUpsCheckHoldsTheGameAndRefusesWrongAnswers) {
  EXPECT_TRUE(Platform::in(world).openUrl("https://example.org/a"));
  world.frame(1.0f / 60);
  EXPECT_TRUE(world.held()) << "the game stands still behind the check";
  EXPECT_FALSE(Platform::in(world).openUrl("https://example.org/b")) << "one check at a time";
  const std::string answer = *adultGateAnswer(world);
  // The same digits but the last, then OK: refused, and the check rests.
  std::string wrong = answer;
  // Stays a digit and always differs: 4207 becomes 4208, and 2349 becomes 2340.
  wrong.back() = wrong.back() == '9' ? '0' : static_cast<char>(wrong.back() + 1);
  type(wrong);
  world.frame(1.0f / 60);
  world.frame(1.0f / 60);
  EXPECT_FALSE(adultGateOpen(world));
  EXPECT_FALSE(world.held());
  EXPECT_TRUE(opened.empty());
  EXPECT_FALSE(Platform::in(world).openUrl("https://example.org/a")) << "resting after a wrong answer";
  EXPECT_FALSE(adultGateOpen(world));
  // The rest is in seconds and the frames are sixtieths; the extra frame makes up for the fraction
  // the cast drops.
  for (int i = 0; i < static_cast<int>(kAdultGateRest * 60) + 1; ++i) world.frame(1.0f / 60);
  // Back closes it, refused; so does Escape (the gate reads the key itself).
  ASSERT_TRUE(Platform::in(world).openUrl("https://example.org/a"));
  // Closing starts no rest, unlike a wrong answer: the next openUrl is accepted just one frame
  // later.
  press("AdultGate_Close");
  world.frame(1.0f / 60);
  EXPECT_FALSE(adultGateOpen(world));
  EXPECT_TRUE(opened.empty());
  // Digits past the fourth are not taken; Del takes the last back.
  ASSERT_TRUE(Platform::in(world).openUrl("https://example.org/a"));
  const std::string right = *adultGateAnswer(world);
  // With 4207: the fifth key, 4, is ignored, Del leaves 420, and 7 restores 4207. Had the fifth
  // digit been taken, Del would remove that one and the last press would make 42077.
  for (char d : right) press("AdultGate_Key[" + std::string(1, d) + "]");
  press("AdultGate_Key[" + std::string(1, right[0]) + "]");
  press("AdultGate_Delete");
  press("AdultGate_Key[" + std::string(1, right[3]) + "]");
  press("AdultGate_OK");
  world.frame(1.0f / 60);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], "https://example.org/a");
}

TEST_F(RenderPlatform, TheCheckKeepsItsHoldAndLeavesAnAdsHoldAlone) {
  ASSERT_TRUE(Platform::in(world).openUrl("https://example.org"));
  world.frame(1.0f / 60);
  // An ad that closes lets go of the hold: the check takes it again.
  world.setHold(false);
  world.frame(1.0f / 60);
  world.frame(1.0f / 60);
  EXPECT_TRUE(world.held());
  // An ad that comes over the check keeps its hold when the check goes.
  SceneObject& ad = world.createObject("Ad");
  // The hold now names the ad as its input root. Checking the root as well as held() at the end
  // shows that the hold left standing is the ad's.
  world.setHold(true, &ad);
  world.frame(1.0f / 60);
  press("AdultGate_Close");
  world.frame(1.0f / 60);
  EXPECT_TRUE(world.held());
  EXPECT_EQ(world.holdInputRoot(), &ad);
}

TEST_F(RenderPlatform, NoLinkLeavesWhileTheParentsHaveLinksOff) {
  // With links off the request is refused before any check appears, so no answer could let it
  // through.
  world.settings().setText(kLinksKey, kSwitchedOff);
  EXPECT_FALSE(Platform::in(world).openUrl("https://example.org"));
  EXPECT_FALSE(adultGateOpen(world));
  EXPECT_TRUE(opened.empty());
  EXPECT_NE(lastTrace("url").find("\"opened\":false"), std::string::npos);
}

TEST(AdultGateWords, WritesTheNumberAsAGrownUpReadsIt) {
  struct Case {
    int n;
    const char* words;
  } const cases[] = {
      {1000, "one thousand"},
      {4207, "four thousand two hundred and seven"},
      {9999, "nine thousand nine hundred and ninety-nine"},
      {5013, "five thousand and thirteen"},
      {2340, "two thousand three hundred and forty"},
      {600, "six hundred"},
      {18, "eighteen"},
  };
  // "and" comes before the part below a hundred even when there are no hundreds, as in 5013, and
  // is left out when that part is zero, as in 600.
  for (const Case& c : cases) EXPECT_EQ(numberInWords(c.n), c.words) << c.n;
}

TEST(RenderLaunch, StartsProgramsWithoutAShell) {
  EXPECT_TRUE(launchDetached({"true"}));
  // The launch is detached, yet a program that cannot be started is still reported to the caller.
  EXPECT_FALSE(launchDetached({"pricklet-no-such-program"}));
  EXPECT_FALSE(launchDetached({}));
}

TEST(RenderLaunch, TheProgramStartedInheritsNoneOfTheGamesFiles) {
  namespace fs = std::filesystem;
  // The process id keeps test runs going on at the same time out of each other's directory.
  const fs::path dir = fs::temp_directory_path() / ("pricklet-launch-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  World world;
  ASSERT_TRUE(world.trace().open((dir / "trace.jsonl").string()));
  const int plain = ::open((dir / "plain.txt").c_str(), O_WRONLY | O_CREAT, 0600);  // no close-on-exec
  ASSERT_GE(plain, 0);
  const fs::path listing = dir / "fds.txt";
  // The argument after the script becomes $0, here the path of the listing. The shell writes to a
  // .tmp name and renames it, so the file the loop waits for appears only when complete.
  ASSERT_TRUE(launchDetached({"sh", "-c", "ls -l /proc/self/fd > \"$0.tmp\" && mv \"$0.tmp\" \"$0\"", listing}));
  // The program runs detached: wait for what it wrote.
  for (int i = 0; i < 1000 && !fs::exists(listing); ++i) ::usleep(10000);
  std::ifstream in(listing);
  std::stringstream fds;
  fds << in.rdbuf();
  ::close(plain);
  fs::remove_all(dir);
  // An empty listing would pass both searches below without proving anything. The directory is
  // already removed, so stopping here leaves no files behind.
  ASSERT_FALSE(fds.str().empty());
  EXPECT_EQ(fds.str().find("trace.jsonl"), std::string::npos) << fds.str();
  EXPECT_EQ(fds.str().find("plain.txt"), std::string::npos) << fds.str();
}

TEST_F(RenderPlatform, SleepTimeoutOrientationAndMicrophone) {
  std::vector<bool> awake;
  std::vector<Orientation> turns;
  PlatformBackend device;
  device.keepAwake = [&](bool on) { awake.push_back(on); };
  device.orientationChanged = [&](Orientation o) { turns.push_back(o); };
  bool capture = false;
  device.microphoneAvailable = [&] { return capture; };
  Platform& p = Platform::in(world);
  p.setBackend(device);
  p.setSleepTimeout(kSleepNever);
  p.setSleepTimeout(30);
  // One call for each setting: never sleeping turns keep-awake on, a timeout of 30 turns it off.
  EXPECT_EQ(awake, (std::vector<bool>{true, false}));
  p.setOrientation(Orientation::Portrait);
  EXPECT_EQ(turns, (std::vector<Orientation>{Orientation::Portrait}));

  EXPECT_FALSE(microphonePermissionGranted(world));
  // The backend is asked anew on each query, so a permission granted later counts without setting
  // the backend again.
  capture = true;
  EXPECT_TRUE(microphonePermissionGranted(world));

  // Headless: granted when the run was given a microphone.
  World headless;
  EXPECT_FALSE(microphonePermissionGranted(headless));
  Platform::in(headless).setMicrophoneAvailable(true);
  EXPECT_TRUE(microphonePermissionGranted(headless));
}

TEST(RenderSafeArea, ParsesAndClipsToTheScreen) {
  struct Case {
    const char* text;
    std::optional<Rect> parsed;
  };
  // Exactly four numbers without spaces, a width above zero and no negative x are what these cases
  // demand.
  const Case cases[] = {
      {"0,0,1080,1820", Rect{0, 0, 1080, 1820}},
      {"10.5,20,100,200", Rect{10.5f, 20, 100, 200}},
      {"0,0,1080", std::nullopt},
      {"0,0,1080,1820,5", std::nullopt},
      {"0,0,0,100", std::nullopt},
      {"-1,0,10,10", std::nullopt},
      {"a,b,c,d", std::nullopt},
      {"0, 0,10,10", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    auto r = parseSafeArea(c.text);
    // Stops on a mismatch, so c.parsed is known to hold a value wherever r does.
    ASSERT_EQ(r.has_value(), c.parsed.has_value()) << c.text;
    if (r) {
      EXPECT_EQ(r->x, c.parsed->x);
      EXPECT_EQ(r->height, c.parsed->height);
    }
  }

  World world;
  world.screen().width = 1000;
  world.screen().height = 1000;
  applySafeArea(world, Rect{0, 0, 1000, 900});  // a notch of 100 at the top
  EXPECT_FLOAT_EQ(world.screen().safeHeight, 900);
  // The area is cut, not shifted: x from 900 to 1400 ends at 1000, leaving a width of 100, and y
  // from -50 to 450 starts at 0, leaving a height of 450.
  applySafeArea(world, Rect{900, -50, 500, 500});
  EXPECT_FLOAT_EQ(world.screen().safeX, 900);
  EXPECT_FLOAT_EQ(world.screen().safeWidth, 100);
  EXPECT_FLOAT_EQ(world.screen().safeY, 0);
  EXPECT_FLOAT_EQ(world.screen().safeHeight, 450);
  // No area means the whole screen, which also undoes the earlier cut.
  applySafeArea(world, std::nullopt);
  EXPECT_FLOAT_EQ(world.screen().safeWidth, 1000);
  EXPECT_FLOAT_EQ(world.screen().safeHeight, 1000);
}

}  // namespace
