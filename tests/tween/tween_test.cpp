// Tweens in small headless worlds at 60 fps: values at fixed times, loops,
// kills, completion order and targets that go away.
#include "tween/tween.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/world.h"

using engine::Color;
using engine::Quat;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using tween::Ease;
using tween::LoopType;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kNear = 1e-4f;

// Components of other services, reduced to the members the tweens use.
struct FakeSprite : engine::Component {
  Color c{1, 1, 1, 1};
  Color material{1, 1, 1, 1};
  Color color() const { return c; }
  void setColor(Color v) { c = v; }
  Color materialColor() const { return material; }
  void setMaterialColor(Color v) { material = v; }
};

struct FakeRect : engine::Component {
  // The two positions are separate fields with no layout between them, so a tween that writes the
  // wrong one is caught by reading the other.
  Vec2 anchored{100, 40};
  Vec2 screen{10, 20};
  Vec2 anchoredPosition() const { return anchored; }
  void setAnchoredPosition(Vec2 p) { anchored = p; }
  Vec2 screenPosition() const { return screen; }
  void setScreenPosition(Vec2 p) { screen = p; }
};

struct FakeCamera : engine::Component {
  float size = 5;
  float orthographicSize() const { return size; }
  void setOrthographicSize(float s) { size = s; }
};

// Runs a function in its per-frame hook, for tweens made in the middle of a frame.
struct OnFrame : engine::Behaviour {
  std::function<void()> run;
  void onFrame() override {
    // std::exchange empties run before the call, so the function runs once and may set a new one
    // for a later frame from inside itself.
    if (run) std::exchange(run, nullptr)();
  }
};

// Gives each test its own world and journal. Frames are stepped by hand at 1/60 s, so frame counts
// stand for durations: 30 frames are 0.5 s.
struct TweenTest : ::testing::Test {
  engine::World world;
  std::vector<std::string> journal;

  TweenTest() {
    world.log().setQuiet(true);
    world.trace().keepLines();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.frame(kFrame);
  }
  int frame() const { return world.time().frameCount; }
  SceneObject& object(Vec3 at = {}) {
    SceneObject& o = world.createObject("Target");
    o.setPosition(at);
    return o;
  }
  std::function<void()> note(std::string s) {
    return [this, s] { journal.push_back(s); };
  }
};

void expectNear(Vec3 a, Vec3 b, float eps = kNear) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// Compared as rotations (q and -q agree), so 360 and 0 degrees are the same.
void expectRotation(Quat q, Vec3 euler) {
  Quat r = Quat::fromEuler(euler);
  // A negative dot product means that r came out with the opposite sign and has to be flipped. 360
  // degrees about z gives w = cos(180) = -1 while 0 degrees gives w = 1; with sign at -1 the two
  // agree.
  float sign = q.x * r.x + q.y * r.y + q.z * r.z + q.w * r.w < 0 ? -1.0f : 1.0f;
  Vec3 e = q.toEuler();
  EXPECT_NEAR(q.x, sign * r.x, 1e-5f) << "euler " << e.x << " " << e.y << " " << e.z;
  EXPECT_NEAR(q.y, sign * r.y, 1e-5f) << "euler " << e.x << " " << e.y << " " << e.z;
  EXPECT_NEAR(q.z, sign * r.z, 1e-5f) << "euler " << e.x << " " << e.y << " " << e.z;
  EXPECT_NEAR(q.w, sign * r.w, 1e-5f) << "euler " << e.x << " " << e.y << " " << e.z;
}

}  // namespace

// ===================================================================== eases

TEST(TweenEase, StandardCurvesAtKnownPoints) {
  struct Case {
    Ease ease;
    float t, value;
  };
  // OutQuad at 0.5 is 1 - 0.5 * 0.5 = 0.75, and InOutQuad at 0.25 is 2 * 0.25 * 0.25 = 0.125. The
  // two InOutBack rows mirror each other: 1 - (-0.0996818) = 1.0996818.
  const Case cases[] = {
      {Ease::Linear, 0.3f, 0.3f},
      {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InQuad, 0.5f, 0.25f},
      {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::OutSine, 0.5f, 0.70710678f},
      {Ease::OutBack, 0.5f, 1.0876975f},
      {Ease::InOutBack, 0.25f, -0.0996818f},
      {Ease::InOutBack, 0.75f, 1.0996818f},
  };
  for (const Case& c : cases) EXPECT_NEAR(tween::evaluate(c.ease, c.t), c.value, 1e-5f) << static_cast<int>(c.ease);
  for (Ease e :
       {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::OutSine, Ease::OutBack, Ease::InOutBack}) {
    EXPECT_EQ(tween::evaluate(e, 0), 0.0f);
    EXPECT_EQ(tween::evaluate(e, 1), 1.0f);
  }
}

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
  SceneObject& o = object();
  // No ease is set here. Halfway, OutQuad gives 0.75 and x is 3, where a linear tween would be at
  // 2.
  tween::moveX(o, 4, 1);
  frames(30);
  EXPECT_NEAR(o.position().x, 3.0f, kNear);  // 4 * OutQuad(0.5)
}

TEST_F(TweenTest, OutBackOvershootsThenLandsExactly) {
  SceneObject& o = object();
  tween::scale(o, 2.0f, 1).ease(Ease::OutBack);
  float peak = 0;
  for (int i = 0; i < 60; ++i) {
    world.frame(kFrame);
    // Sampled in each frame, as the end value does not show the overshoot. OutBack(0.5) is
    // 1.0876975, so between 1 and 2 the scale is already about 2.088 in frame 30.
    peak = std::max(peak, o.localScale().x);
  }
  EXPECT_GT(peak, 2.05f);
  EXPECT_EQ(o.localScale(), (Vec3{2, 2, 2}));
}

// ===================================================================== timing

TEST_F(TweenTest, CompletesExactlyItsDurationAfterTheFrameThatMadeIt) {
  // Made before the first frame, during a frame's hooks, and in a callback.
  SceneObject& a = object();
  // Completion frames in the order the callbacks ran. The first tween ends in frame 30. The hook
  // makes its tween in frame 1, which first advances in frame 2 and ends in 31. The one made in
  // the callback of frame 30 first advances in 31 and ends in 60.
  std::vector<int> done;
  tween::move(a, {1, 2, 3}, 0.5f).onComplete([&] {
    done.push_back(frame());
    tween::moveX(a, 5, 0.5f).onComplete([&] { done.push_back(frame()); });
  });
  auto& hook = object().addComponent<OnFrame>();
  hook.run = [&] { tween::scale(hook.object(), 3.0f, 0.5f).onComplete([&] { done.push_back(frame()); }); };

  frames(29);
  EXPECT_TRUE(done.empty());
  EXPECT_NE(a.position(), (Vec3{1, 2, 3}));
  frames(1);
  ASSERT_EQ(done, (std::vector<int>{30}));
  EXPECT_EQ(a.position(), (Vec3{1, 2, 3}));  // exactly the end value on the completing frame
  frames(30);
  EXPECT_EQ(done, (std::vector<int>{30, 31, 60}));
  EXPECT_EQ(a.position().x, 5.0f);
  EXPECT_EQ(hook.object().localScale(), (Vec3{3, 3, 3}));
}

TEST_F(TweenTest, ZeroDurationCompletesAtItsFirstAdvance) {
  SceneObject& o = object();
  bool done = false;
  tween::moveY(o, 7, 0).onComplete([&] { done = true; });
  EXPECT_EQ(o.position().y, 0.0f);  // nothing happens before the tween stage
  frames(1);
  EXPECT_TRUE(done);
  EXPECT_EQ(o.position().y, 7.0f);
}

TEST_F(TweenTest, FloatFrameSumsThatFallShortStillLandOnTheFrame) {
  // 25 frames of 0.02f add up to a hair under 0.5 s.
  SceneObject& o = object();
  int doneAt = 0;
  tween::moveX(o, 1, 0.5f).onComplete([&] { doneAt = frame(); });
  // A plain elapsed >= duration test would still fall short after frame 25 and complete in frame
  // 26, so the tween has to allow for rounding.
  for (int i = 0; i < 25; ++i) world.frame(0.02f);
  EXPECT_EQ(doneAt, 25);
}

TEST_F(TweenTest, CountsGameTime) {
  SceneObject& o = object();
  bool done = false;
  tween::moveX(o, 1, 0.5f).onComplete([&] { done = true; });
  // Set after the tween is made, so the scale has to be read as frames run. At 0.5 each frame
  // counts 1/120 s, and the 0.5 s tween needs 60 frames instead of 30.
  world.setTimeScale(0.5f);
  frames(59);
  EXPECT_FALSE(done);
  frames(1);
  EXPECT_TRUE(done);
}

// ====================================================================== kinds

TEST_F(TweenTest, MovesInWorldAndLocalSpace) {
  SceneObject& parent = object({10, 0, 0});
  // The scale of 2 keeps world and local distances apart. World (12, 4, 0) less the parent's (10,
  // 0, 0), halved, is local (1, 2, 0); halfway that is world (11, 2, 0) and local (0.5, 1, 0).
  parent.setLocalScale({2, 2, 2});
  SceneObject& child = parent.createChild("Child");
  SceneObject& free = object({0, 0, 0});

  tween::move(child, {12, 4, 0}, 1).ease(Ease::Linear);  // world: local (0,0,0) -> (1,2,0)
  tween::moveLocal(free, {2, 4, 6}, 1).ease(Ease::Linear);
  frames(30);
  expectNear(child.position(), {11, 2, 0});
  expectNear(child.localPosition(), {0.5f, 1, 0});
  expectNear(free.localPosition(), {1, 2, 3});
  frames(30);
  // Near and not equal, because a world position goes through the parent's transform and may be
  // rounded; the unparented object below is compared exactly.
  expectNear(child.position(), {12, 4, 0}, 1e-5f);
  EXPECT_EQ(free.localPosition(), (Vec3{2, 4, 6}));
}

TEST_F(TweenTest, SingleAxisMovesLeaveTheOtherAxesFree) {
  SceneObject& parent = object({0, 10, 0});
  SceneObject& o = parent.createChild("Child");
  o.setLocalPosition({1, 1, 1});  // world (1, 11, 1)
  // Two tweens share one position, so each may write its own axis alone, or it would undo the
  // other's step. Halfway x is (1 + 5) / 2 = 3 and y is (11 + 15) / 2 = 13.
  tween::moveX(o, 5, 1).ease(Ease::Linear);
  tween::moveY(o, 15, 1).ease(Ease::Linear);
  SceneObject& other = object({3, 3, 3});
  tween::moveLocalX(other, -1, 1).ease(Ease::Linear);
  tween::moveLocalY(other, -3, 1).ease(Ease::Linear);
  frames(30);
  expectNear(o.position(), {3, 13, 1});
  expectNear(other.localPosition(), {1, 0, 3});
  other.setPosition({other.position().x, other.position().y, 9});  // code moves z meanwhile
  frames(30);
  expectNear(o.position(), {5, 15, 1});
  EXPECT_EQ(other.localPosition(), (Vec3{-1, -3, 9}));
}

TEST_F(TweenTest, RotatesTheShortestWay) {
  SceneObject& a = object();
  a.setEulerAngles({0, 0, 350});
  tween::rotate(a, {0, 0, 10}, 1).ease(Ease::Linear);  // through 0, not through 180
  SceneObject& b = object();
  tween::rotate(b, {0, 90, 0}, 1).ease(Ease::Linear);
  frames(30);
  // Averaging the angles would give (350 + 10) / 2 = 180. The short arc is 20 degrees, so halfway
  // is 360, which expectRotation takes as 0.
  expectRotation(a.rotation(), {0, 0, 0});
  expectRotation(b.rotation(), {0, 45, 0});
  frames(30);
  expectRotation(a.rotation(), {0, 0, 10});
  expectRotation(b.rotation(), {0, 90, 0});
}

TEST_F(TweenTest, RotatesLocallyUnderARotatedParent) {
  SceneObject& parent = object();
  parent.setEulerAngles({0, 90, 0});
  SceneObject& child = parent.createChild("Child");
  tween::rotateLocal(child, {0, 0, -20}, 1).ease(Ease::Linear);
  frames(30);
  expectRotation(child.localRotation(), {0, 0, -10});
  frames(30);
  expectRotation(child.localRotation(), {0, 0, -20});
  expectRotation(child.rotation(), {0, 90, -20});
}

TEST_F(TweenTest, ScalesByVectorAndByOneValue) {
  SceneObject& a = object();
  SceneObject& b = object();
  tween::scale(a, Vec3{3, 1, 0}, 1).ease(Ease::Linear);
  tween::scale(b, 0.0f, 1).ease(Ease::Linear);
  frames(30);
  expectNear(a.localScale(), {2, 1, 0.5f});
  expectNear(b.localScale(), {0.5f, 0.5f, 0.5f});
  frames(30);
  EXPECT_EQ(a.localScale(), (Vec3{3, 1, 0}));
  EXPECT_EQ(b.localScale(), (Vec3{0, 0, 0}));
}

TEST_F(TweenTest, PunchSwingsAroundTheStartScaleAndReturnsExactly) {
  struct Case {
    int vibrato;
    float elasticity;
    bool goesBelow;
  };
  // Dropping below the start scale takes both vibrato and elasticity: with either at 0 the scale
  // may rise but not fall under 1. Each case plays its full 60 frames before the next starts.
  for (Case c : {Case{2, 1.0f, true}, Case{2, 0.0f, false}, Case{0, 1.0f, false}}) {
    SceneObject& o = object();
    o.setLocalScale({1, 1, 1});
    tween::punchScale(o, {0.5f, 0.5f, 0}, 1, c.vibrato, c.elasticity).ease(Ease::Linear);
    float high = 1, low = 1;
    for (int i = 0; i < 59; ++i) {
      world.frame(kFrame);
      high = std::max(high, o.localScale().x);
      low = std::min(low, o.localScale().x);
      EXPECT_EQ(o.localScale().z, 1.0f);
    }
    EXPECT_GT(high, 1.2f) << c.vibrato;
    EXPECT_LE(high, 1.5f);
    if (c.goesBelow)
      EXPECT_LT(low, 0.9f);
    else
      EXPECT_GE(low, 1.0f);
    frames(1);
    EXPECT_EQ(o.localScale(), (Vec3{1, 1, 1})) << c.vibrato;
  }
  // vibrato 2 over 1 s: towards the punch at 1/8, the other way at 3/8 (linear, elasticity 1).
  SceneObject& o = object();
  tween::punchScale(o, {1, 1, 1}, 1, 2, 1).ease(Ease::Linear);
  frames(15);  // t = 0.25: a node
  expectNear(o.localScale(), {1, 1, 1});
  frames(7);  // t = 22/60, near the trough
  // 22/60 = 0.367 is close to the trough at 3/8 = 0.375. Below 0.4 means that more than 0.6 of the
  // punch of 1 is left on the backswing.
  EXPECT_LT(o.localScale().x, 0.4f);
}

TEST_F(TweenTest, JumpHopsAndLandsExactlyOnTheTarget) {
  SceneObject& o = object({0, 0, 0});
  // Two hops in 1 s take 30 frames each, with the top after 15. There x is a quarter of 4, z a
  // quarter of 2, and y the full height of 1.5 above the straight line.
  tween::jump(o, {4, 0, 2}, 1.5f, 2, 1).ease(Ease::Linear);
  frames(15);  // the top of the first hop
  expectNear(o.position(), {1, 1.5f, 0.5f});
  frames(15);  // between the hops: on the line
  expectNear(o.position(), {2, 0, 1});
  frames(15);
  expectNear(o.position(), {3, 1.5f, 1.5f});
  frames(15);
  EXPECT_EQ(o.position(), (Vec3{4, 0, 2}));

  // In place, as a ball hops on the spot: 5 hops, back on the ground.
  SceneObject& ball = object({1, 2, 3});
  tween::jump(ball, {1, 2, 3}, 2, 5, 4);
  frames(60);
  // A quarter of the 4 s has passed: 5 * 0.25 = 1.25 hops by plain time, or 5 * 0.4375 = 2.19 by
  // the default OutQuad. Either way the ball is between landings, above its ground at y = 2.
  EXPECT_GT(ball.position().y, 2.0f);
  frames(180);
  EXPECT_EQ(ball.position(), (Vec3{1, 2, 3}));
}

TEST_F(TweenTest, LinearPathWalksAtConstantSpeed) {
  SceneObject& o = object({0, 0, 0});
  tween::path(o, {{1, 0, 0}, {1, 3, 0}, {1, 3, -2}}, 1, tween::PathType::Linear, 10).ease(Ease::Linear);
  // Length 1 + 3 + 2 = 6: a sixth of the time per unit.
  frames(10);
  // The path starts at the object's own position, which is not in the list, so the first leg is 1
  // unit long. Splitting the time evenly over the three legs would put this corner at frame 20.
  expectNear(o.position(), {1, 0, 0});
  frames(20);
  expectNear(o.position(), {1, 2, 0});
  frames(20);
  expectNear(o.position(), {1, 3, -1});
  frames(10);
  EXPECT_EQ(o.position(), (Vec3{1, 3, -2}));
}

TEST_F(TweenTest, AnInterfacePathTracesAStrokeOnTheScreenOrInItsLayout) {
  // A hand drawing an L on the screen, straight or rounded, and the same
  // stroke kept to the layout's reference pixels.
  const std::vector<Vec2> stroke{{10, 320}, {310, 320}};
  for (bool anchored : {false, true})
    for (auto type : {tween::PathType::Linear, tween::PathType::CatmullRom}) {
      SCOPED_TRACE(std::string(anchored ? "anchored " : "screen ") +
                   (type == tween::PathType::Linear ? "linear" : "catmull-rom"));
      auto& hand = world.createObject("Hand").addComponent<FakeRect>();
      // Both begin at the same point, so one stroke serves either. The straight path is 300 up and
      // 300 across, or 10 pixels a frame.
      hand.screen = hand.anchored = {10, 20};
      auto at = [&] { return anchored ? hand.anchored : hand.screen; };
      const Vec2 other = anchored ? hand.screen : hand.anchored;
      (anchored ? tween::anchoredPath(hand, stroke, 1, type) : tween::screenPath(hand, stroke, 1, type))
          .ease(Ease::Linear);
      // Through the corner (within half a frame's step of ~15 pixels), to the end exactly.
      float nearest = 1e9f;
      for (int i = 0; i < 59; ++i) {
        world.frame(kFrame);
        nearest = std::min(nearest, (at() - stroke[0]).length());
      }
      EXPECT_LT(nearest, 8);
      EXPECT_LT((at() - stroke.back()).length(), 20);
      frames(1);
      EXPECT_EQ(at(), stroke.back());
      EXPECT_EQ(anchored ? hand.screen : hand.anchored, other);  // the other position is left alone
      hand.object().setName("done");
    }
}

TEST_F(TweenTest, CatmullRomPathPassesEveryPointAtEvenSpeed) {
  SceneObject& o = object({0, 0, 0});
  std::vector<Vec3> points{{1, 1, 1}, {2, 0, 2}, {3, 1, 3}, {4, 0, 4}};
  tween::path(o, points, 1, tween::PathType::CatmullRom, 10).ease(Ease::Linear);
  std::vector<Vec3> seen{o.position()};
  for (int i = 0; i < 60; ++i) {
    world.frame(kFrame);
    seen.push_back(o.position());
  }
  EXPECT_EQ(seen.back(), points.back());
  // Equal time, nearly equal distance along the curve.
  float lo = 1e9f, hi = 0;
  for (std::size_t i = 1; i < seen.size(); ++i) {
    float d = (seen[i] - seen[i - 1]).length();
    lo = std::min(lo, d);
    hi = std::max(hi, d);
  }
  // Stepping a spline's own parameter evenly gives uneven distances, so progress has to be
  // measured along the curve's length for this to hold. The longest step may be less than 10
  // percent over the shortest.
  EXPECT_LT(hi / lo, 1.1f);
  // Every waypoint lies on the curve: within half a frame's step of a sample.
  for (Vec3 p : points) {
    float best = 1e9f;
    for (Vec3 s : seen) best = std::min(best, (s - p).length());
    // Neighbouring samples lie at most hi apart, so a point on the curve is about hi / 2 or less
    // from one; the extra 0.05 is slack.
    EXPECT_LT(best, 0.55f * hi);
  }
}

TEST_F(TweenTest, ComponentValuesThroughTheirAccessors) {
  SceneObject& o = object();
  auto& sprite = o.addComponent<FakeSprite>();
  auto& rect = o.addComponent<FakeRect>();
  auto& camera = o.addComponent<FakeCamera>();
  tween::color(sprite, Color{1, 0, 0.5f, 0}, 1).ease(Ease::Linear);
  tween::materialColor(sprite, Color{0, 0, 0, 0.5f}, 1).ease(Ease::Linear);
  tween::anchorX(rect, -100, 1).ease(Ease::Linear);
  tween::screenPosition(rect, Vec2{30, 60}, 1).ease(Ease::Linear);
  tween::orthoSize(camera, 12.3f, 1).ease(Ease::Linear);
  float level = 0;
  tween::to<float>(
      o, [&] { return level; }, [&](float v) { level = v; }, 8.0f, 1)
      .ease(Ease::Linear);
  frames(30);
  // Halfway values are the means of start and end: g (1 + 0) / 2 = 0.5, b (1 + 0.5) / 2 = 0.75,
  // anchored x (100 - 100) / 2 = 0, screen y (20 + 60) / 2 = 40, camera (5 + 12.3) / 2 = 8.65.
  EXPECT_NEAR(sprite.c.g, 0.5f, kNear);
  EXPECT_NEAR(sprite.c.b, 0.75f, kNear);
  EXPECT_NEAR(sprite.c.a, 0.5f, kNear);
  EXPECT_NEAR(sprite.material.a, 0.75f, kNear);
  EXPECT_NEAR(rect.anchored.x, 0.0f, kNear);
  rect.anchored.y = 77;  // the anchor tween leaves y alone
  EXPECT_NEAR(rect.screen.y, 40.0f, kNear);
  EXPECT_NEAR(camera.size, 8.65f, kNear);
  EXPECT_NEAR(level, 4.0f, kNear);
  frames(30);
  EXPECT_EQ(sprite.c, (Color{1, 0, 0.5f, 0}));
  EXPECT_EQ(sprite.material, (Color{0, 0, 0, 0.5f}));
  EXPECT_EQ(rect.anchored, (Vec2{-100, 77}));
  EXPECT_EQ(rect.screen, (Vec2{30, 60}));
  EXPECT_EQ(camera.size, 12.3f);
  EXPECT_EQ(level, 8.0f);
}

TEST_F(TweenTest, StartValueIsTakenWhenTheTweenIsMade) {
  SceneObject& o = object();
  auto& sprite = o.addComponent<FakeSprite>();
  sprite.c = {1, 1, 1, 0.6f};
  tween::color(sprite, Color{1, 1, 1, 0}, 1).ease(Ease::Linear).loops(-1, LoopType::Yoyo);
  sprite.c = {1, 1, 1, 1};  // changed after the tween was made: not its start
  frames(120);              // two loops: back at the start
  // A start read at the first advance would have been alpha 1, and the second leg would end there
  // instead of at 0.6.
  EXPECT_NEAR(sprite.c.a, 0.6f, kNear);
}

// ====================================================================== loops

TEST_F(TweenTest, LoopTypes) {
  struct Case {
    LoopType type;
    int count;
    float atHalfOfSecond, atEnd;  // x after 1.5 loops and after the last loop
  };
  // Linear 0 -> 2 over 1 s.
  const Case cases[] = {
      {LoopType::Restart, 2, 1, 2},
      {LoopType::Yoyo, 2, 1, 0},
      {LoopType::Yoyo, 3, 1, 2},
      {LoopType::Incremental, 3, 3, 6},
  };
  // At 1.5 loops Restart is halfway up again at 1, Yoyo halfway back down at 1, and Incremental at
  // 2 + 1 = 3, as each loop starts where the last one ended. Two Yoyo legs end at 0, three at 2.
  for (const Case& c : cases) {
    SceneObject& o = object();
    int completions = 0;
    tween::moveX(o, 2, 1).ease(Ease::Linear).loops(c.count, c.type).onComplete([&] { ++completions; });
    frames(45);
    EXPECT_NEAR(o.position().x, 1.5f, kNear);  // every type plays its first loop forward
    frames(45);
    EXPECT_NEAR(o.position().x, c.atHalfOfSecond, kNear) << static_cast<int>(c.type) << " x" << c.count;
    // 90 frames have run, so this stops one short of the end: for 2 loops, 29 more make 119 of
    // 120.
    frames(60 * c.count - 91);
    EXPECT_EQ(completions, 0);
    frames(1);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(o.position().x, c.atEnd) << static_cast<int>(c.type) << " x" << c.count;
    frames(120);
    EXPECT_EQ(completions, 1);
  }
}

TEST_F(TweenTest, EndlessTweensNeverComplete) {
  SceneObject& o = object();
  bool done = false;
  tween::Handle h =
      tween::moveY(o, 1, 0.5f).ease(Ease::Linear).loops(-1, LoopType::Yoyo).onComplete([&] { done = true; });
  SceneObject& instant = object();
  // Time cannot use up a leg of zero length, so an endless tween of such legs needs a limit per
  // frame, or the frame would not end.
  tween::Handle flip = tween::moveX(instant, 1, 0).loops(-1, LoopType::Yoyo);
  frames(600);
  EXPECT_FALSE(done);
  EXPECT_TRUE(h.isActive());
  EXPECT_TRUE(flip.isActive());
  EXPECT_NEAR(o.position().y, 0.0f, kNear);  // an even number of half-second legs
  EXPECT_EQ(instant.position().x, 0.0f);     // zero-length legs: one per frame, 600 of them
  frames(15);
  EXPECT_NEAR(o.position().y, 0.5f, kNear);
}

TEST_F(TweenTest, IncrementalRotationKeepsSpinning) {
  // Half a turn every 0.375 s: 480 degrees a second.
  SceneObject& o = object();
  tween::rotate(o, {0, 0, 180}, 0.375f).ease(Ease::Linear).loops(-1, LoopType::Incremental);
  frames(15);  // 0.25 s: 120 degrees, whichever way the half turn goes
  float z = o.eulerAngles().z;
  // A half turn has two equally short ways, so either direction is accepted, and the later angles
  // are measured against the one found.
  EXPECT_TRUE(std::fabs(z - 120) < 0.01f || std::fabs(z - 240) < 0.01f) << z;
  frames(15);  // 0.5 s: 240 the same way, in the second half turn
  // With z = 120 the next angle is 240; with z = 240 it is 480 - 360 = 120. Both are 360 - z.
  EXPECT_NEAR(o.eulerAngles().z, 360 - z, 0.01f);
  frames(15);  // 0.75 s: 360
  expectRotation(o.rotation(), {0, 0, 0});
  frames(15);  // 1 s: 480, the same as at 0.25 s
  EXPECT_NEAR(o.eulerAngles().z, z, 0.01f);
}

TEST_F(TweenTest, IncrementalPathAndYoyoRotation) {
  SceneObject& walker = object();
  // The second loop is shifted by the end of the first, (1, 1, 0), so its corner (1, 0, 0) lies at
  // (2, 1, 0) and its end at (2, 2, 0).
  tween::path(walker, {{1, 0, 0}, {1, 1, 0}}, 1).ease(Ease::Linear).loops(2, LoopType::Incremental);
  SceneObject& rocker = object();
  tween::rotate(rocker, {0, 0, 1.5f}, 2).ease(Ease::Linear).loops(-1, LoopType::Yoyo);
  frames(90);
  expectNear(walker.position(), {2, 1, 0});           // halfway through the shifted path: its corner
  expectRotation(rocker.rotation(), {0, 0, 1.125f});  // three quarters of the way there
  frames(30);
  EXPECT_EQ(walker.position(), (Vec3{2, 2, 0}));
  frames(120);  // 4 s: back at the start
  expectRotation(rocker.rotation(), {0, 0, 0});
}

// ================================================================ kill, order

TEST_F(TweenTest, KillEndsWithoutCompleting) {
  SceneObject& o = object();
  bool done = false;
  tween::Handle h = tween::moveX(o, 10, 1).ease(Ease::Linear).onComplete([&] { done = true; });
  frames(30);
  EXPECT_TRUE(h.isActive());
  h.kill();
  EXPECT_FALSE(h.isActive());
  // Read after the kill, to show that the object stays where it was in mid-move, sent neither to
  // the end nor back to the start.
  float where = o.position().x;
  frames(60);
  EXPECT_FALSE(done);
  EXPECT_EQ(o.position().x, where);
  h.kill();  // again, and on handles of nothing
  tween::Handle none;
  none.kill();
  EXPECT_FALSE(none.isActive());
  none.ease(Ease::Linear).loops(3).onComplete([] {});
}

TEST_F(TweenTest, KillTweensOfTouchesOnlyThatTarget) {
  SceneObject& a = object();
  SceneObject& b = object();
  auto& sprite = a.addComponent<FakeSprite>();
  tween::Handle moveA = tween::moveX(a, 1, 1);
  tween::Handle scaleA = tween::scale(a, 2.0f, 1);
  tween::Handle fade = tween::color(sprite, Color{0, 0, 0, 0}, 1);
  tween::Handle moveB = tween::moveX(b, 1, 1);
  // The fade's target is the sprite component and not the object that carries it, so the count is
  // 2, not 3. Stopping the fade takes a second call with the sprite.
  EXPECT_EQ(tween::killTweensOf(a), 2);
  EXPECT_FALSE(moveA.isActive());
  EXPECT_FALSE(scaleA.isActive());
  EXPECT_TRUE(fade.isActive());
  EXPECT_TRUE(moveB.isActive());
  EXPECT_EQ(tween::killTweensOf(sprite), 1);
  EXPECT_EQ(tween::Tweens::in(world).liveCount(), 1);
}

TEST_F(TweenTest, CallbacksRunInCreationOrderAndMayKillOrStartTweens) {
  SceneObject& o = object();
  tween::Handle third;
  tween::moveX(o, 1, 0.5f).onComplete(note("first"));
  tween::moveY(o, 1, 0.5f).onComplete([&] {
    journal.push_back("second");
    // The third tween is due in this same frame but comes later in creation order, so the kill
    // still stops its callback. The fourth has to run all the same: a kill during the walk may not
    // skip the next tween.
    third.kill();
    tween::scale(o, 2.0f, 0.5f).onComplete(note("started by second"));
  });
  third = tween::moveLocal(o, {5, 5, 5}, 0.5f).onComplete(note("third"));
  tween::rotate(o, {0, 0, 30}, 0.5f).onComplete(note("fourth"));
  frames(30);
  EXPECT_EQ(journal, (std::vector<std::string>{"first", "second", "fourth"}));
  EXPECT_EQ(o.localScale(), (Vec3{1, 1, 1}));  // the new one waits for the next frame
  frames(30);
  EXPECT_EQ(journal.back(), "started by second");
  EXPECT_EQ(o.localScale(), (Vec3{2, 2, 2}));
}

// ========================================================== targets that go

TEST_F(TweenTest, DestroyedTargetEndsSilently) {
  SceneObject& parent = object();
  SceneObject& child = parent.createChild("Child");
  auto& sprite = child.addComponent<FakeSprite>();
  int callbacks = 0;
  tween::Handle move = tween::move(parent, {5, 0, 0}, 1).onComplete([&] { ++callbacks; });
  tween::Handle fade = tween::color(sprite, Color{0, 0, 0, 0}, 1).onComplete([&] { ++callbacks; });
  tween::Handle spin = tween::rotate(child, {0, 0, 90}, 1).loops(-1).onComplete([&] { ++callbacks; });
  frames(30);
  // parent, child and sprite must not be used once the objects are freed, so the checks below go
  // through the handles, which can still be asked after their target is gone.
  world.destroy(parent);  // the child and its sprite go with it
  frames(60);
  EXPECT_EQ(callbacks, 0);
  EXPECT_FALSE(move.isActive());
  EXPECT_FALSE(fade.isActive());
  EXPECT_FALSE(spin.isActive());
  EXPECT_EQ(tween::Tweens::in(world).liveCount(), 0);
}

TEST_F(TweenTest, DestructionAskedForInTheFrameItWouldCompleteWins) {
  SceneObject& o = object();
  bool done = false;
  tween::moveX(o, 1, 0.5f).onComplete([&] { done = true; });
  auto& hook = object().addComponent<OnFrame>();
  frames(29);
  hook.run = [&] { world.destroy(o); };  // in frame 30, before the tween stage
  // The full 0.5 s are up in this frame, but the hook asks for the destruction first, so the tween
  // stage has to look at its target before it calls back.
  frames(1);
  EXPECT_FALSE(done);
}

TEST_F(TweenTest, RemovedComponentEndsItsTweensOnly) {
  SceneObject& o = object();
  auto& camera = o.addComponent<FakeCamera>();
  bool done = false;
  tween::Handle zoom = tween::orthoSize(camera, 1, 1).onComplete([&] { done = true; });
  tween::Handle move = tween::moveX(o, 1, 1);
  frames(10);
  // The zoom ends because its target is the component. The move targets the object, so it plays on
  // to its end: after 70 frames in all, x is 1.
  o.removeComponent(camera);  // freed at the end of this frame
  frames(60);
  EXPECT_FALSE(done);
  EXPECT_FALSE(zoom.isActive());
  EXPECT_EQ(o.position().x, 1.0f);
  EXPECT_FALSE(move.isActive());
}

TEST(TweenHandle, OutlivesItsWorld) {
  // Declared outside the block so that it lives on after the world. The tween is endless, so its
  // own time running out cannot be what makes the handle inactive.
  tween::Handle h;
  {
    engine::World world;
    world.log().setQuiet(true);
    SceneObject& o = world.createObject("Target");
    h = tween::moveX(o, 1, 1).loops(-1);
    world.frame(kFrame);
    EXPECT_TRUE(h.isActive());
  }
  EXPECT_FALSE(h.isActive());
  // Both calls must do nothing rather than reach into the world that is gone.
  h.kill();
  h.ease(Ease::Linear);
}
