// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "game/gamerules.h"
#include "game/menucommands.h"
#include "game/scene.h"
#include "support/fakewindowhost.h"

#include "printers.h"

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

// Only the template changes, to the kiss picture and size, in place.
TEST_F(MenuCommandsTest, ViolentModeOffGivesTheTemplateTheKiss) {
    menu.MnuViolent_Click();
    EXPECT_FALSE(scene.isChecked("MnuViolent"));
    const SceneElement& templ = scene.element("ImgKnife", 0);
    EXPECT_EQ(templ.picture, PicKiss);
    EXPECT_EQ(templ.rect, (RectF{1200, 2520, 570, 495}));
    EXPECT_FALSE(scene.element("ImgKiss").visible);
}

// The knife returns stretched to 570 x 495, not its first 300 x 270.
TEST_F(MenuCommandsTest, ViolentModeBackOnKeepsTheKissSize) {
    menu.MnuViolent_Click();
    menu.MnuViolent_Click();
    EXPECT_TRUE(scene.isChecked("MnuViolent"));
    const SceneElement& templ = scene.element("ImgKnife", 0);
    EXPECT_EQ(templ.picture, PicKnife);
    EXPECT_EQ(templ.rect, (RectF{1200, 2520, 570, 495}));
    EXPECT_EQ(scene.element("ImgKnifeBackup").rect, (RectF{720, 240, 300, 270}));
}

// Whether thrown at the press or left at the template's place, a knife
// made after the switch back copies the template: the knife picture at
// 570 x 495. The knife and the kiss thrown before keep their own sizes.
TEST_F(MenuCommandsTest, KnivesThrownAfterOffAndOnAreKnivesAtTheKissSize) {
    rules.Form_MouseDown(MouseButton::Left, 0, 10, 10);
    menu.MnuViolent_Click();
    rules.Form_MouseDown(MouseButton::Left, 0, 20, 20);
    menu.MnuViolent_Click();
    rules.Form_MouseDown(MouseButton::Left, 0, 30, 30);
    rules.Image9_MouseDown(MouseButton::Left, 0, 40, 40);
    rules.Image3_MouseDown(MouseButton::Left, 0, 50, 50);
    const struct {
        int number;
        PictureId picture;
        RectF rect;
    } expected[] = {
        {2, PicKnife, {10, 10, 300, 270}},     {3, PicKiss, {20, 20, 570, 495}},
        {4, PicKnife, {30, 30, 570, 495}},     {5, PicKnife, {1200, 2520, 570, 495}},
        {6, PicKnife, {2800, 4600, 570, 495}},
    };
    for (const auto& knife : expected) {
        const SceneElement e = scene.element("ImgKnife", knife.number);
        EXPECT_EQ(e.picture, knife.picture) << knife.number;
        EXPECT_EQ(e.rect, knife.rect) << knife.number;
    }
}

TEST_F(MenuCommandsTest, ThrownKnivesKeepTheirPictureThroughSwitches) {
    rules.Form_MouseDown(MouseButton::Left, 0, 10, 10);
    menu.MnuViolent_Click();
    rules.Form_MouseDown(MouseButton::Left, 0, 20, 20);
    menu.MnuViolent_Click();
    EXPECT_EQ(scene.element("ImgKnife", 2).picture, PicKnife);
    EXPECT_EQ(scene.element("ImgKnife", 3).picture, PicKiss);
}

// The panel takes the window's outer size at (0, 0) and, being enabled,
// is what a press there finds.
TEST_F(MenuCommandsTest, FirstBlindfoldCoversTheWindowAndTakesPresses) {
    menu.MnuBlindFold_Click();
    EXPECT_TRUE(scene.isChecked("MnuBlindFold"));
    const SceneElement& panel = scene.element("CmdBlack");
    EXPECT_TRUE(panel.visible);
    EXPECT_TRUE(panel.enabled);
    EXPECT_EQ(panel.rect, (RectF{0, 0, 5745, 6720}));
    EXPECT_EQ(scene.elementAt(*scene.topmostAt(2500, 3000)).name, "CmdBlack");
    EXPECT_EQ(scene.elementAt(*scene.topmostAt(1000, 5600)).name, "TxtPoints");
}

// On, off, on: the panel is shown again but presses pass through it.
TEST_F(MenuCommandsTest, BlindfoldOffDisablesThePanelForGood) {
    menu.MnuBlindFold_Click();
    menu.MnuBlindFold_Click();
    const SceneElement& panel = scene.element("CmdBlack");
    EXPECT_FALSE(scene.isChecked("MnuBlindFold"));
    EXPECT_FALSE(panel.visible);
    EXPECT_FALSE(panel.enabled);

    window.width = 9000; // read afresh each time it goes on
    window.height = 8000;
    menu.MnuBlindFold_Click();
    EXPECT_TRUE(panel.visible);
    EXPECT_FALSE(panel.enabled);
    EXPECT_EQ(panel.rect, (RectF{0, 0, 9000, 8000}));
    EXPECT_EQ(scene.elementAt(*scene.topmostAt(2500, 3000)).name, "Image6");
}

TEST_F(MenuCommandsTest, ExitEndsTheProgramThroughTheWindow) {
    menu.MnuFileExit_Click();
    EXPECT_EQ(window.exits, 1);
}

} // namespace
} // namespace game
