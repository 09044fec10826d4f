#include <string>

#include "core/room_kit.h"
#include "core/stack_jump_seams.h"
#include "minigame/minigame.h"
#include "rooms/common/room_setup.h"

namespace minigame {

namespace {

using core::show;

// Without a MiniGame in the scene this is false, so the gym works on its own.
bool stackJumpInGame() {
  auto* game = MiniGame::Instance.get();
  return game && game->InGame();
}

// Two points count as one when closer than this, squared.
bool samePlace(engine::Vec3 a, engine::Vec3 b) {
  // The limit is on the squared length: 1e-10 means 0.00001 units, so a treadmill still on its way
  // counts as being at neither end.
  const engine::Vec3 d = a - b;
  return engine::Vec3::dot(d, d) < 1e-10f;
}

constexpr float kTreadmillMove = 1;
constexpr float kTrampolineMove = 1;
constexpr float kLanding = 0.25f;
constexpr float kFlight = 1;
constexpr float kBallRay = 50;

}  // namespace

namespace {

// The treadmill and the trampoline take the pet one at a time: while one has
// it, the other's buttons would do nothing, so they go, and come back after.
void showBounce(engine::World& world, bool on) {
  if (auto* trampoline = world.findBehaviour<Trampoline>()) show(trampoline->Control, on);
}

void showWalkAndRun(engine::World& world, bool on) {
  if (auto* gym = world.findBehaviour<MainGym>()) {
    show(gym->Walk_Button, on);
    show(gym->Run_Button, on);
  }
}

}  // namespace

// ---------------------------------------------------------------- MainGym

MainGym::MainGym() {
  // The delayed calls find these by name, so the strings must match those passed to invoke and
  // cancelInvoke below.
  registerCall("StopingTreadmill", [this] { StopingTreadmill(); });
  registerCall("Counting", [this] { Counting(); });
}

void MainGym::onCreated() {
  AS = object().getComponent<engine::AudioSource>();
}

void MainGym::onFirstFrame() { SetData(); }

void MainGym::SetData() {
  Character = rooms::findPet(world());
  rooms::voiceLoop(rooms::VoiceLoop::On);
  show(Walk_Button, true);
  show(Run_Button, true);
  show(Dance_Button, true);
}

bool MainGym::inGame() const { return stackJumpInGame(); }

void MainGym::Walk() { Workout("Walk", Walk_Button.get(), Run_Button.get()); }

void MainGym::Run() { Workout("Run", Run_Button.get(), Walk_Button.get()); }

// True as well when the treadmill or its start point is missing, which lets GameStarted use both
// unchecked once this has returned false.
bool MainGym::parked() const {
  return !Treadmill || !TreadmillPoint_Start || samePlace(Treadmill->position(), TreadmillPoint_Start->position());
}

void MainGym::Workout(const std::string& state, engine::SceneObject* hidden, engine::SceneObject* shown) {
  if (inGame()) return;
  // The pet is bouncing on the trampoline.
  if (auto* trampoline = world().findBehaviour<Trampoline>(); trampoline && trampoline->running()) return;
  core::StopDance(world());
  show(Walk_Button, false);
  show(Run_Button, false);
  showBounce(world(), false);
  rooms::voiceLoop(rooms::VoiceLoop::Off);
  if (!Treadmill || !TreadmillPoint_End) return;
  Working = true;
  engine::Ref<engine::SceneObject> keep(hidden), next(shown);
  if (samePlace(Treadmill->position(), TreadmillPoint_End->position())) {
    // A switch inside a workout: its sound, counter and end go on.
    if (Character) Character->PlayAnimation(state);
    show(keep, false);
    show(next, true);
    return;
  }
  engine::Ref<MainGym> self(this);
  Move = tween::move(*Treadmill, TreadmillPoint_End->position(), kTreadmillMove).onComplete([self, state, keep, next] {
    if (!self) return;
    if (self->Character) self->Character->PlayAnimation(state);
    const float length = self->Clip_Gym ? self->Clip_Gym->length() : 0;
    if (self->AS && self->Clip_Gym) self->AS->playOneShot(self->Clip_Gym);
    self->invoke("StopingTreadmill", length);
    show(keep, false);
    show(next, true);
    self->invoke("Counting", 1);
  });
}

void MainGym::ShowCount() {
  if (TM_Count) TM_Count->setText(std::to_string(Count));
}

void MainGym::Counting() {
  ++Count;
  ShowCount();
  // Each call books the next one, so the count goes on until cancelInvoke("Counting").
  invoke("Counting", 1);
}

void MainGym::StopingTreadmill() {
  show(Walk_Button, false);
  show(Run_Button, false);
  if (Character) Character->PlayAnimation("Idle");
  cancelInvoke("Counting");
  if (!Treadmill || !TreadmillPoint_Start) return;
  engine::Ref<MainGym> self(this);
  Move = tween::move(*Treadmill, TreadmillPoint_Start->position(), kTreadmillMove).onComplete([self] {
    if (!self) return;
    self->Count = 0;
    self->ShowCount();
    self->Working = false;
    // Once a stack-jump game has begun the gym stays shut and the pet deaf.
    if (self->inGame()) return;
    rooms::voiceLoop(rooms::VoiceLoop::On);
    show(self->Walk_Button, true);
    show(self->Run_Button, true);
    showBounce(self->world(), true);
  });
}

void MainGym::EndWorkout(bool buttonsShown) {
  if (AS) AS->stop();
  show(Walk_Button, buttonsShown);
  show(Run_Button, buttonsShown);
  showBounce(world(), buttonsShown);
  cancelInvoke("StopingTreadmill");
  cancelInvoke("Counting");
  Count = 0;
  ShowCount();
  // A move in or out would otherwise finish later on its own: start a
  // workout or turn listening back on.
  Move.kill();
  Working = false;
}

// The move back needs no callback, since EndWorkout has already reset the counter, the buttons and
// Working.
void MainGym::Dance() {
  EndWorkout(true);
  if (Treadmill && TreadmillPoint_Start)
    Move = tween::move(*Treadmill, TreadmillPoint_Start->position(), kTreadmillMove);
}

void MainGym::GameStarted() {
  if (TM_Count) TM_Count->object().setActive(false);
  // A treadmill caught halfway in or out is not parked either, so it is sent back too. A pet that
  // was not on it keeps its animation.
  const bool wasParked = parked();
  EndWorkout(false);
  if (wasParked) return;
  if (Character) Character->PlayAnimation("Idle");
  Move = tween::move(*Treadmill, TreadmillPoint_Start->position(), kTreadmillMove);
}

// ---------------------------------------------------------- TreadmillBelt

void TreadmillBelt::onFirstFrame() {
  Gym = world().findBehaviour<MainGym>();
  Character = rooms::findPet(world());
}

float TreadmillBelt::speed() const {
  if (!Gym || !Gym->working() || !Character) return 0;
  if (Character->CurrentAnimation == "Walk") return WalkSpeed;
  if (Character->CurrentAnimation == "Run") return RunSpeed;
  return 0;
}

void TreadmillBelt::onFrame() {
  const float step = speed() * world().time().deltaTime;
  if (step <= 0 || Length <= 0) return;
  for (auto& slat : Slats) {
    if (!slat) continue;
    engine::Vec3 p = slat->localPosition();
    p.z += step;
    // Away from the camera, the way the pet's feet push it.
    while (p.z >= Length / 2) p.z -= Length;
    slat->setLocalPosition(p);
  }
}

// ------------------------------------------------------------- Trampoline

void Trampoline::onCreated() { AS = object().getComponent<engine::AudioSource>(); }

void Trampoline::onFirstFrame() { Character = rooms::findPet(world()); }

void Trampoline::StartRun() {
  if (Running || stackJumpInGame()) return;
  // The pet is on the treadmill.
  if (auto* gym = world().findBehaviour<MainGym>(); gym && gym->working()) return;
  // The bounces take the pet from a dance for good: the run's end gives back
  // the dance button and the listening that the dance's own end would.
  core::StopDanceForGood(world());
  if (auto* game = MiniGame::Instance.get()) {
    show(game->Football, false);
    show(game->Button_Dance, false);
    if (!game->Play_Button.empty()) show(game->Play_Button[0], false);
  }
  // Its own control too: pressed again in the run it would do nothing.
  showWalkAndRun(world(), false);
  show(Control, false);
  ManageTrampoline(true);
}

void Trampoline::GameStarted() { show(Control, false); }

void Trampoline::ManageTrampoline(bool Value) {
  engine::Ref<Trampoline> self(this);
  if (Value) {
    // One run at a time, and none once a stack-jump game has begun.
    if (Running || stackJumpInGame()) return;
    Running = true;
    tween::move(object(), EndPosition, kTrampolineMove).onComplete([self] {
      if (self) self->startTask(self->Step(0, "1"));
    });
    return;
  }
  if (AS) AS->stop();
  tween::move(object(), StartPosition, kTrampolineMove).onComplete([self] {
    if (!self) return;
    self->Running = false;
    if (auto* game = MiniGame::Instance.get()) game->ResetAfterTrampoline();
    if (stackJumpInGame()) return;
    showWalkAndRun(self->world(), true);
    show(self->Control, true);
  });
}

// One phase of a bounce: "1" brings pet and joint together for the landing, "2" throws the pet up
// and over. Each phase ends by starting the other as a new task from its tween's completion. With
// kBounces at 3 the order is 1, 2, 1, 2, 1, 2, and a last 1 that ends the run.
engine::Task Trampoline::Step(float Timer, std::string Value) {
  co_await engine::seconds(Timer);
  engine::Ref<Trampoline> self(this);
  if (Value == "1") {
    if (CountJump < kBounces) {
      if (Character && PositionCactus_1) tween::move(Character->object(), PositionCactus_1->position(), kLanding);
      if (Joint && StartJoint) {
        // Pet and joint take the same kLanding, so the joint's arrival also marks the pet's
        // touchdown and can start the throw.
        tween::moveLocal(*Joint, StartJoint->localPosition(), kLanding).onComplete([self] {
          if (self) self->startTask(self->Step(0, "2"));
        });
      }
    } else {
      // Reset before the way home, or the next run would end without a bounce.
      CountJump = 0;
      ManageTrampoline(false);
    }
  } else if (Value == "2") {
    if (AS && Clip_Trampoline) AS->playOneShot(Clip_Trampoline);
    if (Character) Character->PlayAnimation("Jump Trampoline");
    if (Joint && EndJoint) tween::moveLocal(*Joint, EndJoint->localPosition(), kLanding);
    if (Character && PositionCactus_2 && PositionCactus_3) {
      tween::path(Character->object(), {PositionCactus_2->position(), PositionCactus_3->position()}, kFlight,
                  tween::PathType::Linear, 10)
          .onComplete([self] {
            if (!self) return;
            // Counted when the flight is over, so phase "1" compares completed bounces with
            // kBounces.
            ++self->CountJump;
            self->startTask(self->Step(0, "1"));
          });
    }
  }
}

// --------------------------------------------------------------- Football

void Football::onCreated() { OriginalPosition = object().position(); }

// A ball shown again starts from the place recorded in onCreated, wherever a jump had taken it.
void Football::onEnabled() { object().setPosition(OriginalPosition); }

void Football::onFrame() {
  if (!world().input().pointerPressed() || Drag) return;
  engine::RaycastHit hit;
  if (!core::pointerHit(world(), Football_Mask, kBallRay, hit, nullptr, &Ray)) return;
  engine::Ref<Football> self(this);
  tween::jump(object(), object().position(), 2, 5, 4).onComplete([self] {
    if (self) self->Drag = false;
  });
  Drag = true;
}

}  // namespace minigame
