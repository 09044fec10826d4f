#include "scenes/scenes.h"

namespace scenes {

// Each builder in its own file, src/scenes/<scene>_scene.cpp.
void buildTitle(engine::World& world);
void buildMainRoom(engine::World& world);
void buildBathRoom(engine::World& world);
void buildBedRoom(engine::World& world);
void buildKitchen(engine::World& world);
void buildMiniGame(engine::World& world);
void buildDoctor(engine::World& world);
void buildVoiceLab(engine::World& world);
void buildBubbleEditor(engine::World& world);

namespace {

using shell::WalkOut;

// The room table: scene, build index, builder, the room button's label and
// colour, whether the main room's button walks the pet out to it, and how the
// pet leaves it on a walk-out.
const RoomRow kRooms[] = {
    {"MainRoom", 1, buildMainRoom, "Home", {0.95f, 0.62f, 0.25f}, false, WalkOut::FromVase},
    {"BathRoom", 2, buildBathRoom, "Bath", {0.35f, 0.70f, 0.95f}, true, WalkOut::OnFoot},
    {"BedRoom", 3, buildBedRoom, "Bed", {0.55f, 0.45f, 0.85f}, true, WalkOut::None},
    {"Kitchen", 4, buildKitchen, "Food", {0.95f, 0.80f, 0.25f}, true, WalkOut::None},
    {"MiniGame", 5, buildMiniGame, "Play", {0.40f, 0.78f, 0.40f}, true, WalkOut::None},
    {"Doctor", 6, buildDoctor, "Doctor", {0.92f, 0.40f, 0.45f}, false, WalkOut::None},
};

// The scenes that are not rooms: the title screen, and the tools for tuning
// the game, outside the build list (loaded by name only).
const engine::SceneInfo kOtherScenes[] = {
    {kTitle, 0, buildTitle},
    {"VoiceLab", -1, buildVoiceLab},
    {"BubbleEditor", -1, buildBubbleEditor},
};

}  // namespace

std::span<const RoomRow> rooms() { return kRooms; }

void registerAll(engine::World& world) {
  world.registerScene(kOtherScenes[0]);
  for (const auto& room : kRooms) world.registerScene({room.scene, room.buildIndex, room.build});
  for (const auto& scene : std::span(kOtherScenes).subspan(1)) world.registerScene(scene);
}

}  // namespace scenes
