// "Kitchen": the pet out of its vase behind a counter, seen straight on; the
// bowl with its milk, oatmeal heap and mixed-oatmeal overlay; the milk
// carton, oatmeal box, spoon and tissue with their icons at the right edge;
// the two packs of four fruits; the hand pointer and its points; and the
// kitchen controller.
//
// Depths (the camera looks along +z from z -10; held items are at z 0): the
// fruits rest and are held at z -8.5, their board just behind them; the
// bowl stands at z 0.35 with its oatmeal collider (front at z 0.15) in front
// of its body's (front at z 0.27), its pictures from z 0.14 (the front wall)
// to 0.43 (the empty bowl behind what it holds); the counter hides the pet's
// lowest part from z 0.2; the pet's mouth is at about z 0.66; the window and
// the clock hang on the wall at z 4.85.
#include "rooms/kitchen/kitchen.h"

#include <cstdint>
#include <string>
#include <vector>

#include "engine/interface/ui.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "scenes/drag_cues.h"
#include "scenes/layers.h"
#include "scenes/room.h"
#include "scenes/ui_kit.h"

namespace scenes {

namespace {

using kitchen::KitchenItem;

constexpr float kCounterTop = -1.9f;
// Where the fruits rest and the bowl stands: the end of the edge entry, x 0.
// A fruit rests in front of the counter, its top just below the counter's
// edge, so that the pet's mouth shows above it and taking it there is a
// drag of more than a unit up. It rests on a board pulled out under the
// counter, and rests and is held near the camera, in front of everything
// else in the room, so nothing cuts into it on its way to the mouth.
constexpr Vec3 kFruitHome{0, -2.45f, -8.5f};
constexpr Vec3 kBowlAt{0, kCounterTop + 0.36f, 0.35f};
// The bowl is made in units of its contents' travel (the milk rises to local
// y 0.45, the heap from -0.45) and scaled down to keep its rim clear of the
// pet's mouth, so that the spoon finds the mouth and not the bowl.
constexpr float kBowlScale = 0.8f;
// The icons wait beyond the right edge at this height, and slide in to the
// mirrored anchored x.
constexpr float kIconY = -150;
constexpr float kIconSize = 190;

// A soft bright plate just behind a held item: the highlight of what is in
// hand. It lies in front of the pet, so it keeps close to the item and light
// enough for what it crosses to show through.
SceneObject& outline(SceneObject& item, Vec3 size) {
  SceneObject& o = shape(item, "Outline", Shape::roundedBox(0.1f), {1.0f, 0.92f, 0.35f, 0.35f}, {0, 0, 0.12f},
                         {size.x + 0.08f, size.y + 0.08f, 0.02f});
  o.setActive(false);
  return o;
}

// An effect of falling bits from an item's spout: they leave it down and a
// little to the left whatever the item's tilt.
SceneObject& pourEffect(SceneObject& item, const std::string& name, Vec3 at, float tilt, const Spray& look) {
  SceneObject& o = item.createChild(name);
  o.setLocalPosition(at);
  o.setLocalEulerAngles({0, 0, 160 - tilt});
  spray(o, look);
  o.setActive(false);
  return o;
}

// Where an icon waits beyond the right edge.
float iconWaitX(const std::string& type) {
  if (type == "Milk") return kitchen::kMilkIconX;
  if (type == "Oatmeal") return kitchen::kOatmealIconX;
  if (type == "Spoon") return kitchen::kSpoonIconX;
  return kitchen::kKleenexIconX;
}

// The icon at the right edge that hands its item over when pressed. It
// takes no press until its first slide-in has ended.
SceneObject& icon(SceneObject& canvas, kitchen::Kitchen& kitchen, const std::string& name, const char* type,
                  const char* look) {
  return pressIcon(canvas, name, {1, 0.5f}, {iconWaitX(type), kIconY}, kIconSize, look, kitchen, type, false);
}

// A marker on the screen: an interface element whose place is a screen point.
SceneObject& marker(SceneObject& canvas, const std::string& name, Vec2 anchor, Vec2 position) {
  return element(canvas, name, anchor, anchor, position, {10, 10});
}

void furniture(engine::World& world) {
  // The counter the pet sits at: its front hides the pet's lowest part.
  shape(world, "Counter", Shape::box(), {0.62f, 0.42f, 0.28f}, {0, (kCounterTop - 6.5f) / 2, 0.4f},
        {40, kCounterTop + 6.5f, 0.4f});
  shape(world, "Counter_Top", Shape::box(), {0.86f, 0.74f, 0.58f}, {0, kCounterTop - 0.06f, 0.18f}, {40, 0.12f, 0.1f});
  // A board pulled out under the counter's edge, which the fruits rest on:
  // they wait there, low enough for the mouth to show above them, without
  // floating over the floor. It stands just behind them, nearer than the floor.
  shape(world, "Fruit_Board", Shape::roundedBox(0.05f), {0.80f, 0.62f, 0.42f},
        {kFruitHome.x, kFruitHome.y - 0.52f, kFruitHome.z + 0.4f}, {2.6f, 0.16f, 0.4f});
  // A fridge on the left, a shelf with jars on the right.
  SceneObject& fridge =
      shape(world, "Fridge", Shape::roundedBox(0.1f), {0.92f, 0.95f, 0.97f}, {-2.6f, 0.9f, 4.3f}, {1.5f, 5.2f, 1});
  shape(fridge, "Fridge_Handle", Shape::box(), {0.6f, 0.62f, 0.66f}, {0.38f, 0.1f, -0.52f}, {0.05f, 0.12f, 0.05f});
  shape(fridge, "Fridge_Line", Shape::box(), {0.7f, 0.72f, 0.76f}, {0, 0.2f, -0.51f}, {0.98f, 0.006f, 0.02f});
  shape(world, "Shelf", Shape::box(), {0.62f, 0.42f, 0.28f}, {2.4f, 1.9f, 4.7f}, {1.8f, 0.1f, 0.4f});
  const Color jars[] = {{0.95f, 0.55f, 0.35f}, {0.55f, 0.8f, 0.45f}, {0.95f, 0.85f, 0.4f}};
  for (int i = 0; i < 3; ++i)
    shape(world, indexed("Jar", i), Shape::cylinder(), jars[i], {1.85f + 0.55f * static_cast<float>(i), 2.25f, 4.6f},
          {0.35f, 0.25f, 0.35f});
  // On the wall between them, above the pet: a window onto a garden, and a
  // clock over the shelf.
  SceneObject& window = world.createObject("Kitchen_Window");
  window.setPosition({0, 1.85f, 4.85f});
  window.addComponent<engine::SpriteRenderer>(texture(world, "kitchen_window")).setSize({2.7f, 2.25f});
  SceneObject& clock = world.createObject("Kitchen_Clock");
  clock.setPosition({2.4f, 3.05f, 4.85f});
  clock.addComponent<engine::SpriteRenderer>(texture(world, "kitchen_clock")).setSize({0.8f, 0.8f});
}

// The bowl, hidden until pack 2 slides it in, with what the items fill it
// with: the milk (empty: scale 0), the oatmeal heap (lowered, scale 0.9) and
// the mixed-oatmeal overlay (transparent).
struct Bowl {
  SceneObject* bowl = nullptr;
  SceneObject* milk = nullptr;
  SceneObject* heap = nullptr;
  SceneObject* overlay = nullptr;
};

Bowl bowl(engine::World& world) {
  Bowl b;
  SceneObject& o = world.createObject("Bowl");
  o.setPosition(kBowlAt);
  o.setLocalScale({kBowlScale, kBowlScale, kBowlScale});
  b.bowl = &o;
  // The bowl's body: what the milk and the oatmeal pour into, and what the
  // spoon stirs when it misses the oatmeal.
  o.setLayer(kBowlLayer);
  o.addComponent<engine::BoxCollider>(Vec3{1.7f, 0.76f, 0.3f}, Vec3{0, -0.07f, 0.05f});
  // The bowl is two pictures of one frame (2 x 1.4, its opening's middle at
  // local y 0.2): the whole empty bowl behind what it holds, and its front
  // wall with the near rim in front of it, so that the milk, the heap and
  // the mixed oatmeal show through the opening and are hidden below the rim.
  // Each is shaped round its object's travel: the milk at its full rise
  // (local y 0.45, scale 1) lies just under the rim, the heap at its (local
  // y 0) stands up out of the milk, and both are below the rim where the
  // bowl is empty (the milk at scale 0, the heap at local y -0.45).
  SceneObject& back = o.createChild("Bowl_Body");
  back.setLocalPosition({0, 0.02f, 0.1f});
  back.addComponent<engine::SpriteRenderer>(texture(world, "bowl")).setSize({2.0f, 1.4f});
  SceneObject& milk = o.createChild("Milk_InBowl");
  milk.setLocalScale({0, 0, 0});
  shape(milk, "Milk_Surface", Shape::sphere(), {0.98f, 0.97f, 0.93f}, {0, -0.26f, 0}, {1.64f, 0.3f, 0.1f});
  b.milk = &milk;
  SceneObject& heap = o.createChild("Oatmeal_InBowl01");
  heap.setLocalPosition({0, -0.45f, 0});
  heap.setLocalScale({0.9f, 0.9f, 0.9f});
  // In front of the milk, a mound with a few lumps of oats on it.
  shape(heap, "Oatmeal_Heap", Shape::sphere(), {0.85f, 0.68f, 0.42f}, {0, 0.12f, -0.1f}, {0.95f, 0.56f, 0.2f});
  const Vec3 lumps[] = {{-0.2f, 0.24f, -0.17f}, {0.04f, 0.32f, -0.17f}, {0.24f, 0.2f, -0.17f}};
  for (int i = 0; i < 3; ++i)
    shape(heap, indexed("Oatmeal_Lump", i), Shape::sphere(8), {0.95f, 0.84f, 0.62f}, lumps[i], {0.14f, 0.09f, 0.06f});
  b.heap = &heap;
  // The mixed oatmeal over them both, filling the opening.
  SceneObject& overlay = o.createChild("Oatmeal_InBowl02");
  overlay.setLocalPosition({0, 0.24f, -0.23f});
  auto& sprite = overlay.addComponent<engine::SpriteRenderer>(texture(world, "oatmeal_mixed"), Color{1, 1, 1, 0});
  sprite.setSize({1.76f, 0.5f});
  sprite.setSortingOrder(2);
  b.overlay = &overlay;
  SceneObject& front = o.createChild("Bowl_Front");
  front.setLocalPosition({0, 0.02f, -0.26f});
  auto& frontSprite = front.addComponent<engine::SpriteRenderer>(texture(world, "bowl_front"));
  frontSprite.setSize({2.0f, 1.4f});
  // Over the mixed oatmeal, which has the same order and lies behind it.
  frontSprite.setSortingOrder(2);
  // The spoon dips here for a spoonful.
  SceneObject& oatmeal = o.createChild("Bowl_Oatmeal");
  oatmeal.setLocalPosition({0, 0, -0.2f});
  oatmeal.setTag("Oatmeal");
  oatmeal.setLayer(kBowlLayer);
  oatmeal.addComponent<engine::BoxCollider>(Vec3{1.3f, 0.5f, 0.1f});
  o.setActive(false);
  return b;
}

// Puts an item's behaviour on `o` with what every item has.
KitchenItem& item(SceneObject& o, KitchenItem::Type type, Vec3 offset, Vec3 detector, std::uint32_t mask) {
  auto& k = o.addComponent<KitchenItem>();
  k.ItemType = type;
  k.Offset_Mouse = offset;
  k.DetecterPoint = &point(o, "DetecterPoint", detector);
  k.Mask = mask;
  return k;
}

// What the milk carton and the oatmeal box are made of.
struct Pourer {
  const char* name;  // the item; its effect is NAME_Effect and its pose NAME_Point
  Color body;
  Vec3 size;
  Color accent;   // a band round the middle
  Vec3 spout;     // where on the item it pours from
  Vec3 pourInto;  // where the spout comes to while it pours
  float tilt;     // degrees to the left while it pours
  Color bits;
  float bitSize;
};

// The pose the item pours from: turned by its tilt, placed so that its spout
// is at `pourInto`.
Vec3 pouringPlace(const Pourer& p) { return p.pourInto - engine::Quat::fromEuler({0, 0, p.tilt}) * p.spout; }

SceneObject& pourer(engine::World& world, const Pourer& p, std::uint32_t mask) {
  const std::string name = p.name;
  SceneObject& o = world.createObject(name);
  shape(o, name + "_Body", Shape::box(), p.body, {0, 0, 0}, p.size);
  shape(o, name + "_Band", Shape::box(), p.accent, {0, -0.05f, -0.01f}, {p.size.x + 0.01f, 0.2f, p.size.z});
  const float half = p.size.y / 2 + 0.1f;
  auto& k =
      item(o, name == "Milk" ? KitchenItem::Type::Milk : KitchenItem::Type::Oatmeal, {0, half, 0}, {0, -half, 0}, mask);
  k.Outline = &outline(o, {p.size.x, p.size.y + 0.25f, 0});
  // From the spout just above the bowl's back rim down into the bowl, where
  // its front wall, drawn over them (a higher sorting order), hides them
  // below the rim.
  Spray bits{
      .color = p.bits, .rate = 80, .lifetime = 0.5f, .speed = 0.3f, .size = p.bitSize, .spread = 8, .gravity = 4};
  if (name == "Oatmeal") {
    // The box switches its effect on and never off: it pours for the 1.5 s
    // of the shake and then goes by itself, so the box held in a later
    // cycle does not pour in the player's hand.
    bits.duration = 1.5f;
    bits.looping = false;
    bits.end = engine::ParticleEffect::EndAction::Deactivate;
  }
  pourEffect(o, name + "_Effect", p.spout, p.tilt, bits);
  k.Point = &point(world, name + "_Point", pouringPlace(p), {0, 0, p.tilt});
  o.setActive(false);
  return o;
}

struct Fruit {
  const char* look;
  Color color;
};

// A fruit at its home by the counter, scale 1.25, hidden until its step.
// Its picture is 1.1 units square (1.4 units at its scale, the apple about
// 95 px wide on a 540-px-wide screen), and a press picks it up wherever the
// picture shows it: its collider is the round the fruit fills. It is eaten
// when its middle comes to the mouth.
constexpr float kFruitReach = 0.46f;
SceneObject& fruit(engine::World& world, const std::string& name, const Fruit& f) {
  SceneObject& o = world.createObject(name);
  o.setPosition(kFruitHome);
  o.setLocalScale({1.25f, 1.25f, 1.25f});
  o.setLayer(kFruitLayer);
  o.addComponent<engine::SphereCollider>(kFruitReach);
  const std::string look = f.look;
  if (look == "apple" || look == "banana" || look == "strawberry" || look == "grapes") {
    SceneObject& art = o.createChild("Fruit_Look");
    art.addComponent<engine::SpriteRenderer>(texture(world, "fruit_" + look)).setSize({1.1f, 1.1f});
  } else {
    // The fruits without a picture: a round body with a stalk, twice the
    // size they were made at.
    shape(o, "Fruit_Look", Shape::sphere(), f.color, {0, 0, 0}, {0.8f, 0.76f, 0.72f});
    shape(o, "Fruit_Stalk", Shape::box(), {0.4f, 0.28f, 0.15f}, {0, 0.4f, 0}, {0.06f, 0.18f, 0.06f});
    if (look == "pear")
      shape(o, "Fruit_Leaf", Shape::sphere(8), {0.3f, 0.65f, 0.25f}, {0.14f, 0.46f, 0}, {0.24f, 0.1f, 0.1f});
  }
  auto& k = item(o, KitchenItem::Type::Fruit, {0, 0, kFruitHome.z}, {0, 0, 0}, engine::layerBit(kMouthLayer));
  k.Fruit_Mask = engine::layerBit(kFruitLayer);
  o.setActive(false);
  return o;
}

// The hand that shows the kitchen's gestures, over everything on the screen;
// it never takes a press.
SceneObject& handPointer(World& world, SceneObject& canvas) {
  // The fruit's trail, under the hand: its hint sizes and places it.
  SceneObject& trail = element(canvas, "Fruit_Trail", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {72, 200});
  auto& trailImage = trail.addComponent<engine::Image>();
  trailImage.setSprite(texture(world, "hint_trail"));
  trailImage.setRaycastTarget(false);
  trail.setActive(false);
  SceneObject& handObject = element(canvas, "Hand_Kitchen", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {130, 130});
  auto& handUi = *handObject.getComponent<engine::UIElement>();
  // Its fingertip is where the hint points.
  handUi.setPivot({0.34f, 1});
  auto& handImage = handObject.addComponent<engine::Image>();
  handImage.setSprite(texture(world, "hand_kitchen"));
  handImage.setRaycastTarget(false);
  auto& hand = handObject.addComponent<kitchen::HandKitchen>();
  // Element 0: where the icon stands once slid in; then the world points.
  auto iconMarker = [&](const std::string& list, float waitX) {
    return engine::Ref<SceneObject>(&marker(canvas, list + "[0]", {1, 0.5f}, {-waitX, kIconY}));
  };
  const Vec3 bowlTop{kBowlAt.x, kBowlAt.y + 0.15f, 0};
  hand.Point_Milk = {iconMarker("Point_Milk", kitchen::kMilkIconX), &point(world, "Point_Milk[1]", bowlTop)};
  hand.Point_Oatmeal = {iconMarker("Point_Oatmeal", kitchen::kOatmealIconX),
                        &point(world, "Point_Oatmeal[1]", bowlTop)};
  hand.Point_SpoonMix = {iconMarker("Point_SpoonMix", kitchen::kSpoonIconX)};
  // A stir round the oatmeal, from the left and back.
  const Vec2 stir[] = {{-0.4f, 0.05f}, {0, 0.12f}, {0.4f, 0.05f}, {0, -0.08f}, {-0.36f, 0.03f}};
  for (int i = 0; i < 5; ++i)
    hand.Point_SpoonMix.push_back(
        &point(world, indexed("Point_SpoonMix", i + 1), {kBowlAt.x + stir[i].x, kBowlAt.y + stir[i].y, 0}));
  hand.Point_SpoonMouth = {iconMarker("Point_SpoonMouth", kitchen::kSpoonIconX),
                           &point(world, "Point_SpoonMouth[1]", bowlTop),
                           &point(world, "Point_SpoonMouth[2]", bowlTop)};
  hand.Point_Kleenex = {iconMarker("Point_Kleenex", kitchen::kKleenexIconX),
                        &point(world, "Point_Kleenex[1]", bowlTop)};
  hand.Fruit_Point = &point(world, "Fruit_Point", kFruitHome);
  hand.Fruit_Trail = &trail;
  handObject.setActive(false);
  return handObject;
}

// A tap on an icon shows the drag it wants: to the bowl, the tissue to the
// pet's mouth.
void dragCues(World& world, SceneObject& canvas, kitchen::Kitchen& kitchen) {
  dragCue(canvas, {kitchen.Milk_Screen, kitchen.Oatmeal_Screen, kitchen.Spoon_Screen, kitchen.Kleenex_Screen}, 0,
          &point(world, "DragCue_Goal", {kBowlAt.x, kBowlAt.y + 0.15f, 0}))
      .Goal_Names = {"", "", "", "MouthKitchen"};
}

}  // namespace

void buildKitchen(engine::World& world) {
  Room room = namedRoom(world, {{0.99f, 0.93f, 0.70f}, {0.80f, 0.78f, 0.74f}, {0.90f, 0.45f, 0.30f}}, kCareRoom,
                        "Kitchen_Sign", "Kitchen", {0, 4.2f, 4.8f});
  furniture(world);

  // After the controller, which spawns the pet the kitchen prepares.
  SceneObject& kitchenObject = world.createObject("Kitchen");
  kitchenObject.addComponent<engine::AudioSource>();
  auto& kitchen = kitchenObject.addComponent<kitchen::Kitchen>();
  kitchen.Clip_Crunch = engine::loadClipAsset(world, "Clip_Crunch", "sounds/crunch.wav");
  SceneObject& canvas = *room.canvas;

  const Bowl b = bowl(world);
  kitchen.Bowl = b.bowl;
  kitchen.Milk_InBowl = b.milk;
  kitchen.Oatmeal_InBowl01 = b.heap;
  kitchen.Oatmeal_InBowl02 = b.overlay;

  // The icons, off the screen to the right, in the order of their steps.
  kitchen.Milk_Screen = &icon(canvas, kitchen, "Milk_Screen", "Milk", "milk");
  kitchen.Oatmeal_Screen = &icon(canvas, kitchen, "Oatmeal_Screen", "Oatmeal", "oatmeal");
  kitchen.Spoon_Screen = &icon(canvas, kitchen, "Spoon_Screen", "Spoon", "spoon");
  kitchen.Kleenex_Screen = &icon(canvas, kitchen, "Kleenex_Screen", "Kleenex", "kleenex");

  const std::uint32_t bowlMask = engine::layerBit(kBowlLayer);
  const std::uint32_t mouthMask = engine::layerBit(kMouthLayer);

  // The milk carton and the oatmeal box, held by their bottom, pour lying
  // almost on their side: the spout over the right of the bowl's opening,
  // just above its back rim, the rest of them out to the right of the pet's
  // cheek, so that nothing of them nor of what they pour crosses its face
  // (the box's shake lifts it by a quarter of a unit, still clear of it).
  {
    const Pourer milk{"Milk",
                      {0.97f, 0.97f, 0.97f},
                      {0.42f, 0.6f, 0.2f},
                      {0.35f, 0.6f, 0.95f},
                      {0, 0.51f, 0},
                      {0.5f, kBowlAt.y + 0.34f, 0},
                      100,
                      {1, 1, 1, 1},
                      0.1f};
    SceneObject& o = pourer(world, milk, bowlMask);
    // The gable, its ridge the carton's spout.
    shape(o, "Milk_Roof", Shape::box(), milk.accent, {0, 0.3f, 0}, {0.3f, 0.3f, 0.2f}, {0, 0, 45});
    auto& k = *o.getComponent<KitchenItem>();
    k.Milk_Effect = o.findChild("Milk_Effect");
    k.Milk_InBowl = b.milk;
    k.Milk_Screen = kitchen.Milk_Screen;
    kitchen.Milk = &o;
  }
  {
    const Pourer oatmeal{"Oatmeal",
                         {0.92f, 0.62f, 0.25f},
                         {0.4f, 0.6f, 0.2f},
                         {0.98f, 0.9f, 0.6f},
                         {0, 0.3f, 0},
                         {0.6f, kBowlAt.y + 0.32f, 0},
                         95,
                         {0.78f, 0.58f, 0.32f, 1},
                         0.08f};
    SceneObject& o = pourer(world, oatmeal, bowlMask);
    auto& k = *o.getComponent<KitchenItem>();
    k.Oatmeal_Effect = o.findChild("Oatmeal_Effect");
    k.Oatmeal_InBowl = b.heap;
    k.Oatmeal_Screen = kitchen.Oatmeal_Screen;
    kitchen.Oatmeal = &o;
  }
  {  // the spoon: its bowl is where the finger is, and looks from there
    SceneObject& o = world.createObject("Spoon");
    // Aslant, the handle out to the right and down: held to the pet's mouth
    // it passes under its cheek, not up across its face, and in the bowl it
    // rests across the rim.
    SceneObject& look = point(o, "Spoon_Look", {0, -0.3f, 0});
    look.setLocalEulerAngles({0, 0, -115});
    const Color steel{0.75f, 0.77f, 0.82f};
    shape(look, "Spoon_Handle", Shape::box(), steel, {0, 0.56f, 0}, {0.08f, 0.8f, 0.05f});
    shape(look, "Spoon_Head", Shape::sphere(), steel, {0, 0, 0}, {0.22f, 0.28f, 0.08f});
    auto& k = item(o, KitchenItem::Type::Spoon, {0, 0.3f, 0}, {0, -0.3f, 0}, bowlMask | mouthMask);
    // Its highlight is a halo of its own shape, a little larger: a plate
    // round it would lie over the pet's face while it feeds.
    SceneObject& halo = point(look, "Outline", {0, 0, 0.12f});
    const Color glow{1.0f, 0.92f, 0.35f, 0.4f};
    shape(halo, "Outline_Handle", Shape::roundedBox(0.03f), glow, {0, 0.56f, 0}, {0.16f, 0.88f, 0.02f});
    shape(halo, "Outline_Head", Shape::sphere(), glow, {0, 0, 0}, {0.3f, 0.36f, 0.02f});
    halo.setActive(false);
    k.Outline = &halo;
    // Grows to scale 1.2 with each spoonful.
    SceneObject& spoonful = point(look, "Oatmeal_InSpoon", {0, 0.02f, -0.05f});
    spoonful.setLocalScale({0, 0, 0});
    shape(spoonful, "Spoonful", Shape::sphere(), {0.93f, 0.83f, 0.62f}, {0, 0, 0}, {0.16f, 0.2f, 0.06f});
    spoonful.setActive(false);
    k.Oatmeal_InSpoon = &spoonful;
    k.Milk_InBowl = b.milk;
    k.Oatmeal_InBowl = b.overlay;
    k.Spoon_Screen = kitchen.Spoon_Screen;
    o.setActive(false);
    kitchen.Spoon = &o;
  }
  {  // the tissue: folded while held, open and wiping at the mouth
    SceneObject& o = world.createObject("Kleenex");
    SceneObject& closed =
        shape(o, "Kleenex_Closed", Shape::roundedBox(0.05f), {0.97f, 0.97f, 1.0f}, {0, 0, 0}, {0.5f, 0.35f, 0.25f});
    SceneObject& open =
        shape(o, "Kleenex_Open", Shape::roundedBox(0.05f), {0.97f, 0.97f, 1.0f}, {0, 0, 0}, {0.75f, 0.55f, 0.25f});
    open.setActive(false);
    auto& k = item(o, KitchenItem::Type::Kleenex, {}, {0, 0, 0}, mouthMask);
    k.Kleenex_Closed = &closed;
    k.Kleenex_Open = &open;
    k.Kleenex_Screen = kitchen.Kleenex_Screen;
    o.setActive(false);
    kitchen.Kleenex = &o;
  }

  // Pack 0 comes from the right, pack 1 from the left.
  const Fruit pack1[] = {{"apple", {0.88f, 0.15f, 0.15f}},
                         {"banana", {0.98f, 0.86f, 0.3f}},
                         {"orange", {0.98f, 0.6f, 0.15f}},
                         {"pear", {0.7f, 0.85f, 0.3f}}};
  const Fruit pack2[] = {{"grapes", {0.55f, 0.25f, 0.6f}},
                         {"strawberry", {0.92f, 0.2f, 0.25f}},
                         {"plum", {0.45f, 0.2f, 0.45f}},
                         {"peach", {0.98f, 0.7f, 0.5f}}};
  for (int i = 0; i < 4; ++i) kitchen.Fruit_Pack01.push_back(&fruit(world, indexed("Fruit_Pack01", i), pack1[i]));
  for (int i = 0; i < 4; ++i) kitchen.Fruit_Pack02.push_back(&fruit(world, indexed("Fruit_Pack02", i), pack2[i]));

  // Just beyond the screen's edges, at the counter's height.
  kitchen.RightPoint_InScreen = &marker(canvas, "RightPoint_InScreen", {1, 0.5f}, {220, 0});
  kitchen.LeftPoint_InScreen = &marker(canvas, "LeftPoint_InScreen", {0, 0.5f}, {-220, 0});

  kitchen.Hand_Kitchen = &handPointer(world, canvas);
  dragCues(world, canvas, kitchen);
}

}  // namespace scenes
