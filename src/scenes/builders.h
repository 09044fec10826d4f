// One builder per scene, each in its own file; scenes.cpp lists them.
#pragma once

#include "engine/world.h"

namespace scenes {

void buildTitle(engine::World& world);
void buildMainRoom(engine::World& world);
void buildBathRoom(engine::World& world);
void buildBedRoom(engine::World& world);
void buildKitchen(engine::World& world);
void buildMiniGame(engine::World& world);
void buildDoctor(engine::World& world);
// Tools.
void buildVoiceLab(engine::World& world);
void buildBubbleEditor(engine::World& world);

}  // namespace scenes
