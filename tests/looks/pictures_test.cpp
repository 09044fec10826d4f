// The rooms' pictures at fixed frames of their scenario scripts: the script
// plays in the test's own world, drawn offscreen only at the frames looked at
// (PRICKLET_LOOKS_DIR=DIR keeps each picture there, to look at).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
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

  // The picture of the frame after `frame`, then that frame drawn again
  // after each of `takeAway` in turn: where two pictures differ is what was
  // taken away between them.
  std::vector<Bitmap> picturesTakingAway(int frame, const std::vector<std::function<void()>>& takeAway) {
    while (game.frame() < frame) game.world->frame(game_test::kFrame);
    std::string error;
    auto shots = engine::HeadlessScreenshots::start(world(), {}, &error);
    EXPECT_TRUE(shots) << error;
    if (!shots) return std::vector<Bitmap>(takeAway.size() + 1);
    game.world->frame(game_test::kFrame);
    shots->afterFrame();
    std::vector<Bitmap> out{shots->frame()};
    for (const auto& step : takeAway) {
      step();
      engine::Renderer::in(world()).render();
      out.push_back(shots->frame());
    }
    return out;
  }
};

// Where two pictures differ by more than `least` in luma: the bounding
// rectangle (screen pixels, origin bottom left) and how many pixels.
struct Difference {
  Rect box;
  int pixels = 0;
};
Difference difference(const Bitmap& a, const Bitmap& b, float least = 0.02f) {
  int x0 = a.width, y0 = a.height, x1 = -1, y1 = -1, n = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const engine::Color p = a.pixel(x, y), q = b.pixel(x, y);
      const float d = 0.2126f * (p.r - q.r) + 0.7152f * (p.g - q.g) + 0.0722f * (p.b - q.b);
      if (std::fabs(d) <= least) continue;
      ++n;
      const int up = a.height - 1 - y;
      x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, up), y1 = std::max(y1, up);
    }
  if (!n) return {};
  return {{static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0 + 1),
           static_cast<float>(y1 - y0 + 1)},
          n};
}

// The pixels of a rectangle (origin bottom left) that differ.
int differingIn(const Bitmap& a, const Bitmap& b, Rect r) {
  int n = 0;
  for (int up = std::max(0, static_cast<int>(r.y)); up < std::min(a.height, static_cast<int>(r.y + r.height)); ++up)
    for (int x = std::max(0, static_cast<int>(r.x)); x < std::min(a.width, static_cast<int>(r.x + r.width)); ++x) {
      const engine::Color p = a.pixel(x, a.height - 1 - up), q = b.pixel(x, a.height - 1 - up);
      n += std::fabs(p.r - q.r) + std::fabs(p.g - q.g) + std::fabs(p.b - q.b) > 0.06f;
    }
  return n;
}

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

// The pixels where two pictures differ.
std::vector<bool> differing(const Bitmap& a, const Bitmap& b) {
  std::vector<bool> out(static_cast<std::size_t>(a.width) * a.height);
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const engine::Color p = a.pixel(x, y), q = b.pixel(x, y);
      out[static_cast<std::size_t>(y) * a.width + x] = std::fabs(p.r - q.r) + std::fabs(p.g - q.g) + std::fabs(p.b - q.b) > 0.06f;
    }
  return out;
}

// The second visit's script: the hair brush from frame 30, the shower
// held from about frame 250 to 335, the hair dryer from about 560 to 730.
TEST(RoomPictures, TheBathroomsHeldToolsShowWholeOverTheFloorTheShowerHangsClearOfTheSignAndItsWaterShows) {
  ScriptedRoom room("BathRoom", "bathroom/pack_two.txt", {{"Pack_BathRoom", 1}});
  const auto* camera = engine::Camera::main(room.world());
  auto hide = [&](const char* name) { return [&room, name] { room.object(name).setActive(false); }; };
  auto show = [&](const char* name) { room.object(name).setActive(true); };

  // The brush is one piece: its handle's pixels meet its head's.
  const auto brush = room.picturesTakingAway(60, {hide("HairBrush_Handle"), hide("HairBrush")});
  show("HairBrush_Handle");
  show("HairBrush");
  const int w = brush[0].width, h = brush[0].height;
  const std::vector<bool> handle = differing(brush[0], brush[1]), brushHead = differing(brush[1], brush[2]);
  int meeting = 0;
  for (int y = 3; y < h - 3; ++y)
    for (int x = 3; x < w - 3; ++x) {
      if (!handle[static_cast<std::size_t>(y) * w + x]) continue;
      bool near = false;
      for (int dy = -3; dy <= 3 && !near; ++dy)
        for (int dx = -3; dx <= 3 && !near; ++dx) near = brushHead[static_cast<std::size_t>(y + dy) * w + x + dx];
      meeting += near;
    }
  EXPECT_GE(meeting, 20) << "handle pixels beside the head";

  // The "?" that opens the tool's tutorial: its ink at least 3.75% of the
  // screen's height (36 px of a 960 px picture).
  {
    const Rect r = room.object("OpenTutorial_HairBrush").getComponent<engine::UIElement>()->screenRect();
    int top = -1, bottom = -1;
    for (int up = static_cast<int>(r.y); up < static_cast<int>(r.y + r.height); ++up)
      for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
        const engine::Color c = brush[0].pixel(x, h - 1 - up);
        if (0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b > 0.3f) continue;
        bottom = bottom < 0 ? up : bottom;
        top = up;
        break;
      }
    EXPECT_GE(top - bottom + 1, 0.0375f * static_cast<float>(h));
  }

  // The shower over the pet: its head, and the hose from the pipe's outlet
  // into it, stay off the sign; its water stands out from the wall.
  auto* water = room.object("FX_Shower").getComponent<engine::ParticleEffect>();
  const auto shower = room.picturesTakingAway(
      300, {[&] { water->setEnabled(false); }, hide("Shower_Hose"), [&] {
              for (const char* part : {"Shower_Head", "Shower_Rose", "Shower_Neck"}) room.object(part).setActive(false);
            }});
  const Rect sign = onScreen(*camera, room.object("BathRoom_Sign"), {1, 1});
  EXPECT_GE(difference(shower[0], shower[1], 0.25f).pixels, 400) << "drops darker than the wall by a quarter";
  const Difference hose = difference(shower[1], shower[2]), head = difference(shower[2], shower[3]);
  ASSERT_GT(hose.pixels, 0);
  ASSERT_GT(head.pixels, 0);
  for (const char* end : {"Shower_HoseStart", "Shower_HoseEnd"}) {
    const Vec3 p = camera->worldToScreenPoint(room.object(end).position());
    // Within a neck's width (0.12 units): the hose ends behind the neck it goes into.
    EXPECT_TRUE(overlap(hose.box, {p.x - 12, p.y - 12, 24, 24}))
        << "the hose reaches " << end << " at " << p.x << "," << p.y << ": " << hose.box.x << "," << hose.box.y << " "
        << hose.box.width << "x" << hose.box.height;
  }
  EXPECT_EQ(differingIn(shower[1], shower[2], sign), 0) << "no hose on the sign";
  EXPECT_FALSE(overlap(head.box, sign)) << "head up to " << head.box.y + head.box.height << ", sign from " << sign.y;
  show("Shower_Hose");
  for (const char* part : {"Shower_Head", "Shower_Rose", "Shower_Neck"}) show(part);
  water->setEnabled(true);

  // The hair dryer held 3 right of the pointer on the belly: all of it on
  // the screen, and its handle over the floor's strip in front of it.
  const auto dryer = room.picturesTakingAway(600, {hide("HairDrayer_Look")});
  const Difference drawn = difference(dryer[0], dryer[1]);
  ASSERT_GT(drawn.pixels, 0);
  EXPECT_GT(drawn.box.x, 0);
  EXPECT_LT(drawn.box.x + drawn.box.width, static_cast<float>(w)) << "clear of the right edge";
  const float floorTop = camera->worldToScreenPoint({0, -2.4f, 0}).y;
  EXPECT_GE(differingIn(dryer[0], dryer[1], {0, 0, static_cast<float>(w), floorTop}), 200) << "over the floor";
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
