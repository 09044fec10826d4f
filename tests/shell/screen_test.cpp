// What every scene shares around the pet: the safe area of its panels and the
// run's one ad manager.
#include <gtest/gtest.h>

#include "ads/ad_manager.h"
#include "engine/interface/ui.h"
#include "scenes/scenes.h"
#include "support/game_world.h"
#include "shell/shell.h"

namespace {

using game_test::GameWorld;

engine::Screen& setScreen(GameWorld& w, int width, int height, engine::Rect safe) {
  engine::Screen& screen = w.world->screen();
  screen.width = width;
  screen.height = height;
  screen.safeX = safe.x;
  screen.safeY = safe.y;
  screen.safeWidth = safe.width;
  screen.safeHeight = safe.height;
  return screen;
}

TEST(ShellSafeArea, StretchesItsPanelOverTheSafeAreaOnceWhenCreated) {
  struct Case {
    int width, height;
    engine::Rect safe;
    engine::Vec2 minAnchor, maxAnchor;
  };
  const Case cases[] = {
      {1080, 1920, {0, 0, 1080, 1920}, {0, 0}, {1, 1}},                    // the whole screen
      {500, 1000, {0, 0, 500, 900}, {0, 0}, {1, 0.9f}},                    // a 100-pixel notch at the top
      {1000, 2000, {50, 100, 900, 1800}, {0.05f, 0.05f}, {0.95f, 0.95f}},  // rounded corners all round
  };
  for (const Case& c : cases) {
    GameWorld w;
    auto& screen = setScreen(w, c.width, c.height, c.safe);
    engine::SceneObject& canvas = w.world->createObject("Canvas");
    canvas.addComponent<engine::Canvas>();
    engine::SceneObject& panel = w.world->createObject("Panel");
    panel.setParent(&canvas, false);
    auto& rect = panel.addComponent<engine::UIElement>();
    rect.setSizeDelta({0, 0});
    panel.addComponent<shell::SafeArea>();
    EXPECT_NEAR(rect.anchorMin().x, c.minAnchor.x, 1e-6f);
    EXPECT_NEAR(rect.anchorMin().y, c.minAnchor.y, 1e-6f);
    EXPECT_NEAR(rect.anchorMax().x, c.maxAnchor.x, 1e-6f);
    EXPECT_NEAR(rect.anchorMax().y, c.maxAnchor.y, 1e-6f);
    const engine::Rect r = rect.screenRect();
    EXPECT_NEAR(r.y + r.height, c.safe.y + c.safe.height, 1e-3f);
    // A later turn of the device does not refit the panel.
    screen.safeHeight = 10;
    w.frames(2);
    EXPECT_NEAR(rect.anchorMax().y, c.maxAnchor.y, 1e-6f);
  }
}

TEST(ShellSafeArea, KeepsTheRoomButtonsClearOfANotch) {
  GameWorld w;
  auto& screen = w.world->screen();
  screen.safeHeight = screen.height - 150.0f;  // a notch across the top
  scenes::registerAll(*w.world);
  w.world->loadScene("MainRoom");
  const engine::Rect panel = w.object("SafeArea").getComponent<engine::UIElement>()->screenRect();
  EXPECT_NEAR(panel.y + panel.height, screen.height - 150.0f, 1e-3f);
  EXPECT_EQ(w.object("Room_Kitchen").parent(), &w.object("SafeArea"));
}

TEST(ShellAds, EveryScenesInterstitialGoesToTheRunsOneAdManager) {
  GameWorld w;
  scenes::registerAll(*w.world);
  w.world->loadScene(0);
  ads::AdManager* first = ads::AdManager::Instance.get();
  ASSERT_NE(first, nullptr);
  w.frames(60);  // the first interstitial has loaded by now
  w.object("Title_Play").getComponent<engine::Button>()->click();
  w.frames(2);
  ASSERT_EQ(w.world->activeSceneName(), "MainRoom");
  EXPECT_EQ(ads::AdManager::Instance.get(), first);
  EXPECT_EQ(w.world->findBehaviours<ads::AdManager>().size(), 1u) << "the room's own copy removed itself";
  shell::MainGame::Instance->Dance();
  EXPECT_EQ(w.events("ad", {{"op", "showInterstitial"}}).size(), 1u);
}

}  // namespace

namespace {

// A press at the middle of each button reaches that button, on the screens a
// phone or a tablet may have, with the ad banner up: a press that lands on the
// banner opens the ad instead.
TEST(ShellScreens, EveryButtonTakesItsPressClearOfTheBanner) {
  struct Screen {
    int width, height;
    engine::Rect safe;
  };
  const Screen screens[] = {
      {1080, 1920, {0, 0, 1080, 1920}},
      {540, 960, {0, 0, 540, 960}},
      {1080, 2340, {0, 80, 1080, 2180}},  // a notch and a home bar
      {1536, 2048, {0, 0, 1536, 2048}},
  };
  struct Scene {
    const char* name;
    std::vector<std::string> buttons;
  };
  // The main room's room bar: a button a row of the room table.
  std::vector<std::string> roomBar;
  for (const auto& row : scenes::rooms()) roomBar.push_back(std::string("Room_") + row.scene);
  roomBar.push_back("Dance_Button");
  const Scene sceneList[] = {
      {scenes::kTitle, {"Title_Play"}},
      {"MainRoom", roomBar},
      {"Doctor", {"Room_MainRoom", "Room_Doctor"}},
  };
  for (const Screen& s : screens)
    for (const Scene& scene : sceneList) {
      GameWorld w;
      setScreen(w, s.width, s.height, s.safe);
      scenes::registerAll(*w.world);
      w.world->loadScene(scene.name);
      w.frames(60);
      const std::string where =
          std::string(scene.name) + " on " + std::to_string(s.width) + "x" + std::to_string(s.height);
      ASSERT_NE(w.world->find("AdBannerStrip"), nullptr) << where << ": the banner is up";
      for (const std::string& name : scene.buttons) {
        const engine::SceneObject& button = w.object(name);
        const engine::Rect r = button.getComponent<engine::UIElement>()->screenRect();
        EXPECT_GE(r.x, 0) << name << ", " << where;
        EXPECT_LE(r.x + r.width, static_cast<float>(s.width)) << name << ", " << where;
        const engine::UIElement* hit = engine::Interface::in(*w.world).raycast({r.x + r.width / 2, r.y + r.height / 2});
        const engine::SceneObject* o = hit ? &hit->object() : nullptr;
        while (o && o != &button) o = o->parent();
        EXPECT_EQ(o, &button) << name << " is covered by " << (hit ? hit->object().name() : "nothing") << ", " << where;
      }
    }
}

}  // namespace
