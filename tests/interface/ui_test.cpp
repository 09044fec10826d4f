#include <gtest/gtest.h>

#include "engine/backends/input_script.h"
#include "engine/engine.h"
#include "engine/interface/interface.h"
#include "support/pointer.h"

using namespace engine;

namespace {

void expectRect(Rect r, Rect want) {
  EXPECT_NEAR(r.x, want.x, 1e-3f);
  EXPECT_NEAR(r.y, want.y, 1e-3f);
  EXPECT_NEAR(r.width, want.width, 1e-3f);
  EXPECT_NEAR(r.height, want.height, 1e-3f);
}

UIElement& element(SceneObject& parent, const std::string& name, Vec2 anchorMin, Vec2 anchorMax, Vec2 pos, Vec2 size,
                   Vec2 pivot = {0.5f, 0.5f}) {
  auto& o = parent.world().createObject(name);
  o.setParent(&parent);
  auto& e = o.addComponent<UIElement>();
  e.setAnchorMin(anchorMin);
  e.setAnchorMax(anchorMax);
  e.setAnchoredPosition(pos);
  e.setSizeDelta(size);
  e.setPivot(pivot);
  return e;
}

Button& button(SceneObject& canvas, const std::string& name, Vec2 pos, Vec2 size = {200, 100}) {
  auto& e = element(canvas, name, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
  e.object().addComponent<Image>();
  return e.object().addComponent<Button>();
}

// A 1080x1920 screen, so reference pixels are screen pixels.
struct Screen1080 : ::testing::Test {
  World w;
  test::Finger finger{w};
  SceneObject& canvas = w.createObject("Canvas");

  Screen1080() {
    w.trace().keepLines();
    canvas.addComponent<Canvas>();
  }
};

}  // namespace

// The same layout on two screens: edges follow the screen, sizes follow the
// scale factor (the smaller ratio to 1080x1920).
TEST(Canvas, ScalesTheReferenceLayoutToTheScreen) {
  struct Case {
    int width, height;
    float scale;
  };
  for (Case c : {Case{540, 960, 0.5f}, Case{1536, 2048, 2048.0f / 1920}}) {
    SCOPED_TRACE(c.width);
    World w;
    w.screen().width = c.width;
    w.screen().height = c.height;
    const float W = static_cast<float>(c.width), H = static_cast<float>(c.height), k = c.scale;
    auto& root = w.createObject("Canvas");
    auto& canvas = root.addComponent<Canvas>();
    EXPECT_FLOAT_EQ(canvas.scaleFactor(), k);

    // Centred, 200x100, 300 above the centre.
    auto& centred = element(root, "Centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 300}, {200, 100});
    expectRect(centred.screenRect(), {W / 2 - 100 * k, H / 2 + 250 * k, 200 * k, 100 * k});
    // Pinned to the top-right corner with a margin of 20.
    auto& corner = element(root, "Corner", {1, 1}, {1, 1}, {-20, -20}, {100, 100}, {1, 1});
    expectRect(corner.screenRect(), {W - 120 * k, H - 120 * k, 100 * k, 100 * k});
    // Stretched over the screen, 40 narrower and lower-anchored.
    auto& panel = element(root, "Panel", {0, 0}, {1, 0.5f}, {0, 0}, {-40, -40});
    expectRect(panel.screenRect(), {20 * k, 20 * k, W - 40 * k, H / 2 - 40 * k});
    // A child anchored to its parent's left half, under a plain object that
    // the layout looks through.
    auto& holder = w.createObject("Holder");
    holder.setParent(&panel.object());
    auto& child = element(holder, "Child", {0, 0}, {0.5f, 1}, {10, 0}, {0, 0}, {0, 0});
    expectRect(child.screenRect(), {30 * k, 20 * k, (W - 40 * k) / 2, H / 2 - 40 * k});
    EXPECT_EQ(child.canvas(), &canvas);
    // The canvas object itself spans the screen.
    expectRect(root.addComponent<UIElement>().screenRect(), {0, 0, W, H});
  }
}

TEST_F(Screen1080, ScreenPositionMovesTheAnchoredPosition) {
  w.screen().width = 540;
  w.screen().height = 960;  // scale 0.5
  auto& parent = element(canvas, "Parent", {0, 0}, {0, 0}, {200, 400}, {400, 400}, {0, 0});
  auto& e = element(parent.object(), "E", {1, 1}, {1, 1}, {0, 0}, {50, 50});
  EXPECT_NEAR(e.screenPosition().x, (200 + 400) * 0.5f, 1e-3f);
  EXPECT_NEAR(e.screenPosition().y, (400 + 400) * 0.5f, 1e-3f);

  e.setScreenPosition({100, 150});
  EXPECT_NEAR(e.screenPosition().x, 100, 1e-3f);
  EXPECT_NEAR(e.screenPosition().y, 150, 1e-3f);
  // In the parent's reference pixels from its top-right corner (300, 400).
  EXPECT_NEAR(e.anchoredPosition().x, (100 - 300) / 0.5f, 1e-3f);
  EXPECT_NEAR(e.anchoredPosition().y, (150 - 400) / 0.5f, 1e-3f);

  // Scale pulses about the pivot and carries the children.
  parent.object().setLocalScale({2, 2, 1});
  expectRect(parent.screenRect(), {100, 200, 400, 400});
  e.setScreenPosition({250, 350});
  EXPECT_NEAR(e.screenPosition().x, 250, 1e-3f);
  EXPECT_NEAR(e.screenPosition().y, 350, 1e-3f);
  expectRect(e.screenRect(), {250 - 25, 350 - 25, 50, 50});
  // A parent scaled to nothing leaves the position alone.
  parent.object().setLocalScale({0, 0, 1});
  const Vec2 before = e.anchoredPosition();
  e.setScreenPosition({10, 10});
  EXPECT_EQ(e.anchoredPosition(), before);
}

TEST_F(Screen1080, ImageTextAndButtonFlags) {
  auto& o = element(canvas, "Score", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}).object();
  auto& img = o.addComponent<Image>();
  for (auto [in, out] : {std::pair{-0.5f, 0.0f}, {0.25f, 0.25f}, {3.0f, 1.0f}, {std::nanf(""), 0.0f}}) {
    img.setFillAmount(in);
    EXPECT_EQ(img.fillAmount(), out);
  }

  auto& text = o.addComponent<Text>();
  text.setText("1");
  text.setText("1");
  text.setText("two \"2\"");
  auto texts = test::events(w, "text");
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_NE(texts[0].find(R"("object":"Score","text":"1")"), std::string::npos) << texts[0];
  EXPECT_NE(texts[1].find(R"("text":"two \"2\"")"), std::string::npos) << texts[1];

  auto& b = o.addComponent<Button>();
  b.setInteractable(true);  // unchanged: no event
  b.setInteractable(false);
  b.setInteractable(false);
  b.setInteractable(true);
  auto flags = test::events(w, "interactable");
  ASSERT_EQ(flags.size(), 2u);
  EXPECT_NE(flags[0].find(R"("object":"Score","on":false)"), std::string::npos) << flags[0];
  EXPECT_NE(flags[1].find(R"("on":true)"), std::string::npos) << flags[1];
}

TEST_F(Screen1080, ButtonClicksOnReleaseOverTheButtonItWentDownOn) {
  auto& play = button(canvas, "Play", {0, 0});
  auto& quit = button(canvas, "Quit", {0, -300});
  int plays = 0, quits = 0;
  play.onClick([&] { ++plays; });
  quit.onClick([&] { ++quits; });
  const Vec2 onPlay{540, 960}, onQuit{540, 660}, nowhere{100, 100};

  finger.down(onPlay);
  EXPECT_EQ(plays, 0);  // not on the way down
  finger.up(onPlay);
  EXPECT_EQ(plays, 1);
  finger.tap(onPlay);  // down and up in one frame
  EXPECT_EQ(plays, 2);

  // Off the button it went down on, or onto another one: no click anywhere.
  finger.down(onPlay);
  finger.move(onQuit);
  finger.up(onQuit);
  finger.down(onQuit);
  finger.up(nowhere);
  finger.down(nowhere);
  finger.up(onPlay);
  EXPECT_EQ(plays, 2);
  EXPECT_EQ(quits, 0);
  // Leaving and coming back is still a click.
  finger.down(onQuit);
  finger.move(nowhere);
  finger.up(onQuit);
  EXPECT_EQ(quits, 1);

  // Not while non-interactable, disabled or inactive; the flag counts at release.
  play.setInteractable(false);
  finger.tap(onPlay);
  finger.down(onPlay);
  play.setInteractable(true);
  finger.up(onPlay);
  EXPECT_EQ(plays, 3);
  play.setEnabled(false);
  finger.tap(onPlay);
  play.setEnabled(true);
  canvas.setActive(false);
  finger.tap(onPlay);
  canvas.setActive(true);
  EXPECT_EQ(plays, 3);

  auto clicks = test::events(w, "click");
  ASSERT_EQ(clicks.size(), 4u);
  EXPECT_NE(clicks[3].find(R"("object":"Play")"), std::string::npos);
}

TEST_F(Screen1080, TheTopmostTargetTakesThePointer) {
  int under = 0, child = 0;
  auto& b = button(canvas, "Under", {0, 0}, {400, 400});
  b.onClick([&] { ++under; });
  // A label on the button: not a target, the button below still clicks.
  element(b.object(), "Label", {0, 0}, {1, 1}, {0, 0}, {0, 0}).object().addComponent<Text>().setText("Go");
  finger.tap({540, 960});
  EXPECT_EQ(under, 1);

  // A child button draws over its parent and takes the pointer first.
  auto& small = element(b.object(), "Small", {0, 0}, {0, 0}, {50, 50}, {100, 100});
  small.object().addComponent<Button>().onClick([&] { ++child; });
  finger.tap({540 - 200 + 50, 960 - 200 + 50});
  EXPECT_EQ(child, 1);
  EXPECT_EQ(under, 1);

  // A panel of a canvas sorted above hides everything under it, until its
  // image stops taking the pointer.
  auto& top = w.createObject("Top");
  top.addComponent<Canvas>().setSortingOrder(1);
  auto& cover = element(top, "Cover", {0, 0}, {1, 1}, {0, 0}, {0, 0}).object().addComponent<Image>();
  finger.tap({540, 960});
  EXPECT_EQ(under, 1);
  EXPECT_EQ(w.service<Interface>()->raycast({540, 960}), cover.object().getComponent<UIElement>());
  cover.setRaycastTarget(false);
  finger.tap({540, 960});
  EXPECT_EQ(under, 2);

  // The cover still draws last.
  auto order = w.service<Interface>()->elementsInDrawOrder();
  ASSERT_FALSE(order.empty());
  EXPECT_EQ(order.back(), cover.object().getComponent<UIElement>());
}

// Interface events come before any behaviour hook, and the behaviours still
// see the press.
TEST_F(Screen1080, PointerDownHandlersPassTheirArgumentAndLeaveThePointerToGameplay) {
  std::vector<std::string> journal;
  struct Reader : Behaviour {
    std::vector<std::string>* journal = nullptr;
    void onFrame() override {
      if (world().input().pointerPressed()) journal->push_back("gameplay saw the press");
    }
  };
  w.createObject("Reader").addComponent<Reader>().journal = &journal;

  auto& icon = element(canvas, "SoapIcon", {0, 0}, {0, 0}, {100, 100}, {100, 100}).object();
  icon.addComponent<Image>();
  auto& down = icon.addComponent<PointerDownHandler>();
  down.add([&](const std::string& tool) { journal.push_back("take " + tool); }, "Soap");
  down.add([&](const std::string& tool) { journal.push_back("also " + tool); }, "Sponge");

  finger.down({100, 100});
  finger.up({100, 100});
  finger.down({500, 500});  // off the icon
  EXPECT_EQ(journal,
            (std::vector<std::string>{"take Soap", "also Sponge", "gameplay saw the press", "gameplay saw the press"}));

  journal.clear();
  icon.setActive(false);
  finger.up({100, 100});
  finger.down({100, 100});
  icon.setActive(true);
  down.setEnabled(false);
  finger.up({100, 100});
  finger.down({100, 100});
  EXPECT_EQ(journal, (std::vector<std::string>{"gameplay saw the press", "gameplay saw the press"}));
}

// A handler that tears the interface down in the middle of the event: the
// destruction waits for the end of the frame, later handlers still run.
TEST_F(Screen1080, HandlersMayDestroyTheirOwnButton) {
  auto& b = button(canvas, "Once", {0, 0});
  int runs = 0;
  b.onClick([&] {
    ++runs;
    w.destroy(canvas);
  });
  b.onClick([&] { ++runs; });
  finger.tap({540, 960});
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(w.findIncludingInactive("Once"), nullptr);
  finger.tap({540, 960});
  EXPECT_EQ(runs, 2);
}

TEST_F(Screen1080, NamedScriptTargetsResolveToElementsAndSceneObjects) {
  auto& play = button(canvas, "Play", {100, -200});
  int clicks = 0;
  play.onClick([&] { ++clicks; });

  auto& cam = w.createObject("Camera");
  cam.setTag("MainCamera");
  cam.setPosition({0, 0, -10});
  auto& pet = w.createObject("Pet");
  pet.setPosition({0, 0, 0});
  auto& behind = w.createObject("Behind");
  behind.setPosition({0, 0, -20});

  // No camera yet: only the element answers.
  auto at = w.screenPointOf(play.object());
  ASSERT_TRUE(at);
  EXPECT_NEAR(at->x, 640, 1e-3f);
  EXPECT_NEAR(at->y, 760, 1e-3f);
  EXPECT_FALSE(w.screenPointOf(pet));

  cam.addComponent<Camera>();
  at = w.screenPointOf(pet);
  ASSERT_TRUE(at);
  EXPECT_NEAR(at->x, 540, 1e-3f);
  EXPECT_NEAR(at->y, 960, 1e-3f);
  EXPECT_FALSE(w.screenPointOf(behind));

  // A script's tap on the button's name clicks it.
  w.setInputSource(nullptr);
  InputScript script(parseInputScript("1 tap @Play\n"));
  w.setInputSource(&script);
  for (int i = 0; i < 4; ++i) w.frame(1.0f / 60);
  EXPECT_FALSE(script.failure());
  EXPECT_EQ(clicks, 1);
}

// An X-ray view: a second camera, on top, draws only its own layer into the
// right half of the screen; the main camera draws every other layer.
TEST_F(Screen1080, NamedTargetsResolveThroughTheCameraThatDrawsThem) {
  constexpr int kXRay = 8;
  auto& main = w.createObject("Main");
  main.setTag("MainCamera");
  main.setPosition({0, 0, -10});
  main.addComponent<Camera>().setCullingMask(~(1u << kXRay));
  auto& xray = w.createObject("XRay");
  xray.setPosition({100, 0, -10});
  auto& second = xray.addComponent<Camera>();
  second.setDepth(1);
  second.setCullingMask(1u << kXRay);
  second.setViewport({0.5f, 0, 0.5f, 1});

  auto& bone = w.createObject("Bone");
  bone.setPosition({100, 0, 0});
  bone.setLayer(kXRay);
  auto& pet = w.createObject("Pet");
  pet.setPosition({0, 0, 0});

  // The bone is straight ahead of the X-ray camera only: the centre of its half.
  auto at = w.screenPointOf(bone);
  ASSERT_TRUE(at);
  EXPECT_NEAR(at->x, 810, 1e-2f);
  EXPECT_NEAR(at->y, 960, 1e-2f);
  // The pet is on a layer the X-ray camera leaves out, though it is on top.
  at = w.screenPointOf(pet);
  ASSERT_TRUE(at);
  EXPECT_NEAR(at->x, 540, 1e-2f);
  EXPECT_NEAR(at->y, 960, 1e-2f);

  // A script aims at the bone through the second camera.
  InputScript script(parseInputScript("1 down @Bone\n"));
  w.setInputSource(&script);
  w.frame(1.0f / 60);
  EXPECT_FALSE(script.failure());
  EXPECT_NEAR(w.input().pointerPosition().x, 810, 1e-2f);
  w.setInputSource(nullptr);
}

// Gameplay that reacts to a press anywhere leaves those on the interface
// alone; the press itself is still there for it to see.
TEST_F(Screen1080, GameplayCanAskWhetherThePointerIsOverTheInterface) {
  button(canvas, "Play", {0, 0});
  auto& label = element(canvas, "Label", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -300}, {200, 100});
  label.object().addComponent<Image>().setRaycastTarget(false);
  auto& ui = Interface::in(w);
  struct Case {
    Vec2 at;
    bool over;
  } cases[] = {{{540, 960}, true}, {{540, 660}, false}, {{100, 100}, false}};
  for (const Case& c : cases) {
    finger.down(c.at);
    EXPECT_TRUE(w.input().pointerPressed());
    EXPECT_EQ(ui.isPointerOverElement(), c.over) << c.at.x << "," << c.at.y;
    finger.up(c.at);
  }
}

// Escape is the screen's back button, clicked as the pointer would click it;
// a screen without one is left, and the game with it.
TEST_F(Screen1080, EscapeClicksTheBackButtonOrQuitsWhereThereIsNone) {
  struct Case {
    const char* what;
    bool backButton, interactable, held;
    int clicks;
    bool quits;
  };
  for (const Case c : {Case{"a back button", true, true, false, 1, false},
                       Case{"a back button that is off (a scene change)", true, false, false, 0, false},
                       Case{"no back button", false, true, false, 0, true},
                       Case{"held behind something", true, true, true, 0, false},
                       Case{"held, no back button", false, true, true, 0, false}}) {
    SCOPED_TRACE(c.what);
    World world;
    test::Finger keys{world};
    SceneObject& screen = world.createObject("Canvas");
    screen.addComponent<Canvas>();
    auto& other = button(screen, "Other", {0, 300});
    auto& home = button(screen, "Home", {0, 0});
    int clicks = 0, otherClicks = 0;
    home.onClick([&] { ++clicks; });
    other.onClick([&] { ++otherClicks; });
    home.setBackKey(c.backButton);
    home.setInteractable(c.interactable);
    world.setUnfocusedHold(c.held);
    keys.key(Key::Escape);
    EXPECT_EQ(clicks, c.backButton ? c.clicks : 0);
    EXPECT_EQ(otherClicks, 0);
    EXPECT_EQ(world.quitAsked(), c.quits);
  }
}
