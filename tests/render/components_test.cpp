// Shapes, particle effects and video players, without a GPU.
#include <filesystem>
#include <unistd.h>

#include "engine/assets.h"
#include "engine/interface/ui.h"
#include "engine/render/render.h"
#include "engine/render/video.h"
#include "support.h"

using namespace engine;
using namespace render_test;

namespace {

// Builds a mesh for each case and checks it in stages: indices first, then extents, then normals,
// then winding. The later stages index the vertex array and use the origin as a point inside the
// shape, so they depend on the earlier ones.
TEST(RenderShapes, FitTheirDocumentedSizeWithOutwardUnitNormals) {
  struct Case {
    const char* name;
    Shape shape;
    Vec3 half;  // half the size on each axis
    // Left out in most cases, which then build with the default detail; the last case passes {1,
    // 2, 1} to show that a coarser, uneven cut keeps the same size.
    Shape::Detail detail{};
  };
  const Case cases[] = {
      {"box", Shape::box(), {0.5f, 0.5f, 0.5f}},        {"sphere", Shape::sphere(), {0.5f, 0.5f, 0.5f}},
      {"cylinder", Shape::cylinder(), {0.5f, 1, 0.5f}}, {"capsule", Shape::capsule(), {0.5f, 1, 0.5f}},
      {"cone", Shape::cone(), {0.5f, 0.5f, 0.5f}},      {"rounded box", Shape::roundedBox(0.2f), {0.5f, 0.5f, 0.5f}},
      {"quad", Shape::quad(), {0.5f, 0.5f, 0}},
      {"rounded box, coarse", Shape::roundedBox(0.2f), {0.5f, 0.5f, 0.5f}, {1, 2, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Mesh m = Mesh::make(c.shape, c.detail);
    ASSERT_FALSE(m.indices.empty());
    EXPECT_EQ(m.indices.size() % 3, 0u);
    // Stops the test on an index out of range, because the winding loop below reads the vertices
    // through these indices.
    for (auto i : m.indices) ASSERT_LT(i, m.vertices.size());
    EXPECT_NEAR(m.boundsMax.x, c.half.x, 1e-3f);
    EXPECT_NEAR(m.boundsMax.y, c.half.y, 1e-3f);
    EXPECT_NEAR(m.boundsMax.z, c.half.z, 1e-3f);
    // Top and bottom lie equally far from y = 0, so the origin is at mid-height even for the cone.
    // The two direction checks below rely on that.
    EXPECT_NEAR(m.boundsMin.y, -c.half.y, 1e-3f);
    int inward = 0;
    for (const auto& v : m.vertices) {
      EXPECT_NEAR(v.normal.length(), 1, 1e-3f);
      // A normal points outward when it leans the same way as the position seen from the origin.
      // The quad is left out because it is flat and has no inside.
      if (c.shape.kind != Shape::Kind::Quad && Vec3::dot(v.normal, v.position) < -1e-4f) ++inward;
      EXPECT_GE(v.uv.x, 0);
      EXPECT_LE(v.uv.y, 1);
    }
    EXPECT_EQ(inward, 0);  // every shape is convex around its origin
    // Every triangle is a front face seen from outside: clockwise in the
    // world's left-handed axes, so counter-clockwise on the screen. The
    // renderer skips the back faces of opaque closed shapes; a triangle
    // wound the other way would vanish.
    int backwards = 0;
    // The quad is skipped here too: its plane passes through the origin, so the dot product would
    // be about 0 and count as backwards.
    for (std::size_t t = 0; c.shape.kind != Shape::Kind::Quad && t < m.indices.size(); t += 3) {
      const Vec3 a = m.vertices[m.indices[t]].position, b = m.vertices[m.indices[t + 1]].position,
                 d = m.vertices[m.indices[t + 2]].position;
      // For a clockwise triangle this vector points inward, so its dot product with the triangle's
      // centre is negative. On a top face at y = 0.5, the corners (0, 0.5, 0), (1, 0.5, 0), (0,
      // 0.5, 1) give n = (0, -1, 0) and a product of -0.5; swapping the last two gives +0.5, which
      // counts as backwards.
      const Vec3 n = Vec3::cross(b - a, d - a);
      // With no area the cross product is near zero and its sign means nothing; an exact zero
      // would be counted as backwards.
      if (n.length() < 1e-6f) continue;  // a sliver at a pole
      if (Vec3::dot(n, (a + b + d) * (1.0f / 3)) >= 0) ++backwards;
    }
    EXPECT_EQ(backwards, 0);
  }
}

TEST(RenderParticles, EmitAtTheirRateUpToTheLimitAndKeepOldColours) {
  World world;
  SceneObject& o = world.createObject("Drops");
  o.setPosition({1, 2, 3});
  auto& fx = o.addComponent<ParticleEffect>();
  fx.setEmissionRate(20);
  // Longer than the 1.5 seconds this test runs, so no particle dies and the sizes below count
  // births alone: 20 a second for 0.5 s is 10.
  fx.setStartLifetime(10);
  fx.setMaxParticles(30);
  fx.setStartColor({0, 0, 1, 1});
  for (int i = 0; i < 30; ++i) world.frame(kFrame);  // half a second
  EXPECT_EQ(fx.particles().size(), 10u);
  EXPECT_EQ(fx.particles().front().color, (Color{0, 0, 1, 1}));

  fx.setStartColor({0, 0, 1, 0.5f});
  for (int i = 0; i < 60; ++i) world.frame(kFrame);
  EXPECT_EQ(fx.particles().size(), 30u);  // the limit
  // The list runs from oldest to newest. The front particle was born before the colour change and
  // keeps its alpha of 1, while the back one was born after it.
  EXPECT_EQ(fx.particles().front().color.a, 1);
  EXPECT_EQ(fx.particles().back().color.a, 0.5f);

  // Stopping ends emission but leaves the living particles, so the effect is no longer playing yet
  // still alive; clearing removes those as well.
  fx.stop();
  world.frame(kFrame);
  EXPECT_EQ(fx.particles().size(), 30u);  // the living live on
  EXPECT_FALSE(fx.isPlaying());
  fx.clear();
  EXPECT_FALSE(fx.isAlive());
}

TEST(RenderParticles, DieAtTheEndOfTheirLifeAndDoNotTouchTheGamesRandomNumbers) {
  World a, b;
  // Both worlds start from the same seed and only one of them emits. If emission drew from the
  // world's generator, the first numbers drawn at the end would differ.
  for (World* w : {&a, &b}) w->random().reseed(7);
  auto& fx = a.createObject("Drops").addComponent<ParticleEffect>();
  // Keeps the effect from emitting on its own, so the burst of 5 is the whole population.
  fx.setPlayOnStart(false);
  fx.setStartLifetime(0.5f);
  fx.emit(5);
  // 20 frames are 0.33 s, within the 0.5 s lifetime; the 15 after them bring the age to 0.58 s,
  // past it.
  for (int i = 0; i < 20; ++i) a.frame(kFrame);
  EXPECT_EQ(fx.particles().size(), 5u);
  for (int i = 0; i < 15; ++i) a.frame(kFrame);
  EXPECT_TRUE(fx.particles().empty());
  EXPECT_EQ(a.random().range(0, 1000000), b.random().range(0, 1000000));
}

TEST(RenderParticles, AOneShotCloneEndsByItselfWithItsEndAction) {
  using End = ParticleEffect::EndAction;
  for (End end : {End::None, End::Deactivate, End::Destroy}) {
    SCOPED_TRACE(static_cast<int>(end));
    World world;
    ObjectTemplate sparks{"Sparks", [end](SceneObject& root) {
                            auto& fx = root.addComponent<ParticleEffect>();
                            fx.setEmissionRate(20);
                            fx.setStartLifetime(0.25f);
                            fx.setDuration(0.5f);
                            fx.setLooping(false);
                            fx.setEndAction(end);
                          }};
    SceneObject& clone = world.instantiate(sparks, {});
    auto* fx = clone.getComponent<ParticleEffect>();
    for (int i = 0; i < 30; ++i) world.frame(kFrame);  // the whole play
    EXPECT_FALSE(fx->isPlaying());
    EXPECT_TRUE(fx->isAlive());  // the last ones live out their time
    const auto emitted = fx->particles().size();
    // Emission stops at 0.5 s, and what was born in the last 0.25 s still lives: about 20 * 0.25 =
    // 5 particles, with one to spare for rounding at the edges.
    EXPECT_GE(emitted, 4u);
    for (int i = 0; i < 10; ++i) world.frame(kFrame);
    // Only 0.17 s after emission ended, some particles are still within their 0.25 s. The end
    // action has to wait for the last of them, not for the end of the duration.
    EXPECT_NE(world.find("Sparks"), nullptr);
    for (int i = 0; i < 10; ++i) world.frame(kFrame);  // a quarter of a second after the end
    // A plain find would not tell a deactivated clone from a destroyed one, so the search includes
    // inactive objects.
    SceneObject* left = world.findIncludingInactive("Sparks");
    switch (end) {
      case End::None:
        ASSERT_NE(left, nullptr);
        EXPECT_TRUE(left->activeSelf());
        EXPECT_FALSE(fx->isAlive());
        break;
      case End::Deactivate:
        ASSERT_NE(left, nullptr);
        EXPECT_FALSE(left->activeSelf());
        break;
      // The clone is gone here and its component with it, so fx must not be read in this case.
      case End::Destroy:
        EXPECT_EQ(left, nullptr);
        break;
    }
  }

  // Looping (the default) plays on past its duration; a stop ends it too.
  World world;
  SceneObject& o = world.createObject("Fountain");
  auto& fx = o.addComponent<ParticleEffect>();
  fx.setDuration(0.25f);
  fx.setStartLifetime(0.1f);
  fx.setEndAction(End::Destroy);
  // One second is four times the duration, so the effect has to have started over. After the stop,
  // 0.17 s outlasts the 0.1 s lifetime and the end action runs.
  for (int i = 0; i < 60; ++i) world.frame(kFrame);
  EXPECT_TRUE(fx.isPlaying());
  fx.stop();
  for (int i = 0; i < 10; ++i) world.frame(kFrame);
  EXPECT_EQ(world.find("Fountain"), nullptr);
}

TEST(RenderTrace, SpawnsDestroysFillsRenderersAndLayersAreTraced) {
  World world;
  world.trace().keepLines();
  // What the builder sets up is part of the spawn: switching the renderer off and choosing layer 3
  // leave no lines of their own in the expected trace.
  ObjectTemplate tpl{"Prefab_Sponge", [](SceneObject& root) {
                       root.addComponent<MeshRenderer>(Shape::sphere()).setEnabled(false);  // the template's own value
                       root.setLayer(3);
                       root.createChild("Foam");
                     }};
  world.registerScene({"Room", 0, [](World& w) {
                         SceneObject& bar = w.createObject("Loading");
                         bar.addComponent<Image>().setFillAmount(0);
                       }});
  world.loadScene("Room");
  SceneObject& sponge = world.instantiate(tpl, {});
  // Renamed after the spawn was traced, so the spawn line carries the template's name and the
  // later lines carry the new one.
  sponge.setName("Sponge");
  world.frame(kFrame);
  auto& image = *world.find("Loading")->getComponent<Image>();
  image.setFillAmount(0.5f);
  image.setFillAmount(0.5f);  // no change, no event
  image.setFillAmount(2);     // as far as it goes
  sponge.getComponent<MeshRenderer>()->setEnabled(true);
  sponge.setLayer(8);
  // Asked for during frame 1 but traced with frame 2, since the object goes away while the next
  // frame runs.
  world.destroy(sponge);  // its child goes with it, untraced
  world.frame(kFrame);
  world.loadScene("Room");  // a scene replaced is no destroy

  std::vector<std::string> seen;
  for (const auto& l : world.trace().lines())
    for (const char* ev : {"spawn", "destroy", "fill", "renderer", "layer"})
      if (l.find(std::string("\"ev\":\"") + ev + "\"") != std::string::npos) seen.push_back(l);
  // The order is that of the calls. The times are 1/60 and 2/60 held as floats and printed with
  // double precision, which is where the odd last digits come from.
  EXPECT_EQ(seen, (std::vector<std::string>{
                      R"({"f":0,"t":0,"ev":"spawn","object":"Prefab_Sponge","template":"Prefab_Sponge"})",
                      R"({"f":1,"t":0.01666666753590107,"ev":"fill","object":"Loading","amount":0.5})",
                      R"({"f":1,"t":0.01666666753590107,"ev":"fill","object":"Loading","amount":1})",
                      R"({"f":1,"t":0.01666666753590107,"ev":"renderer","object":"Sponge","on":true})",
                      R"({"f":1,"t":0.01666666753590107,"ev":"layer","object":"Sponge","layer":8})",
                      R"({"f":2,"t":0.03333333507180214,"ev":"destroy","object":"Sponge"})",
                  }));
}

// A clip of four pictures at 10 a second lasts 0.4 s, and each step of run() is 0.05 s, so a
// picture stays for two steps. The bitmaps look alike and are told apart by address.
struct RenderVideo : testing::Test {
  World world;
  SceneObject* screen = nullptr;
  std::shared_ptr<VideoClip> clip = std::make_shared<VideoClip>();
  void SetUp() override {
    world.trace().keepLines();
    screen = &world.createObject("Screen");
    clip->name = "Dream";
    clip->frameRate = 10;
    for (int i = 0; i < 4; ++i) clip->frames.push_back(std::make_shared<const Bitmap>(Bitmap(2, 2)));
  }
  void run(int frames) {
    for (int i = 0; i < frames; ++i) world.frame(0.05f);
  }
};

TEST_F(RenderVideo, LoopingOrOnce) {
  struct Case {
    bool loop;
    int frames;  // of 0.05 s
    int shown;
    bool playing;
  };
  // After 9 steps the time is 0.45 s: looping wraps it to 0.05 s and picture 0, while playing once
  // holds the last picture, 3, and stops. The looping cases use odd step counts, which land
  // mid-picture, where rounding cannot tip the result.
  for (Case c : {Case{true, 3, 1, true}, Case{true, 9, 0, true}, Case{true, 11, 1, true}, Case{false, 3, 1, true},
                 Case{false, 9, 3, false}, Case{false, 30, 3, false}}) {
    SCOPED_TRACE(testing::Message() << "loop " << c.loop << " after " << c.frames);
    auto& player = screen->addComponent<VideoPlayer>();
    player.setLooping(c.loop);
    player.setClip(clip);
    player.play();
    run(c.frames);
    EXPECT_EQ(player.frame(), c.shown);
    EXPECT_EQ(player.isPlaying(), c.playing);
    screen->removeComponent(player);
    // A frame of no length lets the removal take effect before the next case adds its player.
    world.frame(0);
  }
}

TEST_F(RenderVideo, FramesGoToTheTargetAndStopGivesItsLookBack) {
  SceneObject& canvas = world.createObject("Canvas");
  canvas.addComponent<Canvas>();
  SceneObject& panel = world.createObject("Panel");
  panel.setParent(&canvas, false);
  panel.addComponent<UIElement>();
  auto& image = panel.addComponent<Image>();
  image.setSprite("Frame");
  auto& player = screen->addComponent<VideoPlayer>();
  player.setTarget(&image);
  player.setClip(clip);
  player.play();
  run(3);
  EXPECT_EQ(image.sprite(), player.textureName());
  // 0.15 s into the clip picture 1 is due. Comparing pointers shows that the texture name leads to
  // the clip's own bitmap and not to a copy.
  EXPECT_EQ(Textures::in(world).find(player.textureName()), clip->frames[1].get());
  player.stop();
  EXPECT_EQ(image.sprite(), "Frame");
  EXPECT_EQ(player.frame(), -1);

  int plays = 0, stops = 0;
  for (const auto& l : world.trace().lines()) {
    if (l.find("\"ev\":\"video\"") == std::string::npos) continue;
    plays += l.find("\"state\":\"play\"") != std::string::npos;
    stops += l.find("\"state\":\"stop\"") != std::string::npos;
  }
  EXPECT_EQ(plays, 1);
  EXPECT_EQ(stops, 1);
}

// A clip of files keeps them encoded: a player shows their pictures in name
// order, and only the picture on screen is held decoded. A file that is no
// image is left out; one that passes for a PNG but does not decode is a
// frame that leaves the one before on screen.
TEST_F(RenderVideo, ClipsOfFilesPlayInNameOrderAndHoldOnlyTheFrameShown) {
  // The process id keeps test runs going on at the same time out of each other's files.
  auto dir = std::filesystem::path(testing::TempDir()) / ("render-clip-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // Written before a.png, so playing in order of creation would show blue first and fail.
  ASSERT_TRUE(writePng(Bitmap(3, 2, {0, 0, 1}), (dir / "b.png").string()));
  ASSERT_TRUE(writePng(Bitmap(3, 2, {1, 0, 0}), (dir / "a.png").string()));
  const auto write = [&](const char* name, const std::string& bytes) {
    std::FILE* f = std::fopen((dir / name).c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  };
  write("c.png", "nope");
  std::string cut;
  {
    std::FILE* f = std::fopen((dir / "a.png").c_str(), "rb");
    char head[40] = {};
    // The first 40 bytes hold the PNG signature (8) and the whole header chunk (25), then only the
    // start of the next chunk: enough to pass for a PNG, with no picture to decode. The explicit
    // length keeps the zero bytes.
    cut.assign(head, std::fread(head, 1, sizeof head, f));
    std::fclose(f);
  }
  write("d.png", cut);

  auto loaded = VideoClip::fromDirectory("Test", dir.string(), 5);
  // Three of the four files count: c.png has no PNG signature and is dropped, d.png stays. At 5
  // pictures a second that makes 0.6 s.
  ASSERT_EQ(loaded->frameCount(), 3);
  EXPECT_FLOAT_EQ(loaded->length(), 0.6f);
  EXPECT_EQ(loaded->decodedFrames(), 0);

  auto& player = screen->addComponent<VideoPlayer>();
  player.setClip(loaded);
  player.play();
  const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
  // Each step of 0.2 s is one picture. The third, d.png, does not decode, so blue stays; then the
  // clip loops to red and blue.
  for (Color expected : {red, blue, blue, red, blue}) {
    const Bitmap* shown = Textures::in(world).find(player.textureName());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->pixel(2, 1), expected) << "frame " << player.frame();
    EXPECT_EQ(loaded->decodedFrames(), 1) << "frame " << player.frame();
    world.frame(0.2f);
  }
  int broken = 0;
  // The player comes round to the broken picture again after looping, but it is reported a single
  // time.
  for (const auto& l : world.trace().lines()) broken += l.find("video Test: frame 2 does not decode") != std::string::npos;
  EXPECT_EQ(broken, 1);

  // A second player on the same frame shares its picture.
  auto& other = world.createObject("Other").addComponent<VideoPlayer>();
  other.setClip(loaded);
  other.play();
  // The first player still holds blue and the new one starts on red. Restarting the first puts
  // both on red, and the count drops to 1.
  EXPECT_EQ(loaded->decodedFrames(), 2);
  player.stop();
  player.play();
  EXPECT_EQ(Textures::in(world).find(player.textureName()), Textures::in(world).find(other.textureName()));
  EXPECT_EQ(loaded->decodedFrames(), 1);
  screen->removeComponent(player);
  other.object().removeComponent(other);
  world.frame(0);
  EXPECT_EQ(loaded->decodedFrames(), 0);
}

// A rounded box is cut as finely as its rounding shows on screen: a wall
// tile (rounding of a few pixels) in a few hundred triangles, a large one
// at its full segments, and every cut with the same extent as the full mesh.
TEST(RenderShapes, RoundedBoxesAreCutToTheirSizeOnScreen) {
  const Shape tile = Shape::roundedBox(0.06f);
  struct Case {
    const char* name;
    Vec3 pixels;  // the unit box's size on screen along each axis
    Shape::Detail detail;
    std::size_t mostTriangles;
  };
  // The limits follow 12 * (2n + 1)² for n segments: 2 gives 300, 3 gives 588 and 8 gives 3468,
  // the count of the full mesh.
  const Case cases[] = {
      {"a wall tile", {40, 40, 2.7f}, {2, 2, 2}, 300},
      {"a wall", {20000, 20000, 20000}, {8, 8, 8}, 3468},
      {"a block", {150, 60, 150}, {3, 3, 3}, 588},
  };
  const Mesh full = Mesh::make(tile);
  EXPECT_EQ(full.indices.size() / 3, 3468u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Shape::Detail d = tile.detailOnScreen(c.pixels);
    EXPECT_EQ(d, c.detail);
    const Mesh m = Mesh::make(tile, d);
    EXPECT_LE(m.indices.size() / 3, c.mostTriangles);
    EXPECT_NEAR(m.boundsMax.x, full.boundsMax.x, 1e-5f);
    EXPECT_NEAR(m.boundsMin.z, full.boundsMin.z, 1e-5f);
  }
  // A sphere keeps the default detail even at one pixel across.
  EXPECT_EQ(Shape::sphere().detailOnScreen({1, 1, 1}), Shape::Detail{});
}

}  // namespace

namespace {

// What tools/make-assets.sh made and the repository carries.
TEST(RenderAssets, CommittedPicturesAndClipsLoad) {
  const auto root = assetsDirectory();
  // Both paths are brought to canonical form, so a different spelling or a symbolic link does not
  // make the same directory look different.
  ASSERT_EQ(std::filesystem::weakly_canonical(root),
            std::filesystem::weakly_canonical(std::filesystem::path(PRICKLET_SOURCE_DIR) / "assets"));
  World world;
  const int files = static_cast<int>(
      std::distance(std::filesystem::directory_iterator(root / "textures"), std::filesystem::directory_iterator()));
  EXPECT_GT(files, 0);
  // Requires each entry in the folder to load as a texture; a stray file of another kind there
  // fails the test.
  EXPECT_EQ(Textures::in(world).loadDirectory((root / "textures").string()), files);
  EXPECT_EQ(Textures::in(world).find("sponge")->width, 128);
  for (const char* dream : {"dream1", "dream2", "dream3"})
    EXPECT_EQ(VideoClip::fromDirectory(dream, (root / "video" / dream).string(), 12)->frameCount(), 12) << dream;
  for (const auto& e : std::filesystem::directory_iterator(root / "sounds")) {
    // A WAV file starts with "RIFF", a four-byte size and "WAVE" at offset 8, so 12 bytes are
    // enough to recognise it. The sound data itself is not read.
    char header[12] = {};
    std::FILE* f = std::fopen(e.path().c_str(), "rb");
    ASSERT_TRUE(f) << e.path();
    EXPECT_EQ(std::fread(header, 1, sizeof header, f), sizeof header);
    std::fclose(f);
    // The header has no terminating zero, so the strings are built with an explicit length.
    EXPECT_EQ(std::string(header, 4), "RIFF") << e.path();
    EXPECT_EQ(std::string(header + 8, 4), "WAVE") << e.path();
  }
}

}  // namespace
