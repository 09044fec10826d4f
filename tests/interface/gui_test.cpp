#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/interface/interface.h"
#include "support/pointer.h"

using namespace engine;

namespace {

// A debug panel with one button near the top-left corner of the screen.
struct Panel : Behaviour {
  int presses = 0;
  void onGui() override {
    Gui& gui = Gui::in(world());
    gui.label({10, 10, 300, 40}, "level 3");
    if (gui.button({10, 60, 200, 100}, "Record")) ++presses;
  }
};

}  // namespace

TEST(Gui, ButtonRectanglesAreMeasuredFromTheTopLeft) {
  World w;
  w.screen().width = 1000;
  w.screen().height = 2000;
  test::Finger finger(w);
  auto& panel = w.createObject("Panel").addComponent<Panel>();

  // The button spans y 60..160 from the top: 1840..1940 from the bottom.
  finger.tap({100, 1900});
  EXPECT_EQ(panel.presses, 1);
  finger.tap({100, 100});  // where the rectangle would be measured from below
  finger.down({100, 1900});
  EXPECT_EQ(panel.presses, 1);  // only on release
  finger.up({100, 1900});
  EXPECT_EQ(panel.presses, 2);

  // One frame's commands, in call order, for the renderer.
  const auto& cmds = Gui::in(w).commands();
  ASSERT_EQ(cmds.size(), 2u);
  EXPECT_EQ(cmds[0].kind, GuiCommand::Kind::Label);
  EXPECT_EQ(cmds[0].text, "level 3");
  EXPECT_EQ(cmds[1].kind, GuiCommand::Kind::Button);
  EXPECT_EQ(cmds[1].text, "Record");
  EXPECT_EQ(cmds[1].screenRect.y, 1840);
  EXPECT_EQ(cmds[1].rect.y, 60);

  panel.setEnabled(false);
  finger.idle();
  EXPECT_TRUE(Gui::in(w).commands().empty());
}
