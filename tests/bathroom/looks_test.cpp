// The bathroom as the player sees it, drawn offscreen: what the tools do to
// the pet has to show.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "core/saved_keys.h"
#include "engine/interface/camera.h"
#include "engine/render/desktop.h"
#include "rooms/bathroom/bathroom.h"
#include "rooms/common/room_setup.h"
#include "support/game_world.h"

namespace {

using engine::Vec3;

// Lathered foam is white on its lit side wherever it sits, also round the
// flower, where nothing stands behind it: a bubble drawn from its far side
// shows only the room's ambient grey.
TEST(BathRoomLooks, LatheredHairFoamIsWhite) {
  game_test::GameWorld w;
  w.world->screen() = {270, 480, 0, 0, 270, 480};
  core::keys::write(w.world->settings(), core::keys::Pack_BathRoom, 1);  // this visit plays pack two
  w.loadScene("BathRoom");
  std::string error;
  auto shots = engine::HeadlessScreenshots::start(*w.world, {}, &error);
  ASSERT_TRUE(shots) << error;
  auto draw = [&](int frames) {
    for (int i = 0; i < frames; ++i) {
      w.world->frame(game_test::kFrame);
      shots->afterFrame();
    }
    return shots->frame();
  };
  draw(2);
  auto& room = *w.world->findBehaviour<bathroom::BathRoom>();
  pet::Character& pet = *rooms::findPet(*w.world);
  for (const auto& b : pet.SoapBubblesHair) b->getComponent<bathroom::SoapBubble>()->ManageSoap(true, room);
  const engine::Bitmap picture = draw(30);  // grown back to their size

  const auto* camera = engine::Camera::main(*w.world);
  int white = 0;
  for (const auto& b : pet.SoapBubblesHair) {
    const Vec3 s = camera->worldToScreenPoint(b->position());
    const engine::Color c = picture.pixel(static_cast<int>(s.x), picture.height - 1 - static_cast<int>(s.y));
    white += std::min({c.r, c.g, c.b}) > 0.75f;
  }
  // The upper ring sits partly behind the flower.
  EXPECT_GE(white, static_cast<int>(pet.SoapBubblesHair.size()) / 2);
}

}  // namespace
