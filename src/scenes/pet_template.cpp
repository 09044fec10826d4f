#include "scenes/pet_template.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/physics/physics.h"
#include "engine/render/animator.h"
#include "engine/render/render.h"
#include "pet/pet.h"
#include "rooms/bathroom/bathroom.h"
#include "scenes/layers.h"
#include "scenes/ui_kit.h"
#include "voice/voice.h"

namespace scenes {

namespace {

using engine::AnimationState;

// The pet is modelled facing local +z; its spawn points turn it round to the
// camera, and the walk-out's turn to (0, 90, 0) then faces it the way it goes.
constexpr Color kGreen{0.36f, 0.68f, 0.32f};
constexpr Color kPot{0.78f, 0.40f, 0.24f};

// Rest poses of the parts the animator moves.
constexpr Vec3 kEye{0.15f, 0.2f, 0.1f};
constexpr Vec3 kMouth{0.24f, 0.07f, 0.06f};
constexpr Vec3 kArmL{0, 0, 25};
constexpr Vec3 kArmR{0, 0, -25};

// ---------------------------------------------------------------- states

AnimationState state(const char* name, bool loop = true) {
  AnimationState s;
  s.name = name;
  s.loop = loop;
  return s;
}

void eyes(AnimationState& s, Vec3 scale) {
  s.part("Eye_L").scale.key(0, scale);
  s.part("Eye_R").scale.key(0, scale);
}

void arms(AnimationState& s, float raise) {
  s.part("Arm_L").rotation.key(0, {0, 0, kArmL.z + raise});
  s.part("Arm_R").rotation.key(0, {0, 0, kArmR.z - raise});
}

// Left and right arm swinging against each other about x, `period` seconds.
void swingArms(AnimationState& s, float degrees, float period) {
  // One part at a time: adding a part may move the others.
  auto& l = s.part("Arm_L").rotation;
  l.key(0, {0, 0, kArmL.z}).key(period / 4, {degrees, 0, kArmL.z}).key(period * 3 / 4, {-degrees, 0, kArmL.z});
  l.key(period, {0, 0, kArmL.z});
  auto& r = s.part("Arm_R").rotation;
  r.key(0, {0, 0, kArmR.z}).key(period / 4, {-degrees, 0, kArmR.z}).key(period * 3 / 4, {degrees, 0, kArmR.z});
  r.key(period, {0, 0, kArmR.z});
}

void blink(AnimationState& s, float at, float length) {
  for (const char* eye : {"Eye_L", "Eye_R"}) {
    auto& c = s.part(eye).scale;
    c.smooth = false;
    c.key(0, kEye).key(at, kEye).key(at + 0.06f, {kEye.x, 0.02f, kEye.z}).key(at + 0.12f, kEye).key(length, kEye);
  }
}

void addStates(engine::Animator& am) {
  {  // breathing and a blink now and then: the first state, where the pet starts
    auto s = state("Idle");
    s.part("Plant").scale.key(0, {1, 1, 1}).key(1.2f, {1.03f, 0.97f, 1.03f}).key(2.4f, {1, 1, 1});
    blink(s, 2.0f, 2.4f);
    am.addStateWithTrigger(std::move(s));
  }
  {  // sporty: hopping in place with the arms up
    auto s = state("Idle Minigame");
    s.part("Plant").position.key(0, {}).key(0.2f, {0, 0.08f, 0}).key(0.4f, {}).key(0.6f, {0, 0.08f, 0}).key(0.8f, {});
    s.part("Plant").rotation.key(0, {0, 0, 5}).key(0.4f, {0, 0, -5}).key(0.8f, {0, 0, 5});
    arms(s, 45);
    am.addStateWithTrigger(std::move(s));
  }
  {  // a chilly shiver, a little paler
    auto s = state("Idle Bathroom");
    s.part("Plant").rotation.key(0, {0, 0, 2}).key(0.1f, {0, 0, -2}).key(0.2f, {0, 0, 2});
    s.part("Body").color.key(0, {0.40f, 0.70f, 0.55f});
    am.addStateWithTrigger(std::move(s));
  }
  {  // sleepy: slow breath, head on one side, eyes half shut, in the dark
    auto s = state("Idle Bedroom");
    s.part("Plant").rotation.key(0, {0, 0, 8});
    s.part("Plant").scale.key(0, {1, 1, 1}).key(2, {1.02f, 0.98f, 1.02f}).key(4, {1, 1, 1});
    eyes(s, {kEye.x, 0.06f, kEye.z});
    s.part("Body").color.key(0, {0.26f, 0.50f, 0.30f});
    am.addStateWithTrigger(std::move(s));
  }
  {  // hungry: leaning in with the mouth open
    auto s = state("Idle Kitchen");
    s.part("Plant").rotation.key(0, {6, 0, 0});
    s.part("Plant").position.key(0, {}).key(0.6f, {0, 0.05f, 0}).key(1.2f, {});
    s.part("Mouth").scale.key(0, {0.16f, 0.14f, 0.06f});
    am.addStateWithTrigger(std::move(s));
  }
  {  // head cocked, eyes wide, mouth shut
    auto s = state("Listen");
    s.part("Plant").rotation.key(0, {5, 0, 12}).key(0.75f, {5, 0, 9}).key(1.5f, {5, 0, 12});
    eyes(s, {0.19f, 0.27f, 0.1f});
    s.part("Mouth").scale.key(0, {0.1f, 0.04f, 0.06f});
    arms(s, 15);
    am.addStateWithTrigger(std::move(s));
  }
  {  // the mouth flaps open and shut as the voice plays
    auto s = state(kTalkState);
    s.part("Mouth").scale.key(0, {0.2f, 0.04f, 0.06f}).key(0.09f, {0.26f, 0.22f, 0.06f});
    s.part("Mouth").scale.key(0.18f, {0.22f, 0.08f, 0.06f}).key(0.27f, {0.24f, 0.2f, 0.06f});
    s.part("Mouth").scale.key(0.36f, {0.2f, 0.04f, 0.06f});
    s.part("Plant").position.key(0, {}).key(0.18f, {0, 0.03f, 0}).key(0.36f, {});
    am.addStateWithTrigger(std::move(s));
  }
  {  // swaying and bouncing to the beat, arms waving
    auto s = state("Dance");
    s.part("Plant").rotation.key(0, {0, 0, -14}).key(0.5f, {0, 0, 14}).key(1, {0, 0, -14});
    auto& y = s.part("Plant").position;
    y.key(0, {}).key(0.125f, {0, 0.15f, 0}).key(0.25f, {}).key(0.375f, {0, 0.15f, 0}).key(0.5f, {});
    y.key(0.625f, {0, 0.15f, 0}).key(0.75f, {}).key(0.875f, {0, 0.15f, 0}).key(1, {});
    s.part("Arm_L").rotation.key(0, {0, 0, 70}).key(0.5f, {0, 0, 10}).key(1, {0, 0, 70});
    s.part("Arm_R").rotation.key(0, {0, 0, -10}).key(0.5f, {0, 0, -70}).key(1, {0, 0, -10});
    am.addStateWithTrigger(std::move(s));
  }
  {  // crouch, spring, land
    auto s = state("Jump Vase", false);
    s.part("Plant").scale.key(0, {1, 1, 1}).key(0.15f, {1.12f, 0.8f, 1.12f}).key(0.35f, {0.9f, 1.15f, 0.9f});
    s.part("Plant").scale.key(0.9f, {1.08f, 0.92f, 1.08f}).key(1, {1, 1, 1});
    arms(s, 50);
    am.addStateWithTrigger(std::move(s));
  }
  {  // a waddle
    auto s = state("Walk");
    s.part("Plant").rotation.key(0, {0, 0, 0}).key(0.125f, {0, 0, 7}).key(0.375f, {0, 0, -7}).key(0.5f, {0, 0, 0});
    auto& y = s.part("Plant").position;
    y.key(0, {}).key(0.125f, {0, 0.06f, 0}).key(0.25f, {}).key(0.375f, {0, 0.06f, 0}).key(0.5f, {});
    swingArms(s, 25, 0.5f);
    am.addStateWithTrigger(std::move(s));
  }
  {  // leaning into a quick waddle
    auto s = state("Run");
    s.part("Plant").rotation.key(0, {12, 0, 0}).key(0.075f, {12, 0, 9}).key(0.225f, {12, 0, -9}).key(0.3f, {12, 0, 0});
    auto& y = s.part("Plant").position;
    y.key(0, {}).key(0.075f, {0, 0.1f, 0}).key(0.15f, {}).key(0.225f, {0, 0.1f, 0}).key(0.3f, {});
    swingArms(s, 45, 0.3f);
    am.addStateWithTrigger(std::move(s));
  }
  {  // a wide grin for the brush
    auto s = state("Teeth");
    s.part("Mouth").scale.key(0, {0.32f, 0.16f, 0.06f});
    eyes(s, {kEye.x, 0.1f, kEye.z});
    s.part("Plant").rotation.key(0, {0, -5, 0}).key(0.4f, {0, 5, 0}).key(0.8f, {0, -5, 0});
    am.addStateWithTrigger(std::move(s));
  }
  {  // sitting down, eyes shut, straining a little
    auto s = state("Loo");
    s.part("Plant").position.key(0, {0, -0.15f, 0});
    s.part("Plant").scale.key(0, {1.08f, 0.9f, 1.08f}).key(1, {1.1f, 0.88f, 1.1f}).key(2, {1.08f, 0.9f, 1.08f});
    eyes(s, {kEye.x, 0.03f, kEye.z});
    s.part("Mouth").scale.key(0, {0.12f, 0.04f, 0.06f});
    am.addStateWithTrigger(std::move(s));
  }
  {  // shaking the water off, eyes screwed shut, grinning
    auto s = state("Shower");
    s.part("Plant").rotation.key(0, {0, 0, 3}).key(0.05f, {0, 0, -3}).key(0.1f, {0, 0, 3});
    eyes(s, {0.16f, 0.02f, kEye.z});
    s.part("Mouth").scale.key(0, {0.3f, 0.05f, 0.06f});
    am.addStateWithTrigger(std::move(s));
  }
  {  // two chomps, then back to waiting for more
    auto s = state("Eat", false);
    s.next = "Idle Kitchen";
    auto& m = s.part("Mouth").scale;
    m.key(0, {0.2f, 0.18f, 0.06f}).key(0.15f, {0.25f, 0.03f, 0.06f}).key(0.3f, {0.2f, 0.16f, 0.06f});
    m.key(0.45f, {0.25f, 0.03f, 0.06f}).key(0.6f, kMouth);
    s.part("Plant").scale.key(0, {1, 1, 1}).key(0.15f, {1.04f, 0.96f, 1.04f}).key(0.3f, {1, 1, 1});
    s.part("Plant").scale.key(0.45f, {1.04f, 0.96f, 1.04f}).key(0.6f, {1, 1, 1});
    am.addStateWithTrigger(std::move(s));
  }
  {  // a stretch up with the arms high
    auto s = state("Jump", false);
    s.part("Plant").scale.key(0, {1, 1, 1}).key(0.15f, {0.9f, 1.2f, 0.9f}).key(0.45f, {1.05f, 0.95f, 1.05f});
    s.part("Plant").scale.key(0.6f, {1, 1, 1});
    arms(s, 60);
    am.addStateWithTrigger(std::move(s));
  }
  {  // a full spin in the air
    auto s = state("Jump Trampoline", false);
    s.part("Plant").rotation.key(0, {}).key(0.4f, {0, 180, 0}).key(0.8f, {0, 360, 0});
    s.part("Plant").scale.key(0, {1.1f, 0.85f, 1.1f}).key(0.3f, {0.92f, 1.15f, 0.92f}).key(0.8f, {1, 1, 1});
    arms(s, 70);
    am.addStateWithTrigger(std::move(s));
  }
}

// ---------------------------------------------------------------- model

struct Model {
  SceneObject* vase = nullptr;
  SceneObject* plant = nullptr;
  SceneObject* face = nullptr;
};

Model buildModel(SceneObject& root) {
  Model m;
  // The root sits where the plant meets the soil; the vase hangs below it.
  SceneObject& vase = root.createChild("Vase");
  shape(vase, "Vase_Pot", Shape::cylinder(), kPot, {0, -0.55f, 0}, {1.25f, 0.5f, 1.25f});
  shape(vase, "Vase_Band", Shape::cylinder(), {0.96f, 0.86f, 0.66f}, {0, -0.45f, 0}, {1.27f, 0.06f, 1.27f});
  shape(vase, "Vase_Rim", Shape::cylinder(), {0.85f, 0.47f, 0.30f}, {0, -0.06f, 0}, {1.42f, 0.09f, 1.42f});
  shape(vase, "Vase_Soil", Shape::cylinder(), {0.33f, 0.22f, 0.14f}, {0, 0.02f, 0}, {1.28f, 0.02f, 1.28f});
  m.vase = &vase;

  SceneObject& plant = root.createChild("Plant");
  m.plant = &plant;
  shape(plant, "Body", Shape::capsule(), kGreen, {0, 0.95f, 0}, {1.0f, 0.95f, 0.9f});
  shape(plant, "Arm_L", Shape::capsule(), kGreen, {0.62f, 1.05f, 0}, {0.3f, 0.3f, 0.3f}, kArmL);
  shape(plant, "Arm_R", Shape::capsule(), kGreen, {-0.62f, 1.2f, 0}, {0.3f, 0.3f, 0.3f}, kArmR);
  // Spines round the body, pointing outwards.
  for (int i = 0; i < 10; ++i) {
    const float a = static_cast<float>(i) * 36.0f + 18.0f;
    const float rad = a * engine::kDegToRad;
    const float y = 0.4f + 0.22f * static_cast<float>(i % 4);
    shape(plant, indexed("Spine", i), Shape::cone(8), {0.98f, 0.95f, 0.78f},
          {0.53f * std::sin(rad), y, 0.48f * std::cos(rad)}, {0.06f, 0.14f, 0.06f}, {90, a, 0});
  }
  shape(plant, "Flower", Shape::sphere(), {0.95f, 0.45f, 0.65f}, {0.18f, 1.9f, 0}, {0.36f, 0.22f, 0.36f});
  shape(plant, "Flower_Heart", Shape::sphere(), {1.0f, 0.85f, 0.3f}, {0.18f, 1.99f, 0}, {0.12f, 0.08f, 0.12f});

  SceneObject& face = plant.createChild("Face");
  face.setLocalPosition({0, 1.15f, 0.42f});
  m.face = &face;
  constexpr Color kInk{0.08f, 0.08f, 0.1f};
  SceneObject& eyeL = shape(face, "Eye_L", Shape::sphere(), kInk, {0.2f, 0.15f, 0.02f}, kEye);
  SceneObject& eyeR = shape(face, "Eye_R", Shape::sphere(), kInk, {-0.2f, 0.15f, 0.02f}, kEye);
  shape(eyeL, "Eye_L_Shine", Shape::sphere(), {1, 1, 1}, {0.18f, 0.2f, 0.4f}, {0.35f, 0.3f, 0.3f});
  shape(eyeR, "Eye_R_Shine", Shape::sphere(), {1, 1, 1}, {0.18f, 0.2f, 0.4f}, {0.35f, 0.3f, 0.3f});
  shape(face, "Mouth", Shape::sphere(), {0.45f, 0.1f, 0.12f}, {0, -0.12f, 0.03f}, kMouth);
  shape(face, "Cheek_L", Shape::sphere(), {0.98f, 0.55f, 0.6f}, {0.33f, -0.04f, 0}, {0.12f, 0.07f, 0.03f});
  shape(face, "Cheek_R", Shape::sphere(), {0.98f, 0.55f, 0.6f}, {-0.33f, -0.04f, 0}, {0.12f, 0.07f, 0.03f});
  return m;
}

// ---------------------------------------------------------------- bathroom

constexpr int kHairBubbles = 12;

// Half the body's width at a height above the soil: the body is a capsule
// 1.9 high and 1 wide whose round ends are 0.475 high.
float bodyHalfWidth(float y) {
  constexpr float kCap = 0.475f, kHeight = 1.9f, kRadius = 0.5f;
  float d = 0;
  if (y < kCap) d = (kCap - y) / kCap;
  if (y > kHeight - kCap) d = (y - (kHeight - kCap)) / kCap;
  return kRadius * std::sqrt(std::max(0.0f, 1 - d * d));
}

std::vector<Vec3> bodyBubblePlaces() {
  std::vector<Vec3> out;
  // 58 bubbles in 14 rows: the sponge's mark shows at the count its step ends at.
  constexpr float kAcross = 0.14f, kUp = 0.14f;
  int row = 0;
  for (float y = 0.12f; y < 1.82f; y += kUp, ++row) {
    const float half = bodyHalfWidth(y);
    const float reach = half * 0.88f;
    for (float x = -0.5f + (row % 2 ? kAcross / 2 : 0); x <= 0.5f; x += kAcross) {
      if (std::abs(x) > reach) continue;
      if (std::abs(x) < 0.3f && y > 0.92f && y < 1.4f) continue;  // the face
      // On the body's surface, a little proud of it; the body is 0.9 deep.
      const float z = 0.9f * std::sqrt(std::max(0.0f, half * half - x * x)) + 0.04f;
      out.push_back({x, y, z});
    }
  }
  return out;
}

// Lather is uneven: each bubble of a row gets one of a few sizes, base size
// times this. Its collider keeps its size, so the sponge and the shower find
// it where they always did.
void varyFoamSize(SceneObject& bubble, float base, int i) {
  constexpr float kSizes[] = {1.0f, 0.72f, 1.25f, 0.86f, 1.12f, 0.8f, 1.35f};
  const float k = kSizes[i % 7];
  bubble.setLocalScale({base * k, base * k, base * k});
  if (auto* c = bubble.getComponent<engine::SphereCollider>()) c->setRadius(c->radius() / k);
}

// A short puff of particles that takes itself away once its last particle has gone.
engine::ObjectTemplate puff(const char* name, Color color, float speed, float gravity) {
  return {name, [color, speed, gravity](SceneObject& root) {
            spray(root, {.color = color,
                         .rate = 60,
                         .lifetime = 0.35f,
                         .speed = speed,
                         .size = 0.09f,
                         .spread = 80,
                         .gravity = gravity,
                         .most = 12,
                         .duration = 0.15f,
                         .looping = false,
                         .end = engine::ParticleEffect::EndAction::Destroy});
          }};
}

}  // namespace

void buildSoapBubble(SceneObject& bubble) {
  // Lathering draws it; before that it is a place on the pet the sponge finds.
  // A little see-through, so that lather over lather shows depth.
  auto& mesh = bubble.addComponent<engine::MeshRenderer>(Shape::sphere(12), Color{1, 1, 1, 0.85f});
  mesh.setEnabled(false);
  bubble.addComponent<engine::SphereCollider>(0.6f);
  bubble.setLayer(kSoapBubbleOffLayer);
  auto& soap = bubble.addComponent<bathroom::SoapBubble>();
  soap.FX_SplashBubble = puff("FX_SplashBubble", {1, 1, 1, 0.9f}, 1.2f, 0);
  soap.FX_Shower = puff("FX_Shower", {0.55f, 0.8f, 1.0f, 0.9f}, 0.8f, 6);
}

engine::ObjectTemplate soapBubbleTemplate() {
  return {"SoapBubble", [](SceneObject& root) {
            root.setLocalScale({0.2f, 0.2f, 0.2f});
            buildSoapBubble(root);
          }};
}

namespace {

// The props, hidden until a room shows them.
void buildProps(SceneObject& root, const Model& m, pet::Character& pet) {
  SceneObject& mouthKitchen = m.face->createChild("MouthKitchen");
  mouthKitchen.setLocalPosition({0, -0.12f, 0.07f});
  // Sprites face -z; the face looks along +z.
  mouthKitchen.setLocalEulerAngles({0, 180, 0});
  // The smear's colour is in its texture and the sprite's colour only tints
  // it: white at alpha 0, the value the tissue puts back, is a clean mouth.
  auto& smear =
      mouthKitchen.addComponent<engine::SpriteRenderer>(texture(root.world(), "mouth_kitchen"), Color{1, 1, 1, 0});
  smear.setSize({0.45f, 0.2f});
  smear.setSortingOrder(5);
  // What the kitchen's food, full spoon and tissue aim at.
  mouthKitchen.setTag("Mouth");
  mouthKitchen.setLayer(kMouthLayer);
  mouthKitchen.addComponent<engine::BoxCollider>(Vec3{0.6f, 0.25f, 0.1f});
  mouthKitchen.setActive(false);
  pet.MouthKitchen = &mouthKitchen;

  // Foam over the front of the body, clear of the face, in staggered rows
  // that follow the body's outline; the hair's on the top of the head.
  for (const Vec3& at : bodyBubblePlaces()) {
    SceneObject& b = m.plant->createChild(indexed("SoapBubbles", static_cast<int>(pet.SoapBubbles.size())));
    b.setLocalPosition(at);
    buildSoapBubble(b);
    varyFoamSize(b, 0.2f, static_cast<int>(pet.SoapBubbles.size()));
    b.setActive(false);
    pet.SoapBubbles.push_back(&b);
  }
  for (int i = 0; i < kHairBubbles; ++i) {
    // Two rings round the flower, the upper one smaller.
    const bool upper = i >= 8;
    const float a =
        (upper ? static_cast<float>(i - 8) / 4.0f : static_cast<float>(i) / 8.0f) * 2 * std::numbers::pi_v<float>;
    const float r = upper ? 0.16f : 0.34f;
    SceneObject& b = m.plant->createChild(indexed("SoapBubblesHair", i));
    b.setLocalPosition({r * std::cos(a), (upper ? 2.08f : 1.9f) + 0.04f * std::sin(a), 0.18f + 0.08f * std::sin(a)});
    buildSoapBubble(b);
    varyFoamSize(b, 0.22f, i);
    b.setActive(false);
    pet.SoapBubblesHair.push_back(&b);
  }
  const Vec3 drops[] = {{0.45f, 1.4f, 0.2f}, {-0.45f, 1.2f, 0.2f}, {0.3f, 0.6f, 0.35f}, {-0.3f, 0.7f, 0.35f}};
  for (int i = 0; i < 4; ++i) {
    SceneObject& d = m.plant->createChild(indexed("WaterDrop", i));
    d.setLocalPosition(drops[i]);
    // Drawn drops with a dark rim, which show on the green; the towel takes
    // a hundredth of their opacity a rub, so they are gone as it finishes.
    spray(d, {.color = {1, 1, 1, 1}, .rate = 6, .lifetime = 0.8f, .speed = 0.3f, .size = 0.16f, .gravity = 2})
        .setTexture(texture(d.world(), "water_drop"));
    d.setActive(false);
    pet.WaterDrop.push_back(&d);
  }
  // Two blobs of paste on the grin, drawn from the start so the player sees
  // where to brush; their colliders are wider than they look.
  for (int i = 0; i < 2; ++i) {
    auto& t = shape(*m.face, indexed("ToothPast", i), Shape::sphere(12), {1, 1, 1},
                    {i == 0 ? 0.09f : -0.09f, -0.1f, 0.08f}, {0.16f, 0.08f, 0.06f});
    t.addComponent<engine::SphereCollider>(1.2f);
    t.setLayer(kToothPastLayer);
    t.addComponent<bathroom::ToothPast>();
    t.setActive(false);
    pet.ToothPast.push_back(&t);
  }
  // Scaled down: the bedroom's mask grows to a local scale of 1 on it, from
  // the 0.27 it is held at, and should come out a little wider than held.
  pet.SleepingMask_Point = &point(*m.face, "SleepingMask_Point", {0, 0.15f, 0.06f});
  pet.SleepingMask_Point->setLocalScale({0.25f, 0.25f, 0.25f});
  const Vec3 feet[] = {{0.35f, 0, 0.3f}, {-0.35f, 0, 0.3f}, {0.35f, 0, -0.3f}, {-0.35f, 0, -0.3f}};
  for (int i = 0; i < 4; ++i) pet.PointDetector.push_back(&point(root, indexed("PointDetector", i), feet[i]));
  pet.Vase = m.vase;
}

}  // namespace

void buildCactusModel(SceneObject& root) {
  buildModel(root);
  addStates(root.addComponent<engine::Animator>());
}

engine::ObjectTemplate cactusTemplate() {
  return {"Cactus", [](SceneObject& root) {
            Model m = buildModel(root);
            addStates(root.addComponent<engine::Animator>());
            // Kinematic: tweens move the pet, and the stack-jump game gives
            // it its own physics when it needs them.
            auto& body = root.addComponent<engine::RigidBody>();
            body.setKinematic(true);
            body.setUseGravity(false);
            // The body, from the soil up: out of its vase the pet stands on
            // its floor with the root at the floor's top.
            root.addComponent<engine::CapsuleCollider>(0.5f, 1.9f, engine::CapsuleCollider::Axis::Y, Vec3{0, 0.95f, 0});
            root.setLayer(kBodyLayer);
            // The capture source: it plays the live microphone clip so that
            // its output can be measured, and is never heard.
            root.addComponent<engine::AudioSource>().setMute(true);
            auto& pet = root.addComponent<pet::Character>();
            buildProps(root, m, pet);
            auto& voice = root.addComponent<voice::VoiceRecognitionRepeating>();
            voice.CanRecord = false;
            voice.averageVolumeBuffer = kSpeechLoudness;
            voice.talkAnim = kTalkState;
            voice.idleAnim = "Idle";
          }};
}

}  // namespace scenes
