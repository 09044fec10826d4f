// The animator: triggers, curves per part, blending, the enabled flag.
#include "engine/render/animator.h"

#include "engine/render/render.h"
#include "support.h"

using namespace engine;
using namespace render_test;

namespace {

constexpr float kStep = 0.05f;

// A pet with one animated child, set up anew for each test. The pointers refer to objects the
// world owns and are valid only while it keeps them.
struct RenderAnimator : testing::Test {
  World world;
  SceneObject* pet = nullptr;
  SceneObject* body = nullptr;
  Animator* animator = nullptr;

  void SetUp() override {
    world.log().setQuiet(true);
    // animLines() searches the kept lines, so this has to be on before a test sets triggers.
    world.trace().keepLines();
    pet = &world.createObject("Pet");
    body = &pet->createChild("Body");
    body->addComponent<MeshRenderer>(Shape::capsule());
    animator = &pet->addComponent<Animator>();
    // Without blending a new state's pose applies in full at once, which lets tests compare exact
    // heights.
    animator->setBlendDuration(0);
  }
  void run(float seconds) {
    // Rounds rather than cuts, since a quotient such as 0.55 / 0.05 may come out just below 11 in
    // floating point and would lose a frame.
    for (int i = 0, n = static_cast<int>(std::lround(seconds / kStep)); i < n; ++i) world.frame(kStep);
  }
  // A state that holds the body at one height.
  static AnimationState hold(std::string name, float y) {
    AnimationState s;
    s.name = std::move(name);
    s.part("Body").position.key(0, {0, y, 0});
    return s;
  }
  std::vector<std::string> animLines() {
    std::vector<std::string> out;
    for (const auto& l : world.trace().lines())
      if (l.find("\"ev\":\"anim\"") != std::string::npos) out.push_back(l);
    return out;
  }
};

TEST_F(RenderAnimator, TriggersEnterTheirStatesAndMissingOnesDoNothing) {
  // The first state added is the one the animator starts in, with no trigger set.
  animator->addStateWithTrigger(hold("Idle", 0));
  animator->addStateWithTrigger(hold("Jump", 3));
  animator->addTrigger("Hop", "Jump");
  run(0.1f);
  EXPECT_EQ(animator->currentState(), "Idle");

  animator->setTrigger("Hop");
  run(0.2f);
  EXPECT_EQ(animator->currentState(), "Jump");
  EXPECT_FLOAT_EQ(body->localPosition().y, 3);
  const float before = animator->stateTime();

  animator->setTrigger("Dance");  // no such trigger
  run(0.1f);
  EXPECT_EQ(animator->currentState(), "Jump");
  EXPECT_NEAR(animator->stateTime(), before + 0.1f, 1e-4f);  // not restarted
  EXPECT_FLOAT_EQ(body->localPosition().y, 3);

  auto lines = animLines();
  // Both triggers are traced, also the one that matches nothing.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("\"object\":\"Pet\""), std::string::npos);
  EXPECT_NE(lines[0].find("\"trigger\":\"Hop\""), std::string::npos);
  EXPECT_NE(lines[1].find("\"trigger\":\"Dance\""), std::string::npos);
}

TEST_F(RenderAnimator, CurvesPoseEveryChannelOfAPart) {
  SceneObject& leaf = body->createChild("Leaf");
  leaf.addComponent<SpriteRenderer>();
  AnimationState s;
  s.name = "Wave";
  s.loop = false;
  auto& b = s.part("Body");
  // Without smoothing the curves are straight lines, so half way through each value is the mean of
  // its two keys: height 1, angle 45, scale 2.
  b.position.smooth = b.rotation.smooth = b.scale.smooth = b.color.smooth = false;
  b.position.key(0, {0, 0, 0}).key(1, {0, 2, 0});
  b.rotation.key(0, {0, 0, 0}).key(1, {0, 90, 0});
  b.scale.key(0, {1, 1, 1}).key(1, {3, 3, 3});
  b.color.key(0, {1, 0, 0, 1}).key(1, {0, 0, 1, 0});
  s.part("Leaf").color.key(0, {0, 1, 0, 1});
  animator->addState(s);

  // Eleven frames: the first enters the state, the other ten advance it by 0.5 s.
  run(0.55f);  // the first frame enters the state at time 0
  EXPECT_NEAR(body->localPosition().y, 1, 1e-3f);
  EXPECT_NEAR(body->localEulerAngles().y, 45, 0.1f);
  EXPECT_NEAR(body->localScale().x, 2, 1e-3f);
  Color c = body->getComponent<MeshRenderer>()->materialColor();
  EXPECT_NEAR(c.r, 0.5f, 1e-3f);
  EXPECT_NEAR(c.a, 0.5f, 1e-3f);
  EXPECT_EQ(leaf.getComponent<SpriteRenderer>()->color(), (Color{0, 1, 0, 1}));

  run(2);  // a state that does not loop holds its last pose
  EXPECT_NEAR(body->localPosition().y, 2, 1e-4f);
  EXPECT_NEAR(body->localEulerAngles().y, 90, 0.05f);
}

// States are built a part at a time: what part() handed out earlier must still
// be the part after others were added.
TEST_F(RenderAnimator, PartStaysValidWhileMorePartsAreAdded) {
  AnimationState s;
  s.name = "Wave";
  // This reference is held while 40 more parts are added. Storage that moves its elements as it
  // grows would leave it dangling, and the key written through it below would be lost.
  Curve<Vec3>& rise = s.part("Body").position;
  for (int i = 0; i < 40; ++i) s.part("Leaf" + std::to_string(i)).scale.key(0, {1, 1, 1});
  rise.key(0, {0, 2, 0});
  EXPECT_EQ(s.part("Body").position.keys.size(), 1u);
  animator->addState(s);
  run(0.1f);
  EXPECT_FLOAT_EQ(body->localPosition().y, 2);
}

TEST_F(RenderAnimator, LoopsWrapAndOnceStatesGoOn) {
  AnimationState bob;
  bob.name = "Bob";
  bob.part("Body").position.smooth = false;
  bob.part("Body").position.key(0, {0, 0, 0}).key(1, {0, 1, 0});
  animator->addStateWithTrigger(bob);
  AnimationState land;
  land.name = "Land";
  land.loop = false;
  land.next = "Bob";
  // Two equal keys keep the height still; the later one gives the state its length of 0.5 s, after
  // which next takes over.
  land.part("Body").position.key(0, {0, 5, 0}).key(0.5f, {0, 5, 0});
  animator->addStateWithTrigger(land);

  run(1.3f);  // 1.25 s into a loop of 1 s
  EXPECT_NEAR(body->localPosition().y, 0.25f, 1e-3f);
  animator->setTrigger("Land");
  // Six frames bring Land to about 0.25 s, short of its end; the next 0.5 s carry it past 0.5 s
  // and on to Bob.
  run(0.3f);
  EXPECT_EQ(animator->currentState(), "Land");
  run(0.5f);
  EXPECT_EQ(animator->currentState(), "Bob");
}

TEST_F(RenderAnimator, NewStateBlendsFromWherePartsStand) {
  animator->addStateWithTrigger(hold("Low", 0));
  animator->addStateWithTrigger(hold("High", 4));
  animator->setBlendDuration(0.2f);
  run(0.1f);
  animator->setTrigger("High");
  run(0.1f);  // the switch, then 0.05 s of blending
  float y = body->localPosition().y;
  // Wide bounds: they prove only that the part is on its way, without fixing the shape of the
  // blend.
  EXPECT_GT(y, 0.1f);
  EXPECT_LT(y, 3.9f);
  // Now about 0.25 s after the switch, past the blend of 0.2 s, so the height is exact.
  run(0.2f);
  EXPECT_FLOAT_EQ(body->localPosition().y, 4);
}

TEST_F(RenderAnimator, DisabledAnimatorLeavesPartsAndIgnoresTriggers) {
  animator->addStateWithTrigger(hold("Idle", 1));
  animator->addStateWithTrigger(hold("Dead", 7));
  run(0.1f);
  animator->setEnabled(false);
  body->setLocalPosition({0, -2, 0});
  animator->setTrigger("Dead");
  run(0.2f);
  EXPECT_FLOAT_EQ(body->localPosition().y, -2);
  EXPECT_EQ(animLines().size(), 1u);  // traced all the same

  animator->setEnabled(true);
  run(0.1f);
  // The trigger set while disabled was dropped, not stored: otherwise Dead would start here.
  EXPECT_EQ(animator->currentState(), "Idle");
  EXPECT_FLOAT_EQ(body->localPosition().y, 1);
}

TEST_F(RenderAnimator, PartsOutsideAStateReturnToRest) {
  // Moved after the animator was added but before its first frame, and this is still the rest
  // position it returns to. Up sets the whole vector, so x goes to 0 until Still gives 0.5 back.
  body->setLocalPosition({0.5f, 0, 0});
  animator->addStateWithTrigger(hold("Up", 2));
  AnimationState still;
  still.name = "Still";  // says nothing about the body
  animator->addStateWithTrigger(still);
  run(0.1f);
  EXPECT_EQ(body->localPosition(), (Vec3{0, 2, 0}));
  animator->setTrigger("Still");
  run(0.1f);
  EXPECT_EQ(body->localPosition(), (Vec3{0.5f, 0, 0}));
}

}  // namespace
