// Screenshots of small scenes, drawn offscreen and looked at with tolerance:
// what a player would see, not the exact pixels a driver happens to make.
#include <filesystem>
#include <unistd.h>

#include "engine/interface/gui.h"
#include "engine/interface/interface.h"
#include "engine/render/test_scene.h"
#include "engine/render/video.h"
#include "support.h"

using namespace engine;
using namespace render_test;

namespace {

// Gives the tests a camera on black, looking at the origin from 10 units away, and a way to find a
// world point in the picture. Samples are taken where the camera itself says a thing is, so they
// do not depend on the picture's size.
struct RenderPicture : PictureTest {
  // Each call adds another camera object to the world, which owns it; call it once and keep the
  // reference.
  Camera& camera(Vec3 at = {0, 0, -10}) {
    SceneObject& o = world.createObject("Eye");
    o.setPosition(at);
    auto& c = o.addComponent<Camera>();
    c.setBackgroundColor({0, 0, 0, 1});
    return c;
  }
  // Drops the depth and keeps the screen point, whose y counts up from the bottom edge, as the
  // sampling does.
  Vec2 project(const Camera& c, Vec3 p) {
    Vec3 s = c.worldToScreenPoint(p);
    return {s.x, s.y};
  }
};

// Background colours are compared closely, but the box only by hue, because lighting changes how
// bright its faces are.
TEST_F(RenderPicture, TestSceneShowsBackgroundBoxAndText) {
  RenderTestScene scene = buildRenderTestScene(world, false);
  Bitmap pic = draw();
  ASSERT_EQ(pic.width, 270);
  ASSERT_EQ(pic.height, 480);

  // One pixel in from each edge of the 270 by 480 picture: 268 is 270 - 2 and 478 is 480 - 2.
  for (Vec2 corner : {Vec2{1, 1}, Vec2{268, 1}, Vec2{1, 478}, Vec2{268, 478}})
    EXPECT_LT(difference(at(pic, corner), RenderTestScene::kBackground), 0.02f) << corner.x << "," << corner.y;
  Color centre = at(pic, project(*scene.camera, scene.box->object().position()));
  EXPECT_TRUE(sameHue(centre, RenderTestScene::kBox)) << centre.r << " " << centre.g << " " << centre.b;

  Rect r = scene.text->object().getComponent<UIElement>()->screenRect();
  Box text = boundsOf(pic, RenderTestScene::kText, 0.15f);
  ASSERT_FALSE(text.empty());
  // A pixel of slack on each side allows for smoothed glyph edges.
  EXPECT_GE(text.x0, r.x - 1);
  EXPECT_LE(text.x1, r.x + r.width + 1);
  EXPECT_GE(text.y0, r.y - 1);
  EXPECT_LE(text.y1, r.y + r.height + 1);
  // Capitals of a font of that size stand about three quarters of it tall.
  const float size = scene.text->fontSize() * scene.text->object().getComponent<UIElement>()->canvas()->scaleFactor();
  EXPECT_GT(text.y1 - text.y0, size * 0.5f);
  EXPECT_LT(text.y1 - text.y0, size * 1.3f);
  EXPECT_GT(text.x1 - text.x0, size * 2);
  EXPECT_NEAR((text.x0 + text.x1) / 2.0f, r.x + r.width / 2, r.width * 0.05f);
}

TEST_F(RenderPicture, TextFollowsItsAlignment) {
  RenderTestScene scene = buildRenderTestScene(world, false);
  // Two letters leave most of the rectangle empty, so each alignment puts them in a clearly
  // different place.
  scene.text->setText("ab");
  Rect r = scene.text->object().getComponent<UIElement>()->screenRect();
  struct Case {
    Text::Alignment alignment;
    float expectedLeft, expectedRight;  // which edge must be near the rectangle's; NaN: not checked
  };
  // NaN marks an edge as unchecked because any ordinary number could be a real position. It does
  // not compare equal even to itself, hence isnan below.
  const float none = std::nanf("");
  for (Case c : {Case{Text::Alignment::Left, r.x, none}, Case{Text::Alignment::Right, none, r.x + r.width},
                 Case{Text::Alignment::Center, none, none}}) {
    scene.text->setAlignment(c.alignment);
    Box b = boundsOf(draw(), RenderTestScene::kText, 0.15f);
    ASSERT_FALSE(b.empty());
    if (!std::isnan(c.expectedLeft)) {
      EXPECT_NEAR(b.x0, c.expectedLeft, 8);
    }
    if (!std::isnan(c.expectedRight)) {
      EXPECT_NEAR(b.x1, c.expectedRight, 8);
    }
    if (c.alignment == Text::Alignment::Center) {
      // The centre case has neither edge to compare with, so the middle of the drawn text is held
      // against the middle of the rectangle.
      EXPECT_NEAR((b.x0 + b.x1) / 2.0f, r.x + r.width / 2, 6);
    }
  }
}

TEST_F(RenderPicture, SecondCameraDrawsOverTheFirst) {
  RenderTestScene scene = buildRenderTestScene(world, true);
  Rect inset = scene.inset->pixelRect();
  Bitmap pic = draw();
  // Two pixels inside the inset's corner, away from the ball, to see its background. The sample 4
  // pixels beyond its right edge shows that the second camera clears only its own rectangle.
  EXPECT_LT(difference(at(pic, {inset.x + 2, inset.y + 2}), RenderTestScene::kInsetBackground), 0.02f);
  EXPECT_TRUE(sameHue(at(pic, project(*scene.inset, scene.ball->object().position())), RenderTestScene::kBall));
  EXPECT_LT(difference(at(pic, {inset.x + inset.width + 4, inset.y + 2}), RenderTestScene::kBackground), 0.02f);

  // Keeping the first camera's picture and drawing only the ball over it.
  scene.inset->setClearFlags(Camera::ClearFlags::DepthOnly);
  pic = draw();
  EXPECT_LT(difference(at(pic, {inset.x + 2, inset.y + 2}), RenderTestScene::kBackground), 0.02f);
  EXPECT_TRUE(sameHue(at(pic, project(*scene.inset, scene.ball->object().position())), RenderTestScene::kBall));
}

TEST_F(RenderPicture, CullingMaskChoosesTheLayers) {
  Camera& eye = camera();
  SceneObject& box = world.createObject("Box");
  box.setLayer(5);
  box.addComponent<MeshRenderer>(Shape::box(), Color{0.1f, 0.9f, 0.1f});
  struct Case {
    std::uint32_t mask;
    bool seen;
  };
  // Bit n of the mask stands for layer n. The box is on layer 5, so 1 << 5 alone shows it,
  // everything except that bit hides it, and so does 0. Hidden means the camera's black, which
  // does not share the box's green hue.
  for (Case c : {Case{0xffffffffu, true}, Case{1u << 5, true}, Case{~(1u << 5), false}, Case{0, false}}) {
    eye.setCullingMask(c.mask);
    Color centre = at(draw(), project(eye, {0, 0, 0}));
    EXPECT_EQ(sameHue(centre, {0.1f, 0.9f, 0.1f}), c.seen) << std::hex << c.mask;
  }
}

TEST_F(RenderPicture, FrameWithNothingToDrawIsCleared) {
  // Differs from both the camera's black and the sphere's yellow, so a picture left over from the
  // first draw could not pass for a cleared one.
  Renderer::in(world).setEmptyColor({0.3f, 0.1f, 0.5f, 1});
  Camera& eye = camera();
  world.createObject("Box").addComponent<MeshRenderer>(Shape::sphere(), Color{1, 1, 0});
  // Puts a real picture up first. Once the only camera is inactive, nothing of it may remain.
  draw();
  eye.object().setActive(false);
  Bitmap pic = draw();
  // The bounds give only the outermost matching pixels, so they could span the picture with a hole
  // in it. The sample at (135, 240), the middle, looks where the sphere was.
  Box b = boundsOf(pic, {0.3f, 0.1f, 0.5f}, 0.01f);
  EXPECT_EQ(b.x0, 0);
  EXPECT_EQ(b.y0, 0);
  EXPECT_EQ(b.x1, pic.width - 1);
  EXPECT_EQ(b.y1, pic.height - 1);
  EXPECT_LT(difference(at(pic, {135, 240}), {0.3f, 0.1f, 0.5f}), 0.01f);
}

TEST_F(RenderPicture, SpritesBySortingOrderThenAlpha) {
  Camera& eye = camera();
  // Without perspective the sprites' depth does not move them on the screen, so how they overlap
  // follows from x and y alone.
  eye.setProjection(Camera::Projection::Orthographic);
  eye.setOrthographicSize(2);
  // The far sprite has the higher order: order wins over distance.
  SceneObject& near = world.createObject("Near");
  near.setPosition({0, 1, 0});
  near.addComponent<SpriteRenderer>("", Color{0, 0, 1}).setSortingOrder(0);
  SceneObject& far = world.createObject("Far");
  far.setPosition({0.3f, 1, 3});
  far.addComponent<SpriteRenderer>("", Color{1, 0, 0}).setSortingOrder(1);
  SceneObject& glass = world.createObject("Glass");
  glass.setPosition({0, -1, 0});
  glass.addComponent<SpriteRenderer>("", Color{1, 1, 1, 0.5f});

  Bitmap pic = draw();
  // At x 0.1 the two sprites overlap. The camera is at z -10, so Far is 13 away and Near 10;
  // sorting by distance would leave Near's blue on top, and red shows that the order decided. At x
  // -0.4 only Near reaches.
  EXPECT_LT(difference(at(pic, project(eye, {0.1f, 1, 0})), {1, 0, 0}), 0.02f);
  EXPECT_LT(difference(at(pic, project(eye, {-0.4f, 1, 0})), {0, 0, 1}), 0.02f);
  // White at alpha 0.5 over black: 1 * 0.5 + 0 * 0.5 gives the middle grey.
  EXPECT_LT(difference(at(pic, project(eye, {0, -1, 0})), {0.5f, 0.5f, 0.5f}), 0.03f);
}

// A see-through closed shape shows one layer: its near side over what is
// behind it. Drawn from both sides, its far side would be blended in too
// (fading paste and foam turned grey that way). A mirrored sprite drawn after
// it still shows: culling is for closed shapes only.
TEST_F(RenderPicture, SeeThroughSphereBlendsOneLayerOverTheBackground) {
  Camera& eye = camera();
  const Color background{0.2f, 0.3f, 0.6f, 1};
  eye.setBackgroundColor(background);
  SceneObject& ball = world.createObject("Ball");
  ball.setLocalScale({3, 3, 3});
  auto& mesh = ball.addComponent<MeshRenderer>(Shape::sphere(), Color{1, 0.8f, 0.2f});
  SceneObject& mirrored = world.createObject("Mirrored");
  mirrored.setPosition({2.5f, 0, -1});
  auto& sprite = mirrored.addComponent<SpriteRenderer>("", Color{0, 1, 0, 0.5f});
  sprite.setFlipX(true);
  const Vec2 centre = project(eye, {0, 0, 0});
  const Color opaque = at(draw(), centre);

  for (float alpha : {0.25f, 0.5f, 0.85f}) {
    mesh.setMaterialColor({1, 0.8f, 0.2f, alpha});
    const Bitmap pic = draw();
    const Color seen = at(pic, centre);
    const float expected[] = {alpha * opaque.r + (1 - alpha) * background.r,
                              alpha * opaque.g + (1 - alpha) * background.g,
                              alpha * opaque.b + (1 - alpha) * background.b};
    const float got[] = {seen.r, seen.g, seen.b};
    for (int i = 0; i < 3; ++i)
      EXPECT_NEAR(got[i] * 255, expected[i] * 255, 2) << "alpha " << alpha << " channel " << i;
    EXPECT_LT(difference(at(pic, project(eye, {2.5f, 0, -1})), {0.1f, 0.65f, 0.3f}), 0.03f) << alpha;
  }
}

TEST_F(RenderPicture, ImageFillAndFadedButton) {
  camera();
  SceneObject& canvas = world.createObject("Canvas");
  canvas.addComponent<Canvas>();
  // Makes a 400 by 200 image under the canvas. The callers place them 500 units apart in y, so
  // they do not overlap.
  auto element = [&](const char* name, Vec2 pos) -> SceneObject& {
    SceneObject& o = world.createObject(name);
    o.setParent(&canvas, false);
    auto& e = o.addComponent<UIElement>();
    e.setAnchoredPosition(pos);
    e.setSizeDelta({400, 200});
    o.addComponent<Image>().setColor({0.9f, 0.9f, 0.2f});
    return o;
  };
  SceneObject& bar = element("Bar", {0, 500});
  bar.getComponent<Image>()->setFillAmount(0.5f);
  SceneObject& on = element("On", {0, 0});
  on.addComponent<Button>();
  SceneObject& off = element("Off", {0, -500});
  off.addComponent<Button>().setInteractable(false);

  Bitmap pic = draw();
  Rect r = bar.getComponent<UIElement>()->screenRect();
  // A fill of a half grows from the left: a quarter of the way along is inside it, three quarters
  // along shows the black behind.
  EXPECT_LT(difference(at(pic, {r.x + r.width * 0.25f, r.y + r.height / 2}), {0.9f, 0.9f, 0.2f}), 0.02f);
  EXPECT_LT(difference(at(pic, {r.x + r.width * 0.75f, r.y + r.height / 2}), {0, 0, 0}), 0.02f);
  Color lit = at(pic, on.getComponent<UIElement>()->screenRect().center());
  Color faded = at(pic, off.getComponent<UIElement>()->screenRect().center());
  // A button that can be pressed leaves the image's colour as it is. One that cannot must look
  // clearly different yet keep its hue, so the player still knows it.
  EXPECT_LT(difference(lit, {0.9f, 0.9f, 0.2f}), 0.02f);
  EXPECT_GT(difference(lit, faded), 0.2f);
  EXPECT_TRUE(sameHue(faded, {0.9f, 0.9f, 0.2f}));
}

TEST_F(RenderPicture, VideoFramesShowOnAQuad) {
  Camera& eye = camera();
  SceneObject& screen = world.createObject("Screen");
  screen.setLocalScale({4, 4, 1});
  auto& quad = screen.addComponent<MeshRenderer>(Shape::quad());
  // Unlit, so the clip's colours reach the picture unshaded and can be compared closely.
  quad.setLit(false);
  auto clip = std::make_shared<VideoClip>();
  clip->name = "Dream";
  clip->frameRate = 10;
  for (Color c : {Color{1, 0, 0}, Color{0, 1, 0}, Color{0, 0, 1}})
    clip->frames.push_back(std::make_shared<const Bitmap>(Bitmap(8, 8, c)));
  // No target is set: the player shows its pictures on the renderer of its own object.
  auto& player = screen.addComponent<VideoPlayer>();
  player.setClip(clip);
  player.play();

  Vec2 centre = project(eye, {0, 0, 0});
  // After one frame the clip is still on its first picture, red. Six more make 7 / 60 = 0.117 s,
  // which at 10 pictures a second is place 1.17, so green.
  EXPECT_LT(difference(at(draw(), centre), {1, 0, 0}), 0.02f);
  EXPECT_LT(difference(at(draw(6), centre), {0, 1, 0}), 0.02f);  // 0.117 s in
  player.stop();
  EXPECT_LT(difference(at(draw(), centre), {1, 1, 1}), 0.02f);  // the quad's own look again
}

// What the GPU holds stays bounded however long the game runs: a text that
// changes every frame lets its old pictures go, and a video player that leaves
// takes its frame texture along.
TEST_F(RenderPicture, GpuObjectsDoNotPileUp) {
  RenderTestScene scene = buildRenderTestScene(world, false);
  // 300 different texts, one a frame: if none were let go, the count below would reach 300.
  for (int i = 0; i < 300; ++i) {
    scene.text->setText("frame " + std::to_string(i));
    draw();
  }
  EXPECT_LE(Renderer::in(world).gpuObjects().texts, 121);

  // Taken as the base, so the textures the scene itself uses do not matter; only the player's one
  // more, and its going, are checked.
  const int textures = Renderer::in(world).gpuObjects().textures;
  SceneObject& screen = world.createObject("Screen");
  screen.addComponent<MeshRenderer>(Shape::quad());
  auto clip = std::make_shared<VideoClip>();
  clip->frames.push_back(std::make_shared<const Bitmap>(Bitmap(8, 8, {1, 0, 0})));
  auto& player = screen.addComponent<VideoPlayer>();
  // Copied now because the player is destroyed with its object, and the name is still needed to
  // look for the texture afterwards.
  const std::string name = player.textureName();
  player.setClip(clip);
  player.play();
  draw();
  EXPECT_EQ(Renderer::in(world).gpuObjects().textures, textures + 1);
  world.destroy(screen);
  draw(2);
  EXPECT_EQ(Textures::in(world).find(name), nullptr);
  EXPECT_EQ(Renderer::in(world).gpuObjects().textures, textures);
}

TEST_F(RenderPicture, ParticlesShowTheirStartColour) {
  Camera& eye = camera();
  SceneObject& o = world.createObject("Drops");
  auto& fx = o.addComponent<ParticleEffect>();
  fx.setStartColor({1, 0, 1});
  // With no speed the particle stays at the origin, where the sample is taken; without fading its
  // colour stays the start colour.
  fx.setStartSpeed(0);
  fx.setStartSize(1.5f);
  fx.setFadeOut(false);
  fx.emit(1);
  EXPECT_LT(difference(at(draw(), project(eye, {0, 0, 0})), {1, 0, 1}), 0.05f);
}

TEST_F(RenderPicture, ScreenshotFilesEveryNthAndLast) {
  auto dir = std::filesystem::path(testing::TempDir()) / ("render-shots-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  // Ends the fixture's own screenshots before new ones are started on the same world.
  shots.reset();
  // Asks for a last picture, a directory for the regular ones, and a picture every 2 frames. Five
  // frames then give files for 2 and 4, while last.png holds the fifth.
  shots = HeadlessScreenshots::start(world, {(dir / "last.png").string(), (dir / "every").string(), 2});
  ASSERT_TRUE(shots);
  buildRenderTestScene(world);
  draw(5);
  // The files are read only after finish has reported success.
  ASSERT_TRUE(shots->finish());
  for (const char* name : {"every/frame-000002.png", "every/frame-000004.png", "last.png"}) {
    Bitmap b = loadImage((dir / name).string());
    EXPECT_EQ(b.width, 270) << name;
    EXPECT_EQ(b.height, 480) << name;
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "every/frame-000003.png"));
  Bitmap last = loadImage((dir / "last.png").string());
  EXPECT_LT(difference(last.pixel(1, 1), RenderTestScene::kBackground), 0.02f);
}

}  // namespace

namespace {

// Asks for the button anew on each GUI pass and ignores whether it was pressed; only its look
// matters here.
struct DebugPanel : Behaviour {
  void onGui() override { Gui::in(world()).button({10, 10, 120, 60}, "Skip"); }
};

TEST_F(RenderPicture, DebugPanelDrawsOverTheInterface) {
  camera();
  SceneObject& canvas = world.createObject("Canvas");
  canvas.addComponent<Canvas>();
  SceneObject& cover = world.createObject("Cover");
  cover.setParent(&canvas, false);
  auto& e = cover.addComponent<UIElement>();
  // Anchors at opposite corners with no extra size stretch the white image over the whole canvas,
  // so anything dark in the picture must come from the panel.
  e.setAnchorMin({0, 0});
  e.setAnchorMax({1, 1});
  e.setSizeDelta({0, 0});
  cover.addComponent<Image>().setColor({1, 1, 1});
  world.createObject("Panel").addComponent<DebugPanel>();

  Bitmap pic = draw(2);
  // 12 pixels in from the top-left corner: the panel's button, dark over white.
  Color button = at(pic, {12, static_cast<float>(pic.height) - 12});
  // The brightest channel is tested, so all three must be dark. The sample at (200, 200) lies to
  // the right of the button, which ends at 10 + 120 = 130, and must still be the cover's white.
  EXPECT_LT(std::max({button.r, button.g, button.b}), 0.35f);
  EXPECT_LT(difference(at(pic, {200, 200}), {1, 1, 1}), 0.02f);
}

// The panel's texts keep inside their boxes, however narrow, and never break
// a word: a 60 px button broke "Record" into "Rec" and "ord", a long label
// spilt over its box in three lines, and then, squeezed onto one line, it
// could not be read.
struct NarrowPanel : Behaviour {
  Rect box;
  std::string text;
  bool asButton = true;
  void onGui() override {
    if (asButton) {
      Gui::in(world()).button(box, text);
    } else {
      Gui::in(world()).label(box, text);
    }
  }
};

TEST_F(RenderPicture, DebugPanelTextsKeepInsideTheirBoxesWholeWordsAndReadable) {
  camera();
  auto& panel = world.createObject("Panel").addComponent<NarrowPanel>();
  struct Case {
    Rect box;
    const char* text;
    bool asButton;
  };
  for (Case c :
       {Case{{10, 70, 60, 50}, "Record", true}, Case{{110, 200, 100, 100}, "Last Samples Vol = 0.25", false}}) {
    panel.box = c.box;
    panel.text = c.text;
    panel.asButton = c.asButton;
    const Bitmap pic = draw(2);
    const Box text = boundsOf(pic, {1, 1, 1}, 0.3f);
    ASSERT_FALSE(text.empty()) << c.text;
    const float bottom = static_cast<float>(pic.height) - c.box.y - c.box.height;  // the box, origin bottom left
    EXPECT_GE(text.x0, c.box.x) << c.text;
    EXPECT_LE(text.x1, c.box.x + c.box.width) << c.text;
    EXPECT_GE(text.y0, bottom) << c.text;
    EXPECT_LE(text.y1, bottom + c.box.height) << c.text;
    if (c.asButton) {
      // "Record" on one line of the panel's 18 px text or less.
      EXPECT_LE(text.y1 - text.y0, 18 * 1.3f) << c.text;
    } else {
      // Wrapped at its spaces onto lines of a readable size, not shrunk
      // onto one.
      EXPECT_GE(text.y1 - text.y0, 2 * 14.0f) << c.text;
    }
  }
}

}  // namespace
