// The stack-jump game played by sight: every one of the first thirty blocks
// is on the screen, whole and clear of the interface, well before the last
// moment a tap still lands on it, the taps that land span a fair window, and
// a player who taps when the block comes within a fixed distance of the pet on
// the screen stacks all thirty.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <set>

#include "engine/interface/camera.h"
#include "engine/interface/ui.h"
#include "minigame/arcade.h"

namespace {

using arcade::Arcade;
namespace keys = core::keys;

constexpr int kBlocks = 30;
constexpr float kFps = 60;
// The pet from its feet to the top of its flower.
constexpr float kPetHeight = 2.03f;

void guideDone(engine::SettingsStore& s) { keys::write(s, keys::Guide, keys::Done); }

engine::Camera& camera(const Arcade& a) { return *a.object("Main Camera").getComponent<engine::Camera>(); }

bool overlaps(const engine::Rect& r, float x0, float y0, float x1, float y1) {
  return x0 < r.x + r.width && x1 > r.x && y0 < r.y + r.height && y1 > r.y;
}

// Whether the block's whole front face is in the picture, clear of the score,
// the room buttons and the banner below them.
bool inView(const Arcade& a, const minigame::Bloc& b) {
  const engine::Vec3 c = b.object().position();
  const engine::Vec3 half = b.object().localScale() * 0.5f;
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (float sx : {-1.0f, 1.0f})
    for (float sy : {-1.0f, 1.0f}) {
      const engine::Vec3 p = camera(a).worldToScreenPoint({c.x + sx * half.x, c.y + sy * half.y, c.z - half.z});
      if (p.z <= 0) return false;
      x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
  const engine::Screen& screen = a.world->screen();
  if (x0 < 0 || y0 < 0 || x1 > static_cast<float>(screen.width) || y1 > static_cast<float>(screen.height)) return false;
  if (a.shown("Score") && overlaps(a.object("Score").getComponent<engine::UIElement>()->screenRect(), x0, y0, x1, y1))
    return false;
  // The room buttons stand on the banner's strip: nothing below their tops counts.
  for (const char* room : {"Room_MainRoom", "Room_BathRoom", "Room_BedRoom", "Room_Kitchen", "Room_MiniGame",
                           "Room_Doctor"}) {
    const engine::Rect r = a.object(room).getComponent<engine::UIElement>()->screenRect();
    if (y0 < r.y + r.height) return false;
  }
  return true;
}

// The pet's height as a fraction of the picture's.
float petShare(const Arcade& a) {
  const engine::Vec3 feet = a.pet().object().position();
  const float top = camera(a).worldToScreenPoint(feet + engine::Vec3{0, kPetHeight, 0}).y;
  const float bottom = camera(a).worldToScreenPoint(feet).y;
  return (top - bottom) / static_cast<float>(a.world->screen().height);
}

minigame::Bloc* block(const Arcade& a, int n) {
  // Blocks stack from the ground, 0.95 a block: block n's middle is 0.475 + 0.95 n up.
  for (auto* b : a.blocks())
    if (std::abs(b->object().position().y - (0.475f + 0.95f * static_cast<float>(n))) < 0.1f) return b;
  return nullptr;
}

// One game from the play button: taps at the given frames (counted from the
// click), until block `n` is landed on or the game is lost.
struct Game {
  bool landed = false;
  int inView = -1;       // the first frame block n is in view
  float smallestPet = 1;  // the pet's least share of the picture's height
};

Game play(const std::vector<int>& taps, int n) {
  Arcade a(guideDone);
  a.play();
  Game g;
  const std::set<int> at(taps.begin(), taps.end());
  for (int f = 0; f < 60 * 60; ++f) {
    if (at.count(f)) a.fingers.add([&a](engine::Input& in) { in.pointerDown(a.kSky); });
    if (at.count(f - 1)) a.fingers.add([&a](engine::Input& in) { in.pointerUp(a.kSky); });
    a.frames(1);
    g.smallestPet = std::min(g.smallestPet, petShare(a));
    if (const auto* b = block(a, n); b && g.inView < 0 && inView(a, *b)) g.inView = f;
    if (a.game().youLose()) return g;
    if (a.game().countScore() > n) {
      g.landed = true;
      return g;
    }
  }
  return g;
}

struct Window {
  int inView, first, last;
};

// Block n's window of landing taps, the blocks before it tapped at `taps`:
// a landing tap found near the end, then bisection towards each side.
std::optional<Window> windowOf(std::vector<int> taps, int n, int guess) {
  auto lands = [&](int f) {
    taps.push_back(f);
    const bool ok = play(taps, n).landed;
    taps.pop_back();
    return ok;
  };
  const Game untapped = play(taps, n);
  std::optional<int> hit;
  for (int d : {0, -8, 8, -16, 16, -24, 24})
    if (lands(guess + d)) {
      hit = guess + d;
      break;
    }
  if (!hit) return std::nullopt;
  int lo = taps.empty() ? 0 : taps.back() + 2, hi = *hit;  // lo misses or is the first
  if (lands(lo)) {
    hi = lo;
  } else {
    while (hi - lo > 1) {
      const int mid = (lo + hi) / 2;
      (lands(mid) ? hi : lo) = mid;
    }
  }
  const int first = hi;
  lo = *hit, hi = *hit + 120;  // hi misses: the block has hit the pet by then
  while (hi - lo > 1) {
    const int mid = (lo + hi) / 2;
    (lands(mid) ? lo : hi) = mid;
  }
  return Window{untapped.inView, first, lo};
}

TEST(MiniGameSight, EachOfTheFirstThirtyBlocksIsSeenWellBeforeTheLastTapThatLands) {
  std::vector<int> taps;
  int guess = 0;
  // Where the first block's landing taps lie: found once from the game's start.
  for (int f = 0; f < 60 * 10 && guess == 0; f += 6)
    if (play({f}, 0).landed) guess = f;
  ASSERT_GT(guess, 0) << "some tap lands on the first block";
  float leastLead = 1e9f, leastWindow = 1e9f;
  for (int n = 0; n < kBlocks; ++n) {
    SCOPED_TRACE("block " + std::to_string(n));
    const auto w = windowOf(taps, n, guess);
    ASSERT_TRUE(w) << "a tap lands on it";
    ASSERT_GE(w->inView, 0) << "it comes into view";
    const float lead = static_cast<float>(w->last - w->inView) / kFps;
    const float window = static_cast<float>(w->last - w->first + 1) / kFps;
    std::printf("block %2d: in view at frame %4d, taps land from %4d to %4d: seen %.2f s before the last, window %.2f s\n",
                n, w->inView, w->first, w->last, lead, window);
    EXPECT_GE(lead, 0.8f);
    EXPECT_GE(window, 0.4f);
    leastLead = std::min(leastLead, lead);
    leastWindow = std::min(leastWindow, window);
    taps.push_back((w->first + w->last) / 2);
    // The next block comes a second later, a little sooner as they speed up.
    guess = taps.back() + 55;
  }
  const Game all = play(taps, kBlocks - 1);
  EXPECT_TRUE(all.landed);
  std::printf("least lead %.2f s, least window %.2f s, the pet at least %.1f%% of the picture's height\n", leastLead,
              leastWindow, all.smallestPet * 100);
  // Seeing a block whole for 0.8 s before the last tap needs a wide view: a
  // block sliding in at the fixed acceleration covers the last 6 units to the
  // pet in about that time, and the camera steps back as the stack grows. The
  // pet is about 6% of the picture's height by the thirtieth block.
  EXPECT_GE(all.smallestPet, 0.055f);
}

// A player who taps when the arriving block's near edge comes within a fixed
// distance of the pet on the screen, whatever the block and the zoom.
TEST(MiniGameSight, APlayerWhoTapsAtOneDistanceOnTheScreenStacksThirty) {
  Arcade a(guideDone);
  a.play();
  const float width = static_cast<float>(a.world->screen().width);
  constexpr float kTapAt = 0.14f;  // of the screen's width
  for (int f = 0; f < 60 * 60 && a.game().countScore() < kBlocks && !a.game().youLose(); ++f) {
    const auto* next = a.arriving();
    bool tap = false;
    if (next && a.game().play()) {
      const engine::Vec3 c = next->object().position();
      const float edge = std::abs(c.x) - next->object().localScale().x * 0.5f;
      const float near = camera(a).worldToScreenPoint({c.x > 0 ? edge : -edge, c.y, c.z}).x;
      const float pet = camera(a).worldToScreenPoint(a.pet().object().position()).x;
      tap = std::abs(near - pet) / width < kTapAt;
    }
    if (tap)
      a.tap();
    else
      a.frames(1);
  }
  EXPECT_EQ(a.game().countScore(), kBlocks);
  EXPECT_FALSE(a.game().youLose());
}

}  // namespace
