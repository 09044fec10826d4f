/*
 * Runs one stack-jump game from the idle screen to the game-over panel. SetData opens the idle
 * screen or, after a retry, goes straight to PlayStackJump, which frees the pet's body and
 * schedules SpawnBloc. A tap goes from onFrame to Inputs, which leaves IsDrag for onFixedStep to
 * turn into an impulse; Play then stays false until the pet's next collision calls PetLanded. Fail
 * stops the blocks and updates the stored counts. Settings keys carry the retry request, the
 * finished guide and the best score across scene loads.
 */
#include <algorithm>
#include <string>

#include "core/room_kit.h"
#include "core/saved_keys.h"
#include "core/stack_jump_seams.h"
#include "minigame/minigame.h"
#include "rooms/common/room_setup.h"

namespace minigame {

namespace keys = core::keys;

namespace {

// An index past the end gives null, so a scene may fill in fewer buttons than the code asks for.
engine::SceneObject* at(const std::vector<engine::Ref<engine::SceneObject>>& list, std::size_t i) {
  return i < list.size() ? list[i].get() : nullptr;
}

using core::show;

// A locked button shows its first child (the locked look) and no longer reacts.
void lock(engine::SceneObject* button) {
  if (!button) return;
  if (!button->children().empty()) button->children().front()->setActive(true);
  if (auto* b = button->getComponent<engine::Button>()) b->setInteractable(false);
}

void setText(engine::SceneObject* o, const std::string& text) {
  if (auto* t = o ? o->getComponent<engine::Text>() : nullptr) t->setText(text);
}

// Slow motion while the guide shows, until the first tap.
constexpr float kGuideTimeScale = 0.25f;
// The first block comes at 1.5 s, so the guide appears 0.75 s after it.
constexpr float kGuideDelay = 2.25f;
constexpr float kCameraStep = 0.25f;
// Blocks come 15 units from the side, the first 1.5 s into a game, then one a second.
constexpr float kSpawnSide = 15;
constexpr float kFirstSpawn = 1.5f;
constexpr float kSpawnEvery = 1;

}  // namespace

MiniGame::MiniGame() {
  // The name must match the strings given to invokeRepeating and cancelInvoke.
  registerCall("SpawnBloc", [this] { SpawnBloc(); });
}

void MiniGame::onCreated() {
  Instance = this;
  AS = object().getComponent<engine::AudioSource>();
}

void MiniGame::onFirstFrame() {
  Character = rooms::findPet(world());
  MainCamera = world().findBehaviour<pet::MainCamera>();
  SetData();
}

// Null without a pet or without a body on it; callers test for both.
engine::RigidBody* MiniGame::petBody() const {
  return Character ? Character->object().getComponent<engine::RigidBody>() : nullptr;
}

// Leaves one of the two idle buttons locked: play when the "Doctor" count is 2, the doctor's
// otherwise.
void MiniGame::SetData() {
  show(at(Play_Button, 0), true);
  show(at(Doctor_Button, 0), true);
  if (Character && Character->Vase) Character->Vase->setActive(false);
  if (keys::read(world().settings(), keys::Doctor) == 2)
    lock(at(Play_Button, 0));
  else
    lock(at(Doctor_Button, 0));
  if (keys::isTrue(keys::read(world().settings(), keys::TryAgain))) {
    PlayStackJump();
    // Cleared once used, so that the next ordinary load opens on the idle screen.
    keys::write(world().settings(), keys::TryAgain, keys::False);
  } else {
    rooms::voiceLoop(rooms::VoiceLoop::On);
    if (Character) Character->PlayAnimation("Idle Minigame");
  }
}

void MiniGame::PlayStackJump() {
  Play = true;
  Started = true;
  // The game lasts until the scene is reloaded: the dance it cuts short must
  // not end later in the middle of it.
  core::StopDanceForGood(world());
  show(Score.get(), true);
  show(Football.get(), false);
  show(Button_Dance.get(), false);
  show(at(Play_Button, 0), false);
  show(at(Doctor_Button, 0), false);
  // The gym's controls leave the screen for the game.
  if (auto* gym = world().findBehaviour<MainGym>()) gym->GameStarted();
  if (auto* trampoline = world().findBehaviour<Trampoline>()) trampoline->GameStarted();
  if (MainCamera && Character) MainCamera->SetTarget(&Character->object());
  rooms::voiceLoop(rooms::VoiceLoop::Off);
  // A scene without colours keeps the blocks white.
  if (!Colors.empty())
    DefaultColor = Colors[static_cast<std::size_t>(world().random().range(0, static_cast<int>(Colors.size())))];
  invokeRepeating("SpawnBloc", kFirstSpawn, kSpawnEvery);
  // A kinematic body does not respond to impulses, so jumps need this first.
  if (auto* body = petBody()) body->setKinematic(false);
  if (!keys::isDone(keys::read(world().settings(), keys::Guide))) startTask(ShowGuide(kGuideDelay));
}

engine::Task MiniGame::ShowGuide(float Timer) {
  co_await engine::seconds(Timer);
  // A tap or a game over during the wait has already finished the guide. Slowing time now would
  // leave it slow, because Inputs and Fail skip DismissGuide once the key is done.
  if (keys::isDone(keys::read(world().settings(), keys::Guide))) co_return;
  show(Guide.get(), true);
  world().setTimeScale(kGuideTimeScale);
  SlowMotion = true;
}

void MiniGame::DismissGuide() {
  show(Guide.get(), false);
  world().setTimeScale(1);
  SlowMotion = false;
  keys::write(world().settings(), keys::Guide, keys::Done);
}

void MiniGame::onFrame() {
  const engine::Input& input = world().input();
  if (input.touchCount() == 0) return;
  Touch = input.touch(0);
  // Only the start of a touch counts; a held finger does not jump again.
  if (Touch.phase == engine::TouchPhase::Began) Inputs();
}

void MiniGame::Inputs() {
  if (!Play || YouLose) return;
  IsDrag = true;
  auto* body = petBody();
  if (body)
    body->setConstraints(engine::RigidBody::FreezePositionX | engine::RigidBody::FreezePositionZ |
                         engine::RigidBody::FreezeRotation);
  if (Character) Character->PlayAnimation("Jump");
  if (AS && Clip_Jump) AS->playOneShot(Clip_Jump);
  // The camera backs off only for jumps made from above height 0, by at most 80 * 0.25 = 20 units
  // in a game.
  if (Character && Character->object().position().y > 0 && CountDrag < kMaxCameraSteps) {
    if (MainCamera) MainCamera->OffSet.z -= kCameraStep;
    ++CountDrag;
  }
  // One jump per contact: further taps in the air are ignored until PetLanded sets this again.
  Play = false;
  if (!keys::isDone(keys::read(world().settings(), keys::Guide))) DismissGuide();
}

// The impulse belongs to the physics step, while taps arrive per frame. Clearing the flag gives
// one impulse per tap, even if several steps run in one frame.
void MiniGame::onFixedStep() {
  if (!IsDrag) return;
  if (auto* body = petBody()) body->addImpulse({0, kJumpImpulse, 0});
  IsDrag = false;
}

void MiniGame::Dance() {}

void MiniGame::ResetAfterTrampoline() {
  // A run that ends after a game has begun leaves the game's screen alone.
  if (Started) return;
  show(Football.get(), true);
  show(Button_Dance.get(), true);
  show(at(Play_Button, 0), true);
  rooms::voiceLoop(rooms::VoiceLoop::On);
}

void MiniGame::AddBloc(Bloc& bloc) {
  ListBloc.emplace_back(&bloc);
  // The whole current series flashes, the new block included; CleahBloc starts the series afresh.
  // Blocks destroyed meanwhile read as null and are skipped.
  for (const auto& b : ListBloc)
    if (b) b->Flash();
}

void MiniGame::CleahBloc() { ListBloc.clear(); }

void MiniGame::AddScore() {
  ++CountScore;
  setText(Score.get(), std::to_string(CountScore));
}

void MiniGame::Landed() {
  if (AS && Clip_Land) AS->playOneShot(Clip_Land);
}

void MiniGame::ManageControlle(bool Value) { Play = Value; }

void MiniGame::Fail() {
  // The game ends once: a second losing contact in the same physics step
  // would otherwise count a second game over and lock play for good.
  if (YouLose) return;
  YouLose = true;
  if (AS && Clip_GameOver) AS->playOneShot(Clip_GameOver);
  auto& store = world().settings();
  if (TM_Score) TM_Score->setText("SCORE : " + std::to_string(CountScore));
  // Counted before the test below, which reads the new value: a stored 1 becomes 2 here and locks
  // the panel's try-again button.
  keys::write(store, keys::Doctor, keys::plusOne(keys::read(store, keys::Doctor)));
  if (!keys::isDone(keys::read(store, keys::Guide))) DismissGuide();
  // With a best of 7, a score of 9 shows and stores 9, while a score of 5 shows 7 and writes
  // nothing.
  const int best = keys::read(store, keys::BestScore);
  if (TM_BestScore) TM_BestScore->setText("BEST SCORE : " + std::to_string(std::max(best, CountScore)));
  if (best < CountScore) keys::write(store, keys::BestScore, CountScore);
  if (keys::read(store, keys::Doctor) == 2)
    lock(at(Play_Button, 1));
  else
    lock(at(Doctor_Button, 1));
  startTask(ManagePanel(1, Panel_GameOver, true));
  cancelInvoke("SpawnBloc");
}

engine::Task MiniGame::ManagePanel(float Timer, engine::Ref<engine::SceneObject> Panel, bool Value) {
  co_await engine::seconds(Timer);
  // Tested after the wait, as the panel may have gone with its scene.
  if (Panel) Panel->setActive(Value);
}

void MiniGame::TryAgain() {
  core::ShowInterstitial(world(), "");
  // Must be written before the reload, because the new scene's SetData reads it to skip the idle
  // screen.
  keys::write(world().settings(), keys::TryAgain, keys::True);
  world().loadScene(world().activeSceneIndex());
}

void MiniGame::Doctor() {
  core::ShowInterstitial(world(), "");
  world().loadScene("Doctor");
}

void MiniGame::SpawnBloc() {
  if (!Prefab_Bloc || !Bloc_Point) return;
  // Offset.y grows with each spawn, not each landing, so the third block starts 2 * 0.95 = 1.9
  // above the first.
  engine::SceneObject& block = world().instantiate(Prefab_Bloc, Bloc_Point->position() + Offset, engine::Quat{});
  std::string direction;
  if (world().random().range(0, 2) == 1) {
    block.setPosition(block.position() + engine::Vec3{-kSpawnSide, 0, 0});
    direction = "Right";
  } else {
    block.setPosition(block.position() + engine::Vec3{kSpawnSide, 0, 0});
    direction = "Left";
  }
  // The block gets the values as they stand before the changes below: the first has extra speed 0
  // and scale 1.5.
  if (auto* bloc = block.getComponent<Bloc>()) bloc->SetDistination(direction, Speed, DefaultColor, Scale);
  if (DefaultColor.g < 0.75f) DefaultColor.g += 0.02f;
  // From 1.5 down to about 1 takes some fifty blocks; the extra speed reaches about 2 after some
  // twenty.
  if (Scale.x > 1) Scale.x -= 0.01f;
  Offset.y += kBlocHeight;
  if (Speed < 2) Speed += 0.1f;
}

void MiniGame::onDisabled() {
  // Leaving during the guide's slow motion must not slow every later scene.
  if (SlowMotion) world().setTimeScale(1);
  SlowMotion = false;
}

}  // namespace minigame
