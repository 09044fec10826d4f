// The room kit in the game's scenes: a tool held at the pointer's world point
// in a care room hits the pet with its forward ray, and a room's set-up puts
// the pet and the voice loop in the room's state.
#include "core/room_kit.h"

#include <string_view>

#include "engine/interface/camera.h"
#include "rooms/common/room_setup.h"
#include "scenes/layers.h"
#include "scenes/pet_template.h"
#include "support/game_world.h"
#include "support/pointer.h"
#include "voice/voice.h"

namespace {

using game_test::GameWorld;

constexpr std::uint32_t kBody = engine::layerBit(scenes::kBodyLayer);

engine::Vec3 onScreen(engine::World& world, engine::Vec3 at) {
  return engine::Camera::main(world)->worldToScreenPoint(at);
}

class CareRoomGeometry : public ::testing::TestWithParam<const char*> {};

TEST_P(CareRoomGeometry, AToolHeldOverThePetsBodyHitsTheBodyWithItsForwardRay) {
  GameWorld w;
  w.loadScene(GetParam());
  w.frames(2);
  pet::Character* pet = rooms::findPet(*w.world);
  ASSERT_NE(pet, nullptr);
  const auto* camera = engine::Camera::main(*w.world);
  EXPECT_EQ(camera->projection(), engine::Camera::Projection::Orthographic);

  // The pet stands on the floor, in its vase or out of it; in the bedroom on
  // its mattress.
  const engine::SceneObject& floor = w.object(std::string_view(GetParam()) == "BedRoom" ? "Bed_Mattress" : "Floor");
  const float floorTop = floor.position().y + floor.localScale().y / 2;
  const bool inVase = pet->Vase && pet->Vase->activeInHierarchy();
  const float feet = pet->object().position().y - (inVase ? scenes::kVaseDepth * pet->object().localScale().y : 0);
  EXPECT_NEAR(feet, floorTop, 1e-4f) << (inVase ? "in its vase" : "out of its vase");

  // Over the belly, the chest and near the top of the body.
  const float height = 1.9f * pet->object().localScale().y;
  for (float up : {0.3f, 0.5f, 0.8f}) {
    SCOPED_TRACE(up);
    const engine::Vec3 body = pet->object().position() + engine::Vec3{0, up * height, 0};
    const engine::Vec3 screen = onScreen(*w.world, body);
    test::Finger finger(*w.world);
    finger.down({screen.x, screen.y});
    const engine::Vec3 held = core::pointerWorldPoint(*w.world);
    EXPECT_NEAR(held.z, 0, 1e-4f) << "the pointer plane";
    EXPECT_NEAR(held.x, body.x, 1e-3f);
    EXPECT_NEAR(held.y, body.y, 1e-3f);

    engine::RaycastHit hit;
    ASSERT_TRUE(core::forwardHit(*w.world, held, kBody, 50, hit));
    EXPECT_EQ(hit.object, &pet->object());
    EXPECT_GT(hit.distance, 0) << "the ray starts outside the body";
    // What the camera sees under the pointer is the same body.
    engine::RaycastHit seen;
    ASSERT_TRUE(core::pointerHit(*w.world, kBody, 50, seen));
    EXPECT_EQ(seen.object, &pet->object());
    finger.up({screen.x, screen.y});
  }

  // Beside the pet the ray finds nothing, and clears the last hit.
  const engine::Vec3 beside = onScreen(*w.world, pet->object().position() + engine::Vec3{3 * height, height / 2, 0});
  test::Finger finger(*w.world);
  finger.down({beside.x, beside.y});
  engine::RaycastHit hit;
  hit.distance = 7;
  EXPECT_FALSE(core::forwardHit(*w.world, core::pointerWorldPoint(*w.world), kBody, 50, hit));
  EXPECT_EQ(hit.collider, nullptr);
  EXPECT_EQ(hit.distance, 0);
}

INSTANTIATE_TEST_SUITE_P(Rooms, CareRoomGeometry, ::testing::Values("BathRoom", "BedRoom", "Kitchen", "Doctor"),
                         [](const auto& info) { return std::string(info.param); });

TEST(RoomGeometry, TheDoctorsCameraStandsAtZeroWithTheXRaysSizeAndTheMiniGameKeepsItsPerspective) {
  GameWorld doctor;
  doctor.loadScene("Doctor");
  const auto* camera = engine::Camera::main(*doctor.world);
  EXPECT_EQ(camera->object().position().y, 0);
  EXPECT_EQ(camera->orthographicSize(), 12.3f);

  GameWorld minigame;
  minigame.loadScene("MiniGame");
  EXPECT_EQ(engine::Camera::main(*minigame.world)->projection(), engine::Camera::Projection::Perspective);
}

TEST(RoomSetUp, TheKitchenTakesThePetOutOfItsVaseAndTheDoctorLeavesItAsSpawned) {
  GameWorld kitchen;
  kitchen.loadScene("Kitchen");
  kitchen.frames(1);
  pet::Character* pet = rooms::findPet(*kitchen.world);
  ASSERT_NE(pet, nullptr);
  EXPECT_FALSE(pet->Vase->activeSelf());
  EXPECT_EQ(pet->CurrentAnimation, "Idle Kitchen");
  EXPECT_TRUE(kitchen.events("audio", {{"object", "Cactus"}}).empty()) << "the voice loop is left alone";

  GameWorld doctor;
  doctor.loadScene("Doctor");
  doctor.frames(3);
  pet = rooms::findPet(*doctor.world);
  ASSERT_NE(pet, nullptr);
  EXPECT_TRUE(pet->Vase->activeSelf());
  EXPECT_EQ(pet->CurrentAnimation, "");
  EXPECT_TRUE(doctor.triggers().empty());
}

TEST(RoomSetUp, TheVoiceLoopGoesOnOffOrIsLeftAsItWas) {
  GameWorld w;
  w.loadScene("MainRoom");
  w.frames(2);
  auto& voice = *voice::VoiceRecognitionRepeating::Instance;
  ASSERT_TRUE(voice.CanRecord) << "the main room switched it on";
  pet::Character* pet = rooms::findPet(*w.world);
  struct Case {
    rooms::VoiceLoop loop;
    bool recording;
  };
  // In this order, each from the state the one before left.
  for (const Case& c : {Case{rooms::VoiceLoop::Off, false}, Case{rooms::VoiceLoop::Untouched, false},
                        Case{rooms::VoiceLoop::On, true}, Case{rooms::VoiceLoop::Untouched, true}}) {
    rooms::prepare(pet, rooms::Vase::Kept, "", c.loop);
    EXPECT_EQ(voice.CanRecord, c.recording) << static_cast<int>(c.loop);
  }
  EXPECT_TRUE(pet->Vase->activeSelf()) << "kept unless the room hides it";
  rooms::prepare(pet, rooms::Vase::Hidden, "Idle Minigame", rooms::VoiceLoop::Untouched);
  EXPECT_FALSE(pet->Vase->activeSelf());
  EXPECT_EQ(pet->CurrentAnimation, "Idle Minigame");
  rooms::prepare(nullptr, rooms::Vase::Hidden, "Idle", rooms::VoiceLoop::Off);
  EXPECT_FALSE(voice.CanRecord) << "a room without its pet still sets the loop";
}

}  // namespace
