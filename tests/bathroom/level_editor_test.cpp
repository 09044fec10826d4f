// The soap-bubble placement editor: nothing before the first S, the pair at
// the pointer and its mirror, a drop and the next pair on top of it, the
// keypad's priorities, a scale that goes negative, lists too short for the
// keys, and the tool scene played as a program.
#include "rooms/bathroom/level_editor.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/interface/camera.h"
#include "engine/render/render.h"
#include "pet/pet.h"
#include "support/game_world.h"

namespace {

using engine::Key;
using engine::SceneObject;
using engine::Shape;
using engine::Vec3;

// A camera looking along +z from z -10 with a half height of 5 on the
// default 1080 x 1920 screen: the screen's centre is the world's origin at
// the pointer's depth, and the view is 2.8125 units wide on either side.
constexpr float kHalfHeight = 5;
constexpr float kHalfWidth = kHalfHeight * 1080.0f / 1920.0f;

engine::Vec2 pixelOf(float x, float y) { return {540 + x / kHalfWidth * 540, 960 + y / kHalfHeight * 960}; }

const Shape kTemplateShape = Shape::box();
const std::vector<Shape> kShapes = {Shape::sphere(), Shape::capsule(), Shape::cone()};

// What the keyboard and the mouse do in the next frame.
struct Hands : engine::InputSource {
  std::function<void(engine::Input&)> next;
  void sample(engine::World&, engine::Input& input) override {
    if (next) next(input);
    next = nullptr;
  }
};

void expectNear(Vec3 actual, Vec3 expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

struct EditorWorld : game_test::GameWorld {
  Hands hands;
  bathroom::LevelEditor* editor = nullptr;

  // `pair` places already in the list; `extra` a third element, which the
  // keypad resizes and reshapes but the pointer never moves.
  explicit EditorWorld(std::size_t pair = 2, bool extra = false, std::vector<Shape> shapes = kShapes) {
    world->setInputSource(&hands);
    SceneObject& cameraObject = world->createObject("Main Camera");
    cameraObject.setTag("MainCamera");
    cameraObject.setPosition({0, 0, -10});
    auto& camera = cameraObject.addComponent<engine::Camera>();
    camera.setProjection(engine::Camera::Projection::Orthographic);
    camera.setOrthographicSize(kHalfHeight);

    editor = &world->createObject("Editor").addComponent<bathroom::LevelEditor>();
    editor->Prefab_SoapBubble = {"SoapBubble",
                                 [](SceneObject& root) { root.addComponent<engine::MeshRenderer>(kTemplateShape); }};
    editor->Current_SoapBubble.resize(pair);
    if (extra) editor->Current_SoapBubble.push_back(&placed("Extra", {0.5f, -1, 0.3f}));
    editor->Mesh = std::move(shapes);
  }
  ~EditorWorld() { world->setInputSource(nullptr); }

  // An object as a scene editor would have put in the list.
  SceneObject& placed(const std::string& name, Vec3 at) {
    SceneObject& o = world->createObject(name);
    o.setPosition(at);
    o.addComponent<engine::MeshRenderer>(kTemplateShape);
    return o;
  }

  void frame(std::function<void(engine::Input&)> f = nullptr) {
    hands.next = std::move(f);
    world->frame(game_test::kFrame);
  }
  // Down and up in one frame; the up arrives in the next.
  void pressOnly(std::vector<Key> keys) {
    frame([keys](engine::Input& in) {
      for (Key k : keys) in.keyDown(k);
      for (Key k : keys) in.keyUp(k);
    });
  }
  // The same, and the idle frame after it.
  void press(std::initializer_list<Key> keys) {
    pressOnly(keys);
    frame();
  }
  void pointAt(float x, float y) {
    frame([p = pixelOf(x, y)](engine::Input& in) { in.pointerMove(p); });
  }
  void holdVertical(float value, int frames) {
    for (int i = 0; i < frames; ++i) frame([value](engine::Input& in) { in.setAxis("Vertical", value); });
    frame([](engine::Input& in) { in.setAxis("Vertical", 0); });
  }

  SceneObject& element(std::size_t i) const {
    SceneObject* o = editor->Current_SoapBubble.at(i).get();
    if (!o) throw std::runtime_error("no element " + std::to_string(i));
    return *o;
  }
  static const Shape& shapeOf(const SceneObject& o) { return o.getComponent<engine::MeshRenderer>()->shape(); }
  std::size_t spawns() const { return events("spawn", {{"template", "SoapBubble"}}).size(); }
};

TEST(LevelEditor, NothingMovesGrowsOrChangesShapeBeforeTheFirstS) {
  EditorWorld w(0);
  SceneObject& first = w.placed("Placed[0]", {1, 2, 0.5f});
  SceneObject& second = w.placed("Placed[1]", {-1, 2, 0.5f});
  w.editor->Current_SoapBubble = {&first, &second};

  w.pointAt(2, -3);
  w.holdVertical(1, 5);
  w.press({Key::KeypadPlus});
  w.press({Key::KeypadMinus});
  for (Key k : {Key::Keypad1, Key::Keypad2, Key::Keypad3}) w.press({k});
  EXPECT_EQ(w.spawns(), 0u);
  for (SceneObject* o : {&first, &second}) {
    expectNear(o->localScale(), {1, 1, 1}, "scale");
    EXPECT_EQ(w.shapeOf(*o), kTemplateShape);
  }
  expectNear(first.position(), {1, 2, 0.5f}, "first placed");
  expectNear(second.position(), {-1, 2, 0.5f}, "second placed");

  // The first S makes a pair at the origin, scale 1, shape 0, the twin
  // turned half round about z; what the list held stays where it was.
  w.press({Key::S});
  EXPECT_EQ(w.spawns(), 2u);
  ASSERT_NE(&w.element(0), &first);
  for (std::size_t i = 0; i < 2; ++i) {
    expectNear(w.element(i).localScale(), {1, 1, 1}, "new scale");
    EXPECT_EQ(w.shapeOf(w.element(i)), kShapes[0]);
  }
  expectNear(w.element(0).eulerAngles(), {0, 0, 0}, "no rotation");
  expectNear(w.element(1).eulerAngles(), {0, 0, 180}, "turned about z");
  expectNear(first.position(), {1, 2, 0.5f}, "left in the scene");
}

TEST(LevelEditor, ADroppedPairStaysAndTheNextStartsOnItThenJumpsToThePointer) {
  EditorWorld w;
  w.press({Key::S});
  // The pair at the pointer and its mirror, pushed 0.05 deeper a frame.
  w.pointAt(1, 2);
  expectNear(w.element(0).position(), {1, 2, 0}, "at the pointer");
  expectNear(w.element(1).position(), {-1, 2, 0}, "mirrored across x = 0");
  w.holdVertical(1, 6);
  w.holdVertical(-0.5f, 2);
  expectNear(w.element(0).position(), {1, 2, 0.25f}, "deeper");
  expectNear(w.element(1).position(), {-1, 2, 0.25f}, "the twin as deep");
  w.press({Key::KeypadPlus});
  w.press({Key::KeypadPlus});
  w.press({Key::Keypad2});

  // S in a frame that also moves the pointer: the pair goes there first.
  SceneObject& dropped = w.element(0);
  SceneObject& droppedTwin = w.element(1);
  w.frame([](engine::Input& in) {
    in.pointerMove(pixelOf(1.5f, -1));
    in.keyDown(Key::S);
    in.keyUp(Key::S);
  });
  const Vec3 at{1.5f, -1, 0.25f};
  ASSERT_NE(&w.element(0), &dropped);
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    expectNear(w.element(i).position(), at, "on top of the dropped one");
    expectNear(w.element(i).localScale(), {1.1f, 1.1f, 1.1f}, "the dropped size");
    EXPECT_EQ(w.shapeOf(w.element(i)), kShapes[1]);
  }
  EXPECT_EQ(w.logCount("SoapBubble pair dropped at (1.500, -1.000, 0.250) and its mirror, scale (1.100, 1.100, "
                       "1.100), shape 1"),
            1);

  w.pointAt(-0.5f, 0.5f);
  expectNear(w.element(0).position(), {-0.5f, 0.5f, 0.25f}, "jumped to the pointer");
  expectNear(w.element(1).position(), {0.5f, 0.5f, 0.25f}, "and its mirror");
  expectNear(dropped.position(), at, "the dropped pair keeps its place");
  expectNear(droppedTwin.position(), {-1.5f, -1, 0.25f}, "and so does its twin");
  expectNear(dropped.localScale(), {1.1f, 1.1f, 1.1f}, "and its size");
  EXPECT_EQ(w.shapeOf(droppedTwin), kShapes[1]);
  EXPECT_EQ(w.spawns(), 4u);
}

TEST(LevelEditor, RepeatedMinusTurnsTheScaleNegativeAndTheNextPairKeepsIt) {
  EditorWorld w;
  w.press({Key::S});
  for (int i = 0; i < 21; ++i) w.press({Key::KeypadMinus});
  expectNear(w.element(0).localScale(), {-0.05f, -0.05f, -0.05f}, "below zero");
  w.press({Key::S});
  expectNear(w.element(1).localScale(), {-0.05f, -0.05f, -0.05f}, "the next pair");
}

// Keys pressed in one frame after `before`: plus wins over minus, 1 over 2
// over 3; every element is resized and reshaped, and the next pair starts
// with the shape.
struct Keypad {
  const char* name;
  Key before;
  std::vector<Key> keys;
  float scale;
  int shape;
};

void PrintTo(const Keypad& c, std::ostream* os) { *os << c.name; }

class LevelEditorKeypad : public ::testing::TestWithParam<Keypad> {};

TEST_P(LevelEditorKeypad, PlusWinsOverMinusAndOneOverTwoOverThree) {
  const Keypad& c = GetParam();
  EditorWorld w(2, true);
  w.press({Key::S});
  w.press({c.before});
  const Vec3 extraAt = w.element(2).position();
  w.pressOnly(c.keys);
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    expectNear(w.element(i).localScale(), {c.scale, c.scale, c.scale}, "scale");
    EXPECT_EQ(w.shapeOf(w.element(i)), kShapes[static_cast<std::size_t>(c.shape)]);
  }
  expectNear(w.element(2).position(), extraAt, "a further element never follows");
  w.press({Key::S});
  EXPECT_EQ(w.shapeOf(w.element(0)), kShapes[static_cast<std::size_t>(c.shape)]);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, LevelEditorKeypad,
    ::testing::Values(Keypad{"PlusAndMinus", Key::Keypad2, {Key::KeypadPlus, Key::KeypadMinus}, 1.05f, 1},
                      Keypad{"MinusAlone", Key::Keypad2, {Key::KeypadMinus}, 0.95f, 1},
                      Keypad{"OneAndTwo", Key::Keypad3, {Key::Keypad2, Key::Keypad1}, 1, 0},
                      Keypad{"TwoAndThree", Key::Keypad1, {Key::Keypad3, Key::Keypad2}, 1, 1},
                      Keypad{"OneAndThree", Key::Keypad2, {Key::Keypad3, Key::Keypad1}, 1, 0},
                      Keypad{"ThreeAlone", Key::Keypad1, {Key::Keypad3}, 1, 2},
                      Keypad{"All",
                             Key::Keypad3,
                             {Key::Keypad3, Key::KeypadMinus, Key::Keypad2, Key::KeypadPlus, Key::Keypad1},
                             1.05f,
                             0}),
    [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------------ mends

// A list set up with fewer than two places grows to two with the first pair,
// and the pair then works as any other.
class LevelEditorShortPair : public ::testing::TestWithParam<std::size_t> {};

TEST_P(LevelEditorShortPair, GrowsToHoldThePair) {
  EditorWorld w(GetParam());
  w.press({Key::S});
  ASSERT_EQ(w.editor->Current_SoapBubble.size(), 2u);
  w.pointAt(1, 1);
  w.press({Key::KeypadPlus});
  expectNear(w.element(1).position(), {-1, 1, 0}, "the mirror");
  expectNear(w.element(1).localScale(), {1.05f, 1.05f, 1.05f}, "grown");
  w.press({Key::S});
  EXPECT_EQ(w.spawns(), 4u);
}

INSTANTIATE_TEST_SUITE_P(Places, LevelEditorShortPair, ::testing::Values(0u, 1u));

// With fewer than three shapes a key without its shape does nothing (said
// once in the log), and with none the bubbles keep the template's.
TEST(LevelEditor, AKeyWithoutItsShapeDoesNothing) {
  EditorWorld w(2, false, {Shape::sphere(), Shape::capsule()});
  w.press({Key::S});
  w.press({Key::Keypad2});
  w.press({Key::Keypad3});
  w.press({Key::Keypad3});
  EXPECT_EQ(w.shapeOf(w.element(0)), kShapes[1]);
  EXPECT_EQ(w.logCount("LevelEditor: no shape 2 in Mesh; keypad 3 does nothing"), 1);
  w.press({Key::S});
  EXPECT_EQ(w.shapeOf(w.element(1)), kShapes[1]) << "the last shape that existed";

  EditorWorld none(2, false, {});
  none.press({Key::S});
  none.press({Key::Keypad1});
  EXPECT_EQ(none.shapeOf(none.element(0)), kTemplateShape);
}

// A bubble destroyed while it is placed is skipped; the next S starts from
// the last drop.
TEST(LevelEditor, ADestroyedBubbleIsSkipped) {
  EditorWorld w;
  w.press({Key::S});
  w.world->destroy(w.element(0));
  w.frame();
  ASSERT_EQ(w.editor->Current_SoapBubble[0].get(), nullptr);
  w.pointAt(1, 1);
  w.press({Key::KeypadPlus});
  expectNear(w.element(1).position(), {-1, 1, 0}, "the twin still follows");
  expectNear(w.element(1).localScale(), {1.05f, 1.05f, 1.05f}, "and grows");
  w.pressOnly({Key::S});
  EXPECT_EQ(w.spawns(), 4u);
  expectNear(w.element(0).position(), {0, 0, 0}, "where the last pair started");
  expectNear(w.element(0).localScale(), {1, 1, 1}, "at its size");
}

// ------------------------------------------------------------------ scene

TEST(BubbleEditorScene, TheEditorIsOnThePetWithATranslucentPaleBubbleAndThreeShapes) {
  game_test::GameWorld w;
  w.loadScene("BubbleEditor");
  w.frames(1);
  const auto scenes = w.events("scene");
  ASSERT_FALSE(scenes.empty());
  EXPECT_EQ(scenes[0]["index"], -1) << "a tool outside the build list";
  SceneObject& pet = w.object("Cactus");
  auto* editor = pet.getComponent<bathroom::LevelEditor>();
  ASSERT_NE(editor, nullptr);
  ASSERT_NE(pet.getComponent<pet::Character>(), nullptr);
  EXPECT_NEAR(pet.position().x, 0, 1e-6f) << "the mirror runs down the pet's middle";
  EXPECT_GE(editor->Mesh.size(), 3u);
  EXPECT_GE(editor->Current_SoapBubble.size(), 2u);

  SceneObject& bubble = w.world->instantiate(editor->Prefab_SoapBubble, {});
  const auto* film = bubble.getComponent<engine::MeshRenderer>();
  ASSERT_NE(film, nullptr);
  const engine::Color c = film->materialColor();
  EXPECT_LT(c.a, 0.7f) << "see-through";
  EXPECT_GT(std::min({c.r, c.g, c.b}), 0.8f) << "pale";
}

// The program: S, the mouse, the depth keys and the keypad, read back from
// the log of each drop in the trace.
TEST(BubbleEditorProgram, PlacesMirroredPairsFromTheKeysAndTheMouse) {
  const std::string trace = game_test::tempPath("trace.jsonl");
  const std::string input = game_test::tempPath("input.txt");
  std::ofstream(input) << "5 move 810 1440\n"
                          "+5 key S tap\n"  // the first pair, at the origin
                          "+5 axis Vertical 1\n"
                          "+5 axis Vertical 0\n"
                          "+2 key KeypadMinus tap\n"
                          "+2 key Keypad2 tap\n"
                          "+2 key S tap\n"  // dropped at the pointer, 0.25 deep
                          "+2 move 270 480\n"
                          "+2 key S tap\n";  // the next one, where the mouse went
  const auto run = game_test::runProgram("--headless --scene BubbleEditor --frames 60 --input '" + input + "'", trace);
  ASSERT_EQ(run.exitCode, 0);

  std::vector<std::string> drops;
  int spawns = 0;
  for (const auto& e : run.events) {
    if (e["ev"] == "spawn" && e["template"] == "SoapBubble") ++spawns;
    if (e["ev"] == "log" && e["message"].get<std::string>().rfind("SoapBubble pair dropped", 0) == 0)
      drops.push_back(e["message"]);
  }
  // The scene's camera: half a height of 5.5 at y 0.3, so the pixel at three
  // quarters across and up is 1.546875 right and 3.05 up; a quarter, the
  // opposite.
  EXPECT_EQ(spawns, 6);
  EXPECT_EQ(drops, (std::vector<std::string>{
                       "SoapBubble pair dropped at (1.547, 3.050, 0.250) and its mirror, scale (0.950, 0.950, "
                       "0.950), shape 1",
                       "SoapBubble pair dropped at (-1.547, -2.450, 0.250) and its mirror, scale (0.950, 0.950, "
                       "0.950), shape 1",
                   }));
}

}  // namespace
