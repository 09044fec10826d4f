// "Doctor": the examination room, seen straight on from farther away. The
// office never touches the pet: it stays in its vase as spawned.
//
// The main camera frames the whole room (y 0, half height 12.3); the X-ray
// camera, off until the X-ray step, sees only the inside of the pet: the
// skeleton, the viruses, the bin and the forceps, on layers of their own that
// the main camera leaves out. Every tool and icon starts inactive, the icons
// just beyond the right edge, from where their step slides them in.
#include "rooms/doctor/doctor.h"

#include <cmath>
#include <string>
#include <vector>

#include "core/room_kit.h"
#include "engine/interface/camera.h"
#include "engine/interface/ui.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "scenes/drag_cues.h"
#include "scenes/layers.h"
#include "scenes/room.h"
#include "scenes/ui_kit.h"

namespace scenes {

namespace {

using doctor::DoctorItem;
using engine::Ref;

engine::SpriteRenderer& sprite(SceneObject& o, const std::string& name, Vec2 size, int order = 0) {
  auto& s = o.addComponent<engine::SpriteRenderer>(texture(o.world(), name));
  s.setSize(size);
  s.setSortingOrder(order);
  return s;
}

// An object and its children on one layer: a camera draws by each object's own.
void onLayer(SceneObject& o, int layer) {
  o.setLayer(layer);
  for (auto* child : o.children()) onLayer(*child, layer);
}

constexpr std::uint32_t kRentgenView = engine::layerBit(kRentgenLayer) | engine::layerBit(kVirusLayer) |
                                       engine::layerBit(kCorbeilleLayer) | engine::layerBit(kAdsonKocherLayer);

// The icons wait this far beyond the right edge and slide to its mirror.
constexpr float kIconX = 160;
constexpr float kIconSize = 200;
constexpr Vec2 kIconAnchor{1, 0.42f};

// The tools are held this band of heights: clear of the room buttons and of
// the sign.
constexpr int kMinClampY = -6;
constexpr int kMaxClampY = 5;

struct Tool {
  const char* name;  // the tool, and the start of its children's names
  const char* icon;  // its icon object
  const char* type;  // what its icon hands PointerDown
  const char* look;  // its texture
  const char* iconLook;
  DoctorItem::Type itemType;
  Vec2 size;
  Vec3 euler;
  // The tip that looks for the pet, below the tool's middle; the finger holds
  // the tip.
  float tipY;
  std::vector<Vec3> points;
};

// The pet (scale 2.8, in its vase) stands with its root at y -3.56 and its
// body up to y 1.8; its face is near y -0.4 and its front at z 1.2.
const std::vector<Tool>& tools() {
  // clang-format off
  static const std::vector<Tool> kTools = {
      {"Temperature", "Temperature_Screen", "Temperature", "thermometer", "icon_thermometer",
       DoctorItem::Type::Temperature, {0.9f, 3.6f}, {0, 0, 20}, -1.6f, {{-0.25f, 0.9f, 0}}},
      {"Lung_Inspetion", "Lung_Inspetion_Screen", "Lung Inspetion", "stethoscope", "icon_stethoscope",
       DoctorItem::Type::Lung, {1.8f, 2.4f}, {}, -0.85f, {{-0.6f, -0.65f, 0}, {0.6f, -0.65f, 0}, {0, -1.75f, 0}}},
      {"Oxygen_Phase", "Oxygen_Phase_Screen", "Oxygen Phase", "oxygen_mask", "icon_oxygen",
       DoctorItem::Type::Oxygen, {1.8f, 1.44f}, {}, 0, {{0, -0.55f, 0}}},
      // The viewer stands on the pet's head, its screen's middle at y 1.75,
      // where the room's camera zooms in before the X-ray camera takes over.
      {"Rentgen_Phase", "Rentgen_Phase_Screen", "Rentgen Phase", "xray", "icon_xray",
       DoctorItem::Type::Rentgen, {2.0f, 2.8f}, {}, 0, {{0, 1.6f, 0}}},
      {"Spoon", "Spoon_Screen", "Spoon", "medicine_spoon", "icon_spoon",
       DoctorItem::Type::Spoon, {0.9f, 2.4f}, {}, 0.75f, {{0.15f, -1.45f, 0}}},
  };
  // clang-format on
  return kTools;
}

SceneObject& icon(SceneObject& canvas, doctor::Doctor& office, const std::string& name, const std::string& look,
                  const std::string& type, float x) {
  return pressIcon(canvas, name, kIconAnchor, {x, 0}, kIconSize, look, office, type);
}

void furniture(World& world) {
  const Color red{0.88f, 0.25f, 0.28f};
  shape(world, "Cross_Bar", Shape::box(), red, {-4.3f, 4.2f, 4.8f}, {1.8f, 0.55f, 0.1f});
  shape(world, "Cross_Post", Shape::box(), red, {-4.3f, 4.2f, 4.8f}, {0.55f, 1.8f, 0.1f});
  // An eye chart: rows of smaller and smaller marks.
  shape(world, "EyeChart", Shape::box(), {0.97f, 0.97f, 0.95f}, {4.3f, 3.6f, 4.8f}, {2.0f, 3.0f, 0.1f});
  for (int row = 0; row < 5; ++row) {
    const float size = 0.42f - 0.07f * static_cast<float>(row);
    const int marks = row + 1;
    for (int m = 0; m < marks; ++m) {
      const float x = 4.3f + (static_cast<float>(m) - (static_cast<float>(marks) - 1) / 2) * (size + 0.12f);
      shape(world, "EyeChart_Mark", Shape::box(), {0.15f, 0.15f, 0.18f},
            {x, 4.7f - 0.5f * static_cast<float>(row), 4.7f}, {size, size, 0.05f});
    }
  }
  // A cabinet on the floor to the right.
  shape(world, "Cabinet", Shape::roundedBox(0.08f), {0.85f, 0.90f, 0.92f}, {4.6f, -4.9f, 3.5f}, {2.6f, 3.2f, 1.4f});
  shape(world, "Cabinet_Door", Shape::box(), {0.70f, 0.82f, 0.86f}, {4.6f, -4.5f, 2.78f}, {2.2f, 2.0f, 0.05f});
  shape(world, "Cabinet_Cross", Shape::box(), red, {4.6f, -4.5f, 2.74f}, {0.7f, 0.22f, 0.03f});
  shape(world, "Cabinet_Cross_Post", Shape::box(), red, {4.6f, -4.5f, 2.74f}, {0.22f, 0.7f, 0.03f});
}

// The oxygen bottle waits off the left of the room, tilted; the mask goes on
// the pet's face, and the tube joins the two once the bottle stands at x -5.
struct Oxygen {
  SceneObject* gaz;
  SceneObject* mask;
  SceneObject* line;
};

Oxygen oxygen(World& world) {
  SceneObject& gaz = world.createObject("Oxygen_Gaz");
  gaz.setPosition({-10, -5.1f, 1.0f});
  gaz.setEulerAngles({0, 0, -45});
  shape(gaz, "Oxygen_Gaz_Body", Shape::cylinder(), {0.30f, 0.70f, 0.45f}, {0, 0, 0}, {1.2f, 1.4f, 1.2f});
  shape(gaz, "Oxygen_Gaz_Label", Shape::box(), {0.96f, 0.96f, 0.96f}, {0, 0.1f, -0.6f}, {0.8f, 0.9f, 0.02f});
  shape(gaz, "Oxygen_Gaz_Mark", Shape::box(), {0.30f, 0.55f, 0.85f}, {0, 0.1f, -0.62f}, {0.5f, 0.15f, 0.02f});
  shape(gaz, "Oxygen_Gaz_Valve", Shape::cylinder(), {0.55f, 0.58f, 0.62f}, {0, 1.6f, 0}, {0.35f, 0.2f, 0.35f});
  gaz.setActive(false);

  SceneObject& mask = world.createObject("Oxygen_Mask");
  mask.setPosition({0, -0.6f, 0.5f});
  sprite(mask, "oxygen_mask", {1.8f, 1.44f}, 3);
  mask.setActive(false);

  // A tube from the valve to the mask.
  const Vec3 from{-5, -3.3f, 0.8f};
  const Vec3 to{-0.6f, -0.75f, 0.6f};
  const Vec3 d = to - from;
  const float angle = std::atan2(d.y, d.x) * engine::kRadToDeg;
  SceneObject& line = shape(world, "Oxygen_Line", Shape::cylinder(12), {0.75f, 0.88f, 0.95f}, (from + to) * 0.5f,
                            {0.14f, std::hypot(d.x, d.y) / 2, 0.14f}, {0, 0, angle - 90});
  line.setActive(false);
  return {&gaz, &mask, &line};
}

// The inside of the pet as the X-ray camera shows it.
struct Inside {
  SceneObject* skeleton;
  SceneObject* corbeille;
};

Inside inside(World& world) {
  SceneObject& skeleton = world.createObject("Skeleton");
  skeleton.setPosition({0, -0.9f, 2.6f});
  sprite(skeleton, "skeleton", {2.8f, 5.6f}, 0);
  onLayer(skeleton, kRentgenLayer);
  skeleton.setActive(false);

  // Five must reach the bin; one more wobbles in the body for good measure.
  const Vec3 at[] = {{-0.7f, 0.9f, 2}, {0.65f, 0.4f, 2},   {-0.5f, -0.6f, 2},
                     {0.7f, -1.4f, 2}, {-0.65f, -2.3f, 2}, {0.2f, -2.8f, 2}};
  for (int i = 0; i < 6; ++i) {
    SceneObject& v = world.createObject(indexed("Virus", i));
    v.setPosition(at[i]);
    sprite(v, "virus", {0.6f, 0.6f}, 2);
    v.addComponent<engine::SphereCollider>(0.3f);
    v.addComponent<doctor::Virus>();
    onLayer(v, kVirusLayer);
  }

  // The bin, low on the right of the X-ray view, above the room buttons.
  SceneObject& bin = world.createObject("Corbeille");
  bin.setPosition({1.6f, -2.7f, 2});
  shape(bin, "Corbeille_Body", Shape::cylinder(), {0.45f, 0.52f, 0.60f}, {0, 0, 0}, {0.9f, 0.45f, 0.9f});
  shape(bin, "Corbeille_Rim", Shape::cylinder(), {0.65f, 0.72f, 0.80f}, {0, 0.45f, 0}, {1.0f, 0.05f, 1.0f});
  shape(bin, "Corbeille_Mark", Shape::box(), {0.88f, 0.25f, 0.28f}, {0, 0, -0.46f}, {0.5f, 0.12f, 0.02f});
  bin.addComponent<engine::BoxCollider>(Vec3{1.0f, 1.0f, 1.0f});
  onLayer(bin, kCorbeilleLayer);
  bin.setActive(false);
  return {&skeleton, &bin};
}

// The forceps: their tip is their own position, their arms rise above it.
SceneObject& forceps(World& world, const Ref<SceneObject>& rentgen, engine::Camera& camera) {
  SceneObject& o = world.createObject("AdsonKocher");
  SceneObject& look = o.createChild("AdsonKocher_Look");
  look.setLocalPosition({0, 0.7f, 0});
  sprite(look, "forceps", {0.36f, 1.45f}, 4);
  SceneObject& tip = o.createChild("AdsonKocher_DetecterPoint");
  o.addComponent<engine::BoxCollider>(Vec3{0.5f, 1.6f, 0.4f}, Vec3{0, 0.7f, 0});
  auto& kocher = o.addComponent<doctor::AdsonKocher>();
  kocher.RentgenPhase = rentgen;
  kocher.DetecterPoint = &tip;
  kocher.AdsonKocher_Mask = engine::layerBit(kAdsonKocherLayer);
  kocher.Virus_Mask = engine::layerBit(kVirusLayer);
  kocher.Corbeille_Mask = engine::layerBit(kCorbeilleLayer);
  kocher.Camera = &camera;
  onLayer(o, kAdsonKocherLayer);
  o.setActive(false);
  return o;
}

SceneObject& rentgenCamera(World& world) {
  SceneObject& o = world.createObject("RentgenPhase_Camera");
  // The main camera's framing at the moment of the switch.
  o.setPosition({0, 1.75f, -core::kPointerDepth});
  auto& camera = o.addComponent<engine::Camera>();
  camera.setProjection(engine::Camera::Projection::Orthographic);
  camera.setOrthographicSize(0.9f);
  camera.setDepth(1);
  camera.setCullingMask(kRentgenView);
  camera.setBackgroundColor({0.05f, 0.09f, 0.18f, 1});
  o.setActive(false);
  return o;
}

struct Screens {
  SceneObject* ekg;
  SceneObject* ekgLine;
  SceneObject* flash;
  engine::Text* temperature;
};

SceneObject& heart(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 position) {
  SceneObject& o = element(parent, name, anchor, anchor, position, {48, 48});
  auto& image = o.addComponent<engine::Image>();
  image.setSprite(texture(parent.world(), "heart"));
  image.setRaycastTarget(false);
  o.addComponent<doctor::Heart>().Image = &image;
  return o;
}

Screens screens(SceneObject& canvas, SceneObject& screen) {
  // The patient's chart at the top: the thermometer's reading.
  SceneObject& chart = element(canvas, "Temperature_Chart", {0.5f, 1}, {0.5f, 1}, {0, -120}, {380, 110});
  paint(chart, {1, 1, 1, 0.9f}, {}, false);
  heart(chart, "Heart[1]", {0, 0.5f}, {50, 0});
  SceneObject& reading =
      textElement(chart, "TM_Temperature", "--.-", {0, 0}, {1, 1}, {30, 0}, {-60, 0}, 72, {0.15f, 0.12f, 0.1f, 1});

  // The heart monitor, waiting beyond the left edge (anchored x -175, its
  // half width) until the stethoscope slides it in to 175, over the red
  // cross on the wall and under the room's sign.
  SceneObject& ekg = element(canvas, "EKG", {0, 0.66f}, {0, 0.66f}, {-175, 0}, {350, 220});
  paint(ekg, {0.04f, 0.12f, 0.10f, 1}, {}, false);
  SceneObject& baseline = element(ekg, "EKG_Baseline", {0, 0.5f}, {1, 0.5f}, {0, -10}, {-20, 3});
  paint(baseline, {0.2f, 0.55f, 0.3f, 1}, {}, false);
  // One beat sweeps across the monitor from the left, once a second.
  SceneObject& line = element(ekg, "EKG_Line", {0.5f, 0.5f}, {0.5f, 0.5f}, {-150, 0}, {50, 150});
  auto& lineImage = line.addComponent<engine::Image>();
  lineImage.setSprite(texture(canvas.world(), "ekg_beat"));
  lineImage.setRaycastTarget(false);
  heart(ekg, "Heart[0]", {1, 1}, {-34, -34});
  ekg.setActive(false);

  // Over the whole screen, clear until the X-ray's shot.
  SceneObject& flash = element(screen, "Flash", {0, 0}, {1, 1}, {0, 0}, {0, 0});
  paint(flash, {1, 1, 1, 0}, {}, false);
  return {&ekg, &line, &flash, reading.getComponent<engine::Text>()};
}

}  // namespace

void buildDoctor(World& world) {
  Room room = namedRoom(world, {{0.88f, 0.97f, 0.95f}, {0.70f, 0.80f, 0.82f}, {0.90f, 0.30f, 0.35f}}, kDoctorRoom,
                        "Doctor_Sign", "Doctor", {0, 7.5f, 4.8f});
  auto* mainCamera = room.camera->getComponent<engine::Camera>();
  mainCamera->setCullingMask(engine::kAllLayers & ~kRentgenView);
  furniture(world);

  // The room's camera zooms into the X-ray view and back: the sign's name
  // keeps to its board.
  if (SceneObject* name = world.findIncludingInactive("Doctor_Sign_Name")) {
    auto& follow = name->addComponent<doctor::SignName>();
    follow.Board = world.findIncludingInactive("Doctor_Sign");
    follow.Camera = mainCamera;
    follow.LaidOutSize = kDoctorRoom.size;
  }

  SceneObject& office = world.createObject("Doctor");
  auto& doctor = office.addComponent<doctor::Doctor>();

  const Oxygen gas = oxygen(world);
  const Inside body = inside(world);
  SceneObject& xray = rentgenCamera(world);
  const Screens ui = screens(*room.canvas, *room.canvas->parent());

  // The tools, then their icons: the icons slide in over the room.
  std::vector<SceneObject*> made;
  for (const Tool& t : tools()) {
    SceneObject& o = world.createObject(t.name);
    o.setEulerAngles(t.euler);
    sprite(o, t.look, t.size, 5);
    SceneObject& outline = o.createChild(std::string(t.name) + "_Outline");
    // The rooms' warm glow behind a held tool.
    sprite(outline, "outline", {t.size.x * 1.5f + 0.6f, t.size.y * 1.3f + 0.6f}, 4);
    outline.setActive(false);
    SceneObject& tip = o.createChild(std::string(t.name) + "_DetecterPoint");
    tip.setLocalPosition({0, t.tipY, 0});

    auto& item = o.addComponent<DoctorItem>();
    item.ItemType = t.itemType;
    item.Outline = &outline;
    item.DetecterPoint = &tip;
    for (std::size_t i = 0; i < t.points.size(); ++i)
      item.Point.push_back(
          &point(world, indexed(std::string(t.name) + "_Point", static_cast<int>(i)), t.points[i]));
    item.MinClampY = kMinClampY;
    item.MaxClampY = kMaxClampY;
    // The finger holds the tip; the offset's z is never used (tools stay at z 0).
    item.Offset_Mouse = {0, -t.tipY, 0};
    item.Mask = engine::layerBit(kBodyLayer);
    item.Skeleton = body.skeleton;
    item.EKG = ui.ekg;
    item.EKG_Line = ui.ekgLine;
    item.Flash = ui.flash;
    item.Oxygen_Gaz = gas.gaz;
    item.Oxygen_Mask = gas.mask;
    item.Oxygen_Line = gas.line;
    item.Corbeille = body.corbeille;
    item.RentgenPhase_Camera = &xray;
    item.HiddenByRentgen = {world.findIncludingInactive("Doctor_Sign_Name"), ui.temperature->object().parent()};
    item.TM_Temperature = ui.temperature;
    o.setActive(false);
    made.push_back(&o);
  }
  SceneObject& spoon = *made[4];
  SceneObject& medicine = spoon.createChild("Spoon_Full");
  medicine.setLocalPosition({0, 0.68f, -0.01f});
  auto& full = sprite(medicine, "medicine", {0.62f, 0.46f}, 6);
  auto& spoonItem = *spoon.getComponent<DoctorItem>();
  spoonItem.Spoon_Full = &full;
  spoonItem.Spoon_Empty = texture(world, "medicine_spoon");

  SceneObject& kocher = forceps(world, made[3], *xray.getComponent<engine::Camera>());

  std::vector<SceneObject*> icons;
  for (const Tool& t : tools()) icons.push_back(&icon(*room.canvas, doctor, t.icon, t.iconLook, t.type, kIconX));
  // Shown where the tools' icons end up, without a slide.
  SceneObject& kocherIcon = icon(*room.canvas, doctor, "AdsonKocher_Screen", "icon_forceps", "Adson Kocher", -kIconX);

  // The tools and their icons into the office's fields and every tool's, by
  // the office's table of tools (the forceps last).
  made.push_back(&kocher);
  icons.push_back(&kocherIcon);
  for (int i = 0; i < doctor::kToolCount; ++i) {
    const doctor::ToolFields& f = doctor::toolFields(i);
    doctor.*f.tool = made[static_cast<std::size_t>(i)];
    doctor.*f.icon = icons[static_cast<std::size_t>(i)];
    for (int j = 0; j < doctor::kExaminationSteps; ++j)
      made[static_cast<std::size_t>(j)]->getComponent<DoctorItem>()->*f.itemIcon = icons[static_cast<std::size_t>(i)];
  }
  for (int j = 0; j < doctor::kExaminationSteps; ++j)
    made[static_cast<std::size_t>(j)]->getComponent<DoctorItem>()->AdsonKocher = &kocher;
  // A tap on a tool's icon shows the drag it wants, onto the pet; the
  // forceps' icon, shown where it ends up, is not one of them.
  dragCue(*room.canvas, {icons.begin(), icons.end() - 1}, 0, world.findIncludingInactive("CactusPoint"));
}

}  // namespace scenes
