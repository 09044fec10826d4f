// The mosquito hunt: each mosquito flies to its start, wanders in front of the
// bed and falls when tapped; the fourth swat brings the sleeping mask.
#include "core/room_kit.h"
#include "rooms/bedroom/bedroom.h"

namespace bedroom {

namespace {

// Where the hand hint points from: below and right of the mosquito, so the
// finger does not hide it.
constexpr engine::Vec3 kHandOffset{0.5f, -0.375f, 0};

}  // namespace

Mosquitos::Mosquitos() {
  registerCall("ManageAudio", [this] { ManageAudio(); });
  registerCall("ShowHand", [this] { ShowHand(); });
}

void Mosquitos::onCreated() {
  Camera = engine::Camera::main(world());
  AS = object().getComponent<engine::AudioSource>();
}

void Mosquitos::onFirstFrame() {
  engine::Random& random = world().random();
  if (Hand) invoke("ShowHand", 3);
  invoke("ManageAudio", random.range(0.5f, 1.0f));
  // Whole seconds: 3 or 4.
  const auto flight = static_cast<float>(random.range(3, 5));
  engine::Ref<Mosquitos> me(*this);
  Tween = tween::move(object(), StartPosition, flight).onComplete([me] {
    Mosquitos* m = me.get();
    if (!m) return;
    if (!m->Hand) {
      m->startTask(m->RandomMove(1));
    } else {
      m->startTask(m->RandomMove(3));
      m->startTask(m->HideHand(3));
    }
  });
}

void Mosquitos::ManageAudio() {
  if (!AS) return;
  AS->setClip(Clip_Mosquito);
  // The pitch before the start, so the buzz starts at it.
  AS->setPitch(world().random().range(1.0f, 1.3f));
  AS->play();
}

engine::Task Mosquitos::RandomMove(float Timer) {
  co_await engine::seconds(Timer);
  engine::Random& random = world().random();
  const float x = random.range(-1.25f, 1.25f);
  const float y = random.range(-1.0f, 1.0f);
  engine::Ref<Mosquitos> me(*this);
  Tween = tween::move(object(), {x, y, 0}, 2).onComplete([me] {
    if (Mosquitos* m = me.get()) m->startTask(m->RandomMove(m->world().random().range(0.5f, 1.0f)));
  });
}

void Mosquitos::PlaceHand() {
  if (Hand) core::placeOnScreen(*Hand, core::worldToScreen(world(), object().position() + kHandOffset, Camera.get()));
}

void Mosquitos::ShowHand() {
  if (!Hand) return;
  Hand->setActive(true);
  PlaceHand();
  Hand_Tween = tween::punchScale(*Hand, {1.0f / 3, 1.0f / 3, 1.0f / 3}, 0.5f, 2, 1)
                   .ease(tween::Ease::Linear)
                   .loops(-1, tween::LoopType::Restart);
}

engine::Task Mosquitos::HideHand(float Timer) {
  co_await engine::seconds(Timer);
  if (Hand) Hand->setActive(false);
  Hand_Tween.kill();
}

void Mosquitos::onFrame() {
  // One swatted this frame still stands on its layer for the others' tests,
  // and is swatted only once.
  if (!Swatted && world().input().pointerPressed()) {
    const engine::Vec3 p = core::pointerWorldPoint(world(), core::kPointerDepth, Camera.get());
    if (core::pointHit2D(world(), p, Mask, Hit) && Hit.object == &object()) Death();
  }
}

void Mosquitos::onAfterFrame() {
  // Off the living mosquitoes' layers only once every mosquito has tested
  // this frame's tap: each test finds the same first collider, so one tap on
  // two of them swats only the one it finds.
  if (Swatted) object().setLayer(0);
  // After the flight's tween has moved it this frame, so the hand stands by
  // it and does not trail it.
  if (Hand && Hand->activeSelf()) PlaceHand();
}

void Mosquitos::Death() {
  if (Hand) {
    if (Hand->activeSelf()) {
      Hand->setActive(false);
      Hand_Tween.kill();
    } else {
      cancelInvoke("ShowHand");
    }
  }
  auto* room = BedRoom::Instance.get();
  if (room) room->IndexMosquitos += 1;
  Tween.kill();
  // Off the living mosquitoes' layers, so it cannot be swatted again as it
  // falls: at the end of the frame (see onAfterFrame).
  Swatted = true;
  stopAllTasks();
  object().addComponent<engine::RigidBody2D>();
  if (FX_Mosquitos) world().instantiate(FX_Mosquitos, object().position(), engine::Quat{});
  tween::rotate(object(), {0, 0, 180}, 0.375f).ease(tween::Ease::Linear).loops(-1, tween::LoopType::Incremental);
  tween::punchScale(object(), {1.0f / 3, 1.0f / 3, 1.0f / 3}, 0.25f, 1, 1);
  world().destroy(object(), 5);
  if (AS) AS->stop();
  if (AS && Clip_Swat) AS->playOneShot(Clip_Swat);
  // A buzz still to come would start while it falls.
  cancelInvoke("ManageAudio");
  for (auto& animator : AM)
    if (auto* a = animator.get()) a->setEnabled(false);
  if (room && room->IndexMosquitos > 3) startTask(room->Step(1, 1));
}

}  // namespace bedroom
