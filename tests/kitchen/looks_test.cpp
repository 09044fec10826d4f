// What the kitchen's things cover, seen straight on as the player sees them:
// the carton and the box pour beside the pet's face into the bowl, the spoon
// and its highlight leave the eyes and cheeks clear while it feeds, a fruit
// is taken wherever its picture shows, and the fruit's hint shows the whole
// way up to the mouth.
#include <cmath>
#include <string>
#include <vector>

#include "kitchen_fixture.h"

using namespace kitchen_test;

namespace {

// A part of the pet's face as an ellipse on the screen's plane (world x and
// y): its place and its half width and height.
struct Disc {
  std::string name;
  Vec3 centre;
  Vec2 half;
  // Whether a point (its world x and y) lies on it, or within `margin` of it.
  bool holds(Vec3 p, float margin = 0) const {
    const float x = (p.x - centre.x) / (half.x + margin), y = (p.y - centre.y) / (half.y + margin);
    return x * x + y * y <= 1;
  }
};

std::vector<Disc> face(const KitchenWorld& k, const std::vector<std::string>& parts) {
  std::vector<Disc> out;
  for (const std::string& name : parts) {
    const engine::SceneObject& o = k.object(name);
    const Vec3 s = o.lossyScale();
    out.push_back({name, o.position(), {0.5f * std::fabs(s.x), 0.5f * std::fabs(s.y)}});
  }
  return out;
}

// The drawn parts (meshes) under an object, itself included, that show.
void drawnParts(const engine::SceneObject& o, std::vector<const engine::SceneObject*>& out) {
  if (!o.activeInHierarchy()) return;
  if (o.getComponent<engine::MeshRenderer>()) out.push_back(&o);
  for (const engine::SceneObject* c : o.children()) drawnParts(*c, out);
}

// The first drawn part under `item` that covers some of the ellipse (its
// centre or a point of its rim), seen along z; empty when none does. A part
// is its unit shape's square, turned and scaled as it is.
std::string covering(const engine::SceneObject& item, const Disc& d) {
  std::vector<const engine::SceneObject*> parts;
  drawnParts(item, parts);
  for (const engine::SceneObject* p : parts)
    for (int i = 0; i <= 8; ++i) {
      const float a = static_cast<float>(i) * 0.785398f;
      const float r = i == 8 ? 0 : 1;
      const Vec3 at{d.centre.x + r * d.half.x * std::cos(a), d.centre.y + r * d.half.y * std::sin(a), p->position().z};
      const Vec3 local = p->inverseTransformPoint(at);
      if (std::fabs(local.x) <= 0.5f && std::fabs(local.y) <= 0.5f) return p->name();
    }
  return {};
}

const std::vector<std::string> kWholeFace{"Eye_L", "Eye_R", "Cheek_L", "Cheek_R", "Mouth"};

}  // namespace

// Held over the bowl, the carton and the box turn to their pouring pose: all
// through the pour nothing of them covers the pet's eyes, cheeks or mouth,
// and every bit they pour falls over the bowl's opening, below the face, and
// is gone before it reaches the bowl's bottom; below the rim the bowl's
// front wall, drawn after the bits, hides them.
TEST(KitchenLooks, PouringStaysOffThePetsFaceAndItsBitsFallIntoTheBowl) {
  KitchenWorld k(2);
  for (const std::string item : {"Milk", "Oatmeal"}) {
    k.press(item + "_Screen");
    k.moveTo(k.at("Bowl"));
    k.finger.up(k.world->input().pointerPosition());
    const std::string effect = item + "_Effect";
    ASSERT_TRUE(k.until([&] { return k.active(effect); }, 120)) << item;
    const engine::SceneObject& bowl = k.object("Bowl");
    // The opening: 1.75 x 0.33 of the bowl's picture, round local y 0.2.
    const float scale = bowl.lossyScale().x;
    const float bottom = bowl.position().y - 0.45f * scale, openingHalf = 0.875f * scale;
    const auto* front = k.object("Bowl_Front").getComponent<engine::SpriteRenderer>();
    ASSERT_NE(front, nullptr);
    EXPECT_GT(front->sortingOrder(), 0) << "the bits, at order 0, would show over the bowl's front";
    int bits = 0;
    for (int f = 0; f < 90; ++f) {
      k.frames(1);
      const std::vector<Disc> parts = face(k, kWholeFace);
      for (const Disc& d : parts)
        EXPECT_EQ(covering(k.object(item), d), "") << item << " over " << d.name << " at frame " << f;
      const auto* fx = k.object(effect).getComponent<engine::ParticleEffect>();
      for (const auto& p : fx->particles()) {
        ++bits;
        EXPECT_LT(std::fabs(p.position.x - bowl.position().x), openingHalf) << item << " frame " << f;
        EXPECT_GT(p.position.y, bottom) << item << " frame " << f;
        for (const Disc& d : parts) EXPECT_FALSE(d.holds(p.position, p.size / 2)) << item << " on " << d.name;
      }
    }
    EXPECT_GT(bits, 100) << item;
    ASSERT_TRUE(k.until([&] { return !k.active(item); })) << item;
  }
}

// Held to the pet's mouth (and a little above it, as the scenario's finger
// does), the spoon and its highlight cover the mouth and nothing else of
// the face.
TEST(KitchenLooks, TheSpoonAndItsHighlightLeaveTheEyesAndCheeksClearAtTheMouth) {
  KitchenWorld k(2);
  k.kitchen().ManageStep();
  k.kitchen().ManageStep();  // the spoon's icon
  k.press("Spoon_Screen");
  ASSERT_TRUE(k.item("Spoon").Outline->activeInHierarchy());
  for (const float above : {0.0f, 10.0f}) {
    const Vec2 mouth = k.at("MouthKitchen");
    k.moveTo({mouth.x, mouth.y + above}, 3);
    k.frames(2);
    for (const Disc& d : face(k, {"Eye_L", "Eye_R", "Cheek_L", "Cheek_R"}))
      EXPECT_EQ(covering(k.object("Spoon"), d), "") << d.name << ", " << above << " px above the mouth";
  }
}

// A press anywhere well inside a fruit's picture takes it up; one beside the
// picture does not. (Its collider once kept the size of a far smaller fruit.)
TEST(KitchenLooks, AFruitIsTakenWhereverItsPictureShowsIt) {
  struct Case {
    Vec2 offset;  // from the fruit's middle, screen pixels of 1080 x 1920
    bool taken;
  };
  for (const Case c : {Case{{0, 0}, true}, Case{{70, 0}, true}, Case{{-70, 0}, true}, Case{{0, 70}, true},
                       Case{{0, -70}, true}, Case{{50, 50}, true}, Case{{130, 0}, false}, Case{{0, -130}, false}}) {
    KitchenWorld k(0);
    const std::string fruit = "Fruit_Pack01[0]";
    ASSERT_TRUE(k.until([&] { return k.active(fruit) && k.object(fruit).position().x == 0; }));
    const Vec2 at = k.at(fruit);
    // The apple's picture: 217 of its 256 pixels across, 1.1 units at scale 1.25.
    const float pixels = (k.at("MouthKitchen").y - at.y) /
                         (k.object("MouthKitchen").position().y - k.object(fruit).position().y);  // a unit's
    ASSERT_GT(217.0f / 256 * 1.1f * 1.25f * pixels / 2, 75) << "a press would be outside the picture";
    ASSERT_LT(pixels * 0.22f * 1.25f, 50) << "a press would be inside the old collider";
    k.finger.down({at.x + c.offset.x, at.y + c.offset.y});
    k.frames(1);
    EXPECT_EQ(k.item(fruit).isDrag(), c.taken) << c.offset.x << "," << c.offset.y;
    k.finger.up(k.world->input().pointerPosition());
  }
}

// The first fruit's hint: the hand starts on the fruit and goes all the way
// up to the mouth, more than a tenth of the screen's height, while a trail
// stands from the fruit up to just short of the mouth; both go after 2 s.
TEST(KitchenLooks, TheFruitHintGoesAllTheWayUpItsTrailToTheMouth) {
  KitchenWorld k(0);
  const std::string fruit = "Fruit_Pack01[0]";
  ASSERT_TRUE(k.until([&] { return k.active("Hand_Kitchen"); }));
  ASSERT_TRUE(k.active("Fruit_Trail"));
  const auto* hand = k.object("Hand_Kitchen").getComponent<engine::UIElement>();
  const Vec2 start = hand->screenPosition(), fruitAt = k.at(fruit), mouth = k.at("MouthKitchen");
  EXPECT_NEAR(start.x, fruitAt.x, 2);
  EXPECT_NEAR(start.y, fruitAt.y, 2);
  EXPECT_GT(mouth.y - start.y, static_cast<float>(k.world->screen().height) / 10);
  const engine::Rect trail = k.object("Fruit_Trail").getComponent<engine::UIElement>()->screenRect();
  EXPECT_NEAR(trail.y, start.y, 2);
  EXPECT_GT(trail.y + trail.height, mouth.y - 40);
  EXPECT_LT(trail.y + trail.height, mouth.y);
  EXPECT_NEAR(trail.x + trail.width / 2, (start.x + mouth.x) / 2, 2);
  // Half way through a loop the hand is half way up.
  k.seconds(0.5f);
  EXPECT_NEAR(hand->screenPosition().y, (start.y + mouth.y) / 2, 10);
  ASSERT_TRUE(k.until([&] { return !k.active("Hand_Kitchen"); }, 120));
  EXPECT_FALSE(k.active("Fruit_Trail"));
}
