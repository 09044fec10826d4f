#include "scenes/room.h"

#include <algorithm>
#include <cmath>

#include "ads/ad_manager.h"
#include "core/room_kit.h"
#include "engine/audio/audio.h"
#include "engine/interface/camera.h"
#include "engine/interface/ui.h"
#include "engine/render/render.h"
#include "pet/pet.h"
#include "scenes/controls_ui.h"
#include "scenes/pet_template.h"
#include "scenes/scenes.h"
#include "scenes/ui_kit.h"
#include "shell/shell.h"

namespace scenes {

namespace {

void backdrop(World& world, const RoomLook& look, const RoomGeometry& g) {
  if (g.orthographic) {
    // Seen straight on, the floor shows only its front: a block from the
    // floor's top down past the bottom of the view, and a wall up past its top.
    // Its front stands just behind the pointer plane (z 0), where tools are
    // held: a tool dragged low shows the half of it that faces the camera in
    // front of the floor, and what stands further back (the pet, the
    // kitchen's counter) still ends at the floor's top.
    const float bottom = g.cameraY - g.size - 1;
    const float top = g.cameraY + g.size + 1;
    constexpr float kFloorFront = 0.15f, kFloorBack = 5;
    shape(world, "Floor", Shape::box(), look.floor, {0, (g.floorY + bottom) / 2, (kFloorFront + kFloorBack) / 2},
          {40, g.floorY - bottom, kFloorBack - kFloorFront});
    shape(world, "Wall", Shape::box(), look.wall, {0, (g.floorY + top) / 2, 5}, {40, top - g.floorY, 0.2f});
  } else {
    shape(world, "Floor", Shape::box(), look.floor, {0, g.floorY - 0.2f, -1.5f}, {16, 0.4f, 13});
    shape(world, "Wall", Shape::box(), look.wall, {0, 3, 5}, {16, 14, 0.2f});
  }
  shape(world, "Skirting", Shape::box(), look.accent, {0, g.floorY + 0.15f, 4.85f},
        {g.orthographic ? 40.0f : 16.0f, 0.3f, 0.1f});
  shape(world, "Rug", Shape::cylinder(40), {look.accent.r * 0.9f, look.accent.g * 0.9f, look.accent.b * 0.9f},
        {0, g.floorY + 0.01f, 0.3f}, {3.6f, 0.01f, 2.4f});
}

SceneObject& mainCamera(World& world, const RoomGeometry& g) {
  SceneObject& o = world.createObject("Main Camera");
  o.setTag("MainCamera");
  o.setPosition({0, g.cameraY, -core::kPointerDepth});
  auto& camera = o.addComponent<engine::Camera>();
  if (g.orthographic) {
    camera.setProjection(engine::Camera::Projection::Orthographic);
    camera.setOrthographicSize(g.size);
  } else {
    camera.setFieldOfView(60);
  }
  camera.setBackgroundColor({0.2f, 0.2f, 0.25f, 1});
  o.addComponent<pet::MainCamera>();
  return o;
}

// On a canvas of its own above the room's, so that it hides whatever a room
// puts on the screen, and takes the pointer while a scene loads.
SceneObject& loadingPanel(World& world, engine::Ref<engine::Image>& bar) {
  SceneObject& canvas = world.createObject("LoadingCanvas");
  canvas.addComponent<engine::Canvas>().setSortingOrder(10);
  SceneObject& panel = element(canvas, "Panel_LoadingScreen", {0, 0}, {1, 1}, {0, 0}, {0, 0});
  panel.addComponent<engine::Image>().setColor({0.16f, 0.36f, 0.30f, 1});
  textElement(panel, "Loading_Title", "Loading...", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 80}, {800, 120}, 72, {1, 1, 1, 1});
  SceneObject& back = element(panel, "Loading_Back", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -60}, {720, 48});
  paint(back, {0.08f, 0.18f, 0.15f, 1}, {}, false);
  SceneObject& fill = element(panel, "Loading", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -60}, {720, 48});
  auto& fillImage = fill.addComponent<engine::Image>();
  bar = &fillImage;
  fillImage.setColor({0.55f, 0.90f, 0.45f, 1});
  fillImage.setFillAmount(0);
  fillImage.setRaycastTarget(false);
  panel.setActive(false);
  return panel;
}

}  // namespace

SceneObject& safePanel(SceneObject& canvas) {
  SceneObject& panel = element(canvas, "SafeArea", {0, 0}, {1, 1}, {0, 0}, {0, 0});
  panel.addComponent<shell::SafeArea>();
  return panel;
}

SceneObject& roundButton(SceneObject& canvas, const std::string& name, const std::string& label, Vec2 anchor,
                         Vec2 position, float size, Color color,
                         const std::function<void(SceneObject& button)>& firstChildren) {
  SceneObject& o = element(canvas, name, anchor, anchor, position, {size, size});
  paint(o, color, circleTexture(canvas.world()));
  o.addComponent<engine::Button>();
  if (firstChildren) firstChildren(o);
  textElement(o, "Label", label, {0, 0}, {1, 1}, {0, 0}, {0, 0}, size * 0.24f, inkOn(color));
  return o;
}

Room buildRoom(World& world, const RoomLook& look, const RoomGeometry& geometry) {
  Room room;
  // The controller comes first: it spawns the pet while it is created, before
  // any other behaviour of the scene runs.
  SceneObject& controller = world.createObject("MainGame");
  controller.addComponent<engine::AudioSource>();
  auto& game = controller.addComponent<shell::MainGame>();
  room.game = &game;
  // A run started in any room has its ad manager; after the first, each
  // scene's copy removes itself.
  ads::addAdManager(world);

  room.camera = &mainCamera(world, geometry);
  backdrop(world, look, geometry);

  // The spawn point turns the pet to face the camera.
  const float scale = geometry.petScale;
  SceneObject& spawn = world.createObject("CactusPoint");
  spawn.setPosition({0, geometry.floorY + (geometry.petInVase ? kVaseDepth * scale : 0), geometry.petZ});
  spawn.setLocalEulerAngles({0, 180, 0});
  spawn.setLocalScale({scale, scale, scale});
  SceneObject& landing = world.createObject("PointJumpFromVase");
  landing.setPosition({1.9f, geometry.floorY, -0.4f});

  // The talk-back source, heard at full volume.
  SceneObject& handler = world.createObject("AnimationHandler");
  auto& talk = handler.addComponent<engine::AudioSource>();
  auto& animationHandler = handler.addComponent<pet::AnimationHandler>();
  animationHandler.audioPlayingSource = &talk;

  SceneObject& screen = world.createObject("Canvas");
  screen.addComponent<engine::Canvas>();
  // Everything the player presses sits inside the safe area, clear of a notch.
  SceneObject& canvas = safePanel(screen);
  room.canvas = &canvas;
  // Right of the screen at the pet's height: where it walks off to.
  SceneObject& exit = element(canvas, "PointMoveToAnotherScene", {1, 0.5f}, {1, 0.5f}, {260, -420}, {10, 10});

  shell::MainGame::UI ui;
  // The room bar: a button a row of the room table, "Room_<scene>", in a row
  // centred across the bottom above the banner.
  // The buttons are 150 wide with a gap of 24 while they fit across the
  // reference width (1080, less 18 a side); more of them share it.
  constexpr float kButton = 150;
  constexpr float kGap = 24;
  constexpr float kBarWidth = 1044;
  const auto table = rooms();
  const float count = static_cast<float>(table.size());
  const float pitch = std::min(kButton + kGap, kBarWidth / count);
  const float size = pitch - kGap;
  const float first = -(count - 1) / 2 * pitch;
  constexpr float kRow = kBannerHeight + kGap + kButton / 2;
  for (std::size_t i = 0; i < table.size(); ++i) {
    const RoomRow& row = table[i];
    SceneObject& button = roundButton(canvas, std::string("Room_") + row.scene, row.label, {0.5f, 0},
                                      {first + static_cast<float>(i) * pitch, kRow}, size, row.color);
    engine::Ref<shell::MainGame> target(game);
    button.getComponent<engine::Button>()->onClick([target, scene = std::string(row.scene)] {
      if (auto* g = target.get()) g->OnClick_Room(scene);
    });
    ui.AllButtons.push_back(&button);
    game.Rooms.push_back({row.scene, row.walkedTo, row.leaving});
  }
  room.home = ui.AllButtons.front()->getComponent<engine::Button>();
  // Escape in a room is its Home button, by the button's own click: during a
  // scene change, with every room button off, the key does nothing either.
  room.home->setBackKey(true);
  roomControls(canvas);
  constexpr float kDance = 190;
  SceneObject& dance = roundButton(canvas, "Dance_Button", "Dance", {1, 0},
                                   {-140, kRow + kButton / 2 + 2 * kGap + kDance / 2}, kDance, {0.95f, 0.45f, 0.70f});
  dance.getComponent<engine::Button>()->onClick([target = engine::Ref<shell::MainGame>(game)] {
    if (auto* g = target.get()) g->Dance();
  });
  dance.setActive(false);
  ui.AllButtons.push_back(&dance);
  ui.Dance_Button = &dance;
  ui.Panel_LoadingScreen = &loadingPanel(world, ui.Loading);

  game.Prefab_Cactus = cactusTemplate();
  game.CactusPoint = &spawn;
  game.PointJumpFromVase = &landing;
  game.PointMoveToAnotherScene = &exit;
  game.Clip_Dance = engine::loadClipAsset(world, "Clip_Dance", "sounds/dance.wav");
  game.UISettings = ui;
  return room;
}

Room namedRoom(World& world, const RoomLook& look, const RoomGeometry& geometry, const char* sign, const char* name,
               engine::Vec3 boardAt) {
  Room room = buildRoom(world, look, geometry);
  // The board's picture is white, so the room's accent colours it; its
  // frame is 3.2 times as wide as it is high.
  // A lit quad, so a room's dark darkens the board as it does the walls; a
  // touch of see-through puts it with the blended shapes, where its
  // picture's clear corners show the wall. It stands a little in front of
  // the wall, which would win the depth test right on it.
  // Sized for the care rooms' view and grown with a wider one, so that every
  // room's board looks the same size on the screen as its name.
  engine::Color tint = look.accent;
  tint.a = 0.99f;
  const float fit = geometry.orthographic ? geometry.size / kCareRoom.size : 1;
  shape(world, sign, Shape::quad(), tint, {boardAt.x, boardAt.y, boardAt.z - 0.1f}, {3.8f * fit, 1.2f * fit, 1})
      .getComponent<engine::MeshRenderer>()
      ->setTexture(texture(world, "sign_board"));
  // The name goes on the screen where the camera sees the board; the board
  // is always wider than the name.
  const auto* camera = room.camera->getComponent<engine::Camera>();
  const float height = static_cast<float>(world.screen().height);
  const float y = camera && height > 0 ? camera->worldToScreenPoint(boardAt).y / height : 0.7f;
  textElement(*room.canvas->parent(), std::string(sign) + "_Name", name, {0.5f, y}, {0.5f, y}, {0, 0}, {600, 100}, 56,
              inkOn(look.accent));
  return room;
}

}  // namespace scenes
