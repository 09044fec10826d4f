// The doctor's office loaded as a player enters it, with a finger on the
// screen and the ways to reach each step of the examination quickly.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "core/saved_keys.h"
#include "engine/interface/camera.h"
#include "engine/interface/ui.h"
#include "engine/settings.h"
#include "rooms/doctor/doctor.h"
#include "support/game_world.h"
#include "support/pointer.h"

namespace doctor_test {

struct Office {
  game_test::GameWorld game;
  test::Finger finger{*game.world};

  // `before` runs on the fresh world before the office loads (a stored key).
  explicit Office(const std::function<void(engine::World&)>& before = {}) {
    // A store of its own, so that its writes show in the trace as in a run.
    game.world->setSettings(std::make_unique<engine::SettingsStore>());
    if (before) before(*game.world);
    game.loadScene("Doctor");
    finger.idle();  // the office's first frame: the thermometer's icon comes in
  }

  engine::World& world() const { return *game.world; }
  engine::SceneObject& object(const std::string& name) const { return game.object(name); }
  doctor::Doctor& office() const { return *doctor::Doctor::Instance; }
  doctor::DoctorItem& item(const std::string& name) const { return *object(name).getComponent<doctor::DoctorItem>(); }
  bool active(const std::string& name) const { return object(name).activeSelf(); }
  int frame() const { return game.frame(); }

  // Where an object shows on the screen: an element's centre, an object
  // through the camera that draws it (as an input script's @Name).
  engine::Vec2 screenOf(const std::string& name) const {
    auto p = world().screenPointOf(object(name));
    if (!p) throw std::runtime_error("no screen point for " + name);
    return *p;
  }
  // A world point through the main camera.
  engine::Vec2 screenOf(engine::Vec3 world) const {
    const engine::Vec3 s = engine::Camera::main(*game.world)->worldToScreenPoint(world);
    return {s.x, s.y};
  }
  // The pet's chest, where the tools are carried.
  engine::Vec2 chest() const { return screenOf(engine::Vec3{0, -1.0f, 0}); }

  void idle(int frames) {
    for (int i = 0; i < frames; ++i) finger.idle();
  }
  // Runs frames until `done` holds, at most `limit`; the frames it took.
  int until(const std::function<bool()>& done, int limit = 1200) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return i;
      finger.idle();
    }
    ADD_FAILURE() << "still waiting after " << limit << " frames";
    return limit;
  }

  // Moves the office on to the step whose icon slides in next, as if every
  // tool before it had done its job.
  void skipTo(int step) {
    for (int i = 1; i <= step; ++i) office().ManageStep();
    idle(65);  // the icon's slide
  }
  // Takes a tool from its icon and carries it onto the pet's chest.
  void carryToPet(const std::string& icon) {
    finger.down(screenOf(icon));
    finger.move(chest());
  }
  // The X-ray step up to the forceps' icon.
  void reachForceps() {
    skipTo(3);
    carryToPet("Rentgen_Phase_Screen");
    until([&] { return active("AdsonKocher_Screen"); });
    finger.up(chest());
  }
};

}  // namespace doctor_test
