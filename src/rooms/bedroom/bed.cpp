// The bedroom's drag interactions: the blanket and the mask dragged onto the
// bed, and the bed rocked by dragging.
#include <algorithm>
#include <cmath>

#include "core/hand_hint.h"
#include "core/point_pick.h"
#include "core/room_kit.h"
#include "engine/interface/ui.h"
#include "rooms/bedroom/bedroom.h"
#include "rooms/common/tools.h"
#include "rooms/common/room_setup.h"

namespace bedroom {

using rooms::show;

namespace {

// The hand hint sliding from where it stands to a screen point and jumping
// back, without end.
tween::Handle slideHand(engine::SceneObject& hand, engine::Vec2 to, float seconds) {
  auto* e = hand.getComponent<engine::UIElement>();
  return e ? core::loopTo(*e, to, seconds) : tween::Handle{};
}

}  // namespace

// What the blanket wrap and the mask share: a press asks the next physics
// step whether the object is under the pointer; while picked it follows the
// pointer with its y held above `lowestY`; a release drops it in the bed's
// rectangle or puts it back where it started. Works on the two behaviours'
// own fields, which have the same names.
class DragToBed {
 public:
  template <class T>
  static void Frame(T& self, bool& search, engine::SceneObject* hand, float depth, float lowestY,
                    void (*accepted)(T&)) {
    if (self.Stop) return;
    const engine::Input& input = self.world().input();
    engine::SceneObject& o = self.object();
    if (input.pointerPressed()) {
      search = true;
      if (hand) hand->setActive(false);
      self.Tween.kill();
    } else if (input.pointerReleased()) {
      self.Selected = false;
      if (core::insideRect(o.position(), self.MinBedPositionX, self.MaxBedPositionX, self.MinBedPositionY,
                           self.MaxBedPositionY))
        accepted(self);
      else
        o.setPosition(self.OriginalPosition);
    }
    if (self.Selected) {
      const engine::Vec3 p = core::pointerWorldPoint(self.world(), depth, self.Camera.get());
      self.MousePosition = {p.x, p.y};
      o.setPosition({self.MousePosition.x, std::clamp(self.MousePosition.y, lowestY, 20.0f), o.position().z});
    }
  }

  // The test looks where the press landed, not where the pointer has gone by
  // this step: a quick swipe that starts on the object takes it.
  template <class T>
  static void FixedStep(T& self, bool& search, float depth) {
    if (!search) return;
    const engine::Vec3 p =
        core::screenToWorld(self.world(), self.world().input().pointerPressPosition(), depth, self.Camera.get());
    self.MousePosition = {p.x, p.y};
    if (core::pointHit2D(self.world(), p, self.Mask, self.Hit)) self.Selected = true;
    search = false;
  }
};

// ------------------------------------------------------------ blanket wrap

namespace {
// The depths of the pointer's world point for the blanket and the mask. Seen
// straight on through the room's orthographic camera only x and y come of
// it: both keep their own z while dragged.
constexpr float kBlanketDepth = 23.3f;
constexpr float kMaskDepth = 10;
}  // namespace

void BlanketWrap::onCreated() {
  Camera = engine::Camera::main(world());
  BedRoom = world().findBehaviour<bedroom::BedRoom>();
}

void BlanketWrap::onFirstFrame() {
  OriginalPosition = object().position();
  if (auto* hand = HandBlanketWrap.get()) {
    hand->setActive(true);
    core::placeOnScreen(*hand, core::screenOf(world(), OriginalPosition, Camera.get()));
    Tween = slideHand(*hand, core::screenOf(world(), {0, -1.5f, 0}, Camera.get()), 1.5f);
  }
}

void BlanketWrap::onFrame() {
  DragToBed::Frame<BlanketWrap>(
      *this, SearchBlanketWrap, HandBlanketWrap.get(), kBlanketDepth, -6, [](BlanketWrap& self) {
        self.object().setLayer(0);
        self.Stop = true;
        engine::Ref<BlanketWrap> me(self);
        tween::scale(self.object(), {0, 0, 0}, 0.1f).onComplete([me] {
          BlanketWrap* wrap = me.get();
          if (!wrap || !wrap->Blanket) return;
          tween::scale(*wrap->Blanket, {1, 1, 1}, 0.5f).ease(tween::Ease::OutBack).onComplete([me] {
            if (BlanketWrap* w = me.get(); w && w->BedRoom) w->startTask(w->BedRoom->Step(0, 0));
          });
        });
      });
}

void BlanketWrap::onFixedStep() { DragToBed::FixedStep(*this, SearchBlanketWrap, kBlanketDepth); }

// ----------------------------------------------------------- sleeping mask

void SleepingMask::onCreated() {
  Camera = engine::Camera::main(world());
  BedRoom = world().findBehaviour<bedroom::BedRoom>();
  Character = rooms::findPet(world());
}

void SleepingMask::onFirstFrame() {
  object().setLocalScale({0, 0, 0});
  engine::Ref<SleepingMask> me(*this);
  tween::scale(object(), {0.27f, 0.27f, 0.27f}, 0.5f).ease(tween::Ease::OutBack).onComplete([me] {
    // A mask already dropped on the face needs no hint.
    if (SleepingMask* mask = me.get(); mask && !mask->Stop) mask->ShowHand();
  });
  OriginalPosition = object().position();
}

void SleepingMask::ShowHand() {
  auto* hand = Hand.get();
  if (!hand) return;
  hand->setActive(true);
  core::placeOnScreen(*hand, core::screenOf(world(), object().position(), Camera.get()));
  const float faceY = Character && Character->SleepingMask_Point ? Character->SleepingMask_Point->position().y : 0;
  Tween = slideHand(*hand, core::screenOf(world(), {0, faceY - 0.5f, 0}, Camera.get()), 1);
}

void SleepingMask::onFrame() {
  DragToBed::Frame<SleepingMask>(*this, SearchSleepingMask, Hand.get(), kMaskDepth, -5, [](SleepingMask& self) {
    engine::SceneObject& o = self.object();
    o.setLayer(0);
    self.Stop = true;
    engine::SceneObject* face = self.Character ? self.Character->SleepingMask_Point.get() : nullptr;
    if (face) o.setParent(face, true);
    o.setLocalEulerAngles({0, 0, 0});
    tween::scale(o, {1, 1, 1}, 0.25f).ease(tween::Ease::OutBack);
    engine::Ref<SleepingMask> me(self);
    tween::moveLocal(o, {0, 0, 0}, 0.25f).onComplete([me] {
      if (SleepingMask* m = me.get(); m && m->BedRoom) m->startTask(m->BedRoom->Step(1, 2));
    });
  });
}

void SleepingMask::onFixedStep() { DragToBed::FixedStep(*this, SearchSleepingMask, kMaskDepth); }

// --------------------------------------------------------------------- bed

void Bed::ManageControlle(bool Value) { Play = Value; }

void Bed::onCreated() {
  Camera = engine::Camera::main(world());
  BedRoom = world().findBehaviour<bedroom::BedRoom>();
}

engine::Vec3 Bed::PointerOnFloorLine() const {
  return core::screenToWorld(world(), {world().input().pointerPosition().x, 0}, core::kPointerDepth, Camera.get());
}

void Bed::onFrame() {
  if (!Play) return;
  const engine::Input& input = world().input();
  if (input.pointerPressed()) {
    Direction = 0;
    OffSet = PointerOnFloorLine();
    IsDrag = true;
  } else if (input.pointerReleased()) {
    IsDrag = false;
    tween::rotate(object(), {0, 0, 0}, 0.25f);
  }
  if (!IsDrag) return;

  MousePosition = PointerOnFloorLine() - OffSet;
  // The pointer's offset in world units is the tilt wanted in degrees.
  const float target = std::clamp(MousePosition.x, -2.0f, 2.0f);
  const float step = 15 * world().time().deltaTime;
  if (std::fabs(target - Direction) <= step)
    Direction = target;
  else
    Direction += target > Direction ? step : -step;
  object().setLocalEulerAngles({0, 0, -Direction});

  // A swing counts once the pointer has gone a quarter unit past the press
  // point, right first, then left, and so on.
  if (!Switching && MousePosition.x >= 0.25f) {
    Switching = true;
    Progress += 0.08f;
  }
  if (Switching && MousePosition.x <= -0.25f) {
    Switching = false;
    Progress += 0.08f;
  }

  if (Progress >= 1) {
    IsDrag = false;
    // At once, so that nothing the player does while the bed settles starts
    // the rocking block again (a release would tween the bed back upright).
    Play = false;
    engine::Ref<Bed> me(*this);
    tween::rotate(object(), {0, 0, -1.5f}, 2).onComplete([me] {
      Bed* bed = me.get();
      if (!bed) return;
      tween::rotate(bed->object(), {0, 0, 1.5f}, 2).ease(tween::Ease::Linear).loops(-1, tween::LoopType::Yoyo);
      show(bed->HandBed, false);
      if (bed->BedRoom) bed->startTask(bed->BedRoom->Step(1, 3));
    });
  }
}

}  // namespace bedroom
