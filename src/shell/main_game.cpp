#include "core/core.h"
#include "rooms/common/room_setup.h"
#include "shell/shell.h"
#include "voice/voice.h"

namespace shell {

engine::Ref<MainGame> MainGame::Instance;

namespace {

const RoomWay* wayOf(const std::vector<RoomWay>& rooms, const std::string& scene) {
  for (const auto& r : rooms)
    if (r.scene == scene) return &r;
  return nullptr;
}

WalkOut leavingOf(const std::vector<RoomWay>& rooms, const std::string& scene) {
  const RoomWay* here = wayOf(rooms, scene);
  return here ? here->leaving : WalkOut::None;
}

void setInteractable(const MainGame::UI& ui, bool on) {
  for (const auto& button : ui.AllButtons)
    if (auto* b = button ? button->getComponent<engine::Button>() : nullptr) b->setInteractable(on);
}

}  // namespace

MainGame::MainGame() {
  registerCall("AfterDance", [this] { AfterDance(); });
}

void MainGame::onCreated() {
  Instance = this;
  AS = object().getComponent<engine::AudioSource>();
  if (!CactusPoint) return;
  auto& pet = world().instantiate(Prefab_Cactus, CactusPoint->position(),
                                  engine::Quat::fromEuler(CactusPoint->localEulerAngles()));
  pet.setLocalScale(CactusPoint->localScale());
  Character = pet.getComponent<pet::Character>();
}

// ---------------------------------------------------------------- dance

void MainGame::Dance() {
  core::ShowInterstitial(world(), "");
  if (AS && Clip_Dance) AS->playOneShot(Clip_Dance);
  if (UISettings.Dance_Button) UISettings.Dance_Button->setActive(false);
  if (auto* voice = voice::VoiceRecognitionRepeating::Instance.get()) voice->StopIt();
  if (Character) Character->PlayAnimation("Dance");
  invoke("AfterDance", (Clip_Dance ? Clip_Dance->length() : 0.0f) + 1.0f);
  for (auto* follower : world().findBehaviours<core::DanceFollower>()) follower->Dance();
}

void MainGame::StopDance() {
  // The pending "AfterDance" is left alone: it still brings the listening back.
  if (AS) AS->stop();
  if (Character) Character->PlayAnimation("Idle");
  if (UISettings.Dance_Button) UISettings.Dance_Button->setActive(true);
}

void MainGame::StopDanceForGood() {
  StopDance();
  cancelInvoke("AfterDance");
}

void MainGame::AfterDance() {
  if (Character) Character->PlayAnimation("Idle");
  if (UISettings.Dance_Button) UISettings.Dance_Button->setActive(true);
  rooms::voiceLoop(rooms::VoiceLoop::On);
}

// ---------------------------------------------------------------- rooms

void MainGame::OnClick_Room(const std::string& scene) {
  // Only a room the pet leaves out of its vase (the main room) has a dance to
  // stop and a vase to jump out of on the way.
  const RoomWay* to = wayOf(Rooms, scene);
  if (to && to->walkedTo && leavingOf(Rooms, world().activeSceneName()) == WalkOut::FromVase) {
    StopDance();
    LoadScene(scene, true);
  } else {
    LoadScene(scene, false);
  }
}

void MainGame::OnClick_MainRoom() { OnClick_Room("MainRoom"); }

void MainGame::OnClick_BathRoom() { OnClick_Room("BathRoom"); }

void MainGame::OnClick_BedRoom() { OnClick_Room("BedRoom"); }

void MainGame::OnClick_Kitchen() { OnClick_Room("Kitchen"); }

void MainGame::OnClick_MiniGame() { OnClick_Room("MiniGame"); }

void MainGame::OnClick_Doctor() { OnClick_Room("Doctor"); }

void MainGame::LoadScene(const std::string& Name, bool WithAnimation) {
  setInteractable(UISettings, false);
  NameScene = Name;
  if (auto* voice = voice::VoiceRecognitionRepeating::Instance.get()) voice->StopIt();

  if (WithAnimation) {
    // The room table says which rooms have a walk-out; the load follows from
    // its last tween. A room without its pet has nobody to walk, so it goes
    // on at once.
    const WalkOut leaving = leavingOf(Rooms, world().activeSceneName());
    if (leaving != WalkOut::None) {
      if (!Character) {
        LoadAfterMove();
      } else if (leaving == WalkOut::FromVase) {
        startTask(Character->JumpFromVase(0.25f, PointJumpFromVase, PointMoveToAnotherScene));
      } else {
        startTask(Character->MoveToNextScene(0.25f, PointMoveToAnotherScene));
      }
    }
    return;
  }
  core::ShowInterstitial(world(), "");
  if (UISettings.Panel_LoadingScreen) UISettings.Panel_LoadingScreen->setActive(true);
  startTask(LoadYourAsyncScene(0.25f, Name));
}

void MainGame::LoadAfterMove() {
  core::ShowInterstitial(world(), "");
  if (UISettings.Panel_LoadingScreen) UISettings.Panel_LoadingScreen->setActive(true);
  startTask(LoadYourAsyncScene(0.25f, NameScene));
}

engine::Task MainGame::LoadYourAsyncScene(float Timer, std::string Name) {
  co_await engine::seconds(Timer);
  auto load = world().loadSceneAsync(Name);
  if (!load) {
    world().log().write("no scene \"" + Name + "\" to load");
    // Nothing replaces this scene, so it has to stay playable.
    if (UISettings.Panel_LoadingScreen) UISettings.Panel_LoadingScreen->setActive(false);
    setInteractable(UISettings, true);
    co_return;
  }
  // Done is tested before the fill, so the bar shows the last progress seen
  // before the new scene takes over.
  while (!load->isDone()) {
    if (UISettings.Loading) UISettings.Loading->setFillAmount(load->progress());
    co_await engine::nextFrame();
  }
}

}  // namespace shell
