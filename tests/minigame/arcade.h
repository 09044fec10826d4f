// The "MiniGame" scene driven by hand: fingers on the screen, the game's
// state, and a player who taps when the arriving block is close enough.
#pragma once

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "core/saved_keys.h"
#include "engine/engine.h"
#include "minigame/minigame.h"
#include "support/game_world.h"

namespace arcade {

using game_test::GameWorld;
namespace keys = core::keys;

// Touches for the next frame, as many fingers as a test needs.
class Fingers : public engine::InputSource {
 public:
  void sample(engine::World&, engine::Input& input) override {
    for (auto& f : next_) f(input);
    next_.clear();
  }
  void add(std::function<void(engine::Input&)> f) { next_.push_back(std::move(f)); }

 private:
  std::vector<std::function<void(engine::Input&)>> next_;
};

struct Arcade : GameWorld {
  game_test::AdsProbe* ads = nullptr;
  Fingers fingers;
  // Somewhere on the screen clear of every button.
  engine::Vec2 kSky{540, 1500};

  // The settings are written before the scene loads, as an earlier visit left them.
  explicit Arcade(const std::function<void(engine::SettingsStore&)>& before = {}) {
    scenes::registerAll(*world);
    ads = &game_test::addAdsProbe(*world);
    // A store that writes its changes into the trace.
    world->setSettings(std::make_unique<engine::SettingsStore>());
    if (before) before(world->settings());
    world->setInputSource(&fingers);
    world->loadScene("MiniGame");
    frames(1);
  }
  ~Arcade() { world->setInputSource(nullptr); }

  minigame::MiniGame& game() const { return *minigame::MiniGame::Instance; }
  pet::Character& pet() const { return *world->findBehaviour<pet::Character>(); }
  engine::RigidBody& body() const { return *pet().object().getComponent<engine::RigidBody>(); }
  float petY() const { return pet().object().position().y; }
  engine::Button& button(const std::string& name) const { return *object(name).getComponent<engine::Button>(); }
  bool shown(const std::string& name) const { return object(name).activeInHierarchy(); }
  int read(keys::IntKey key) const { return keys::read(world->settings(), key); }
  std::string read(keys::TextKey key) const { return keys::read(world->settings(), key); }

  std::vector<minigame::Bloc*> blocks() const {
    std::vector<minigame::Bloc*> out;
    for (auto* b : world->findBehaviours<minigame::Bloc>()) out.push_back(b);
    return out;
  }

  // The first finger down this frame and up the next.
  void tap(engine::Vec2 at) {
    fingers.add([at](engine::Input& in) { in.pointerDown(at); });
    frames(1);
    fingers.add([at](engine::Input& in) { in.pointerUp(at); });
    frames(1);
  }
  void tap() { tap(kSky); }
  void click(const std::string& name) { button(name).click(); }

  // Starts a game from the idle screen's play button.
  void play() {
    click("Play_Button[0]");
    frames(1);
  }

  // The block the pet has to land on next: the lowest one not judged yet
  // whose top is above the pet's feet.
  minigame::Bloc* arriving() const {
    minigame::Bloc* best = nullptr;
    for (auto* b : blocks()) {
      if (b->stopped()) continue;
      const float top = b->object().position().y + 0.475f;
      if (top <= petY() + 0.01f) continue;
      if (!best || b->object().position().y < best->object().position().y) best = b;
    }
    return best;
  }

  // Seconds until the arriving block reaches the centre.
  static float secondsToCentre(const minigame::Bloc& b) {
    const float x = std::abs(b.object().position().x);
    // x = v t + t^2 / 2: the block speeds up by 1 a second.
    return -b.Speed + std::sqrt(b.Speed * b.Speed + 2 * x);
  }

  // Plays until the score reaches `target` or the game is lost (or `limit`
  // frames pass), tapping `lead` seconds before each block reaches the centre.
  // The frames the taps went down in.
  std::vector<int> playUntil(int target, float lead = 0.45f, int limit = 60 * 90) {
    std::vector<int> taps;
    for (int i = 0; i < limit && game().countScore() < target && !game().youLose(); ++i) {
      auto* next = arriving();
      if (next && game().play() && secondsToCentre(*next) <= lead) {
        taps.push_back(frame() + 1);
        tap();
      } else {
        frames(1);
      }
    }
    return taps;
  }
};

}  // namespace arcade
