// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "game/gamerules.h"
#include "game/menucommands.h"
#include "game/scene.h"
#include "support/fakewindowhost.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using enum PictureId;

class MenuCommandsTest : public testing::Test {
protected:
    test::FakeWindowHost window;
    Scene scene = BuildScene();
    MenuCommands menu{scene, window};
    GameRules rules{scene, NumericText(".")};
};

TEST_F(MenuCommandsTest, ViolentModeOffGivesTheTemplateTheKiss) {
    // Only the template changes, to the kiss picture and size, in place.
    menu.MnuViolent_Click();
    EXPECT_FALSE(scene.isChecked("MnuViolent"));
    const SceneElement& templ = scene.element("ImgKnife", 0);
    EXPECT_EQ(templ.picture, PicKiss);
    EXPECT_EQ(templ.rect, (RectF{1200, 2520, 570, 495}));
    EXPECT_FALSE(scene.element("ImgKiss").visible);
}

TEST_F(MenuCommandsTest, ViolentModeBackOnKeepsTheKissSize) {
    // The knife returns stretched to 570 x 495, not its first 300 x 270.
    menu.MnuViolent_Click();
    menu.MnuViolent_Click();
    EXPECT_TRUE(scene.isChecked("MnuViolent"));
    const SceneElement& templ = scene.element("ImgKnife", 0);
    EXPECT_EQ(templ.picture, PicKnife);
    EXPECT_EQ(templ.rect, (RectF{1200, 2520, 570, 495}));
    EXPECT_EQ(scene.element("ImgKnifeBackup").rect, (RectF{720, 240, 300, 270}));
}

TEST_F(MenuCommandsTest, ThrownKnivesKeepTheirPictureThroughSwitches) {
    rules.Form_MouseDown(MouseButton::Left, 0, 10, 10);
    menu.MnuViolent_Click();
    rules.Form_MouseDown(MouseButton::Left, 0, 20, 20);
    menu.MnuViolent_Click();
    EXPECT_EQ(scene.element("ImgKnife", 2).picture, PicKnife);
    EXPECT_EQ(scene.element("ImgKnife", 3).picture, PicKiss);
}

TEST_F(MenuCommandsTest, FirstBlindfoldCoversTheWindowAndTakesPresses) {
    // The panel takes the window's outer size at (0, 0) and, being enabled,
    // is what a press there finds.
    menu.MnuBlindFold_Click();
    EXPECT_TRUE(scene.isChecked("MnuBlindFold"));
    const SceneElement& panel = scene.element("CmdBlack");
    EXPECT_TRUE(panel.visible);
    EXPECT_TRUE(panel.enabled);
    EXPECT_EQ(panel.rect, (RectF{0, 0, 5745, 6720}));
    EXPECT_EQ(scene.elementAt(*scene.topmostAt(2500, 3000)).name, "CmdBlack");
    EXPECT_EQ(scene.elementAt(*scene.topmostAt(1000, 5600)).name, "TxtPoints");
}

TEST_F(MenuCommandsTest, BlindfoldOffDisablesThePanelForGood) {
    // On, off, on: the panel is shown again but presses pass through it.
    menu.MnuBlindFold_Click();
    menu.MnuBlindFold_Click();
    const SceneElement& panel = scene.element("CmdBlack");
    EXPECT_FALSE(scene.isChecked("MnuBlindFold"));
    EXPECT_FALSE(panel.visible);
    EXPECT_FALSE(panel.enabled);

    window.width = 9000; // read afresh each time it goes on
    menu.MnuBlindFold_Click();
    EXPECT_TRUE(panel.visible);
    EXPECT_FALSE(panel.enabled);
    EXPECT_EQ(panel.rect.width, 9000);
    EXPECT_EQ(scene.elementAt(*scene.topmostAt(2500, 3000)).name, "Image6");
}

TEST_F(MenuCommandsTest, ExitEndsTheProgramThroughTheWindow) {
    menu.MnuFileExit_Click();
    EXPECT_EQ(window.exits, 1);
}

} // namespace
} // namespace game
