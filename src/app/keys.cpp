#include "app/keys.h"

#include "engine/audio/audio.h"
#include "engine/settings.h"

namespace app {

namespace {

// After the interface at the Input stage, from what gameplay reads: under a
// full-screen ad the key is not the game's, so M waits for the ad to go.
class ProgramKeys : public engine::Service {
 public:
  explicit ProgramKeys(engine::World& world) : world_(world) {}

  std::vector<Slot> stages() const override { return {{engine::Stage::Input, 1}}; }

  void run(engine::Stage, const engine::Time&) override {
    if (!world_.input().keyPressed(engine::Key::M)) return;
    auto& audio = engine::Audio::in(world_);
    audio.setMuted(!audio.muted());
    // Written when it changes, so closing the window loses nothing.
    world_.settings().setInt(kMutedKey, audio.muted() ? 1 : 0);
  }

 private:
  engine::World& world_;
};

}  // namespace

void installProgramKeys(engine::World& world) {
  engine::Audio::in(world).setMuted(world.settings().getInt(kMutedKey) != 0);
  world.addService<ProgramKeys>(world);
}

}  // namespace app
