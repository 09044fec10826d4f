// The kitchen: which pack a visit and a cycle play, the fruits and their
// hint, the bowl with the milk, the oatmeal and the spoon, the tissue, and the
// end of a cycle with and without its ad.
#include <climits>
#include <cmath>

#include "kitchen_fixture.h"
#include "scenes/ui_kit.h"

using namespace kitchen_test;

namespace {

constexpr float kFirstStep = 0.5f;

int eats(const KitchenWorld& k) {
  int n = 0;
  for (const auto& [frame, trigger] : k.triggers())
    if (trigger == "Eat") ++n;
  return n;
}

// Runs the current cycle's remaining steps by hand (as the items would when
// done) up to and including its end.
void endCycle(KitchenWorld& k) {
  const int last = k.kitchen().kitchenPack() == 2 ? 4 : 5;
  while (k.kitchen().indexItem() < last) k.kitchen().ManageStep();
  k.kitchen().ManageStep();
}

}  // namespace

TEST(KitchenPack, AVisitPlaysTheStoredPackAndStoresTheNext) {
  struct Case {
    std::optional<int> stored;
    int played;
    int storedAfter;
  };
  const Case cases[] = {
      {std::nullopt, 0, 1},
      {0, 0, 1},
      {1, 1, 2},
      {2, 2, 0},
      // Never written by the game: folded into a pack; the write goes on from
      // the stored value, and the next visit folds that again.
      {5, 2, 0},
      {-1, 2, 0},
      {-2, 1, -1},
      {INT_MAX, 1, 1},
  };
  for (const Case& c : cases) {
    KitchenWorld k(c.stored);
    k.frames(1);
    const std::string what = c.stored ? std::to_string(*c.stored) : "absent";
    EXPECT_EQ(k.kitchen().kitchenPack(), c.played) << what;
    EXPECT_EQ(k.storedPack(), c.storedAfter) << what;
    // The first step comes 0.5 s after the scene starts, and shows something.
    EXPECT_EQ(k.kitchen().indexItem(), 0) << what;
    k.seconds(kFirstStep);
    EXPECT_EQ(k.kitchen().indexItem(), 1) << what;
  }
  // The next visit goes on from what the last one stored.
  KitchenWorld next(-1);
  next.frames(1);
  EXPECT_EQ(next.kitchen().kitchenPack(), 2);
}

// What the scene starts with: the icons wait off the screen and take no
// press before their first slide-in; the pet's kitchen mouth is hidden, its
// look in its texture and its tint white at alpha 0, the value the tissue
// puts back.
TEST(KitchenScene, TheIconsWaitOffTheScreenAndTheMouthIsClean) {
  KitchenWorld k;
  for (const char* icon : {"Milk_Screen", "Oatmeal_Screen", "Spoon_Screen", "Kleenex_Screen"}) {
    EXPECT_FALSE(k.active(icon)) << icon;
    EXPECT_EQ(k.anchoredX(icon), KitchenWorld::waitX(icon)) << icon;
    EXPECT_FALSE(k.object(icon).getComponent<engine::Image>()->raycastTarget()) << icon;
  }
  EXPECT_EQ(KitchenWorld::waitX("Milk_Screen"), 150);
  EXPECT_EQ(KitchenWorld::waitX("Oatmeal_Screen"), 150);
  EXPECT_EQ(KitchenWorld::waitX("Spoon_Screen"), 200);
  EXPECT_EQ(KitchenWorld::waitX("Kleenex_Screen"), 175);
  auto* mouth = k.pet().MouthKitchen->getComponent<engine::SpriteRenderer>();
  EXPECT_FALSE(k.active("MouthKitchen"));
  EXPECT_EQ(mouth->color(), engine::Color(1, 1, 1, 0));
  EXPECT_NE(engine::Textures::in(*k.world).find(mouth->texture()), nullptr);
  EXPECT_EQ(k.object("MouthKitchen").tag(), "Mouth");
  EXPECT_EQ(k.object("Bowl_Oatmeal").tag(), "Oatmeal");
}

TEST(KitchenPack, CyclesInOneVisitGoRoundThePacks) {
  KitchenWorld k(1, noAds());
  k.seconds(kFirstStep + 0.1f);
  std::vector<int> packs{k.kitchen().kitchenPack()};
  for (int i = 0; i < 3; ++i) {
    endCycle(k);
    packs.push_back(k.kitchen().kitchenPack());
  }
  EXPECT_EQ(packs, (std::vector<int>{1, 2, 0, 1}));
  EXPECT_EQ(k.storedPack(), 2);  // the pack after the one being played
}

// With no ad to show the ad manager runs the next cycle's first step inside
// the end of the cycle, and so does the kitchen when there is no ad manager at
// all: the step it started stays as it is.
TEST(KitchenCycle, WithoutAnAdTheNextCycleStartsAtOnce) {
  for (const bool withManager : {true, false}) {
    KitchenWorld k(0, noAds());
    if (!withManager) k.world->destroy(k.object("AdManager"));
    k.seconds(kFirstStep + 0.1f);
    ASSERT_EQ(k.world->findBehaviour<core::InterstitialShower>() != nullptr, withManager);
    endCycle(k);
    EXPECT_EQ(k.kitchen().kitchenPack(), 1) << withManager;
    EXPECT_EQ(k.kitchen().indexItem(), 1) << withManager;  // step 0 ran, and nothing added after it
    EXPECT_TRUE(k.active("Fruit_Pack02[0]")) << withManager;
    EXPECT_EQ(k.storedPack(), 2) << withManager;
  }
}

TEST(KitchenCycle, AfterItsAdTheNextCycleStartsOnceWhenTheAdCloses) {
  KitchenWorld k(0);
  k.seconds(kFirstStep + 0.1f);
  endCycle(k);
  ASSERT_NE(k.world->find("AdOverlay"), nullptr);
  EXPECT_EQ(k.kitchen().kitchenPack(), 1);
  EXPECT_EQ(k.kitchen().indexItem(), 0);
  EXPECT_FALSE(k.active("Fruit_Pack02[0]"));
  // Under the ad the game stands still: the tissue's icon, sliding in since
  // the cycle's fourth step, stops where it is.
  k.frames(2);
  ASSERT_TRUE(k.world->held());
  const double time = k.world->time().time;
  const float icon = k.anchoredX("Kleenex_Screen");
  k.seconds(0.5f);
  EXPECT_EQ(k.world->time().time, time);
  EXPECT_EQ(k.anchoredX("Kleenex_Screen"), icon);
  EXPECT_EQ(k.kitchen().indexItem(), 0);
  ASSERT_TRUE(k.until([&] { return k.world->find("AdOverlay") == nullptr; }, 300));
  k.seconds(1);
  EXPECT_EQ(k.kitchen().indexItem(), 1);
  EXPECT_EQ(k.events("active", {{"object", "Fruit_Pack02[0]"}, {"on", true}}).size(), 1u);
}

// The fruit packs, played by finger: four fruits one at a time, each from its
// side, only the first of pack 0 hinted; then the tissue wipes the mouth.
TEST(KitchenFruit, FourFruitsThenTheTissue) {
  struct Case {
    int pack;
    float side;  // the sign of the x a fruit comes in from
    bool hint;
  };
  for (const Case c : {Case{0, 1, true}, Case{1, -1, false}}) {
    KitchenWorld k(c.pack);
    const char* list = c.pack == 0 ? "Fruit_Pack01" : "Fruit_Pack02";
    auto fruit = [&](int i) { return scenes::indexed(list, i); };

    ASSERT_TRUE(k.until([&] { return k.active(fruit(0)); }));
    EXPECT_TRUE(k.active("MouthKitchen"));
    EXPECT_EQ(k.mouthAlpha(), 0);
    // Just off the screen on its side, then in to x 0 in 0.75 s.
    EXPECT_GT(k.object(fruit(0)).position().x * c.side, 3.4f) << c.pack;
    k.seconds(0.75f);
    EXPECT_EQ(k.object(fruit(0)).position().x, 0) << c.pack;
    k.frames(1);
    EXPECT_EQ(k.active("Hand_Kitchen"), c.hint) << c.pack;
    if (c.hint) {
      // The hint hides itself after 2 s, untouched.
      const int shown = k.frame();
      ASSERT_TRUE(k.until([&] { return !k.active("Hand_Kitchen"); }));
      EXPECT_NEAR(k.frame() - shown, 120, 1);
    }

    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 4; ++j) EXPECT_EQ(k.active(fruit(j)), j == i) << c.pack << " fruit " << i;
      k.feedFruit(fruit(i));
      EXPECT_FALSE(k.active("Hand_Kitchen")) << c.pack;
      EXPECT_NEAR(k.mouthAlpha(), 0.25f * static_cast<float>(i + 1), 1e-5f) << c.pack;
      EXPECT_EQ(k.object(fruit(i)).localScale().x, 1.25f);
    }
    EXPECT_EQ(eats(k), 4);

    // The tissue's icon and its hint; a press hides the hint at once.
    ASSERT_TRUE(k.until([&] { return k.slidIn("Kleenex_Screen"); }));
    k.frames(1);
    EXPECT_TRUE(k.active("Hand_Kitchen"));
    k.wipe();
    EXPECT_FALSE(k.active("MouthKitchen"));
    EXPECT_EQ(k.mouthAlpha(), 0);
    EXPECT_EQ(k.anchoredX("Kleenex_Screen"), kitchen::kKleenexIconX);
    EXPECT_TRUE(k.active("Kleenex_Closed") || !k.active("Kleenex"));
    // The end of the cycle: the next pack.
    k.frames(2);
    EXPECT_EQ(k.kitchen().kitchenPack(), c.pack + 1);
  }
}

TEST(KitchenFruit, AFruitLetGoShortOfTheMouthGoesHome) {
  KitchenWorld k(1);
  ASSERT_TRUE(k.until([&] { return k.active("Fruit_Pack02[0]") && k.object("Fruit_Pack02[0]").position().x == 0; }));
  const Vec3 home = k.object("Fruit_Pack02[0]").position();
  const Vec2 from = k.at("Fruit_Pack02[0]");
  k.drag(from, {from.x + 250, from.y + 60});
  EXPECT_NE(k.object("Fruit_Pack02[0]").position().x, home.x);
  k.finger.up({from.x + 250, from.y + 60});
  EXPECT_EQ(k.object("Fruit_Pack02[0]").position(), home);
  EXPECT_FALSE(k.item("Fruit_Pack02[0]").isDrag());
}

// An icon pressed while it still slides (its press detection is on from the
// second cycle) has its item in hand: the milk's hint would loop over the
// working carton, so none starts; the spoon's mixing hint does.
TEST(KitchenHand, AnIconPressedDuringItsSlideGetsNoHintButTheSpoonDoes) {
  struct Case {
    const char* type;
    bool pressed;
    bool hint;
  };
  for (const Case c : {Case{"Milk", false, true}, Case{"Milk", true, false}, Case{"Spoon", true, true}}) {
    KitchenWorld k(2);
    k.seconds(kFirstStep + 0.05f);
    const std::string type = c.type;
    if (type == "Spoon") {
      k.kitchen().ManageStep();  // the oatmeal
      k.kitchen().ManageStep();  // the spoon
    }
    k.seconds(0.2f);
    if (c.pressed) k.kitchen().PointerDown(type);
    k.seconds(0.4f);
    const std::string icon = type + "_Screen";
    EXPECT_EQ(k.active("Hand_Kitchen"), c.hint) << c.type << " " << c.pressed;
    EXPECT_TRUE(k.object(icon).getComponent<engine::Image>()->raycastTarget()) << c.type;
  }
}

// Pack 2 played by finger: the bowl and the milk, the oatmeal, twenty
// strokes of the spoon, five spoonfuls, the bowl going out and the tissue.
TEST(KitchenBowl, MilkOatmealMixingFeedingAndTheTissue) {
  KitchenWorld k(2);
  ASSERT_TRUE(k.until([&] { return k.active("Bowl"); }));
  EXPECT_LT(k.object("Bowl").position().x, -3.4f);
  // The milk's icon is in, with its hint, while the bowl still moves.
  ASSERT_TRUE(k.until([&] { return k.slidIn("Milk_Screen"); }));
  k.frames(1);
  EXPECT_TRUE(k.active("Hand_Kitchen"));
  EXPECT_NE(k.object("Bowl").position().x, 0);
  k.seconds(0.3f);
  EXPECT_EQ(k.object("Bowl").position().x, 0);

  // Pressed: the hint goes at once. Let go over nothing: back to the icon,
  // which stays slid in.
  k.press("Milk_Screen");
  EXPECT_FALSE(k.active("Hand_Kitchen"));
  EXPECT_TRUE(k.active("Milk"));
  k.moveTo({k.at("Milk_Screen").x, k.at("Milk_Screen").y + 300});
  k.finger.up(k.world->input().pointerPosition());
  EXPECT_FALSE(k.active("Milk"));
  EXPECT_TRUE(k.active("Milk_Screen"));
  EXPECT_EQ(k.anchoredX("Milk_Screen"), -kitchen::kMilkIconX);
  // Again, over the bowl: let go once the pour has begun, and it goes on.
  k.press("Milk_Screen");
  k.moveTo(k.at("Bowl"));
  k.frames(2);
  EXPECT_FALSE(k.item("Milk").isDrag());
  k.finger.up(k.world->input().pointerPosition());
  ASSERT_TRUE(k.until([&] { return !k.active("Milk"); }));
  EXPECT_EQ(k.object("Milk_InBowl").localScale(), Vec3(1, 1, 1));
  EXPECT_EQ(k.object("Milk_InBowl").localPosition().y, 0.45f);
  EXPECT_EQ(k.anchoredX("Milk_Screen"), kitchen::kMilkIconX);

  k.press("Oatmeal_Screen");
  k.moveTo(k.at("Bowl"));
  k.finger.up(k.world->input().pointerPosition());
  ASSERT_TRUE(k.until([&] { return !k.active("Oatmeal"); }));
  EXPECT_EQ(k.object("Oatmeal_InBowl01").localScale(), Vec3(1, 1, 1));
  EXPECT_EQ(k.object("Oatmeal_InBowl01").localPosition().y, 0);
  EXPECT_EQ(k.anchoredX("Oatmeal_Screen"), kitchen::kOatmealIconX);

  // Mixing: the hint stays when the spoon is taken, and goes after the
  // fifth stroke; the milk tilts -2, +2, -2...
  ASSERT_TRUE(k.until([&] { return k.slidIn("Spoon_Screen"); }));
  k.frames(1);
  EXPECT_TRUE(k.active("Hand_Kitchen"));
  k.press("Spoon_Screen");
  EXPECT_TRUE(k.active("Hand_Kitchen"));
  auto& spoon = k.item("Spoon");
  const Vec2 oat = k.at("Bowl_Oatmeal");
  k.moveTo(oat);
  std::vector<int> tilts;
  int seen = 0;
  for (int f = 0; f < 1200 && spoon.stepSpoon() == 0; ++f) {
    k.finger.move({oat.x + ((f % 2) ? 40.0f : -40.0f), oat.y});
    if (spoon.indexSpoonMix() != seen && spoon.indexSpoonMix() > 0) {
      seen = spoon.indexSpoonMix();
      const long z = std::lround(k.object("Milk_InBowl").localEulerAngles().z);
      tilts.push_back(static_cast<int>(z > 180 ? z - 360 : z));
      if (seen == 4 || seen == 5) {
        EXPECT_EQ(k.active("Hand_Kitchen"), seen == 4);
      }
    }
  }
  ASSERT_EQ(tilts.size(), 20u);
  for (std::size_t i = 0; i < tilts.size(); ++i) EXPECT_EQ(tilts[i], i % 2 ? 2 : -2) << i;
  EXPECT_EQ(spoon.stepSpoon(), 1);
  EXPECT_FALSE(k.active("Spoon"));
  EXPECT_TRUE(k.active("Spoon_Screen"));
  EXPECT_TRUE(k.active("MouthKitchen"));
  EXPECT_TRUE(k.active("Hand_Kitchen"));  // now showing the way to the mouth
  EXPECT_NEAR(k.object("Oatmeal_InBowl02").getComponent<engine::SpriteRenderer>()->color().a, 1, 1e-5f);
  EXPECT_EQ(k.object("Milk_InBowl").localEulerAngles().z, 0);
  k.finger.up(k.world->input().pointerPosition());

  // Feeding: an empty spoon at the mouth does nothing; a full one in the
  // oatmeal neither; five dip-and-feed pairs.
  k.press("Spoon_Screen");
  k.moveTo(k.at("MouthKitchen"));
  k.frames(3);
  EXPECT_EQ(eats(k), 0);
  EXPECT_FALSE(spoon.spoonFull());
  int fifth = 0;
  for (int i = 0; i < 5; ++i) {
    k.moveTo(oat);
    k.frames(20);
    ASSERT_TRUE(spoon.spoonFull()) << i;
    EXPECT_FALSE(k.active("Hand_Kitchen"));
    const Vec3 milk = k.object("Milk_InBowl").localScale();
    k.moveTo({oat.x + 30, oat.y});
    k.frames(20);
    EXPECT_EQ(k.object("Milk_InBowl").localScale(), milk) << i;  // no second dip
    if (i == 2) {
      // A full spoon let go parks at its icon and follows the next touch.
      k.finger.up(k.world->input().pointerPosition());
      k.frames(2);
      EXPECT_TRUE(k.active("Spoon"));
      EXPECT_TRUE(spoon.isDrag());
      const Vec3 parked = k.object("Spoon").position();
      k.frames(10);
      EXPECT_EQ(k.object("Spoon").position(), parked);
      k.finger.down(oat);
      k.frames(1);
      EXPECT_NE(k.object("Spoon").position(), parked);
    }
    k.moveTo(k.at("MouthKitchen"));
    k.frames(3);
    EXPECT_EQ(eats(k), i + 1);
    EXPECT_FALSE(spoon.spoonFull());
    if (i == 4) fifth = k.triggers().back().first;
  }
  // The spoon leaves 0.5 s after the fifth bite.
  const float x = k.object("Spoon").position().x;
  k.until([&] { return k.object("Spoon").position().x != x; }, 120);
  EXPECT_NEAR(k.frame() - fifth, 31, 1);
  EXPECT_NEAR(k.mouthAlpha(), 1, 1e-5f);
  k.finger.up(k.world->input().pointerPosition());
  ASSERT_TRUE(k.until([&] { return !k.active("Spoon"); }));
  EXPECT_EQ(k.anchoredX("Spoon_Screen"), kitchen::kSpoonIconX);
  EXPECT_EQ(spoon.indexSpoonMix(), 0);
  EXPECT_EQ(spoon.indexSpoonMouth(), 0);
  EXPECT_EQ(spoon.stepSpoon(), 0);

  // The bowl slides out to the left and is emptied while hidden.
  ASSERT_TRUE(k.until([&] { return !k.active("Bowl"); }));
  EXPECT_LT(k.object("Bowl").position().x, -3.4f);
  EXPECT_EQ(k.object("Milk_InBowl").localScale(), Vec3(0, 0, 0));
  EXPECT_EQ(k.object("Milk_InBowl").localPosition(), Vec3(0, 0, 0));
  EXPECT_EQ(k.object("Oatmeal_InBowl01").localPosition(), Vec3(0, -0.45f, 0));
  EXPECT_EQ(k.object("Oatmeal_InBowl01").localScale(), Vec3(0.9f, 0.9f, 0.9f));
  EXPECT_EQ(k.object("Oatmeal_InBowl02").getComponent<engine::SpriteRenderer>()->color(), engine::Color(1, 1, 1, 0));

  k.wipe();
  EXPECT_EQ(k.mouthAlpha(), 0);
  k.frames(2);
  EXPECT_EQ(k.kitchen().kitchenPack(), 0);
}

// The mixing hint: from the spoon's icon to the stroke's first point, then
// round the stroke through the other four, starting again at the first.
TEST(KitchenHand, TheMixingHintGoesRoundTheStrokeAgainAndAgain) {
  KitchenWorld k(2);
  k.seconds(kFirstStep + 0.05f);
  k.kitchen().ManageStep();
  k.kitchen().ManageStep();
  // The milk and the oatmeal taken during their slides: theirs show no hint.
  k.kitchen().PointerDown("Milk");
  k.kitchen().PointerDown("Oatmeal");
  ASSERT_TRUE(k.until([&] { return k.active("Hand_Kitchen"); }));
  auto* hand = k.object("Hand_Kitchen").getComponent<engine::UIElement>();
  auto point = [&](int i) { return k.at(scenes::indexed("Point_SpoonMix", i)); };
  auto distance = [&](Vec2 p) { return (hand->screenPosition() - p).length(); };
  EXPECT_LT(distance(k.at("Point_SpoonMix[0]")), 1);
  k.seconds(0.75f);
  EXPECT_LT(distance(point(1)), 0.01f);
  for (int loop = 0; loop < 2; ++loop) {
    std::vector<float> nearest(6, 1e9f);
    for (int f = 0; f < 60; ++f) {
      k.frames(1);
      for (int i = 1; i <= 5; ++i)
        nearest[static_cast<std::size_t>(i)] = std::min(nearest[static_cast<std::size_t>(i)], distance(point(i)));
    }
    for (int i = 2; i <= 5; ++i)
      EXPECT_LT(nearest[static_cast<std::size_t>(i)], 12) << "loop " << loop << " point " << i;
  }
  EXPECT_TRUE(k.active("Hand_Kitchen"));
}

// The oatmeal box switches its pouring effect on and never off: the effect
// ends by itself after the shake, so the box taken up again (in a later
// cycle) does not pour in the hand, and pours again over the bowl.
TEST(KitchenBowl, TheOatmealPoursOnlyOverTheBowlEveryTime) {
  KitchenWorld k(2);
  k.press("Milk_Screen");
  k.moveTo(k.at("Bowl"));
  k.finger.up(k.world->input().pointerPosition());
  for (int time = 0; time < 2; ++time) {
    if (time == 0) {
      k.press("Oatmeal_Screen");
    } else {
      // As a later cycle hands it over, the finger down away from the bowl.
      k.kitchen().PointerDown("Oatmeal");
      k.finger.down({900, 1500});
    }
    k.frames(10);
    EXPECT_FALSE(k.active("Oatmeal_Effect")) << time;
    k.moveTo(k.at("Bowl"));
    ASSERT_TRUE(k.until([&] { return k.active("Oatmeal_Effect"); }, 120)) << time;
    k.frames(10);
    EXPECT_FALSE(k.object("Oatmeal_Effect").getComponent<engine::ParticleEffect>()->particles().empty()) << time;
    k.finger.up(k.world->input().pointerPosition());
    ASSERT_TRUE(k.until([&] { return !k.active("Oatmeal"); })) << time;
    k.seconds(1);
    EXPECT_FALSE(k.active("Oatmeal_Effect")) << time;
  }
}

// A fruit that has reached the mouth slides in for 0.25 s before it is eaten.
// A second press on it then (a child tapping again) must not take it up once
// more: it would be eaten twice, and the kitchen would move on two steps.
TEST(KitchenFruit, APressWhileTheFruitGoesToTheMouthTakesNothing) {
  KitchenWorld k(1);
  const std::string fruit = "Fruit_Pack02[0]";
  ASSERT_TRUE(k.until([&] { return k.active(fruit) && k.object(fruit).position().x == 0; }));
  k.drag(k.at(fruit), k.at("MouthKitchen"));
  // The fruit rests a long way under the mouth and reaches it only with the
  // drag's last move: held there a frame, the physics step finds the mouth.
  k.finger.move(k.at("MouthKitchen"));
  ASSERT_FALSE(k.item(fruit).isDrag());
  k.finger.up(k.world->input().pointerPosition());
  // Still on its way to the mouth: press it again and move it about.
  const Vec2 now = k.at(fruit);
  k.drag(now, {now.x, now.y + 10}, 3);
  EXPECT_FALSE(k.item(fruit).isDrag());
  k.finger.up(k.world->input().pointerPosition());
  k.seconds(2);
  EXPECT_EQ(eats(k), 1);
  EXPECT_EQ(k.kitchen().indexItem(), 2);
  EXPECT_TRUE(k.active("Fruit_Pack02[1]"));
  EXPECT_NEAR(k.mouthAlpha(), 0.25f, 1e-5f);
}

// A fruit taken up while it still comes in from the edge follows the finger
// at once, across too; let go, it goes home.
TEST(KitchenFruit, AFruitTakenWhileItComesInFollowsTheFinger) {
  KitchenWorld k(1);
  const std::string fruit = "Fruit_Pack02[0]";
  ASSERT_TRUE(k.until([&] { return k.active(fruit); }));
  k.seconds(0.4f);
  ASSERT_LT(k.object(fruit).position().x, -0.2f);
  const Vec3 home = k.item(fruit).object().position();
  const Vec2 from = k.at(fruit);
  const Vec2 to{from.x - 60, from.y + 40};
  k.drag(from, to, 4);
  const float held = k.object(fruit).position().x;
  k.seconds(0.5f);  // past the end of its entry
  k.finger.move(to);
  EXPECT_TRUE(k.item(fruit).isDrag());
  EXPECT_EQ(k.object(fruit).position().x, held);
  EXPECT_LT(held, -0.2f);
  k.finger.up(to);
  EXPECT_EQ(k.object(fruit).position().x, 0);
  EXPECT_EQ(k.object(fruit).position().y, home.y);
}
