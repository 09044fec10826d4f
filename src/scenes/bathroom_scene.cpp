// "BathRoom": the toilet with its door on the right, a shelf on the left where
// the tools wait, the shower high up, the pet in the middle behind the pointer
// plane, seen straight on; the progress bar at the top, the tutorial panel and
// the fade cover over everything.
//
// Step groups. Each group holds one tool (the toilet's group its door) and,
// on a canvas of its own, the button that opens the tool's tutorial, so the
// button shows only while its tool does. The shower, towel and toothbrush
// steps and the toilet come in both packs: one group each, listed in both
// (PackTwo[0] is PackOne[0], PackTwo[3] PackOne[2], PackTwo[4] PackOne[3],
// PackTwo[6] PackOne[4]); the groups are named after their place in pack one,
// the hair brush, shampoo and hair dryer groups after theirs in pack two.
#include <memory>
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/audio/audio.h"
#include "engine/interface/ui.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/render/video.h"
#include "rooms/bathroom/bathroom.h"
#include "scenes/drag_cues.h"
#include "scenes/layers.h"
#include "scenes/room.h"
#include "scenes/ui_kit.h"

namespace scenes {

namespace {

using bathroom::BathRoom;
using bathroom::BathRoomElement;

// The bubbles move themselves to these layers; the masks are made of them.
static_assert(kSoapBubbleOnLayer == bathroom::kLatheredLayer);
static_assert(kSoapBubbleRinsedLayer == bathroom::kRinsedLayer);

constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kPorcelain{0.96f, 0.97f, 1.0f};
constexpr Color kTile{0.78f, 0.90f, 0.97f};
constexpr Color kWood{0.62f, 0.42f, 0.26f};
constexpr Color kChrome{0.75f, 0.78f, 0.82f};

// Where the tools wait on the shelf, and where the shower hangs: under the
// pipe's outlet, on the left wall.
constexpr Vec3 kShelfRest{-2.35f, -0.55f, 0};
constexpr Vec3 kShowerRest{-2.45f, 3.85f, 0};
constexpr Vec3 kPipeOutlet{-2.45f, 4.22f, 0.2f};
// The hair dryer is held 3 right of the pointer and 1 below it: its body is
// drawn 0.75 in from the tool's place, its nozzle turned up at the pointer,
// so that held over the pet the whole dryer stays on the screen. On the
// shelf the tool's place is that much right of the others'.
constexpr Vec3 kDryerLook{-0.75f, 0.3f, 0};
constexpr Vec3 kDryerRest{kShelfRest.x + 0.75f, kShelfRest.y - 0.1f, 0};
// The door slides between its open pose at the right edge and the left end of
// its run; within 3 units of that end (x 1.2) the pet goes to the toilet.
constexpr Vec3 kDoorOpen{3.05f, -1.5f, 0};
constexpr Vec3 kDoorClosed{2.2f, -1.5f, 0};
constexpr float kMinClampDoor = -1.8f;
constexpr float kMaxClampDoor = 3.05f;
// The shower's head stays high enough for its water (3.5 to 8.5 units below
// it) to reach the pet's feet and its flower, and low enough to pass under
// the room's sign (its board from 4.25 up), hanging on its hose.
constexpr float kMinClampShower = 3.8f;
constexpr float kMaxClampShower = 3.9f;
constexpr Vec3 kToilet{2.2f, -2.4f, 1.7f};

// The tutorial loops: 8 frames at 8 a second.
constexpr float kTutorialFps = 8;

SceneObject& sprite(SceneObject& parent, const std::string& name, const std::string& texture, Color color,
                    Vec3 position, Vec2 size, int order, float turn = 0) {
  SceneObject& o = parent.createChild(name);
  o.setLocalPosition(position);
  o.setLocalEulerAngles({0, 0, turn});
  auto& s = o.addComponent<engine::SpriteRenderer>(texture, color);
  s.setSize(size);
  s.setSortingOrder(order);
  return o;
}

// A tutorial loop named after its field; without its frames the panel's
// screen stays blank.
std::shared_ptr<const engine::VideoClip> tutorialClip(World& world, const char* folder, const char* field) {
  const std::string first = std::string("video/") + folder + "/frame-00.png";
  if (auto frame = engine::findAsset(world, first, field))
    return engine::VideoClip::fromDirectory(field, frame->parent_path().string(), kTutorialFps);
  return std::make_shared<engine::VideoClip>(engine::VideoClip{field, kTutorialFps, {}});
}

void loadTextures(World& world) {
  for (const char* name : {"sponge", "shower", "towel", "toothbrush", "shampoo", "hairdryer", "hairbrush", "outline",
                           "done", "towel_folded", "towel_open", "toothbrush_bare", "toothbrush_paste",
                           "shampo_closed", "shampo_open", "water_drop"})
    texture(world, name);
}

// A tool: its root carries the behaviour and sits in `group`; the look and the
// collider are built by `look`. The outline is a soft glow behind the tool.
BathRoomElement& tool(SceneObject& group, const std::string& name, const char* type, Vec3 at, Vec2 glow) {
  SceneObject& o = group.createChild(name);
  o.setPosition(at);
  auto& e = o.addComponent<BathRoomElement>();
  e.Type = type;
  SceneObject& outline = sprite(o, name + "_Outline", "outline", kWhite, {0, 0, 0.3f}, glow, -1);
  e.Outline = outline.getComponent<engine::SpriteRenderer>();
  e.Outline->setEnabled(false);
  o.setLayer(kDefaultLayer);
  return e;
}

// The group's own canvas, with the button that opens its tool's tutorial
// just above the tool's rest point.
void tutorialButton(SceneObject& group, BathRoom& room, const std::string& tool, const char* type, Vec2 at) {
  SceneObject& canvas = group.createChild(group.name() + "_Canvas");
  canvas.addComponent<engine::Canvas>().setSortingOrder(1);
  SceneObject& button = roundButton(canvas, "OpenTutorial_" + tool, "?", {0, 0}, at, 140, {0.98f, 0.85f, 0.35f});
  // The mark fills the disc, big enough to read at a glance.
  button.findChild("Label")->getComponent<engine::Text>()->setFontSize(110);
  button.getComponent<engine::Button>()->onClick(
      [r = engine::Ref<BathRoom>(room), t = std::string(type)] {
        if (r) r->OpenTutorial(t);
      });
}

// The tutorial of one tool inside the panel: its name and its close button.
SceneObject& tutorialPage(SceneObject& panel, BathRoom& room, const std::string& tool, const char* type,
                          const char* title) {
  SceneObject& page = element(panel, tool + "_Tutorial", {0, 0}, {1, 1}, {0, 0}, {0, 0});
  textElement(page, tool + "_Tutorial_Title", title, {0.5f, 1}, {0.5f, 1}, {0, -90}, {700, 100}, 60,
              {0.15f, 0.25f, 0.4f, 1});
  SceneObject& close = roundButton(page, "ExitTutorial_" + tool, "OK", {0.5f, 0}, {0, 110}, 130, {0.35f, 0.75f, 0.45f});
  close.getComponent<engine::Button>()->onClick([r = engine::Ref<BathRoom>(room), t = std::string(type)] {
    if (r) r->ExitTutorial(t);
  });
  page.setActive(false);
  return page;
}

SceneObject& group(World& world, const std::string& name) {
  SceneObject& g = world.createObject(name);
  g.setActive(false);
  return g;
}

void furniture(World& world) {
  // Tiles on the wall behind the pet, up to shoulder height.
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 9; ++col)
      shape(world, indexed("Tile", row * 9 + col), Shape::roundedBox(0.06f), kTile,
            {-3.2f + 0.8f * static_cast<float>(col), -1.9f + 0.8f * static_cast<float>(row), 4.85f},
            {0.74f, 0.74f, 0.05f});
  // The mirror's picture is 4 wide to 5 high: its chrome frame and streaks.
  SceneObject& mirror = world.createObject("Mirror");
  mirror.setPosition({0, 2.3f, 4.7f});
  mirror.addComponent<engine::SpriteRenderer>(texture(world, "mirror")).setSize({1.6f, 2.0f});
  shape(world, "Shelf", Shape::box(), kWood, {-2.35f, -1.12f, 1.0f}, {1.7f, 0.12f, 1.2f});
  // The shower's pipe comes down the wall from the ceiling to its outlet,
  // where the hose goes on to the head.
  const float pipeTop = 6.9f;
  shape(world, "Shower_Pipe", Shape::cylinder(12), kChrome, {kPipeOutlet.x, (pipeTop + kPipeOutlet.y) / 2, 0.4f},
        {0.12f, (pipeTop - kPipeOutlet.y) / 2, 0.12f});
  shape(world, "Shower_Outlet", Shape::sphere(12), kChrome, kPipeOutlet, {0.2f, 0.2f, 0.2f});

  SceneObject& toilet = world.createObject("Toilet");
  toilet.setPosition(kToilet);
  shape(toilet, "Toilet_Bowl", Shape::cylinder(), kPorcelain, {0, 0.3f, 0}, {1.1f, 0.3f, 0.9f});
  shape(toilet, "Toilet_Seat", Shape::cylinder(), {0.88f, 0.92f, 0.98f}, {0, 0.62f, 0}, {1.2f, 0.03f, 1.0f});
  shape(toilet, "Toilet_Tank", Shape::roundedBox(0.1f), kPorcelain, {0, 1.2f, 0.7f}, {1.1f, 1.0f, 0.4f});
  shape(toilet, "Toilet_Flush", Shape::cylinder(12), kChrome, {0, 1.72f, 0.7f}, {0.2f, 0.03f, 0.2f});
}

// The step groups, in the order of each pack's steps; the toilet's is shown
// at the start (the door waits), the others hidden until their step.
struct Groups {
  SceneObject* toilet;
  SceneObject* sponge;
  SceneObject* shower;
  SceneObject* towel;
  SceneObject* brush;
  SceneObject* hairBrush;
  SceneObject* shampo;
  SceneObject* dryer;
};

Groups stepGroups(World& world, BathRoom& room) {
  SceneObject& toiletGroup = world.createObject("PackOne[0]");
  SceneObject& sponge = group(world, "PackOne[1]");
  SceneObject& shower = group(world, "PackOne[2]");
  SceneObject& towel = group(world, "PackOne[3]");
  SceneObject& brush = group(world, "PackOne[4]");
  SceneObject& hairBrush = group(world, "PackTwo[1]");
  SceneObject& shampo = group(world, "PackTwo[2]");
  SceneObject& dryer = group(world, "PackTwo[5]");
  room.PackOne = {&toiletGroup, &sponge, &shower, &towel, &brush};
  room.PackTwo = {&toiletGroup, &hairBrush, &shampo, &shower, &towel, &dryer, &brush};
  return {&toiletGroup, &sponge, &shower, &towel, &brush, &hairBrush, &shampo, &dryer};
}

// The screen point above the shelf, for the tutorial buttons.
constexpr Vec2 kOverShelf{160, 1000};

// The door and pack one's tools: each tool a block, its look and its collider.
void packOneTools(const Groups& g, BathRoom& room) {
  {  // the toilet's door: a stall door, seen edge-on while open
    auto& e = tool(*g.toilet, "Door", "Door", kDoorOpen, {3.4f, 2.5f});
    SceneObject& door = e.object();
    door.setLocalScale({0.3f, 1, 1});
    // The collider is the panel's: a press on it finds the door's behaviour above.
    SceneObject& panel = shape(door, "Door_Panel", Shape::roundedBox(0.05f), kWood, {0, 0, 0}, {1.5f, 1.8f, 0.1f});
    panel.addComponent<engine::BoxCollider>();
    panel.setLayer(kDefaultLayer);
    shape(door, "Door_Knob", Shape::sphere(12), {0.95f, 0.8f, 0.3f}, {-0.55f, 0, -0.08f}, {0.14f, 0.14f, 0.1f});
    shape(door, "Door_Heart", Shape::sphere(12), {0.95f, 0.55f, 0.6f}, {0, 0.6f, -0.06f}, {0.3f, 0.3f, 0.04f});
    e.Offset = {kDoorOpen.x - 0.15f, kDoorOpen.y, kDoorOpen.z};
    room.Door = &door;
    room.BathRoomElement_Door = &e;
  }
  {  // a yellow sponge full of holes
    auto& e = tool(*g.sponge, "Sponge", "Sponge", kShelfRest, {1.3f, 1.0f});
    SceneObject& o = e.object();
    shape(o, "Sponge_Body", Shape::roundedBox(0.2f), {0.98f, 0.85f, 0.25f}, {}, {0.9f, 0.55f, 0.35f});
    for (int i = 0; i < 5; ++i)
      shape(o, indexed("Sponge_Hole", i), Shape::sphere(8), {0.85f, 0.65f, 0.12f},
            {-0.3f + 0.15f * static_cast<float>(i), i % 2 ? 0.12f : -0.1f, -0.17f}, {0.09f, 0.09f, 0.03f});
    o.addComponent<engine::BoxCollider>(Vec3{0.95f, 0.6f, 0.4f});
    room.Sponge = &o;
    room.BathRoomElement_Sponge = &e;
    tutorialButton(*g.sponge, room, "Sponge", "Sponge", kOverShelf);
  }
  {  // a shower head facing down on its hose, its water falling while held
    auto& e = tool(*g.shower, "Shower", "Shower", kShowerRest, {1.5f, 1.2f});
    SceneObject& o = e.object();
    shape(o, "Shower_Head", Shape::cylinder(), kChrome, {0, 0, 0}, {0.9f, 0.08f, 0.5f});
    shape(o, "Shower_Rose", Shape::cylinder(), {0.55f, 0.8f, 0.95f}, {0, -0.09f, 0}, {0.75f, 0.02f, 0.4f});
    shape(o, "Shower_Neck", Shape::cylinder(12), kChrome, {0, 0.2f, 0}, {0.12f, 0.12f, 0.12f});
    o.addComponent<engine::BoxCollider>(Vec3{1.0f, 0.7f, 0.6f}, Vec3{0, 0.1f, 0});
    o.addComponent<engine::AudioSource>().setLoop(true);
    SceneObject& water = o.createChild("FX_Shower");
    water.setLocalPosition({0, -0.15f, 0});
    water.setLocalEulerAngles({180, 0, 0});  // the particles leave along the object's up
    // Drawn drops, outlined, so that they show on the pale tiles and mirror.
    spray(water, {.color = kWhite, .rate = 90, .lifetime = 0.9f, .speed = 4, .size = 0.2f, .spread = 12,
                  .gravity = 10})
        .setTexture("water_drop");
    water.setActive(false);
    // The hose, from the pipe's outlet into the head's neck, a little in
    // front of the pipe.
    SceneObject& hoseEnd = point(o, "Shower_HoseEnd", {0, 0.24f, 0.1f});
    SceneObject& hoseObject = g.shower->createChild("Shower_Hose");
    auto& hose = hoseObject.addComponent<bathroom::Hose>();
    hose.From = &point(hoseObject, "Shower_HoseStart", {kPipeOutlet.x, kPipeOutlet.y, 0.1f});
    hose.To = &hoseEnd;
    for (int i = 0; i < 14; ++i)
      hose.Links.push_back(&shape(hoseObject, indexed("Shower_Hose_Links", i), Shape::cylinder(12),
                                  {0.58f, 0.62f, 0.68f}, {}, {0.09f, 0.1f, 0.09f}));
    e.FX_Shower = &water;
    room.Shower = &o;
    room.BathRoomElement_Shower = &e;
    tutorialButton(*g.shower, room, "Shower", "Shower", {150, 1300});
  }
  {  // a pink towel, folded on the shelf, open in the hand
    auto& e = tool(*g.towel, "Towel", "Towel", kShelfRest, {1.4f, 1.1f});
    SceneObject& o = e.object();
    e.TowelSprite.push_back(
        sprite(o, "TowelSprite[0]", "towel_folded", kWhite, {}, {1.0f, 0.7f}, 1).getComponent<engine::SpriteRenderer>());
    e.TowelSprite.push_back(
        sprite(o, "TowelSprite[1]", "towel_open", kWhite, {}, {1.4f, 1.1f}, 1).getComponent<engine::SpriteRenderer>());
    e.TowelSprite[1]->setEnabled(false);
    o.addComponent<engine::BoxCollider>(Vec3{1.0f, 0.7f, 0.3f});
    room.Towel = &o;
    room.BathRoomElement_Towel = &e;
    tutorialButton(*g.towel, room, "Towel", "Towel", kOverShelf);
  }
  {  // the toothbrush: held 0.75 right of and 1 above the pointer, its head
     // over the point the ray starts from
    auto& e = tool(*g.brush, "ToothBrush", "ToothBrush", kShelfRest, {1.8f, 0.7f});
    SceneObject& o = e.object();
    e.ToothBrushSprite.push_back(sprite(o, "ToothBrushSprite[0]", "toothbrush_bare", kWhite, {}, {1.6f, 0.4f}, 1)
                                     .getComponent<engine::SpriteRenderer>());
    e.ToothBrushSprite.push_back(sprite(o, "ToothBrushSprite[1]", "toothbrush_paste", kWhite, {}, {1.6f, 0.4f}, 1)
                                     .getComponent<engine::SpriteRenderer>());
    e.ToothBrushSprite[1]->setEnabled(false);
    o.addComponent<engine::BoxCollider>(Vec3{1.6f, 0.5f, 0.3f});
    room.ToothBrush = &o;
    room.BathRoomElement_ToothBrush = &e;
    tutorialButton(*g.brush, room, "ToothBrush", "ToothBrush", kOverShelf);
  }
}

// Pack two's own tools (it shares the shower, the towel and the toothbrush).
void packTwoTools(const Groups& g, BathRoom& room) {
  {  // the paddle hair brush of its icon, face on: an oval head with a pale
     // cushion of bristles over the pointer (a quarter unit up and left of
     // the tool's place), its handle straight down from it
    auto& e = tool(*g.hairBrush, "HairBrush", "Hair Brush", kShelfRest, {1.0f, 1.4f});
    SceneObject& o = e.object();
    e.Outline->object().setLocalPosition({-0.25f, -0.1f, 0.3f});
    const Color wood{0.54f, 0.38f, 0.25f}, cushion{0.85f, 0.71f, 0.55f}, bristle{0.31f, 0.2f, 0.09f};
    const Vec3 head{-0.25f, 0.25f, 0};
    shape(o, "HairBrush_Handle", Shape::roundedBox(0.4f), wood, head + Vec3{0, -0.55f, 0.02f}, {0.17f, 0.55f, 0.12f});
    shape(o, "HairBrush_Head", Shape::sphere(), wood, head, {0.62f, 0.66f, 0.16f});
    shape(o, "HairBrush_Cushion", Shape::sphere(), cushion, head + Vec3{0, 0, -0.04f}, {0.48f, 0.52f, 0.1f});
    // Rows of bristle tips, as on the icon: 3, 4, 4, 2.
    const int rows[] = {3, 4, 4, 2};
    int tip = 0;
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < rows[r]; ++c, ++tip)
        shape(o, indexed("HairBrush_Bristles", tip), Shape::sphere(8), bristle,
              head + Vec3{0.1f * (static_cast<float>(c) - static_cast<float>(rows[r] - 1) / 2),
                          0.15f - 0.1f * static_cast<float>(r), -0.09f},
              {0.045f, 0.045f, 0.03f});
    o.addComponent<engine::BoxCollider>(Vec3{0.7f, 1.2f, 0.3f}, Vec3{-0.25f, -0.12f, 0});
    room.HairBrush = &o;
    room.BathRoomElement_HairBrush = &e;
    tutorialButton(*g.hairBrush, room, "HairBrush", "Hair Brush", kOverShelf);
  }
  {  // the shampoo: upright on the shelf, tipped over the pointer while held
    auto& e = tool(*g.shampo, "Shampo", "Shampo", kShelfRest, {1.0f, 1.4f});
    SceneObject& o = e.object();
    e.ShampoSprite.push_back(sprite(o, "ShampoSprite[0]", "shampo_closed", kWhite, {}, {0.6f, 1.1f}, 1)
                                 .getComponent<engine::SpriteRenderer>());
    e.ShampoSprite.push_back(sprite(o, "ShampoSprite[1]", "shampo_open", kWhite, {-0.35f, 0.1f, 0}, {0.6f, 1.1f}, 1, 60)
                                 .getComponent<engine::SpriteRenderer>());
    e.ShampoSprite[1]->setEnabled(false);
    o.addComponent<engine::BoxCollider>(Vec3{0.7f, 1.1f, 0.3f});
    room.Shampo = &o;
    room.BathRoomElement_Shampo = &e;
    tutorialButton(*g.shampo, room, "Shampo", "Shampo", kOverShelf);
  }
  {  // the hair dryer: held 3 right of the pointer, blowing at it
    auto& e = tool(*g.dryer, "HairDrayer", "Hair Drayer", kDryerRest, {1.6f, 1.2f});
    SceneObject& o = e.object();
    e.Outline->object().setLocalPosition(kDryerLook + Vec3{0, 0, 0.3f});
    // The body, nozzle first along its -x, turned so that the nozzle points
    // from 3 right of the pointer and 1 below up at it.
    SceneObject& look = o.createChild("HairDrayer_Look");
    look.setLocalPosition(kDryerLook);
    look.setLocalEulerAngles({0, 0, -18});
    shape(look, "HairDrayer_Body", Shape::capsule(), {0.95f, 0.45f, 0.55f}, {0.05f, 0, 0}, {0.5f, 0.45f, 0.5f},
          {0, 0, 90});
    shape(look, "HairDrayer_Nozzle", Shape::cylinder(), {0.35f, 0.35f, 0.4f}, {-0.55f, 0, 0}, {0.3f, 0.12f, 0.3f},
          {0, 0, 90});
    shape(look, "HairDrayer_Handle", Shape::roundedBox(0.1f), {0.95f, 0.45f, 0.55f}, {0.2f, -0.45f, 0},
          {0.22f, 0.55f, 0.22f}, {0, 0, -15});
    o.addComponent<engine::BoxCollider>(Vec3{1.5f, 1.2f, 0.5f}, Vec3{-0.65f, 0.15f, 0});
    SceneObject& air = look.createChild("FX_HairDrayer");
    air.setLocalPosition({-0.7f, 0, 0});
    air.setLocalEulerAngles({0, 0, 90});  // blowing along the nozzle
    spray(air, {.color = {0.95f, 0.95f, 1.0f, 0.6f}, .rate = 50, .lifetime = 0.7f, .speed = 3.5f, .size = 0.12f,
                .spread = 15});
    air.setActive(false);
    e.FX_HairDrayer = &air;
    room.HairDrayer = &o;
    room.BathRoomElement_HairDrayer = &e;
    tutorialButton(*g.dryer, room, "HairDrayer", "Hair Drayer", kOverShelf);
  }
}

// The tools' rest points, the pet's places, the bounds, masks, clips and icons.
void restPointsAndSettings(World& world, BathRoom& room) {
  room.DoorOpen_Point = &point(world, "DoorOpen_Point", kDoorOpen, {}, {0.3f, 1, 1});
  room.DoorClosed_Point = &point(world, "DoorClosed_Point", kDoorClosed);
  room.Sponge_Point = &point(world, "Sponge_Point", kShelfRest);
  room.Shower_Point = &point(world, "Shower_Point", kShowerRest);
  room.Towel_Point = &point(world, "Towel_Point", kShelfRest);
  room.HairDrayer_Point = &point(world, "HairDrayer_Point", kDryerRest);
  room.ToothBrush_Point = &point(world, "ToothBrush_Point", kShelfRest);
  room.Shampo_Point = &point(world, "Shampo_Point", kShelfRest);
  room.HairBrush_Point = &point(world, "HairBrush_Point", kShelfRest);
  // Where the game controller put the pet, and the pet on the seat.
  SceneObject* spawn = world.findIncludingInactive("CactusPoint");
  room.Cactus_Point = &point(world, "Cactus_Point", spawn ? spawn->position() : Vec3{}, {0, 180, 0});
  room.CactusInLoo_Point = &point(world, "CactusInLoo_Point", {kToilet.x, kToilet.y + 0.64f, 1.5f}, {0, 180, 0});

  room.MinClampDoor = kMinClampDoor;
  room.MaxClampDoor = kMaxClampDoor;
  room.MinClampShower = kMinClampShower;
  room.MaxClampShower = kMaxClampShower;
  room.SoapBubbleON_Mask = engine::layerBit(kSoapBubbleOnLayer);
  room.SoapBubbleOFF_Mask = engine::layerBit(kSoapBubbleOffLayer);
  room.ToothPastOFF_Mask = engine::layerBit(kToothPastLayer);
  room.Default_Mask = engine::layerBit(kDefaultLayer);
  room.Body_Mask = engine::layerBit(kBodyLayer);
  // The loo's sound lasts 1.5 s: the time the pet sits there.
  room.Clip_Loo = engine::loadClipAsset(world, "Clip_Loo", "sounds/loo.wav");
  room.Clip_ToiletFlush = engine::loadClipAsset(world, "Clip_ToiletFlush", "sounds/flush.wav");
  room.Clip_Pop = engine::loadClipAsset(world, "Clip_Pop", "sounds/pop.wav");
  if (auto* shower = room.BathRoomElement_Shower.get())
    shower->Clip_Splash = engine::loadClipAsset(world, "Clip_Splash", "sounds/splash.wav");

  room.Sponge_Icon = "sponge";
  room.Shower_Icon = "shower";
  room.Towel_Icon = "towel";
  room.ToothBrush_Icon = "toothbrush";
  room.Shampo_Icon = "shampoo";
  room.HairDrayer_Icon = "hairdryer";
  room.HairBrush_Icon = "hairbrush";
}

// The progress bar, with the current tool's icon and the done mark: in the
// top row between the back and sound buttons, so that the room's sign and
// the shower under it have the wall below.
void progressBar(SceneObject& canvas, BathRoom& room) {
  SceneObject& bar = element(canvas, "Progress_Bar", {0.5f, 1}, {0.5f, 1}, {10, -100}, {490, 70});
  {
    paint(bar, {0.15f, 0.30f, 0.45f, 0.85f}, {}, false);
    SceneObject& fill = element(bar, "Progress", {0, 0}, {1, 1}, {0, 0}, {-16, -16});
    auto& image = paint(fill, {0.45f, 0.85f, 1.0f, 1});
    image.setFillAmount(0);
    image.setRaycastTarget(false);
    room.Progress = &image;
    SceneObject& icon = element(bar, "Icon", {0, 0.5f}, {0, 0.5f}, {-65, 0}, {110, 110});
    auto& iconImage = paint(icon, kWhite, {}, false);
    room.Icon = &iconImage;
    SceneObject& done = element(bar, "Done_Icon", {1, 0.5f}, {1, 0.5f}, {55, 0}, {100, 100});
    paint(done, kWhite, "done", false);
    done.setActive(false);
    room.Done_Icon = &done;
  }
  bar.setActive(false);
  room.Progress_Bar = &bar;
}

// A tap on a tool shows the drag it wants, towards where the game
// controller put the pet; the door shows its own from the start of the
// toilet step until it is first taken.
void dragCues(World& world, SceneObject& canvas, BathRoom& room) {
  core::DragCue& cue = dragCue(canvas,
                               {room.Door, room.Sponge, room.Shower, room.Towel, room.ToothBrush, room.Shampo,
                                room.HairDrayer, room.HairBrush},
                               room.Default_Mask, world.findIncludingInactive("CactusPoint"));
  cue.Lead = room.Door;
  cue.Lead_To = &point(world, "DoorHint_Point", {kMinClampDoor + 2.6f, kDoorOpen.y, 0});
}

// The tutorial panel, over the room's buttons: a page and a clip a tool.
void tutorialPanel(World& world, BathRoom& room) {
  SceneObject& tutorials = world.createObject("TutorialCanvas");
  tutorials.addComponent<engine::Canvas>().setSortingOrder(3);
  SceneObject& panel = element(tutorials, "Panel_Tutorial", {0, 0}, {1, 1}, {0, 0}, {0, 0});
  panel.addComponent<engine::Image>().setColor({0.05f, 0.1f, 0.2f, 0.6f});  // takes the presses meant for the room
  SceneObject& frame = element(panel, "Tutorial_Frame", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {820, 980});
  frame.addComponent<engine::Image>().setColor({0.95f, 0.97f, 1.0f, 1});
  SceneObject& screen = element(frame, "Video", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 30}, {600, 600});
  auto& screenImage = paint(screen, kWhite);
  auto& video = screen.addComponent<engine::VideoPlayer>();
  video.setTarget(&screenImage);
  video.setLooping(true);
  room.Video = &video;
  room.Sponge_Tutorial = &tutorialPage(frame, room, "Sponge", "Sponge", "Rub the foam on");
  room.Shower_Tutorial = &tutorialPage(frame, room, "Shower", "Shower", "Rinse the foam off");
  room.Towel_Tutorial = &tutorialPage(frame, room, "Towel", "Towel", "Rub it dry");
  room.ToothBrush_Tutorial = &tutorialPage(frame, room, "ToothBrush", "ToothBrush", "Brush the teeth");
  room.HairBrush_Tutorial = &tutorialPage(frame, room, "HairBrush", "Hair Brush", "Brush the hair");
  room.HairDrayer_Tutorial = &tutorialPage(frame, room, "HairDrayer", "Hair Drayer", "Blow it dry");
  room.Shampo_Tutorial = &tutorialPage(frame, room, "Shampo", "Shampo", "Lather the hair");
  panel.setActive(false);
  room.Panel_Tutorial = &panel;
  room.Sponge_Clip = tutorialClip(world, "tutorial_sponge", "Sponge_Clip");
  room.Shower_Clip = tutorialClip(world, "tutorial_shower", "Shower_Clip");
  room.Towel_Clip = tutorialClip(world, "tutorial_towel", "Towel_Clip");
  room.ToothBrush_Clip = tutorialClip(world, "tutorial_toothbrush", "ToothBrush_Clip");
  room.HairBrush_Clip = tutorialClip(world, "tutorial_hairbrush", "HairBrush_Clip");
  room.Shampo_Clip = tutorialClip(world, "tutorial_shampo", "Shampo_Clip");
  room.HairDrayer_Clip = tutorialClip(world, "tutorial_hairdrayer", "HairDrayer_Clip");
}

// The fade: a dark disc that grows over the whole screen and back.
void fadeDisc(World& world, BathRoom& room) {
  SceneObject& fadeCanvas = world.createObject("FadeCanvas");
  fadeCanvas.addComponent<engine::Canvas>().setSortingOrder(5);
  SceneObject& fade = element(fadeCanvas, "Fade", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1200, 1200});
  paint(fade, {0.08f, 0.1f, 0.2f, 1}, circleTexture(world), false);
  fade.setLocalScale({0, 0, 0});
  fade.setActive(false);
  room.Fade = &fade;
}

}  // namespace

void buildBathRoom(World& world) {
  Room r = namedRoom(world, {{0.80f, 0.92f, 0.98f}, {0.92f, 0.94f, 0.96f}, {0.30f, 0.62f, 0.90f}}, kCareRoom,
                     "BathRoom_Sign", "Bathroom", {0, 4.85f, 4.8f});
  loadTextures(world);
  furniture(world);

  // After the controller, which spawns the pet the room prepares.
  SceneObject& roomObject = world.createObject("BathRoom");
  roomObject.addComponent<engine::AudioSource>();
  auto& room = roomObject.addComponent<BathRoom>();

  const Groups groups = stepGroups(world, room);
  packOneTools(groups, room);
  packTwoTools(groups, room);
  restPointsAndSettings(world, room);
  progressBar(*r.canvas, room);
  dragCues(world, *r.canvas, room);
  tutorialPanel(world, room);
  fadeDisc(world, room);
}

}  // namespace scenes
