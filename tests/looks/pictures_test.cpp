// The rooms' pictures at fixed frames of their scenario scripts: the script
// plays in the test's own world, drawn offscreen only at the frames looked at
// (PRICKLET_LOOKS_DIR=DIR keeps each picture there, to look at).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/backends/input_script.h"
#include "engine/interface/camera.h"
#include "engine/interface/ui.h"
#include "engine/render/desktop.h"
#include "engine/render/render.h"
#include "engine/settings.h"
#include "support/game_world.h"

namespace {

using engine::Bitmap;
using engine::Rect;
using engine::SceneObject;
using engine::Vec3;

// A room played from its script at the game's screen size.
struct ScriptedRoom {
  game_test::GameWorld game;
  std::unique_ptr<engine::InputScript> script;

  ScriptedRoom(const std::string& scene, const std::string& file,
               const std::vector<std::pair<std::string, int>>& settings = {}) {
    game.world->screen() = {};
    game.world->setSettings(std::make_unique<engine::SettingsStore>());
    for (const auto& [key, value] : settings) game.world->settings().setInt(key, value);
    std::ifstream in(std::string(PRICKLET_SOURCE_DIR) + "/tests/" + file);
    std::stringstream text;
    text << in.rdbuf();
    script = std::make_unique<engine::InputScript>(engine::parseInputScript(text.str()));
    game.world->setInputSource(script.get());
    game.loadScene(scene);
  }
  ~ScriptedRoom() { game.world->setInputSource(nullptr); }
  engine::World& world() const { return *game.world; }

  // Plays on to the frame; the picture is of the frame after it.
  Bitmap pictureAt(int frame) {
    while (game.frame() < frame) game.world->frame(game_test::kFrame);
    return picture();
  }
  Bitmap picture() {
    std::string error;
    auto shots = engine::HeadlessScreenshots::start(world(), {}, &error);
    EXPECT_TRUE(shots) << error;
    if (!shots) return {};
    game.world->frame(game_test::kFrame);
    shots->afterFrame();
    if (const char* dir = std::getenv("PRICKLET_LOOKS_DIR"))
      engine::writePng(shots->frame(), std::string(dir) + "/" + std::to_string(game.frame()) + ".png");
    return shots->frame();
  }
  SceneObject& object(const std::string& name) const { return game.object(name); }
};

std::vector<SceneObject*> roomButtons(const engine::World& world) {
  std::vector<SceneObject*> out;
  for (const auto& o : world.objects())
    if (o->name().rfind("Room_", 0) == 0 && o->getComponent<engine::Button>()) out.push_back(o.get());
  return out;
}

// Leaves the room bar on the screen and nothing else: no camera draws, and
// every other object beside the bar's buttons and their parents goes.
void leaveOnlyTheBar(engine::World& world) {
  const std::vector<SceneObject*> buttons = roomButtons(world);
  std::set<const SceneObject*> path;
  for (SceneObject* b : buttons)
    for (SceneObject* o = b; o; o = o->parent()) path.insert(o);
  for (const auto& o : world.objects()) {
    if (auto* camera = o->getComponent<engine::Camera>()) {
      camera->setCullingMask(0);
      camera->setBackgroundColor({0, 0, 0, 1});
    }
    const bool besidePath = !o->parent() || path.count(o->parent());
    const bool inBar = path.count(o.get()) || std::any_of(buttons.begin(), buttons.end(), [&](SceneObject* b) {
                         for (SceneObject* p = o.get(); p; p = p->parent())
                           if (p == b) return true;
                         return false;
                       });
    if (besidePath && !inBar && !o->getComponent<engine::Camera>()) o->setActive(false);
  }
}

// The largest channel difference, in steps of 1/255, between two pictures
// over the inner square of every room button.
int barDifference(const engine::World& world, const Bitmap& a, const Bitmap& b) {
  int worst = 0;
  for (SceneObject* button : roomButtons(world)) {
    const Rect r = button->getComponent<engine::UIElement>()->screenRect();
    const float half = std::min(r.width, r.height) * 0.3f;
    const float cx = r.x + r.width / 2, cy = r.y + r.height / 2;
    for (int y = static_cast<int>(cy - half); y <= static_cast<int>(cy + half); ++y)
      for (int x = static_cast<int>(cx - half); x <= static_cast<int>(cx + half); ++x) {
        const engine::Color p = a.pixel(x, a.height - 1 - y), q = b.pixel(x, b.height - 1 - y);
        for (float d : {p.r - q.r, p.g - q.g, p.b - q.b})
          worst = std::max(worst, static_cast<int>(std::lround(std::fabs(d) * 255)));
      }
  }
  return worst;
}

// Mean brightness (Rec. 709 luma, 0 to 1) of the rows above a screen height.
float meanBrightness(const Bitmap& b, float aboveY) {
  double sum = 0;
  int n = 0;
  const int lastRow = b.height - 1 - static_cast<int>(aboveY);
  for (int y = 0; y < std::min(lastRow, b.height); ++y)
    for (int x = 0; x < b.width; ++x) {
      const engine::Color c = b.pixel(x, y);
      sum += 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
      ++n;
    }
  return n ? static_cast<float>(sum / n) : 0;
}

float barTop(const engine::World& world) {
  float top = 0;
  for (SceneObject* b : roomButtons(world)) {
    const Rect r = b->getComponent<engine::UIElement>()->screenRect();
    top = std::max(top, r.y + r.height);
  }
  return top;
}

// The share of the pixels above a screen height that are plainly green, as
// the pet's body and the viruses are.
float greenShare(const Bitmap& b, float aboveY) {
  int green = 0, n = 0;
  const int lastRow = b.height - 1 - static_cast<int>(aboveY);
  for (int y = 0; y < std::min(lastRow, b.height); ++y)
    for (int x = 0; x < b.width; ++x, ++n) {
      const engine::Color c = b.pixel(x, y);
      green += c.g > c.r + 0.2f && c.g > c.b + 0.2f;
    }
  return n ? static_cast<float>(green) / static_cast<float>(n) : 0;
}

// How far apart the darkest and the lightest of a rectangle's pixels are
// (Rec. 709 luma, 0 to 1), leaving out the few extremes at each end: how
// well what is written there stands out from what it is written on.
float lumaSpread(const Bitmap& b, Rect r) {
  std::vector<float> luma;
  for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
    for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
      const engine::Color c = b.pixel(x, b.height - 1 - y);
      luma.push_back(0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b);
    }
  if (luma.size() < 100) return 0;
  std::sort(luma.begin(), luma.end());
  return luma[luma.size() * 98 / 100] - luma[luma.size() * 2 / 100];
}

bool overlap(Rect a, Rect b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Where a sprite of this size on the object shows through a camera.
Rect onScreen(const engine::Camera& camera, const SceneObject& o, engine::Vec2 size) {
  const Vec3 s = o.lossyScale();
  const Vec3 c = o.position();
  const Vec3 lo = camera.worldToScreenPoint({c.x - size.x * s.x / 2, c.y - size.y * s.y / 2, c.z});
  const Vec3 hi = camera.worldToScreenPoint({c.x + size.x * s.x / 2, c.y + size.y * s.y / 2, c.z});
  return {std::min(lo.x, hi.x), std::min(lo.y, hi.y), std::fabs(hi.x - lo.x), std::fabs(hi.y - lo.y)};
}

// The bedtime script turns the light off at frame 942 and on again at 1242.
TEST(RoomPictures, TheDarkBedroomIsAtMostAThirdAsBrightAsTheLitOneAndItsBarStaysAsDrawn) {
  ScriptedRoom room("BedRoom", "bedroom/bedtime.txt");
  const Bitmap lit = room.pictureAt(930);
  const Bitmap dark = room.pictureAt(1170);
  const float above = barTop(room.world());
  const float litMean = meanBrightness(lit, above), darkMean = meanBrightness(dark, above);
  EXPECT_GT(litMean, 0.3f);
  EXPECT_LE(darkMean, litMean / 3) << "lit " << litMean << ", dark " << darkMean;

  // The room's name reads on its board in the dark as in the light.
  const Rect name = room.object("BedRoom_Sign_Name").getComponent<engine::UIElement>()->screenRect();
  EXPECT_GT(lumaSpread(lit, name), 0.4f);
  EXPECT_GT(lumaSpread(dark, name), 0.4f);

  leaveOnlyTheBar(room.world());
  EXPECT_LE(barDifference(room.world(), dark, room.picture()), 2);
}

// Every room's name fits on its board as the screen shows them, whatever
// the room's camera takes in: the doctor's office sees twice as far.
TEST(RoomPictures, EveryRoomsNameFitsOnItsBoard) {
  for (const std::string scene : {"BathRoom", "BedRoom", "Kitchen", "Doctor"}) {
    SCOPED_TRACE(scene);
    game_test::GameWorld game;
    game.world->screen() = {};
    game.loadScene(scene);
    const auto* camera = engine::Camera::main(*game.world);
    ASSERT_TRUE(camera);
    const Rect board = onScreen(*camera, game.object(scene + "_Sign"), {1, 1});
    const Rect name = game.object(scene + "_Sign_Name").getComponent<engine::UIElement>()->screenRect();
    EXPECT_LE(name.width, board.width) << "board " << board.width << " px wide";
    EXPECT_LE(name.height, board.height) << "board " << board.height << " px high";
  }
}

// The examination script brings the X-ray device at frame 1340; by 1575 its
// camera has moved down onto the skeleton.
TEST(RoomPictures, TheXRayViewShowsTheSkullClearOfTheSignAndChartTheBinnedVirusesInTheBinAndTheBarAsDrawn) {
  ScriptedRoom room("Doctor", "doctor/examination.txt", {{"Doctor", 2}});
  room.pictureAt(1575);
  const auto* camera = room.object("RentgenPhase_Camera").getComponent<engine::Camera>();
  ASSERT_TRUE(camera && camera->isActiveAndEnabled());
  const SceneObject& skeleton = room.object("Skeleton");
  ASSERT_TRUE(skeleton.activeInHierarchy());
  const auto* sprite = skeleton.getComponent<engine::SpriteRenderer>();
  Rect body = onScreen(*camera, skeleton, sprite->size());
  // The skull: the top fifth of the picture of a standing skeleton.
  const Rect skull{body.x, body.y + body.height * 0.8f, body.width, body.height * 0.2f};
  ASSERT_GT(skull.y, 0);
  for (const char* mark : {"Doctor_Sign_Name", "Temperature_Chart"}) {
    const SceneObject& o = room.object(mark);
    if (!o.activeInHierarchy()) continue;
    const Rect r = o.getComponent<engine::UIElement>()->screenRect();
    EXPECT_FALSE(overlap(r, skull)) << mark << " at " << r.x << "," << r.y << " " << r.width << "x" << r.height
                                    << ", skull at " << skull.x << "," << skull.y << " " << skull.width << "x"
                                    << skull.height;
  }

  // By frame 1665 the forceps have put four viruses in the bin: inside it,
  // hardly a virus's green shows over its body.
  const Bitmap binned = room.pictureAt(1665);
  const Rect bin = onScreen(*camera, room.object("Corbeille_Body"), {1, 1});
  int green = 0, all = 0;
  for (int y = static_cast<int>(bin.y); y < static_cast<int>(bin.y + bin.height); ++y)
    for (int x = static_cast<int>(bin.x); x < static_cast<int>(bin.x + bin.width); ++x, ++all) {
      const engine::Color c = binned.pixel(x, binned.height - 1 - y);
      green += c.g > c.r + 0.2f && c.g > c.b + 0.2f;
    }
  ASSERT_GT(all, 100);
  EXPECT_LT(green, all / 20) << green << " of " << all;

  leaveOnlyTheBar(room.world());
  EXPECT_LE(barDifference(room.world(), binned, room.picture()), 2);
}

// The X-ray device's flash ends at frame 1395 of the examination script; the
// room's camera then zooms for a second onto the device's screen, and the
// X-ray camera takes over at frame 1455. From a quarter second before the
// switch to a tenth after it the view is the screen's dark blue with white
// bones, never a close-up of the pet's green body. All the while the
// room's name keeps to its board, which the zoom takes off the screen.
TEST(RoomPictures, TheXRaySwitchShowsTheViewersScreenNotACloseUpOfThePet) {
  ScriptedRoom room("Doctor", "doctor/examination.txt", {{"Doctor", 2}});
  const auto* camera = room.object("RentgenPhase_Camera").getComponent<engine::Camera>();
  const auto* mainCamera = engine::Camera::main(room.world());
  ASSERT_TRUE(camera && mainCamera);
  const SceneObject& name = room.object("Doctor_Sign_Name");
  bool before = false, after = false;
  for (int frame : {1410, 1440, 1446, 1452, 1455, 1457, 1460}) {
    const Bitmap b = room.pictureAt(frame);
    (camera->isActiveAndEnabled() ? after : before) = true;
    if (frame >= 1440) {
      EXPECT_LT(greenShare(b, barTop(room.world())), 0.1f) << "frame " << room.game.frame();
    }
    if (!name.activeInHierarchy()) continue;
    const Rect board = onScreen(*mainCamera, room.object("Doctor_Sign"), {1, 1});
    const Rect r = name.getComponent<engine::UIElement>()->screenRect();
    const float x = r.x + r.width / 2, y = r.y + r.height / 2;
    EXPECT_TRUE(x > board.x && x < board.x + board.width && y > board.y && y < board.y + board.height)
        << "frame " << room.game.frame() << ": the name at " << x << "," << y << ", the board at " << board.x << ","
        << board.y << " " << board.width << "x" << board.height;
  }
  EXPECT_TRUE(before && after) << "the pictures straddle the switch";
}

// Whether a colour is the oatmeal's (a warm beige): not the blue bowl, its
// white band and red dots, the milk, the pet's green nor the glove.
bool oatmeal(engine::Color c) { return c.r > c.g && c.g - c.b > 0.08f && c.r - c.b > 0.25f; }

// The share of oatmeal-coloured pixels in an ellipse of the bowl's own
// plane: centre and half size in the bowl's local units.
float oatmealShare(const Bitmap& b, const engine::Camera& camera, const SceneObject& bowl, engine::Vec2 centre,
                   engine::Vec2 half) {
  const Vec3 s = bowl.lossyScale(), at = bowl.position();
  const Vec3 c = camera.worldToScreenPoint({at.x + centre.x * s.x, at.y + centre.y * s.y, at.z});
  const Vec3 e = camera.worldToScreenPoint({at.x + (centre.x + half.x) * s.x, at.y + (centre.y + half.y) * s.y, at.z});
  const float hx = std::fabs(e.x - c.x), hy = std::fabs(e.y - c.y);
  int oat = 0, all = 0;
  for (int y = static_cast<int>(c.y - hy); y <= static_cast<int>(c.y + hy); ++y)
    for (int x = static_cast<int>(c.x - hx); x <= static_cast<int>(c.x + hx); ++x) {
      const float dx = (static_cast<float>(x) - c.x) / hx, dy = (static_cast<float>(y) - c.y) / hy;
      if (dx * dx + dy * dy > 1) continue;
      ++all;
      oat += oatmeal(b.pixel(x, b.height - 1 - y));
    }
  return all ? static_cast<float>(oat) / static_cast<float>(all) : -1;
}

// The bowl script: the bowl has slid in by frame 76 and nothing is in it
// until the milk at 95; the oatmeal is poured by 590 and the spoon comes at
// 685; the mixing is over and the spoon away between 1098 and 1161. The
// opening (local y 0.2, 1.75 x 0.33) shows nothing of oatmeal while the
// bowl is empty, then the heap and the mixed oatmeal inside; the bowl's
// front wall never shows it.
TEST(RoomPictures, TheKitchenBowlIsEmptyUntilFilledAndItsOatmealShowsOnlyInsideIt) {
  ScriptedRoom room("Kitchen", "kitchen/scripts/pack2.txt", {{"Kitchen Pack", 2}});
  const auto* camera = engine::Camera::main(room.world());
  ASSERT_TRUE(camera);
  const SceneObject& bowl = room.object("Bowl");
  const engine::Vec2 opening{0, 0.2f}, openingHalf{0.7f, 0.13f}, front{0, -0.22f}, frontHalf{0.55f, 0.14f};
  struct Moment {
    int frame;
    float least, most;  // the opening's share of oatmeal
  };
  for (const Moment m : {Moment{78, 0, 0.01f}, Moment{640, 0.25f, 1}, Moment{1130, 0.6f, 1}}) {
    const Bitmap b = room.pictureAt(m.frame);
    ASSERT_TRUE(bowl.activeInHierarchy()) << m.frame;
    ASSERT_NEAR(bowl.position().x, 0, 1e-4f) << m.frame;
    const float inside = oatmealShare(b, *camera, bowl, opening, openingHalf);
    EXPECT_GE(inside, m.least) << "frame " << m.frame << ": " << inside;
    EXPECT_LE(inside, m.most) << "frame " << m.frame;
    EXPECT_LT(oatmealShare(b, *camera, bowl, front, frontHalf), 0.01f) << "frame " << m.frame;
  }
}

}  // namespace
