// "BedRoom": the pet in its bed, seen straight on, the window on the night
// above it, the folded blanket and the sleeping mask waiting on a shelf each
// side, four mosquitoes, the bedside lamp, the light buttons and the dream
// bubble.
#include "rooms/bedroom/bedroom.h"

#include <string>

#include "core/drag_cue.h"
#include "core/room_kit.h"
#include "engine/audio/audio.h"
#include "engine/interface/camera.h"
#include "engine/interface/ui.h"
#include "engine/physics/physics.h"
#include "engine/render/animator.h"
#include "engine/render/render.h"
#include "engine/render/video.h"
#include "scenes/layers.h"
#include "scenes/room.h"
#include "scenes/ui_kit.h"

namespace scenes {

namespace {

constexpr Color kWood{0.62f, 0.42f, 0.30f};

// The mattress's top: where the pet's root stands in bed.
constexpr float kMattressTop = -1.5f;

// The drop rectangle of the blanket and the mask: the bed and the pet in it.
// The two rest above it, on their shelves, so a release that has picked
// nothing leaves them where they are.
constexpr float kDropMinX = -2.4f, kDropMaxX = 2.4f, kDropMinY = kFloorY, kDropMaxY = 0.8f;
// The shelves' tops: the folded blanket's bottom is 0.3 below its middle,
// the held-size mask's 0.18.
constexpr float kShelfTop = 2.42f;
constexpr Vec3 kBlanketWrapRest{-2.2f, kShelfTop + 0.3f, 0};
constexpr Vec3 kSleepingMaskRest{2.2f, 2.6f, 0};

// The light: white light leaves the room as drawn, the dark a deep blue over
// the walls, the furniture and the pet.
constexpr Color kLightOn{1, 1, 1, 1};
constexpr Color kLightOff{0.22f, 0.24f, 0.45f, 1};

// The dream clips' frames a second.
constexpr float kDreamRate = 12;

// The blanket wrap and the mask: the same drop rectangle, each picked on its
// own layer.
template <class T>
T& dropsOnTheBed(T& behaviour, int layer) {
  behaviour.MinBedPositionX = kDropMinX;
  behaviour.MaxBedPositionX = kDropMaxX;
  behaviour.MinBedPositionY = kDropMinY;
  behaviour.MaxBedPositionY = kDropMaxY;
  behaviour.Mask = engine::layerBit(layer);
  return behaviour;
}

void wobbleCue(SceneObject& target, int pickLayer, SceneObject& hint) {
  auto& cue = target.world().createObject(target.name() + "_Wobble").addComponent<core::WobbleCue>();
  cue.Target = &target;
  cue.Pick_Mask = engine::layerBit(pickLayer);
  cue.Hint = &hint;
}

// A hand hint on the screen (the mini-game's tapping hand), hidden until its
// behaviour shows it: the fingertip is the pivot.
SceneObject& hand(SceneObject& canvas, const std::string& name) {
  SceneObject& o = element(canvas, name, {0, 0}, {0, 0}, {0, 0}, {150, 150});
  o.getComponent<engine::UIElement>()->setPivot({0.5f, 0.9f});
  auto& image = o.addComponent<engine::Image>();
  image.setSprite(texture(canvas.world(), "hand"));
  image.setRaycastTarget(false);
  o.setActive(false);
  return o;
}

// The bed's hint, for the rocking it asks for: the hand swinging left and
// right, leaning as it goes, under a swing arrow as wide as its swing. The
// hint's own rectangle is the hand's at rest, its fingertip the pivot.
SceneObject& rockingHand(SceneObject& canvas) {
  World& world = canvas.world();
  SceneObject& o = element(canvas, "HandBed", {0, 0}, {0, 0}, {0, 0}, {150, 150});
  o.getComponent<engine::UIElement>()->setPivot({0.5f, 0.9f});
  auto& rock = o.addComponent<bedroom::RockingHand>();
  rock.Reach = 90;
  SceneObject& arrow =
      element(o, "HandBed_Arrow", {0.5f, 0.9f}, {0.5f, 0.9f}, {0, 12}, {2 * rock.Reach + 160, 80});
  arrow.getComponent<engine::UIElement>()->setPivot({0.5f, 0});
  paint(arrow, {1, 1, 1, 1}, texture(world, "rock_arrow"), false);
  SceneObject& swinging = element(o, "HandBed_Hand", {0, 0}, {1, 1}, {0, 0}, {0, 0});
  rock.Hand = &swinging;
  for (int i = 0; i < 5; ++i) rock.Frames.push_back(texture(world, "hand_rock_" + std::to_string(i)));
  paint(swinging, {1, 1, 1, 1}, rock.Frames[2], false);
  o.setActive(false);
  return o;
}

// A wooden shelf on the back wall, its top at `top`, on two brackets.
void shelf(World& world, const std::string& name, float x, float top) {
  shape(world, name, Shape::roundedBox(0.04f), kWood, {x, top - 0.07f, 4.4f}, {1.9f, 0.14f, 0.7f});
  for (int i = 0; i < 2; ++i)
    shape(world, indexed(name + "_Bracket", i), Shape::box(), {0.50f, 0.33f, 0.24f},
          {x + (i == 0 ? -0.6f : 0.6f), top - 0.24f, 4.6f}, {0.09f, 0.2f, 0.3f});
}

// The bed, its pivot on the floor under its middle, and the spread blanket
// on it (grown from nothing when the folded one is dropped).
SceneObject& bed(World& world, SceneObject*& blanket) {
  SceneObject& o = world.createObject("Bed");
  o.setPosition({0, kFloorY, 1.5f});
  shape(o, "Bed_Headboard", Shape::roundedBox(0.15f), kWood, {0, 1.4f, 1.4f}, {4.2f, 2.8f, 0.2f});
  shape(o, "Bed_Pillow", Shape::roundedBox(0.3f), {0.98f, 0.96f, 0.92f}, {0, 1.75f, 1.1f}, {2.2f, 0.8f, 0.35f});
  shape(o, "Bed_Frame", Shape::box(), kWood, {0, 0.3f, 0}, {4.3f, 0.25f, 2.6f});
  constexpr float kMattress = 0.8f;
  shape(o, "Bed_Mattress", Shape::roundedBox(0.2f), {0.86f, 0.89f, 0.98f},
        {0, kMattressTop - kFloorY - kMattress / 2, 0}, {4.0f, kMattress, 2.4f});
  for (int i = 0; i < 2; ++i)
    shape(o, indexed("Bed_Leg", i), Shape::box(), kWood, {i == 0 ? -1.95f : 1.95f, 0.09f, -1.1f},
          {0.25f, 0.18f, 0.25f});

  SceneObject& b = o.createChild("Blanket");
  b.setLocalPosition({0, 1.35f, -1.1f});
  shape(b, "Blanket_Cloth", Shape::roundedBox(0.25f), {0.45f, 0.55f, 0.90f}, {}, {4.2f, 1.3f, 0.2f});
  shape(b, "Blanket_Hem", Shape::box(), {0.98f, 0.86f, 0.45f}, {0, 0.55f, -0.11f}, {4.2f, 0.14f, 0.02f});
  for (int i = 0; i < 3; ++i)
    shape(b, indexed("Blanket_Star", i), Shape::sphere(12), {0.98f, 0.92f, 0.60f},
          {-1.4f + 1.4f * static_cast<float>(i), -0.1f, -0.11f}, {0.22f, 0.22f, 0.02f});
  b.setLocalScale({0, 0, 0});
  blanket = &b;

  o.addComponent<bedroom::Bed>();
  return o;
}

// The folded blanket, waiting to be dragged onto the bed.
SceneObject& blanketWrap(World& world) {
  SceneObject& o = world.createObject("BlanketWrap");
  o.setPosition(kBlanketWrapRest);
  o.setLayer(kBlanketWrapLayer);
  shape(o, "BlanketWrap_Fold", Shape::roundedBox(0.2f), {0.45f, 0.55f, 0.90f}, {0, -0.1f, 0}, {1.4f, 0.4f, 0.4f});
  shape(o, "BlanketWrap_Top", Shape::roundedBox(0.2f), {0.50f, 0.60f, 0.94f}, {0, 0.2f, 0}, {1.3f, 0.3f, 0.38f});
  shape(o, "BlanketWrap_Hem", Shape::box(), {0.98f, 0.86f, 0.45f}, {0, 0.05f, -0.2f}, {1.4f, 0.08f, 0.02f});
  o.addComponent<engine::BoxCollider2D>(Vec2{1.6f, 0.9f});
  return o;
}

// The sleeping mask, drawn at the size it has on the pet's face point; it is
// held at 0.27 of that. Its eye patches are on both faces, since it turns
// round with the pet when it goes on.
SceneObject& sleepingMask(World& world) {
  SceneObject& o = world.createObject("SleepingMask");
  o.setPosition(kSleepingMaskRest);
  o.setLayer(kSleepingMaskLayer);
  shape(o, "SleepingMask_Band", Shape::box(), {0.30f, 0.22f, 0.45f}, {}, {4.2f, 0.3f, 0.2f});
  shape(o, "SleepingMask_Shade", Shape::roundedBox(0.4f), {0.55f, 0.40f, 0.80f}, {}, {3.0f, 1.3f, 0.3f});
  for (int side = 0; side < 2; ++side) {
    const float z = side == 0 ? -0.17f : 0.17f;
    for (int eye = 0; eye < 2; ++eye)
      shape(o, "SleepingMask_Eye" + std::to_string(side * 2 + eye), Shape::box(), {0.98f, 0.90f, 0.60f},
            {eye == 0 ? -0.7f : 0.7f, -0.1f, z}, {0.8f, 0.1f, 0.02f}, {0, 0, eye == 0 ? 8.0f : -8.0f});
  }
  o.addComponent<engine::BoxCollider2D>(Vec2{4.2f, 2.2f});
  o.setActive(false);
  return o;
}

// The burst of dust where a mosquito is swatted: a tenth of a second of
// puffs, gone with its last one.
engine::ObjectTemplate swatEffect() {
  return {"FX_Mosquitos", [](SceneObject& root) {
            spray(root, {.color = {0.95f, 0.95f, 1.0f, 0.9f},
                         .rate = 140,
                         .lifetime = 0.5f,
                         .speed = 2,
                         .size = 0.14f,
                         .spread = 180,
                         .gravity = 3,
                         .duration = 0.1f,
                         .looping = false,
                         .end = engine::ParticleEffect::EndAction::Destroy})
                .setTexture(texture(root.world(), "dot"));
          }};
}

// A mosquito: a dark body with a long nose and two beating wings.
SceneObject& mosquito(World& world, int i, Vec3 from, Vec3 start, const std::shared_ptr<engine::AudioClip>& buzz,
                      const std::shared_ptr<engine::AudioClip>& swat) {
  SceneObject& o = world.createObject(indexed("Mosquitos", i));
  o.setPosition(from);
  o.setLocalScale({1.5f, 1.5f, 1.5f});
  o.setLayer(kMosquitoLayer);
  constexpr Color kBody{0.22f, 0.20f, 0.24f};
  shape(o, "Mosquito_Body", Shape::sphere(12), kBody, {0.05f, 0, 0}, {0.3f, 0.16f, 0.16f}, {0, 0, -15});
  shape(o, "Mosquito_Head", Shape::sphere(12), kBody, {-0.14f, 0.04f, 0}, {0.12f, 0.12f, 0.12f});
  shape(o, "Mosquito_Nose", Shape::cone(8), kBody, {-0.26f, 0.0f, 0}, {0.03f, 0.16f, 0.03f}, {0, 0, 110});
  for (int leg = 0; leg < 3; ++leg)
    shape(o, indexed("Mosquito_Leg", leg), Shape::box(), kBody, {-0.04f + 0.08f * static_cast<float>(leg), -0.12f, 0},
          {0.015f, 0.16f, 0.015f}, {0, 0, 20.0f - 20.0f * static_cast<float>(leg)});
  constexpr Color kWing{0.80f, 0.92f, 1.0f, 0.65f};
  shape(o, "Wing_L", Shape::sphere(12), kWing, {-0.02f, 0.13f, -0.02f}, {0.12f, 0.26f, 0.04f}, {0, 0, 25});
  shape(o, "Wing_R", Shape::sphere(12), kWing, {0.08f, 0.13f, -0.02f}, {0.12f, 0.26f, 0.04f}, {0, 0, -25});

  auto& am = o.addComponent<engine::Animator>();
  engine::AnimationState fly;
  fly.name = "Fly";
  fly.part("Wing_L").rotation.key(0, {0, 0, 25}).key(0.04f, {0, 0, 55}).key(0.08f, {0, 0, 25});
  fly.part("Wing_R").rotation.key(0, {0, 0, -25}).key(0.04f, {0, 0, -55}).key(0.08f, {0, 0, -25});
  fly.part("Mosquito_Body").position.key(0, {0.05f, 0, 0}).key(0.3f, {0.05f, 0.02f, 0}).key(0.6f, {0.05f, 0, 0});
  am.addStateWithTrigger(std::move(fly));

  o.addComponent<engine::CircleCollider2D>(0.25f);
  auto& source = o.addComponent<engine::AudioSource>();
  source.setLoop(true);
  source.setVolume(0.5f);
  auto& m = o.addComponent<bedroom::Mosquitos>();
  m.FX_Mosquitos = swatEffect();
  m.StartPosition = start;
  m.AM.push_back(&am);
  m.Mask = engine::layerBit(kMosquitoLayer);
  m.Clip_Mosquito = buzz;
  m.Clip_Swat = swat;
  o.setActive(false);
  return o;
}

// The bedside lamp; its light is what the switch turns off.
SceneObject& lamp(World& world) {
  constexpr float x = 2.75f;
  shape(world, "Lamp_Table", Shape::roundedBox(0.1f), kWood, {x, kFloorY + 0.5f, 2.0f}, {0.9f, 1.0f, 0.8f});
  shape(world, "Lamp_Stand", Shape::cylinder(), {0.35f, 0.32f, 0.36f}, {x, kFloorY + 1.3f, 2.0f}, {0.08f, 0.3f, 0.08f});
  shape(world, "Lamp_Shade", Shape::cone(), {0.98f, 0.88f, 0.62f}, {x, kFloorY + 1.8f, 2.0f}, {0.8f, 0.55f, 0.8f});
  SceneObject& light = world.createObject("Light");
  light.setPosition({x, kFloorY + 1.6f, 2.0f});
  auto& bulb =
      shape(light, "Light_Bulb", Shape::sphere(16), {1.0f, 0.96f, 0.70f}, {0, -0.05f, -0.1f}, {0.28f, 0.28f, 0.28f});
  bulb.getComponent<engine::MeshRenderer>()->setLit(false);
  auto& glow =
      shape(light, "Light_Glow", Shape::sphere(24), {1.0f, 0.94f, 0.60f, 0.30f}, {0, 0.1f, 0.4f}, {1.9f, 1.9f, 0.05f});
  glow.getComponent<engine::MeshRenderer>()->setLit(false);
  return light;
}

engine::SpriteRenderer& background(World& world, int i, const char* texture, Vec3 at, Vec2 size, int order) {
  SceneObject& o = world.createObject(indexed("BedBackground", i));
  o.setPosition(at);
  auto& sprite = o.addComponent<engine::SpriteRenderer>(scenes::texture(world, texture));
  sprite.setSize(size);
  sprite.setSortingOrder(order);
  return sprite;
}

// The bubble over the pet's head where the dream plays: a cloud with the
// clip's screen in it and two puffs down to the pet. Tapping it opens the
// dream's link.
SceneObject& dreamBubble(SceneObject& canvas, engine::Ref<engine::VideoPlayer>& player) {
  World& world = canvas.world();
  const std::string disc = circleTexture(world);
  constexpr Color kCloud{0.96f, 0.96f, 1.0f, 1};
  SceneObject& bubble = element(canvas, "DreamBubble", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 380}, {390, 390});
  bubble.addComponent<engine::Image>().setSprite(disc);
  bubble.getComponent<engine::Image>()->setColor(kCloud);
  bubble.addComponent<engine::Button>();
  const Vec2 puffs[] = {{-125, -215}, {-170, -265}};
  const float puffSize[] = {64, 38};
  for (int i = 0; i < 2; ++i) {
    SceneObject& puff = element(bubble, indexed("DreamBubble_Puff", i), {0.5f, 0.5f}, {0.5f, 0.5f}, puffs[i],
                                {puffSize[i], puffSize[i]});
    paint(puff, kCloud, disc);
  }
  SceneObject& screen = element(bubble, "DreamBubble_Screen", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {270, 270});
  // White: the image's colour tints the clip's frames.
  auto& image = paint(screen, {1, 1, 1, 1});
  auto& video = bubble.addComponent<engine::VideoPlayer>();
  video.setTarget(&image);
  video.setLooping(true);
  video.setPlayOnAssign(true);
  player = &video;
  bubble.setActive(false);
  return bubble;
}

}  // namespace

void buildBedRoom(World& world) {
  Room room = namedRoom(world, {{0.50f, 0.45f, 0.72f}, {0.42f, 0.32f, 0.30f}, {0.95f, 0.85f, 0.45f}}, kCareRoom,
                        "BedRoom_Sign", "Bedroom", {0, 5.4f, 4.8f});
  // In bed: the pet's root on the mattress.
  if (SceneObject* spawn = world.find("CactusPoint")) {
    const Vec3 at = spawn->position();
    spawn->setPosition({at.x, kMattressTop, at.z});
  }
  SceneObject& canvas = *room.canvas;
  const auto* camera = room.camera->getComponent<engine::Camera>();

  // The backgrounds the light tints: the wallpaper and the window on the
  // back wall, the floor boards on the floor's front.
  std::vector<engine::Ref<engine::SpriteRenderer>> backgrounds;
  backgrounds.push_back(&background(world, 0, "bed_wallpaper", {0, 2.4f, 4.88f}, {7.0f, 9.8f}, 0));
  backgrounds.push_back(&background(world, 1, "bed_floor", {0, kFloorY - 2.1f, -8.05f}, {7.0f, 4.2f}, 0));
  // The window high over the bed, between the shelves and under the sign;
  // in the dark the dream bubble stands over it and hides it whole.
  backgrounds.push_back(&background(world, 2, "bed_window", {0, 3.1f, 4.84f}, {1.3f, 1.5f}, 1));
  shelf(world, "Shelf_Left", kBlanketWrapRest.x, kShelfTop);
  shelf(world, "Shelf_Right", kSleepingMaskRest.x, kShelfTop);

  SceneObject* blanket = nullptr;
  SceneObject& theBed = bed(world, blanket);
  SceneObject& light = lamp(world);

  // The room behaviour before the objects that look it up when created.
  SceneObject& controller = world.createObject("BedRoom");
  auto& sleepSource = controller.addComponent<engine::AudioSource>();
  sleepSource.setLoop(true);
  auto& bedRoom = controller.addComponent<bedroom::BedRoom>();

  SceneObject& wrap = blanketWrap(world);
  SceneObject& mask = sleepingMask(world);
  auto buzz = engine::loadClipAsset(world, "Clip_Mosquito", "sounds/buzz.wav");
  auto swat = engine::loadClipAsset(world, "Clip_Swat", "sounds/click.wav");
  struct Flight {
    Vec3 from, start;
  };
  const Flight flights[] = {{{-4.4f, 2.2f, 0}, {-1.0f, 0.9f, 0}},
                            {{4.4f, 1.6f, 0}, {1.1f, 0.6f, 0}},
                            {{-4.4f, -0.6f, 0}, {-0.8f, -0.4f, 0}},
                            {{4.4f, -1.0f, 0}, {0.9f, -0.7f, 0}}};
  std::vector<engine::Ref<SceneObject>> mosquitos;
  for (int i = 0; i < 4; ++i) mosquitos.push_back(&mosquito(world, i, flights[i].from, flights[i].start, buzz, swat));

  // The interface: the hands over the world, the light buttons right above
  // the lamp (the one for the dark slides in from beyond the edge at the end
  // of the bedtime), the dream bubble.
  SceneObject& handWrap = hand(canvas, "HandBlanketWrap");
  SceneObject& handMask = hand(canvas, "SleepingMask_Hand");
  SceneObject& handMosquito = hand(canvas, "Mosquitos_Hand");
  SceneObject& handBed = rockingHand(canvas);
  if (camera) core::placeOnScreen(handBed, core::worldToScreen(world, {0.6f, -1.0f, 0}, camera));

  constexpr float kLightButton = 190;
  SceneObject& lightOn =
      roundButton(canvas, "LightON_Button", "Sleep", {1, 0.5f}, {150, 100}, kLightButton, {0.30f, 0.32f, 0.62f});
  SceneObject& lightOff =
      roundButton(canvas, "LightOFF_Button", "Wake", {1, 0.5f}, {-150, 100}, kLightButton, {0.98f, 0.84f, 0.35f});
  lightOn.setActive(false);
  lightOff.setActive(false);
  engine::Ref<bedroom::BedRoom> target(bedRoom);
  lightOn.getComponent<engine::Button>()->onClick([target] {
    if (auto* b = target.get()) b->LightOFF();
  });
  lightOff.getComponent<engine::Button>()->onClick([target] {
    if (auto* b = target.get()) b->LightON();
  });
  engine::Ref<engine::VideoPlayer> player;
  SceneObject& bubble = dreamBubble(canvas, player);
  bubble.getComponent<engine::Button>()->onClick([target] {
    if (auto* b = target.get()) b->DreamBubbleButton();
  });

  bedRoom.Bed = &theBed;
  bedRoom.HandBed = &handBed;
  bedRoom.SleepingMask = &mask;
  bedRoom.DreamBubble = &bubble;
  bedRoom.Light = &light;
  bedRoom.LightON_Button = &lightOn;
  bedRoom.LightOFF_Button = &lightOff;
  bedRoom.Mosquitos = mosquitos;
  bedRoom.LightON_Color = kLightOn;
  bedRoom.LightOFF_Color = kLightOff;
  bedRoom.BedBackground = backgrounds;
  // Dark ink on the lit yellow board, moonlight on the dark one.
  if (SceneObject* name = world.findIncludingInactive("BedRoom_Sign_Name")) {
    bedRoom.Sign_Name = name->getComponent<engine::Text>();
    bedRoom.SignON_Ink = bedRoom.Sign_Name->color();
    bedRoom.SignOFF_Ink = {0.98f, 0.95f, 0.80f, 1};
  }
  bedRoom.Clip_Sleep = engine::loadClipAsset(world, "Clip_Sleep", "sounds/sleep.wav");
  bedRoom.VideoPlayer = player;
  // The moon, the bubbles, the garden. The tap reads the index after the
  // clip on show, so each link stands one place after its clip.
  const char* const kDreams[] = {"video/dream1", "video/dream2", "video/dream3"};
  for (int i = 0; i < 3; ++i)
    bedRoom.Video.Clips.push_back(engine::loadVideoAsset(world, indexed("Clips", i), kDreams[i], kDreamRate));
  bedRoom.Video.AndroidLinks = {"https://example.com/dreams/garden", "https://example.com/dreams/moon",
                                "https://example.com/dreams/bubbles"};

  theBed.getComponent<bedroom::Bed>()->HandBed = &handBed;

  auto& wrapBehaviour = dropsOnTheBed(wrap.addComponent<bedroom::BlanketWrap>(), kBlanketWrapLayer);
  wrapBehaviour.Blanket = blanket;
  wrapBehaviour.HandBlanketWrap = &handWrap;
  dropsOnTheBed(mask.addComponent<bedroom::SleepingMask>(), kSleepingMaskLayer).Hand = &handMask;

  mosquitos[0]->getComponent<bedroom::Mosquitos>()->Hand = &handMosquito;

  // Once their own hands have gone for good, a press that misses the blanket
  // or the mask makes it wobble, to say where to start.
  wobbleCue(wrap, kBlanketWrapLayer, handWrap);
  wobbleCue(mask, kSleepingMaskLayer, handMask);
}

}  // namespace scenes
