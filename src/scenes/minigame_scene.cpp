// "MiniGame": the stack-jump game and the gym, under a perspective camera that
// follows the pet up the stack. The ground's top is y 0: the pet stands on it
// at the column's centre, and the blocks stack from it, 0.95 a block.
//
// The jump: gravity 50 down and a pet of mass 0.75 turn the impulse of 12
// into 16 units a second upwards: the feet rise 16^2 / (2 * 50) = 2.56 above
// where they took off, come over the next block's top 0.07 s after the tap
// and land on it 0.57 s after it (0.64 s back on the same level). Quick off
// the ground, so that a tap still lands until just before the block reaches
// the pet, and down again soon enough to leave the next block half a second
// of landing taps.
//
// Played by sight: a block is in view for about a second before the last tap
// that lands on it. It starts slowly (1 unit a second, the game adds up to 2)
// and the camera stands 22 units back, so that the whole of a block is on the
// screen when it is still some 6 units out.
#include "minigame/minigame.h"

#include <cmath>
#include <functional>
#include <string>

#include "engine/audio/audio.h"
#include "engine/interface/camera.h"
#include "engine/interface/ui.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "scenes/layers.h"
#include "scenes/pet_template.h"
#include "scenes/room.h"
#include "scenes/ui_kit.h"
#include "shell/shell.h"
#include "tween/tween.h"

namespace scenes {

namespace {

constexpr engine::Vec3 kGravity{0, -50, 0};
constexpr float kPetMass = 0.75f;
constexpr float kPetScale = 1;
// The camera's goal in front of the pet, which it glides to in 3 s when a game
// starts (the idle screen looks from 2.6 up, 10 back); each counted jump moves
// it a quarter unit further back.
constexpr Vec3 kCameraOffset{0, 1.2f, -22};
constexpr float kCameraSpeed = 4;

// The mini-game's geometry: the ground's top at 0, the pet out of its vase.
constexpr RoomGeometry kMiniGameRoom{.orthographic = false,
                                     .cameraY = 2.6f,
                                     .size = 6,
                                     .floorY = 0,
                                     .petScale = kPetScale,
                                     .petInVase = false,
                                     .petZ = 0};

// A block: 0.95 high, 1.5 deep; its width is set at each spawn.
constexpr Vec3 kBlocSize{1.5f, 0.95f, 1.5f};
// Units a second when it starts to slide; the game adds up to 2 more.
constexpr float kBlocSpeed = 1;

// The pet of this room: the cactus with physics of its own once a game
// begins (the game makes it non-kinematic): gravity, no turning, and the
// blocks' layer for its landing test.
engine::ObjectTemplate miniGamePet() {
  engine::ObjectTemplate pet = cactusTemplate();
  auto build = pet.build;
  pet.build = [build](SceneObject& root) {
    build(root);
    if (auto* body = root.getComponent<engine::RigidBody>()) {
      body->setUseGravity(true);
      body->setMass(kPetMass);
      body->setConstraints(engine::RigidBody::FreezeRotation);
    }
    if (auto* character = root.getComponent<pet::Character>()) character->Mask_Bloc = engine::layerBit(kBlocLayer);
  };
  return pet;
}

// FX_Bloc: a white glow round the block that fades in half a second, and a
// burst of sparks.
engine::ObjectTemplate blocEffect() {
  return {"FX_Bloc", [](SceneObject& root) {
            auto& glow = root.addComponent<engine::MeshRenderer>(Shape::box(), Color{1, 1, 0.85f, 0.6f});
            tween::materialColor(glow, Color{1, 1, 0.85f, 0}, 0.5f);
            SceneObject& sparks = root.createChild("FX_Bloc_Sparks");
            sparks.setLocalPosition({0, 0.5f, 0});
            auto& fx = spray(sparks, {.color = {1, 0.95f, 0.6f, 1},
                                      .rate = 0,
                                      .lifetime = 0.5f,
                                      .speed = 3,
                                      .size = 0.12f,
                                      .spread = 80,
                                      .gravity = 6,
                                      .most = 24,
                                      .duration = 0.5f,
                                      .looping = false});
            fx.setFadeOut(true);
            fx.emit(24);
            root.world().destroy(root, 0.6f);
          }};
}

// Prefab_Bloc: a box moved by setting its position (a kinematic body), on the
// blocks' layer and tagged "Bloc" until the pet has judged it.
engine::ObjectTemplate blocTemplate() {
  return {"Bloc", [](SceneObject& root) {
            root.setLocalScale(kBlocSize);
            root.addComponent<engine::MeshRenderer>(Shape::roundedBox(0.06f), Color{1, 1, 1, 1});
            root.addComponent<engine::BoxCollider>();
            auto& body = root.addComponent<engine::RigidBody>();
            body.setKinematic(true);
            body.setUseGravity(false);
            root.setTag("Bloc");
            root.setLayer(kBlocLayer);
            auto& bloc = root.addComponent<minigame::Bloc>();
            bloc.Speed = kBlocSpeed;
            bloc.FX_Bloc = blocEffect();
          }};
}

// The locked look, a button's first child: a grey veil with a padlock,
// hidden until the game locks the button.
void lockedLook(SceneObject& button) {
  SceneObject& veil = element(button, "Locked", {0, 0}, {1, 1}, {0, 0}, {0, 0});
  paint(veil, {0.25f, 0.25f, 0.28f, 0.82f}, circleTexture(button.world()), false);
  // A badge at the lower right, clear of the label.
  SceneObject& padlock = element(veil, "Locked_Padlock", {0.8f, 0.2f}, {0.8f, 0.2f}, {0, 0}, {84, 84});
  auto& icon = padlock.addComponent<engine::Image>();
  icon.setSprite(texture(button.world(), "padlock"));
  icon.setRaycastTarget(false);
  veil.setActive(false);
}

SceneObject& button(SceneObject& parent, const std::string& name, const std::string& text, Vec2 anchor, Vec2 position,
                    float size, Color color, std::function<void()> onClick, bool lockable = false) {
  SceneObject& b = roundButton(parent, name, text, anchor, position, size, color,
                               lockable ? std::function<void(SceneObject&)>(lockedLook) : nullptr);
  b.getComponent<engine::Button>()->onClick(std::move(onClick));
  return b;
}

// The treadmill, as the camera sees it from the front and a little above:
// a low deck whose dark belt runs between two silver rollers, the front one
// a round bar across the front edge, light slats on the belt that run back
// under the pet's feet in a workout, and a handrail on two posts with the
// console on its crossbar behind the pet. The belt's top stays 0.1 high, so
// the pet standing at y 0 has its feet on it. Moved under the pet for a
// workout.
constexpr float kBeltLength = 1.5f;
constexpr int kBeltSlats = 8;

SceneObject& treadmill(World& world, Vec3 at) {
  const Color frame{0.45f, 0.50f, 0.58f}, steel{0.82f, 0.85f, 0.90f}, rubber{0.15f, 0.15f, 0.17f};
  SceneObject& root = world.createObject("Treadmill");
  root.setPosition(at);
  shape(root, "Treadmill_Deck", Shape::roundedBox(0.03f), frame, {0, 0.04f, 0}, {2.3f, 0.08f, kBeltLength});
  for (int side = 0; side < 2; ++side) {
    const float x = side ? 1.06f : -1.06f;
    shape(root, indexed("Treadmill_Side", side), Shape::roundedBox(0.04f), {0.30f, 0.34f, 0.40f}, {x, 0.07f, 0},
          {0.18f, 0.14f, kBeltLength + 0.1f});
  }
  shape(root, "Treadmill_Belt", Shape::box(), {0.20f, 0.20f, 0.23f}, {0, 0.09f, 0}, {1.94f, 0.02f, kBeltLength});
  // The rollers lie along x, round the belt's two ends.
  for (int end = 0; end < 2; ++end)
    shape(root, indexed("Treadmill_Roller", end), Shape::cylinder(), steel,
          {0, 0.07f, end ? kBeltLength / 2 : -kBeltLength / 2}, {0.14f, 0.98f, 0.14f}, {0, 0, 90});
  auto& run = root.addComponent<minigame::TreadmillBelt>();
  run.Length = kBeltLength;
  run.WalkSpeed = 1.2f;
  run.RunSpeed = 3;
  for (int i = 0; i < kBeltSlats; ++i) {
    const float z = -kBeltLength / 2 + kBeltLength * (static_cast<float>(i) + 0.5f) / kBeltSlats;
    run.Slats.push_back(&shape(root, indexed("Treadmill_Slat", i), Shape::box(), {0.55f, 0.56f, 0.60f},
                               {0, 0.102f, z}, {1.9f, 0.004f, 0.05f}));
  }
  // The handrail: a post at each back corner, a rail forward from each with a
  // dark grip, and a crossbar that holds the console.
  for (int side = 0; side < 2; ++side) {
    const float x = side ? 1.06f : -1.06f;
    shape(root, indexed("Treadmill_Post", side), Shape::cylinder(), steel, {x, 0.75f, 0.62f}, {0.08f, 0.65f, 0.08f});
    shape(root, indexed("Treadmill_Rail", side), Shape::cylinder(), steel, {x, 1.1f, 0.26f}, {0.07f, 0.36f, 0.07f},
          {90, 0, 0});
    shape(root, indexed("Treadmill_Grip", side), Shape::capsule(), rubber, {x, 1.1f, -0.04f}, {0.1f, 0.2f, 0.1f},
          {90, 0, 0});
  }
  shape(root, "Treadmill_Crossbar", Shape::cylinder(), steel, {0, 1.4f, 0.62f}, {0.08f, 1.06f, 0.08f}, {0, 0, 90});
  shape(root, "Treadmill_Console", Shape::roundedBox(0.05f), {0.25f, 0.55f, 0.85f}, {0, 1.55f, 0.62f},
        {0.9f, 0.32f, 0.14f}, {-20, 0, 0});
  SceneObject& display = shape(root, "Treadmill_Display", Shape::box(), {0.35f, 0.95f, 0.50f}, {0, 1.57f, 0.54f},
                               {0.5f, 0.14f, 0.01f}, {-20, 0, 0});
  display.getComponent<engine::MeshRenderer>()->setLit(false);
  return root;
}

// The gym: the treadmill with its walk and run buttons and its count.
void gymParts(World& world, const Room& room) {
  SceneObject& canvas = *room.canvas;
  const Color ink{0.15f, 0.12f, 0.1f, 1};
  SceneObject& gymObject = world.createObject("MainGym");
  gymObject.addComponent<engine::AudioSource>();
  auto& gym = gymObject.addComponent<minigame::MainGym>();
  engine::Ref<minigame::MainGym> gymRef(gym);
  SceneObject& start = world.createObject("TreadmillPoint_Start");
  start.setPosition({-6.5f, 0, 0});
  SceneObject& end = world.createObject("TreadmillPoint_End");
  end.setPosition({0, 0, 0});
  gym.Dance_Button = room.game->UISettings.Dance_Button;
  // The count, Walk and Run stand one above the other at the left, high
  // enough that the ball's hops below them stay in sight.
  gym.Walk_Button = &button(canvas, "Walk_Button", "Walk", {0, 0.5f}, {130, 370}, 170, {0.35f, 0.70f, 0.95f}, [gymRef] {
    if (gymRef) gymRef->Walk();
  });
  gym.Run_Button = &button(canvas, "Run_Button", "Run", {0, 0.5f}, {130, 180}, 170, {0.95f, 0.45f, 0.35f}, [gymRef] {
    if (gymRef) gymRef->Run();
  });
  gym.Treadmill = &treadmill(world, start.position());
  gym.TreadmillPoint_Start = &start;
  gym.TreadmillPoint_End = &end;
  gym.Clip_Gym = engine::loadClipAsset(world, "Clip_Gym", "sounds/gym.wav");
  SceneObject& count = textElement(canvas, "TM_Count", "0", {0, 0.5f}, {0, 0.5f}, {130, 550}, {220, 110}, 84, ink);
  gym.TM_Count = count.getComponent<engine::Text>();
  // What the number is: without it a child reads the seconds as a score.
  textElement(count, "TM_Count_Caption", "Seconds", {0.5f, 1}, {0.5f, 1}, {0, 15}, {220, 40}, 30, ink);
  gym.Walk_Button->setActive(false);
  gym.Run_Button->setActive(false);
}

// The trampoline, parked off the right of the screen.
void trampolineParts(World& world, SceneObject& canvas) {
  const Vec3 parked{6.5f, 0, 1.2f};
  const Vec3 inUse{2.3f, 0, 1.2f};
  SceneObject& trampolineObject = world.createObject("Trampoline");
  trampolineObject.setPosition(parked);
  trampolineObject.addComponent<engine::AudioSource>();
  for (int i = 0; i < 4; ++i) {
    const float a = static_cast<float>(i) * 90 + 45;
    const float x = 0.6f * std::cos(a * engine::kDegToRad), z = 0.6f * std::sin(a * engine::kDegToRad);
    shape(trampolineObject, indexed("Trampoline_Leg", i), Shape::cylinder(), {0.2f, 0.2f, 0.22f},
          {x, 0.25f, z}, {0.08f, 0.25f, 0.08f});
  }
  shape(trampolineObject, "Trampoline_Frame", Shape::cylinder(40), {0.20f, 0.45f, 0.85f}, {0, 0.52f, 0},
        {1.9f, 0.05f, 1.9f});
  SceneObject& joint =
      shape(trampolineObject, "Joint", Shape::cylinder(40), {0.12f, 0.12f, 0.14f}, {0, 0.56f, 0}, {1.6f, 0.03f, 1.6f});
  SceneObject& startJoint = trampolineObject.createChild("StartJoint");
  startJoint.setLocalPosition({0, 0.56f, 0});
  SceneObject& endJoint = trampolineObject.createChild("EndJoint");
  endJoint.setLocalPosition({0, 0.36f, 0});
  SceneObject& p1 = world.createObject("PositionCactus_1");
  p1.setPosition(inUse + Vec3{0, 0.56f, 0});
  SceneObject& p2 = world.createObject("PositionCactus_2");
  p2.setPosition({1.2f, 3.6f, 0.6f});
  SceneObject& p3 = world.createObject("PositionCactus_3");
  p3.setPosition({0, 0, 0});
  auto& trampoline = trampolineObject.addComponent<minigame::Trampoline>();
  trampoline.Joint = &joint;
  trampoline.StartJoint = &startJoint;
  trampoline.EndJoint = &endJoint;
  trampoline.PositionCactus_1 = &p1;
  trampoline.PositionCactus_2 = &p2;
  trampoline.PositionCactus_3 = &p3;
  trampoline.StartPosition = parked;
  trampoline.EndPosition = inUse;
  trampoline.Clip_Trampoline = engine::loadClipAsset(world, "Clip_Trampoline", "sounds/trampoline.wav");
  engine::Ref<minigame::Trampoline> trampolineRef(trampoline);
  trampoline.Control = &button(canvas, "Trampoline_Button", "Bounce", {1, 0.5f}, {-130, 120}, 170,
                               {0.30f, 0.55f, 0.95f}, [trampolineRef] {
                                 if (trampolineRef) trampolineRef->StartRun();
                               });
}

// The ball, left of the pet and in front of the treadmill's way in, so that
// the treadmill passes behind it.
SceneObject& footballParts(World& world) {
  SceneObject& ball =
      shape(world, "Football", Shape::sphere(), {0.97f, 0.97f, 0.97f}, {-2.1f, 0.35f, -1.3f}, {0.7f, 0.7f, 0.7f});
  for (int i = 0; i < 5; ++i) {
    const float a = static_cast<float>(i) * 72 * engine::kDegToRad;
    shape(ball, indexed("Football_Patch", i), Shape::sphere(12), {0.12f, 0.12f, 0.14f},
          {0.44f * std::sin(a), 0.18f * static_cast<float>(i % 2) - 0.05f, -0.44f * std::cos(a) * 0.6f - 0.2f},
          {0.28f, 0.28f, 0.28f});
  }
  ball.addComponent<engine::SphereCollider>(0.5f);
  ball.setLayer(kFootballLayer);
  auto& football = ball.addComponent<minigame::Football>();
  football.Football_Mask = engine::layerBit(kFootballLayer);
  return ball;
}

// One of the stack-jump game's lockable round buttons, calling one of its
// operations while the game is there.
SceneObject& gameButton(SceneObject& parent, const std::string& name, const std::string& text, Vec2 anchor,
                        Vec2 position, float size, Color color, engine::Ref<minigame::MiniGame> game,
                        void (minigame::MiniGame::*operation)()) {
  return button(
      parent, name, text, anchor, position, size, color,
      [game, operation] {
        if (auto* g = game.get()) (g->*operation)();
      },
      true);
}

// The stack-jump game: its score, its play and doctor buttons, the game-over
// panel and the first game's guide.
void stackJumpGame(World& world, const Room& room, SceneObject& ball, SceneObject& blocPoint) {
  SceneObject& canvas = *room.canvas;
  const Color white{1, 1, 1, 1};
  SceneObject& gameObject = world.createObject("MiniGame");
  gameObject.addComponent<engine::AudioSource>();
  auto& game = gameObject.addComponent<minigame::MiniGame>();
  engine::Ref<minigame::MiniGame> gameRef(game);
  game.Prefab_Bloc = blocTemplate();
  game.Clip_Jump = engine::loadClipAsset(world, "Clip_Jump", "sounds/jump.wav");
  game.Clip_Land = engine::loadClipAsset(world, "Clip_Land", "sounds/land.wav");
  game.Clip_GameOver = engine::loadClipAsset(world, "Clip_GameOver", "sounds/gameover.wav");
  SceneObject& score = textElement(canvas, "Score", "0", {0.5f, 1}, {0.5f, 1}, {0, -230}, {500, 180}, 150, white);
  score.setActive(false);
  game.Score = &score;
  game.Button_Dance = room.game->UISettings.Dance_Button;
  game.Play_Button.push_back(&gameButton(canvas, "Play_Button[0]", "Play", {0.5f, 0.5f}, {-140, 430}, 280,
                                         {0.40f, 0.80f, 0.40f}, gameRef, &minigame::MiniGame::PlayStackJump));
  game.Doctor_Button.push_back(&gameButton(canvas, "Doctor_Button[0]", "Doctor", {0.5f, 0.5f}, {190, 430}, 200,
                                           {0.92f, 0.40f, 0.45f}, gameRef, &minigame::MiniGame::Doctor));

  // The game-over panel, shown a second after the fall.
  SceneObject& panel = element(canvas, "Panel_GameOver", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 150}, {860, 900});
  paint(panel, {0.16f, 0.36f, 0.30f, 0.92f});
  textElement(panel, "GameOver_Title", "GAME OVER", {0.5f, 1}, {0.5f, 1}, {0, -120}, {800, 140}, 100, white);
  SceneObject& tmScore =
      textElement(panel, "TM_Score", "SCORE : 0", {0.5f, 1}, {0.5f, 1}, {0, -280}, {800, 100}, 64, white);
  SceneObject& tmBest = textElement(panel, "TM_BestScore", "BEST SCORE : 0", {0.5f, 1}, {0.5f, 1}, {0, -390},
                                    {800, 100}, 64, {1, 0.85f, 0.4f, 1});
  game.TM_Score = tmScore.getComponent<engine::Text>();
  game.TM_BestScore = tmBest.getComponent<engine::Text>();
  game.Play_Button.push_back(&gameButton(panel, "Play_Button[1]", "Try again", {0.5f, 0}, {-170, 200}, 260,
                                         {0.40f, 0.80f, 0.40f}, gameRef, &minigame::MiniGame::TryAgain));
  game.Doctor_Button.push_back(&gameButton(panel, "Doctor_Button[1]", "Doctor", {0.5f, 0}, {190, 200}, 220,
                                           {0.92f, 0.40f, 0.45f}, gameRef, &minigame::MiniGame::Doctor));
  panel.setActive(false);
  game.Panel_GameOver = &panel;

  // The guide of the first game: it lets the taps through to the game.
  SceneObject& guide = element(canvas, "Guide", {0, 0}, {1, 1}, {0, 0}, {0, 0});
  paint(guide, {0, 0, 0, 0.35f}, {}, false);
  SceneObject& hand = element(guide, "Guide_Hand", {0.5f, 0.5f}, {0.5f, 0.5f}, {150, -60}, {200, 200});
  auto& handImage = hand.addComponent<engine::Image>();
  handImage.setSprite(texture(world, "hand"));
  handImage.setRaycastTarget(false);
  auto& cue = guide.addComponent<minigame::GuideCue>();
  cue.Text = textElement(guide, "Guide_Text", cue.Watch, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 500}, {1000, 120}, 64, white)
                 .getComponent<engine::Text>();
  cue.Hand = &hand;
  guide.setActive(false);

  game.Football = &ball;
  game.Guide = &guide;
  game.Bloc_Point = &blocPoint;
  game.Colors = {{0.95f, 0.35f, 0.35f, 1},
                 {0.35f, 0.55f, 0.95f, 1},
                 {0.65f, 0.40f, 0.90f, 1},
                 {0.95f, 0.55f, 0.20f, 1},
                 {0.20f, 0.60f, 0.55f, 1}};
}

}  // namespace

void buildMiniGame(World& world) {
  engine::Physics::in(world).setGravity(kGravity);
  const RoomLook look{{0.78f, 0.88f, 0.96f}, {0.45f, 0.72f, 0.40f}, {0.98f, 0.60f, 0.25f}};
  Room room = buildRoom(world, look, kMiniGameRoom);
  room.game->Prefab_Cactus = miniGamePet();
  if (auto* follow = room.camera->getComponent<pet::MainCamera>()) {
    follow->OffSet = kCameraOffset;
    follow->Speed = kCameraSpeed;
  }
  if (auto* camera = room.camera->getComponent<engine::Camera>()) camera->setBackgroundColor({0.55f, 0.78f, 0.96f, 1});
  // The wall goes on up behind the stack as the camera climbs.
  shape(world, "Wall_High", Shape::box(), look.wall, {0, 40, 5.05f}, {16, 60, 0.2f});
  shape(world, "Stripe", Shape::box(), look.accent, {0, 6, 4.9f}, {16, 0.25f, 0.05f});

  // The ground the pet stands on and the first block slides over.
  SceneObject& ground = world.createObject("Ground");
  ground.setPosition({0, -0.5f, 0});
  ground.addComponent<engine::BoxCollider>(Vec3{16, 1, 13});
  shape(world, "Column_Mark", Shape::cylinder(40), {0.98f, 0.85f, 0.35f}, {0, 0.005f, 0}, {1.7f, 0.005f, 1.7f});
  SceneObject& blocPoint = world.createObject("Bloc_Point");
  blocPoint.setPosition({0, kBlocSize.y / 2, 0});


  // The gym is made before the game, so its set-up (which turns the voice
  // loop on) runs before the game's, and a retry's StopIt stands.
  gymParts(world, room);
  trampolineParts(world, *room.canvas);
  SceneObject& ball = footballParts(world);
  stackJumpGame(world, room, ball, blocPoint);
}

}  // namespace scenes
