/*
 * Turns pointer drags into progress through the pet's washing steps. A press finds the tool's row
 * in a static table and sets its held flag; each frame then moves that tool and each physics step
 * measures its work, until the release puts it back and, with the goal reached, swaps the scene
 * groups for the next step. The held flags, the counters and MousePosition are the state these
 * phases share. In pack one the toilet comes first: dragging the door runs InLoo, whose tweens
 * lead on to OutLoo, and Stop blocks presses meanwhile. ChoosePack has to write the saved pack
 * before SetData and PackOneNow read it.
 */
#include "rooms/bathroom/bathroom.h"

#include <algorithm>

#include "core/core.h"
#include "core/room_kit.h"
#include "core/saved_keys.h"
#include "engine/interface/interface.h"
#include "rooms/common/room_setup.h"
#include "rooms/common/tools.h"

namespace bathroom {

namespace keys = core::keys;

namespace {

constexpr float kPressReach = 50;
constexpr float kToolReach = 50;
// How far the pointer must go between two frames for the towel and the hair
// brush to count as rubbing.
constexpr float kRub = 0.1f;
// Taken off a counter that starts at 1 and added to the bar in the same physics step, so the two
// stay in line.
constexpr float kWorkStep = 0.01f;
constexpr int kToothGoal = 50;
constexpr int kShampoGoal = 10;
// This mark and the sponge's only bring up Done_Icon during the drag. The release tests
// kShampoGoal and the pet's bubble count instead, so a change here moves the icon, not the end of
// the step.
constexpr int kShampoDone = 5;
constexpr int kSpongeDone = 55;
// The sponge's step is done with all but this many of the pet's bubbles lathered.
constexpr int kSpongeSpare = 3;
// The door starts the toilet this close to the end of its run.
constexpr float kDoorToLoo = 3;

using core::show;

// An index past the end is ignored, so a pack with too few groups shows nothing for the missing
// one.
void showAt(const std::vector<engine::Ref<engine::SceneObject>>& pack, std::size_t i, bool on) {
  if (i < pack.size()) show(pack[i], on);
}

void placeAt(const engine::Ref<engine::SceneObject>& tool, const engine::Ref<engine::SceneObject>& point) {
  if (tool && point) tool->setPosition(point->position());
}

// A pose of the pet: position and local Euler angles.
void poseAt(engine::SceneObject& o, const engine::Ref<engine::SceneObject>& point) {
  if (!point) return;
  o.setPosition(point->position());
  o.setLocalEulerAngles(point->localEulerAngles());
}

// A pose of the door: position and local scale.
void doorAt(const engine::Ref<engine::SceneObject>& door, const engine::Ref<engine::SceneObject>& point) {
  if (!door || !point) return;
  door->setPosition(point->position());
  door->setLocalScale(point->localScale());
}

void outline(const engine::Ref<BathRoomElement>& tool, bool on) {
  if (tool) tool->ManageOutline(on);
}

void manage(const engine::Ref<BathRoomElement>& tool, bool on) {
  if (tool) tool->Manage(on);
}

void markTutorial(engine::SettingsStore& store, keys::TextKey key) {
  // The first pick-up writes the key; later ones find it done and leave the store alone.
  if (!keys::isDone(keys::read(store, key))) keys::write(store, key, keys::Done);
}

}  // namespace

BathRoom::BathRoom() {
  // The name must match the one InLoo passes to invoke, which is how OutLoo gets called after a
  // delay.
  registerCall("OutLoo", [this] { OutLoo(); });
}

void BathRoom::onCreated() {
  Camera = engine::Camera::main(world());
  AS = object().getComponent<engine::AudioSource>();
  ChoosePack();
}

void BathRoom::ChoosePack() {
  engine::SettingsStore& store = world().settings();
  // A value normal play never writes (anything but 1 or 2) counts as absent:
  // kept, it would leave every later visit without bubbles and with a shampoo
  // step that cannot finish.
  const int stored = keys::has(store, keys::Pack_BathRoom) ? keys::read(store, keys::Pack_BathRoom) : 0;
  // Toggles the pack: 1 becomes 2, and 2 or an absent key (taken as 0) becomes 1, so a first visit
  // plays pack one. From here on the key names the pack of this visit, not the last one.
  keys::write(store, keys::Pack_BathRoom, stored == 1 ? 2 : 1);
}

bool BathRoom::PackOneNow() const { return keys::read(world().settings(), keys::Pack_BathRoom) == 1; }

void BathRoom::onFirstFrame() {
  Character = rooms::findPet(world());
  SetData();
}

void BathRoom::SetData() {
  rooms::prepare(Character.get(), rooms::Vase::Hidden, "Idle Bathroom", rooms::VoiceLoop::Off);
  const int pack = keys::read(world().settings(), keys::Pack_BathRoom);
  if (pack == 2) {
    if (Character) Character->ShowSoapBubbles("Hair");
    // Pack two has no toilet step, so group 0 gives way to the hair brush's group at once. Pack
    // one makes the same swap in OutLoo.
    showAt(PackTwo, 0, false);
    showAt(PackTwo, 1, true);
    outline(BathRoomElement_HairBrush, true);
    show(Progress_Bar, true);
    if (Icon) Icon->setSprite(HairBrush_Icon);
  } else if (pack == 1) {
    // The pack-one tools start after the toilet.
    if (Character) Character->ShowSoapBubbles("All");
  }
}

// ------------------------------------------------------------------ frame

void BathRoom::onFrame() {
  const engine::Input& input = world().input();
  // A frame has a press or a release, the press first.
  if (input.pointerPressed()) {
    // Stop holds back new pick-ups only. A release is still handled, so that Element and Done_Icon
    // are reset.
    if (!Stop) Press();
  } else if (input.pointerReleased()) {
    Release();
  }
  // Comes after the press and the release: a tool picked up in this frame already follows the
  // pointer, and one let go is no longer moved.
  Drag();
}

// Pointers to members let Press and Release run one path for all the tools. `held` must name the
// flag that Drag and Measure branch on, or the tool is picked up but neither moves nor works.
struct BathRoom::Tool {
  const char* type;
  engine::Ref<engine::SceneObject> BathRoom::*tool;
  engine::Ref<engine::SceneObject> BathRoom::*rest;
  engine::Ref<BathRoomElement> BathRoom::*element;
  bool BathRoom::*held;
  // Null for the door, which has no tutorial.
  const keys::TextKey* tutorial;
};

const BathRoom::Tool* BathRoom::ToolOf(const std::string& type) {
  static const Tool kTools[] = {
      {"Door", &BathRoom::Door, &BathRoom::DoorOpen_Point, &BathRoom::BathRoomElement_Door, &BathRoom::IsDragDoor,
       nullptr},
      {"Sponge", &BathRoom::Sponge, &BathRoom::Sponge_Point, &BathRoom::BathRoomElement_Sponge,
       &BathRoom::IsDragSponge, &keys::Tutorial_Sponge},
      {"Shower", &BathRoom::Shower, &BathRoom::Shower_Point, &BathRoom::BathRoomElement_Shower,
       &BathRoom::IsDragShower, &keys::Tutorial_Shower},
      {"Towel", &BathRoom::Towel, &BathRoom::Towel_Point, &BathRoom::BathRoomElement_Towel, &BathRoom::IsDragTowel,
       &keys::Tutorial_Towel},
      {"ToothBrush", &BathRoom::ToothBrush, &BathRoom::ToothBrush_Point, &BathRoom::BathRoomElement_ToothBrush,
       &BathRoom::IsDragToothBrush, &keys::Tutorial_ToothBrush},
      {"Shampo", &BathRoom::Shampo, &BathRoom::Shampo_Point, &BathRoom::BathRoomElement_Shampo,
       &BathRoom::IsDragShampo, &keys::Tutorial_Shampo},
      {"Hair Drayer", &BathRoom::HairDrayer, &BathRoom::HairDrayer_Point, &BathRoom::BathRoomElement_HairDrayer,
       &BathRoom::IsDragHairDrayer, &keys::Tutorial_Hair_Drayer},
      {"Hair Brush", &BathRoom::HairBrush, &BathRoom::HairBrush_Point, &BathRoom::BathRoomElement_HairBrush,
       &BathRoom::IsDragHairBrush, &keys::Tutorial_Hair_Brush},
  };
  // The match is exact, spaces included, so a tool's Type must be spelled as in the table. An
  // empty or unknown type gives null.
  for (const Tool& t : kTools)
    if (type == t.type) return &t;
  return nullptr;
}

void BathRoom::Press() {
  // A press on the interface is the interface's: the tutorial panel covers
  // the room, and a press on it must not pick up the tool hidden under it.
  if (!Camera || engine::Interface::in(world()).isPointerOverElement()) return;
  core::pointerHit(world(), Default_Mask, kPressReach, Hit, Camera.get(), &Ray);
  // Only a tool's collider counts; it may sit on a child of the tool.
  auto* element = rooms::toolHit<BathRoomElement>(Hit);
  if (!element) return;
  Element = element->Type;
  // Stored before the grab offsets below are taken from it; it is also the start of the first rub
  // test in Drag.
  MousePosition = core::pointerWorldPoint(world(), core::kPointerDepth, Camera.get());
  // Any other type is kept until the release and does nothing.
  const Tool* t = ToolOf(Element);
  if (!t) return;

  this->*(t->held) = true;
  // The door slides along x and the shower along y, each from where it was grabbed.
  if (Element == "Door" && Door) Offset = MousePosition.x - Door->position().x;
  if (Element == "Shower" && Shower) Offset = MousePosition.y - Shower->position().y;
  // The sponge has no held look.
  if (Element != "Sponge") manage(this->*(t->element), true);
  outline(this->*(t->element), false);
  // The tutorial counts as done at the first pick-up, whether or not the step is finished.
  if (t->tutorial) markTutorial(world().settings(), *t->tutorial);
}

bool BathRoom::GoalOnRelease(const std::string& type) const {
  if (type == "Shower") return CountSoapBubbles < 1;
  if (type == "Sponge") {
    // The cast to int matters: with no pet the goal below is 0 - 3 = -3, which holds at once,
    // while an unsigned subtraction would wrap to a huge number. With 60 bubbles the goal is 57.
    const int bubbles = Character ? static_cast<int>(Character->SoapBubbles.size()) : 0;
    return CountSoapBubbles >= bubbles - kSpongeSpare;
  }
  if (type == "Towel") return WaterDrop <= 0;
  if (type == "ToothBrush") return CountToothPast >= kToothGoal;
  if (type == "Shampo") return CountSoapBubbles >= kShampoGoal;
  if (type == "Hair Drayer") return HairDrayerCount <= 0;
  if (type == "Hair Brush") return HairBrushCount <= 0;
  // The door's step ends while it is dragged.
  return false;
}

void BathRoom::Release() {
  const Tool* t = ToolOf(Element);
  // After a press that hit no tool, Element is empty and no row is found. The same goes for the
  // door once InLoo has taken over, so it is not put back here.
  if (t && !Stop) {
    this->*(t->held) = false;
    placeAt(this->*(t->tool), this->*(t->rest));
    // Falling short leaves the counters as they are, so the next pick-up goes on from there.
    if (GoalOnRelease(Element))
      Complete(Element);
    else if (Element == "Shower")
      outline(BathRoomElement_Shower, true);  // the only tool that blinks again
    // The door neither bobs nor blinks again, but can be dragged again.
    if (Element != "Door") manage(this->*(t->element), false);
  }
  show(Done_Icon, false);
  Element.clear();
}

void BathRoom::Drag() {
  const bool held = IsDragDoor || IsDragSponge || IsDragShower || IsDragTowel || IsDragToothBrush || IsDragShampo ||
                    IsDragHairDrayer || IsDragHairBrush;
  if (!held) return;
  const engine::Vec3 pointer = core::pointerWorldPoint(world(), core::kPointerDepth, Camera.get());
  // Kept before MousePosition is overwritten, so the rub tests compare this frame with the one
  // before. Measure aims its rays from the new value.
  const engine::Vec3 previous = MousePosition;
  MousePosition = pointer;

  if (IsDragDoor) {
    if (!Door) return;
    engine::Vec3 p = Door->position();
    // The grab offset keeps the door from jumping to the pointer: grabbed at x 5 with the door at
    // 4, Offset is 1, and a pointer at 7 puts the door at 6, if the clamps allow it.
    p.x = std::clamp(pointer.x - Offset, MinClampDoor, MaxClampDoor);
    Door->setPosition(p);
    // Tested on the clamped position: with MinClampDoor at -4, any x of -1 or less starts the
    // toilet. InLoo clears the held flag, so one drag starts it once.
    if (Door->position().x - MinClampDoor <= kDoorToLoo) InLoo();
  } else if (IsDragSponge) {
    if (Sponge) core::holdAt(*Sponge, pointer);
  } else if (IsDragShower) {
    // Only y keeps the grab offset and is clamped; x goes straight to the pointer and z stays as
    // it was.
    if (Shower)
      Shower->setPosition(
          {pointer.x, std::clamp(pointer.y - Offset, MinClampShower, MaxClampShower), Shower->position().z});
  } else if (IsDragTowel) {
    // Frames and physics steps do not run in pairs, so a rub seen in one frame stays noted until
    // Measure uses it up.
    if (rooms::movedFarther(previous, pointer, kRub)) TowelMove = true;
    if (Towel) core::holdAt(*Towel, pointer);
  } else if (IsDragToothBrush) {
    if (ToothBrush) core::holdAt(*ToothBrush, pointer, {0.75f, 1});
  } else if (IsDragShampo) {
    if (Shampo) core::holdAt(*Shampo, pointer, {0.85f, -0.35f});
  } else if (IsDragHairDrayer) {
    if (HairDrayer) core::holdAt(*HairDrayer, pointer, {3, -1});
  } else if (IsDragHairBrush) {
    if (rooms::movedFarther(previous, pointer, kRub)) HairBrushMove = true;
    if (HairBrush) core::holdAt(*HairBrush, pointer, {0.25f, -0.25f});
  }
}

// ------------------------------------------------------------ physics step

void BathRoom::onFixedStep() { Measure(); }

void BathRoom::ShowDone(bool goal) {
  // Only ever switches the icon on; Release hides it. The activeSelf test keeps later physics
  // steps from activating it again.
  if (goal && Done_Icon && !Done_Icon->activeSelf()) Done_Icon->setActive(true);
}

void BathRoom::Measure() {
  engine::World& w = world();
  // The sponge and the shampoo lather the bubble under them; each has its own mark.
  auto lather = [&](int done) {
    // A miss returns before ShowDone, so the icon can come up only in a step whose ray hits
    // something.
    if (!core::forwardHit(w, MousePosition, SoapBubbleOFF_Mask, kToolReach, Hit)) return;
    if (auto* bubble = Hit.object->getComponent<SoapBubble>()) bubble->ManageSoap(true, *this);
    ShowDone(CountSoapBubbles >= done);
  };
  if (IsDragSponge) {
    lather(kSpongeDone);
  } else if (IsDragShower) {
    if (Shower) {
      const engine::Vec3 s = Shower->position();
      // The box hangs below the shower and moves with it in x and y, at a fixed depth. It can
      // rinse several bubbles in one step, where the sponge's ray lathers one.
      for (engine::Collider* c :
           engine::Physics::in(w).overlapBox({s.x, s.y - 6, 2}, {0.5f, 2.5f, 5}, {}, SoapBubbleON_Mask))
        if (auto* bubble = c->object().getComponent<SoapBubble>()) bubble->ManageSoap(false, *this);
    }
    ShowDone(CountSoapBubbles <= 0);
  } else if (IsDragTowel) {
    // Work counts only over the body and after a rub. A miss leaves TowelMove set, so a rub made
    // beside the body counts in the first step over it.
    if (!core::forwardHit(w, MousePosition, Body_Mask, kToolReach, Hit) || !TowelMove) return;
    if (Character) Character->CleanWaterDrop();
    WaterDrop -= kWorkStep;
    rooms::addFill(Progress.get(), kWorkStep);
    TowelMove = false;
    ShowDone(WaterDrop <= 0);
  } else if (IsDragToothBrush) {
    if (!core::forwardHit(w, MousePosition + engine::Vec3{0, 1, 0}, ToothPastOFF_Mask, kToolReach, Hit)) return;
    if (auto* paste = Hit.object->getComponent<ToothPast>()) paste->ManageTooth(true, *this);
    ShowDone(CountToothPast >= kToothGoal);
  } else if (IsDragShampo) {
    lather(kShampoDone);
  } else if (IsDragHairDrayer) {
    // Needs no rubbing, unlike the towel and the hair brush: holding the dryer still over the body
    // counts in each physics step.
    if (!core::forwardHit(w, MousePosition, Body_Mask, kToolReach, Hit)) return;
    HairDrayerCount -= kWorkStep;
    rooms::addFill(Progress.get(), kWorkStep);
    ShowDone(HairDrayerCount <= 0);
  } else if (IsDragHairBrush) {
    if (!core::forwardHit(w, MousePosition, Body_Mask, kToolReach, Hit) || !HairBrushMove) return;
    HairBrushCount -= kWorkStep;
    rooms::addFill(Progress.get(), kWorkStep);
    HairBrushMove = false;
    ShowDone(HairBrushCount <= 0);
  }
}

// ------------------------------------------------------------------ steps

void BathRoom::Complete(const std::string& type) {
  const bool one = PackOneNow();
  const auto& pack = one ? PackOne : PackTwo;
  // Hides group `done`, shows the one after it and empties the bar for the new tool. After the
  // towel in pack one, next(3, ...) hides group 3 and shows group 4, the toothbrush's.
  auto next = [&](std::size_t done, const engine::Ref<BathRoomElement>& tool, const std::string& icon) {
    showAt(pack, done, false);
    showAt(pack, done + 1, true);
    outline(tool, true);
    if (Icon) Icon->setSprite(icon);
    if (Progress) Progress->setFillAmount(0);
  };
  // The sponge, hair brush, shampoo and hair dryer each belong to one pack, so their index is
  // fixed. The shower, towel and toothbrush are in both and need `one` to find their group.
  if (type == "Sponge") {
    next(1, BathRoomElement_Shower, Shower_Icon);
  } else if (type == "Hair Brush") {
    next(1, BathRoomElement_Shampo, Shampo_Icon);
  } else if (type == "Shampo") {
    next(2, BathRoomElement_Shower, Shower_Icon);
  } else if (type == "Shower") {
    showAt(pack, one ? 2 : 3, false);
    showAt(pack, one ? 3 : 4, true);
    // These are the drops on the pet, shown for the towel to wipe off; the room's own WaterDrop is
    // the counter of that work.
    if (Character)
      for (const auto& drop : Character->WaterDrop) show(drop, true);
    outline(BathRoomElement_Towel, true);
    if (Icon) Icon->setSprite(Towel_Icon);
    if (Progress) Progress->setFillAmount(0);
  } else if (type == "Towel" && one) {
    next(3, BathRoomElement_ToothBrush, ToothBrush_Icon);
    if (Character) {
      Character->ShowToothPast();
      Character->PlayAnimation("Teeth");
    }
  } else if (type == "Towel") {
    // Reached in pack two only, since the branch above takes pack one. Their order matters.
    next(4, BathRoomElement_HairDrayer, HairDrayer_Icon);
  } else if (type == "Hair Drayer") {
    next(5, BathRoomElement_ToothBrush, ToothBrush_Icon);
    if (Character) {
      Character->ShowToothPast();
      Character->PlayAnimation("Teeth");
    }
  } else if (type == "ToothBrush") {
    // The last step of both packs: no group follows, so the bar goes too and the bedroom is
    // loaded.
    showAt(pack, one ? 4 : 6, false);
    show(Progress_Bar, false);
    if (Character) Character->PlayAnimation("Idle Bathroom");
    core::LoadScene(world(), "BedRoom", true);
  }
}

void BathRoom::PlayPop() {
  if (AS && Clip_Pop) AS->playOneShot(Clip_Pop);
}

void BathRoom::InLoo() {
  IsDragDoor = false;
  Stop = true;
  // The pointer is still down here. With Element empty, its release finds no tool and leaves the
  // door to the tweens.
  Element.clear();
  show(Fade, true);
  rooms::voiceLoop(rooms::VoiceLoop::Off);
  if (!Fade) return;
  // The callbacks run later, when the room may be gone, so they hold a Ref and test it rather than
  // use `this`.
  engine::Ref<BathRoom> self(this);
  tween::scale(*Fade, {2, 2, 2}, 1).onComplete([self] {
    if (!self) return;
    BathRoom& b = *self;
    if (b.AS && b.Clip_Loo) b.AS->playOneShot(b.Clip_Loo);
    // The pet and the door jump while the fade is at its largest, between growing and shrinking.
    if (b.Character) {
      b.Character->PlayAnimation("Loo");
      poseAt(b.Character->object(), b.CactusInLoo_Point);
    }
    doorAt(b.Door, b.DoorClosed_Point);
    if (!b.Fade) return;
    tween::scale(*b.Fade, {0, 0, 0}, 1).onComplete([self] {
      if (!self) return;
      // The wait starts once the fade has shrunk, 1 s after the clip began: a 3 s clip starts at 1
      // s, and OutLoo follows at 2 + 3 = 5 s. Without a clip the wait is 0.
      self->invoke("OutLoo", self->Clip_Loo ? self->Clip_Loo->length() : 0.0f);
      show(self->Fade, false);
    });
  });
}

void BathRoom::OutLoo() {
  show(Fade, true);
  if (AS && Clip_ToiletFlush) AS->playOneShot(Clip_ToiletFlush);
  if (!Fade) return;
  engine::Ref<BathRoom> self(this);
  // The way back mirrors InLoo: grow, swap pose, door and groups at full size, then shrink, this
  // time over 2 s.
  tween::scale(*Fade, {2, 2, 2}, 1).onComplete([self] {
    if (!self) return;
    BathRoom& b = *self;
    if (b.Character) {
      b.Character->PlayAnimation("Idle Bathroom");
      poseAt(b.Character->object(), b.Cactus_Point);
    }
    doorAt(b.Door, b.DoorOpen_Point);
    if (b.PackOneNow()) {
      showAt(b.PackOne, 0, false);
      showAt(b.PackOne, 1, true);
      outline(b.BathRoomElement_Sponge, true);
      show(b.Progress_Bar, true);
      if (b.Icon) b.Icon->setSprite(b.Sponge_Icon);
    } else {
      // The bar and the icon are left alone here, because SetData has already set them for pack
      // two.
      showAt(b.PackTwo, 0, false);
      showAt(b.PackTwo, 1, true);
      outline(b.BathRoomElement_HairBrush, true);
    }
    if (!b.Fade) return;
    tween::scale(*b.Fade, {0, 0, 0}, 2).onComplete([self] {
      if (!self) return;
      // Presses come back only when the fade is gone, though the new group has been in place since
      // its peak.
      self->Stop = false;
      show(self->Fade, false);
    });
  });
}

// --------------------------------------------------------------- tutorials

namespace {

struct Tutorial {
  engine::Ref<engine::SceneObject> BathRoom::*object;
  std::shared_ptr<const engine::VideoClip> BathRoom::*clip;
};

// The seven tools with a tutorial; the door has none.
const Tutorial* tutorialOf(const std::string& type) {
  // A free function can name these fields because they are public; ToolOf has to be a member to
  // name the private held flags.
  static const std::pair<const char*, Tutorial> kTable[] = {
      {"Sponge", {&BathRoom::Sponge_Tutorial, &BathRoom::Sponge_Clip}},
      {"Shower", {&BathRoom::Shower_Tutorial, &BathRoom::Shower_Clip}},
      {"Towel", {&BathRoom::Towel_Tutorial, &BathRoom::Towel_Clip}},
      {"ToothBrush", {&BathRoom::ToothBrush_Tutorial, &BathRoom::ToothBrush_Clip}},
      {"Shampo", {&BathRoom::Shampo_Tutorial, &BathRoom::Shampo_Clip}},
      {"Hair Drayer", {&BathRoom::HairDrayer_Tutorial, &BathRoom::HairDrayer_Clip}},
      {"Hair Brush", {&BathRoom::HairBrush_Tutorial, &BathRoom::HairBrush_Clip}},
  };
  // Bound by reference, so the address returned is that of the static entry and stays valid after
  // the call.
  for (const auto& [name, tutorial] : kTable)
    if (type == name) return &tutorial;
  return nullptr;
}

}  // namespace

void BathRoom::OpenTutorial(const std::string& Type) {
  if (const Tutorial* t = tutorialOf(Type)) {
    show(this->*(t->object), true);
    if (Video) Video->setClip(this->*(t->clip));
  }
  // An unknown Type still plays the clip the player already has and opens the panel.
  if (Video) Video->play();
  show(Panel_Tutorial, true);
}

void BathRoom::ExitTutorial(const std::string& Type) {
  // Needs the Type that was opened; with another one, the opened tutorial object stays shown
  // inside the closed panel.
  if (const Tutorial* t = tutorialOf(Type)) show(this->*(t->object), false);
  if (Video) Video->stop();
  show(Panel_Tutorial, false);
}

}  // namespace bathroom
