/*
 * Runs one examination tool from the moment it is enabled until it leaves. Frames keep it under
 * the pointer while physics steps look for a target ahead, and both work only while IsDrag is set.
 * A release before a hit brings the icon back; a hit ends the drag, snaps the tool to its work
 * point and starts the job ItemType selects. Jobs are chains of tasks and tween completions that
 * end by calling the office's ManageStep and deactivating the tool. The spoon goes back to its
 * icon until its third use, and the X-ray waits for the forceps to start its closing sequence.
 */
#include <algorithm>
#include <charconv>
#include <functional>

#include "core/local_x.h"
#include "core/room_kit.h"
#include "engine/compat.h"
#include "rooms/doctor/detail.h"
#include "rooms/doctor/doctor.h"

namespace doctor {

namespace {

using detail::activate;

using engine::Color;
using engine::Ref;
using engine::SceneObject;
using engine::Vec3;

constexpr float kSearchReach = 10;
constexpr float kSnap = 0.25f;
// Where a finished tool leaves to: off the right of the room.
constexpr Vec3 kExitPoint{12, 0, 0};
constexpr float kExitTime = 1;

constexpr Color kOpaqueWhite{1, 1, 1, 1};
constexpr Color kClearWhite{1, 1, 1, 0};

// The thermometer counts from 35 in steps of 0.1, at least 0.05 s apart.
constexpr float kTemperatureStart = 35;
constexpr float kTemperatureEnd = 38.1f;
constexpr float kTemperatureStep = 0.1f;
constexpr float kTemperatureTick = 0.05f;

// The EKG panel slides between these anchored x; its trace scrolls to 150.
constexpr float kEkgIn = 175;
constexpr float kEkgOut = -175;
constexpr float kEkgLineTo = 150;

// The X-ray: the main camera closes in on the pet, the X-ray camera takes
// over with the same framing, widens and lowers to show the body; back the
// same way, ending at the main camera's own framing.
constexpr float kZoomY = 1.75f;
constexpr float kZoomSize = 0.9f;
constexpr float kRentgenSize = 4;
constexpr float kRentgenY = -1;
constexpr float kRoomY = 0;
// Absolute values, not read back from the camera: a scene whose main camera starts elsewhere would
// still end the X-ray in this framing.
constexpr float kRoomSize = 12.3f;

constexpr int kSpoonfuls = 3;

// Runs `next` when the tween completes, or at once when there was nothing to
// tween (a reference the scene left empty): the job goes on either way.
void after(tween::Handle tween, std::function<void()> next) {
  if (tween.isActive())
    tween.onComplete(std::move(next));
  else
    next();
}

engine::Camera* cameraOf(const Ref<SceneObject>& o) { return o ? o->getComponent<engine::Camera>() : nullptr; }

// Without a camera the handle is empty, so after() goes straight on to the next stage and the
// sequence does not stall.
tween::Handle moveY(engine::Camera* camera, float y, float duration) {
  return camera ? tween::moveY(camera->object(), y, duration) : tween::Handle{};
}

tween::Handle orthoSize(engine::Camera* camera, float size, float duration) {
  return camera ? tween::orthoSize(*camera, size, duration) : tween::Handle{};
}

}  // namespace

// Cuts to four characters and does not round: a text such as "38.199997" becomes "38.1", and a
// shorter one stays whole.
std::string DoctorItem::TemperatureText(float value) {
  char text[32];
  const auto end = engine::compat::toChars(text, text + sizeof text, value);
  return std::string(text, std::min<std::ptrdiff_t>(end - text, 4));
}

void DoctorItem::onCreated() { Camera = engine::Camera::main(world()); }

void DoctorItem::onEnabled() { SetData(); }

// Every enabling is a fresh pick-up. IndexSpoon is left alone here, which is how the spoon's count
// survives the trips back to its icon.
void DoctorItem::SetData() {
  IsDrag = true;
  activate(Outline, true);
  if (ItemType == Type::Rentgen) activate(Skeleton, true);
  if (ItemType == Type::Spoon && Spoon_Full) Spoon_Full->setColor(kOpaqueWhite);
  // Placed at once, so the tool does not show for a frame where it was last left.
  Follow();
}

void DoctorItem::Follow() {
  MousePosition = core::pointerWorldPoint(world(), core::kPointerDepth, Camera.get()) + Offset_Mouse;
  // Only the height is limited: with limits -3 and 2, a pointer at y 5 puts the tool at 2.
  // MinClampY must not exceed MaxClampY, as std::clamp requires.
  const float y = std::clamp(MousePosition.y, static_cast<float>(MinClampY), static_cast<float>(MaxClampY));
  // Always in the pointer plane, whatever the offset's z: the rays start there.
  object().setPosition({MousePosition.x, y, 0});
}

void DoctorItem::onFrame() {
  // Once Search has found the target, lifting the finger no longer reaches Drop, so a working tool
  // is not sent back to its icon.
  if (!IsDrag) return;
  const engine::Input& input = world().input();
  if (input.pointerHeld())
    Follow();
  else if (input.pointerReleased())
    Drop();
}

engine::Ref<engine::SceneObject> DoctorItem::OwnIcon() const {
  switch (ItemType) {
    case Type::Temperature:
      return Temperature_Screen;
    case Type::Lung:
      return Lung_Inspetion_Screen;
    case Type::Oxygen:
      return Oxygen_Phase_Screen;
    case Type::Rentgen:
      return Rentgen_Phase_Screen;
    case Type::Spoon:
      return Spoon_Screen;
  }
  // Reached only if ItemType holds a value outside the enum; activate ignores the empty reference.
  return {};
}

void DoctorItem::Drop() {
  activate(Outline, false);
  if (ItemType == Type::Rentgen) activate(Skeleton, false);
  activate(OwnIcon(), true);
  object().setActive(false);
  IsDrag = false;
}

void DoctorItem::onFixedStep() { Search(); }

void DoctorItem::Search() {
  if (!IsDrag) return;
  const Vec3 from = DetecterPoint ? DetecterPoint->position() : object().position();
  if (!core::forwardHit(world(), from, Mask, kSearchReach, Hit)) return;
  // Cleared before the snap starts: Follow stops pulling against the tween, and later physics
  // steps cannot start the job a second time.
  IsDrag = false;
  activate(Outline, false);
  if (ItemType == Type::Lung && EKG) {
    EKG->setActive(true);
    if (auto* panel = EKG->getComponent<engine::UIElement>()) tween::anchorX(*panel, kEkgIn, 0.5f);
  }
  // With no work point the tool moves to where it already is, so the job still starts.
  const Vec3 workPoint = !Point.empty() && Point[0] ? Point[0]->position() : object().position();
  // The callback runs later, when the tool may be gone, so it holds a Ref and tests it; the other
  // completions here do the same.
  after(tween::move(object(), workPoint, kSnap), [self = Ref<DoctorItem>(this)] {
    if (self) self->Work();
  });
}

void DoctorItem::Work() {
  switch (ItemType) {
    case Type::Temperature:
      startTask(ManageTemperature());
      break;
    case Type::Lung:
      // The scroll loops without end; its handle is kept so that ManageLung can kill it once the
      // panel has left.
      if (EKG_Line) Tween = core::moveLocalX(*EKG_Line, kEkgLineTo, 1).ease(tween::Ease::Linear).loops(-1);
      startTask(ManageLung(1, 1, 1));
      break;
    case Type::Oxygen: {
      // Only the picture goes: the object has to stay active, because it owns the ManageOxygen
      // task.
      if (auto* look = object().getComponent<engine::SpriteRenderer>()) look->setEnabled(false);
      if (!Oxygen_Gaz) {
        startTask(ManageOxygen(3));
        break;
      }
      Oxygen_Gaz->setActive(true);
      tween::moveX(*Oxygen_Gaz, -5, 0.5f);
      // The turn takes 0.75 s and the slide 0.5 s, so waiting for the turn alone brings the mask
      // out after both.
      tween::rotate(*Oxygen_Gaz, {0, 180, 0}, 0.75f).onComplete([self = Ref<DoctorItem>(this)] {
        if (!self) return;
        activate(self->Oxygen_Mask, true);
        activate(self->Oxygen_Line, true);
        // Breathing.
        if (self->Oxygen_Mask)
          self->Tween =
              tween::scale(*self->Oxygen_Mask, 1.1f, 0.5f).ease(tween::Ease::Linear).loops(-1, tween::LoopType::Yoyo);
        self->startTask(self->ManageOxygen(3));
      });
      break;
    }
    case Type::Rentgen:
      ManageRentgen();
      break;
    case Type::Spoon:
      ManageSpoonful();
      break;
  }
}

tween::Handle DoctorItem::Exit() { return tween::move(object(), kExitPoint, kExitTime); }

void DoctorItem::Done() {
  if (auto* office = Doctor::Instance.get()) office->ManageStep();
  object().setActive(false);
}

engine::Task DoctorItem::ManageTemperature() {
  float CountTemperature = kTemperatureStart;
  // The time a frame must pass before the next count: a count at 2.00 s sets 2.05, so a frame at
  // 2.04 waits and one at 2.06 counts. A frame adds one step at most, so a low frame rate
  // lengthens the reading.
  float Rate = 0;
  if (TM_Temperature) tween::color(*TM_Temperature, {1, 0, 0, 1}, 1.5f);
  while (CountTemperature < kTemperatureEnd) {
    const auto now = static_cast<float>(world().time().time);
    if (now > Rate) {
      // Single precision on purpose: the sum drifts below each tenth, so the
      // count ends near 38.2 while the four characters shown read 38.1.
      CountTemperature += kTemperatureStep;
      if (TM_Temperature) TM_Temperature->setText(TemperatureText(CountTemperature));
      Rate = now + kTemperatureTick;
    }
    co_await engine::nextFrame();
  }
  auto finish = [self = Ref<DoctorItem>(this)] {
    if (!self) return;
    // Not waited for: the tool straightens in the first half of its 1 s exit.
    tween::rotate(self->object(), {0, 0, 0}, 0.5f);
    after(self->Exit(), [self] {
      if (self) self->Done();
    });
  };
  if (!TM_Temperature) {
    finish();
    co_return;
  }
  // Two punches of the reading, one after the other.
  const Ref<SceneObject> reading(TM_Temperature->object());
  const Vec3 punch{1.1f, 1.1f, 1.1f};
  tween::punchScale(*reading, punch, 0.5f, 1, 1).onComplete([reading, punch, finish] {
    if (reading) tween::punchScale(*reading, punch, 0.5f, 1, 1).onComplete(finish);
  });
}

// Each call is one stop, and the snap has already reached Point[0]. Index 1 waits 1 s and moves to
// Point[1], Index 2 does the same for Point[2], then Index 3 waits 2 s and leaves. The Duration of
// 0 passed with Index 3 is not used.
engine::Task DoctorItem::ManageLung(float Timer, float Duration, int Index) {
  co_await engine::seconds(Timer);
  Ref<DoctorItem> self(this);
  if (Index < 3) {
    const auto i = static_cast<std::size_t>(Index);
    const Vec3 target = i < Point.size() && Point[i] ? Point[i]->position() : object().position();
    after(tween::move(object(), target, Duration).ease(tween::Ease::InOutBack), [self, Index] {
      if (!self) return;
      self->startTask(Index <= 1 ? self->ManageLung(1, 1, Index + 1) : self->ManageLung(2, 0, 3));
    });
    co_return;
  }
  after(Exit(), [self] {
    if (self) self->Done();
  });
  auto* panel = EKG ? EKG->getComponent<engine::UIElement>() : nullptr;
  // Starts together with the exit but takes half as long, so the trace is stopped and the panel
  // hidden before Done deactivates the tool.
  after(panel ? tween::anchorX(*panel, kEkgOut, 0.5f) : tween::Handle{}, [self] {
    if (!self) return;
    self->Tween.kill();
    activate(self->EKG, false);
  });
}

engine::Task DoctorItem::ManageOxygen(float Timer) {
  co_await engine::seconds(Timer);
  // Ends the breathing loop, which would otherwise keep scaling the hidden mask.
  Tween.kill();
  activate(Oxygen_Mask, false);
  activate(Oxygen_Line, false);
  Ref<DoctorItem> self(this);
  // Takes the place of Done because the gas object has to be hidden as well.
  auto done = [self] {
    if (!self) return;
    if (auto* office = Doctor::Instance.get()) office->ManageStep();
    activate(self->Oxygen_Gaz, false);
    self->object().setActive(false);
  };
  if (!Oxygen_Gaz) {
    done();
    co_return;
  }
  tween::moveX(*Oxygen_Gaz, -10, 0.5f);
  tween::rotate(*Oxygen_Gaz, {0, 180, -45}, 0.75f).onComplete(done);
}

void DoctorItem::ManageRentgen() {
  Ref<DoctorItem> self(this);
  auto* flash = Flash ? Flash->getComponent<engine::Image>() : nullptr;
  // Each stage starts from the completion of the one before: main camera in (1 s), X-ray camera on
  // and widening (0.5 s), then lowering (1 s), then the forceps' icon and the bin. The main
  // camera's move and zoom run side by side for the same time, so only the zoom is waited for.
  auto zoomIn = [self] {
    if (!self) return;
    engine::Camera* main = self->Camera.get();
    moveY(main, kZoomY, 1);
    after(orthoSize(main, kZoomSize, 1), [self] {
      if (!self) return;
      activate(self->RentgenPhase_Camera, true);
      engine::Camera* rentgen = cameraOf(self->RentgenPhase_Camera);
      after(orthoSize(rentgen, kRentgenSize, 0.5f), [self, rentgen] {
        if (!self) return;
        after(moveY(rentgen, kRentgenY, 1), [self] {
          if (!self) return;
          // Shown at once, without a slide: the player takes the forceps.
          activate(self->AdsonKocher_Screen, true);
          activate(self->Corbeille, true);
        });
      });
    });
  };
  if (!flash) {
    zoomIn();
    return;
  }
  tween::color(*flash, kOpaqueWhite, 0.2f).onComplete([self, flash, zoomIn] {
    if (self) tween::color(*flash, kClearWhite, 0.2f).onComplete(zoomIn);
  });
}

engine::Task DoctorItem::ManageRentgenPhase(float Timer) {
  co_await engine::seconds(Timer);
  // The forceps own this task: deactivating them ends it after this step,
  // so everything that follows runs from the tweens' completions.
  activate(AdsonKocher, false);
  activate(Corbeille, false);
  Ref<DoctorItem> self(this);
  engine::Camera* rentgen = cameraOf(RentgenPhase_Camera);
  // ManageRentgen's camera moves in reverse: the X-ray camera rises (1 s) and narrows (0.5 s),
  // then is switched off as the main camera pulls back (1 s), and the tool leaves (1 s), 3.5 s of
  // tweens in all.
  after(moveY(rentgen, kZoomY, 1), [self, rentgen] {
    if (!self) return;
    after(orthoSize(rentgen, kZoomSize, 0.5f), [self] {
      if (!self) return;
      activate(self->RentgenPhase_Camera, false);
      engine::Camera* main = self->Camera.get();
      moveY(main, kRoomY, 1);
      after(orthoSize(main, kRoomSize, 1), [self] {
        if (!self) return;
        after(self->Exit(), [self] {
          if (!self) return;
          if (auto* office = Doctor::Instance.get()) office->ManageStep();
          // The skeleton stays until the tool has left the room, and is hidden only here or in
          // Drop.
          activate(self->Skeleton, false);
          self->object().setActive(false);
        });
      });
    });
  });
}

void DoctorItem::ManageSpoonful() {
  // Counts the uses that reached the pet, not the pick-ups: 1 and 2 send the spoon home, 3 starts
  // its exit. A drop on the way adds nothing.
  IndexSpoon += 1;
  Ref<DoctorItem> self(this);
  auto next = [self] {
    if (!self) return;
    if (self->IndexSpoon >= kSpoonfuls) {
      self->startTask(self->ManageSpoon(0));
      return;
    }
    // Back to its icon by itself, to be taken and filled again.
    const Ref<SceneObject> icon = self->Spoon_Screen;
    // The icon has a screen position and the spoon a world one, so the icon's is converted through
    // the main camera at the depth the pointer uses.
    const Vec3 home = icon ? core::screenToWorld(self->world(), core::screenPositionOf(*icon), core::kPointerDepth,
                                                 self->Camera.get())
                           : self->object().position();
    after(tween::move(self->object(), home, 1), [self] {
      if (!self) return;
      activate(self->Outline, false);
      activate(self->Spoon_Screen, true);
      self->object().setActive(false);
    });
  };
  // The medicine fades out before the spoon moves on; SetData makes it opaque again at the next
  // pick-up.
  after(Spoon_Full ? tween::color(*Spoon_Full, kClearWhite, 1) : tween::Handle{}, next);
}

engine::Task DoctorItem::ManageSpoon(float Timer) {
  co_await engine::seconds(Timer);
  Ref<DoctorItem> self(this);
  after(Exit(), [self] {
    if (self) self->Done();
  });
}

}  // namespace doctor
