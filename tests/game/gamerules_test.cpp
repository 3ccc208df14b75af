// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "game/gamerules.h"
#include "game/menucommands.h"
#include "game/scene.h"
#include "support/fakewindowhost.h"

#include "printers.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace game {
namespace {

using enum PictureId;

class GameRulesTest : public testing::Test {
protected:
    Scene scene = BuildScene();
    SceneChanges changes;
    GameRules rules{scene, NumericText(".")};

    SceneElement templ() const { return scene.element("ImgKnife", 0); }
    const std::string& score() const { return scene.element("TxtPoints").text; }
    const std::string& counter() const { return scene.element("TxtNum").text; }
};

// The road of one press: knife 2 at the press point, counter 2, score 500.
TEST_F(GameRulesTest, BackgroundPressLeavesAKnifeAtThePointAndScores500) {
    rules.Form_MouseDown(MouseButton::Left, 0, 1000, 1500);
    ASSERT_TRUE(scene.hasKnife(2));
    const SceneElement& knife = scene.element("ImgKnife", 2);
    EXPECT_TRUE(knife.visible);
    EXPECT_EQ(knife.rect, (RectF{1000, 1500, 300, 270}));
    EXPECT_EQ(knife.picture, PicKnife);
    EXPECT_EQ(counter(), "2");
    EXPECT_EQ(score(), "500");
    EXPECT_EQ(templ().rect, (RectF{1200, 2520, 300, 270}));
}

struct PictureCase {
    const char* name;
    float x, y;
    bool leavesKnife;
    const char* score;
};

void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.name; }

class PicturePressTest : public GameRulesTest, public testing::WithParamInterface<PictureCase> {};

// Every figure and crate moves the template to the press point; the left
// figure and the crates leave a knife where it stood; figures cost 20.
TEST_P(PicturePressTest, MovesTheTemplateToThePressAndMayLeaveAKnife) {
    const PictureCase& c = GetParam();
    const SceneElement& pressed = scene.element(c.name);
    const GameRules::PressHandler handler = GameRules::pressHandlerFor(tableSlot(c.name));
    ASSERT_NE(handler, nullptr);
    (rules.*handler)(MouseButton::Left, 0, c.x, c.y);

    EXPECT_EQ(templ().rect.left, c.x + pressed.rect.left);
    EXPECT_EQ(templ().rect.top, c.y + pressed.rect.top);
    EXPECT_EQ(templ().rect.width, 300);
    EXPECT_EQ(score(), c.score);
    EXPECT_EQ(scene.hasKnife(2), c.leavesKnife);
    EXPECT_EQ(counter(), c.leavesKnife ? "2" : "1");
    if (c.leavesKnife) {
        const SceneElement& knife = scene.element("ImgKnife", 2);
        EXPECT_TRUE(knife.visible);
        EXPECT_EQ(knife.rect, (RectF{1200, 2520, 300, 270}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Handlers, PicturePressTest,
    testing::Values(
        PictureCase{"Image3", 5, 6, true, "-20"}, PictureCase{"Image4", 0, 0, true, "-20"},
        PictureCase{"Image1", 100, 200, false, "-20"}, PictureCase{"Image6", 7, 8, false, "-20"},
        PictureCase{"Image2", 9, 10, false, "-20"}, PictureCase{"Image5", 11, 12, false, "-20"},
        PictureCase{"Image7", 10, 10, true, "0"}, PictureCase{"Image8", 13, 14, true, "0"},
        PictureCase{"Image9", 15, 16, true, "0"}, PictureCase{"Image10", 17, 18, true, "0"}),
    [](const testing::TestParamInfo<PictureCase>& info) { return info.param.name; });

// Knives, the label and the text boxes take no press; nor does a thrown
// knife, whose slot follows the table's.
TEST_F(GameRulesTest, OnlyPicturesWithAHandlerHaveOne) {
    for (const char* name : {"ImgKnife", "Label1", "TxtPoints", "CmdBlack", "ImgKiss"})
        EXPECT_EQ(GameRules::pressHandlerFor(tableSlot(name)), nullptr) << name;
    EXPECT_EQ(GameRules::pressHandlerFor(kFixedElementCount), nullptr);
}

// Whatever the player typed stays exactly as typed, not even written
// back as the number it reads as; nor is the score noted as changed.
TEST_F(GameRulesTest, ACratePressLeavesTheScoreAsItWas) {
    for (const char* typed : {" 12 ", "007", "2.50", "1e3", "-0", "", "lots"}) {
        SCOPED_TRACE(typed);
        scene.at("TxtPoints", changes).setText(typed);
        for (const char* crate : {"Image7", "Image8", "Image9", "Image10"}) {
            const GameRules::PressHandler handler = GameRules::pressHandlerFor(tableSlot(crate));
            const SceneChanges pressed = (rules.*handler)(MouseButton::Left, 0, 5, 5);
            EXPECT_EQ(score(), typed) << crate;
            EXPECT_FALSE(pressed.contains(slot::TxtPoints)) << crate;
        }
    }
}

// Image1 at (100, 200) moves the template to (2140, 1050); Image7 at (10, 10)
// to (10, 4570); Image4 at (0, 0) to (240, 2280).
TEST_F(GameRulesTest, ExamplesFromPlay) {
    rules.Image1_MouseDown(MouseButton::Left, 0, 100, 200);
    EXPECT_EQ(templ().rect, (RectF{2140, 1050, 300, 270}));
    rules.Image7_MouseDown(MouseButton::Left, 0, 10, 10);
    EXPECT_EQ(scene.element("ImgKnife", 2).rect, (RectF{2140, 1050, 300, 270}));
    EXPECT_EQ(templ().rect, (RectF{10, 4570, 300, 270}));
    rules.Image4_MouseDown(MouseButton::Left, 0, 0, 0);
    EXPECT_EQ(templ().rect, (RectF{240, 2280, 300, 270}));
    EXPECT_EQ(scene.element("ImgKnife", 3).rect, (RectF{10, 4570, 300, 270}));
    EXPECT_EQ(score(), "-40");
}

// The press position and the picture's place add as floats, not doubles.
TEST_F(GameRulesTest, TemplateSumsAreSinglePrecision) {
    const float x = 0.1f;
    const float y = 1e-5f;
    rules.Image6_MouseDown(MouseButton::Left, 0, x, y);
    EXPECT_EQ(templ().rect.left, x + 2040.0f);
    EXPECT_EQ(templ().rect.top, y + 2280.0f);
    EXPECT_EQ(templ().rect.top, 2280.0f); // 1e-5 is lost in a float sum
}

// A right or middle press with any keys held acts like a plain left press.
TEST_F(GameRulesTest, ButtonsAndModifiersDoNotMatter) {
    Scene expected = BuildScene();
    GameRules plain(expected, NumericText("."));
    plain.Form_MouseDown(MouseButton::Left, 0, 400, 300);
    plain.Image8_MouseDown(MouseButton::Left, 0, 20, 30);

    rules.Form_MouseDown(MouseButton::Right, kShiftMask | kCtrlMask, 400, 300);
    rules.Image8_MouseDown(MouseButton::Middle, kAltMask, 20, 30);
    EXPECT_EQ(scene, expected);
}

TEST_F(GameRulesTest, TenBackgroundPressesMakeKnivesTwoToEleven) {
    for (int i = 0; i < 10; ++i)
        rules.Form_MouseDown(MouseButton::Left, 0, 100.0f * i, 50);
    EXPECT_EQ(counter(), "11");
    EXPECT_EQ(score(), "5000");
    EXPECT_EQ(scene.thrownKnifeCount(), 10u);
    for (int n = 2; n <= 11; ++n)
        EXPECT_EQ(scene.element("ImgKnife", n).rect.left, 100.0f * (n - 2));
    EXPECT_FALSE(scene.hasKnife(12));
}

TEST_F(GameRulesTest, MouseMoveDoesNothing) {
    const Scene before = scene;
    rules.Form_MouseMove(MouseButton::Left, 0, 10, 10);
    EXPECT_EQ(scene, before);
}

// Text typed into the score box that is not a number is kept as typed.
TEST_F(GameRulesTest, AnUnreadableScoreStaysAndTheKnifeIsStillThrown) {
    scene.at("TxtPoints", changes).setText("lots");
    rules.Form_MouseDown(MouseButton::Left, 0, 10, 10);
    EXPECT_TRUE(scene.element("ImgKnife", 2).visible);
    EXPECT_EQ(score(), "lots");
    scene.at("TxtPoints", changes).setText("");
    rules.Image3_MouseDown(MouseButton::Left, 0, 10, 10);
    EXPECT_EQ(score(), "-20");
}

// With the counter at 32767 no knife can be numbered: the background, the
// left figure and the crates leave the scene as it is; the other figures
// still move the template.
TEST_F(GameRulesTest, OnceEveryKnifeIsThrownKnifeMakingPressesChangeNothing) {
    scene.at("TxtNum", changes).setText("32766");
    rules.Form_MouseDown(MouseButton::Left, 0, 10, 10);
    ASSERT_TRUE(scene.hasKnife(32767));
    const Scene full = scene;
    rules.Form_MouseDown(MouseButton::Left, 0, 20, 20);
    rules.Image3_MouseDown(MouseButton::Left, 0, 20, 20);
    rules.Image9_MouseDown(MouseButton::Left, 0, 20, 20);
    EXPECT_EQ(scene, full);
    EXPECT_EQ(counter(), "32767");

    rules.Image2_MouseDown(MouseButton::Left, 0, 20, 20);
    EXPECT_EQ(templ().rect.left, 3860);
    EXPECT_EQ(score(), "480");
}

// Play makes three looks of knife; the scene's interface can make a new
// one before every press, -0 and NaN among them: each press still throws
// its knife at the template's size and scores.
TEST_F(GameRulesTest, EveryTemplateSizeIsThrownAndScores) {
    std::vector<float> widths;
    for (int i = 1; i <= 70; ++i)
        widths.push_back(static_cast<float>(i));
    widths.insert(widths.begin() + 64, {-0.0f, std::nanf(""), 0.0f});
    for (const float width : widths) {
        scene.at("ImgKnife", 0, changes).setWidth(width);
        rules.Form_MouseDown(MouseButton::Left, 0, 10, 20);
    }
    EXPECT_EQ(counter(), std::to_string(widths.size() + 1));
    EXPECT_EQ(score(), std::to_string(500 * widths.size()));
    ASSERT_EQ(scene.thrownKnifeCount(), widths.size());
    for (std::size_t i = 0; i < widths.size(); ++i) {
        const SceneElement knife = scene.element("ImgKnife", static_cast<int>(i) + 2);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(knife.rect.width),
                  std::bit_cast<std::uint32_t>(widths[i]))
            << "knife " << i + 2;
        EXPECT_EQ(knife.rect.left, 10) << "knife " << i + 2;
        EXPECT_EQ(knife.rect.top, 20) << "knife " << i + 2;
        EXPECT_EQ(knife.rect.height, 270) << "knife " << i + 2;
        EXPECT_TRUE(knife.visible) << "knife " << i + 2;
    }
}

// With the counter set back to a knife that exists, the background, the
// left figure and the crates leave counter, knives, score and template
// as they were, and say they changed nothing.
TEST_F(GameRulesTest, APressThatCannotMakeItsKnifeChangesNothing) {
    rules.Form_MouseDown(MouseButton::Left, 0, 10, 10);
    rules.Form_MouseDown(MouseButton::Left, 0, 20, 20);
    scene.at("TxtNum", changes).setText("2.4"); // the next knife would be 3
    const Scene before = scene;
    for (const char* name : {"Image3", "Image4", "Image7", "Image10"}) {
        const GameRules::PressHandler handler = GameRules::pressHandlerFor(tableSlot(name));
        EXPECT_TRUE((rules.*handler)(MouseButton::Left, 0, 30, 30).elements.empty()) << name;
        EXPECT_EQ(scene, before) << name;
    }
    EXPECT_TRUE(rules.Form_MouseDown(MouseButton::Left, 0, 30, 30).elements.empty());
    EXPECT_EQ(scene, before);
    EXPECT_EQ(counter(), "2.4");

    // Set to a number no knife has, the counter goes on from there.
    scene.at("TxtNum", changes).setText("3");
    rules.Form_MouseDown(MouseButton::Left, 0, 40, 40);
    EXPECT_EQ(counter(), "4");
    EXPECT_EQ(scene.element("ImgKnife", 4).rect.left, 40);
    EXPECT_EQ(score(), "1500");
}

// Knives made after the switch copy the kiss; earlier ones keep the knife.
TEST_F(GameRulesTest, KissesAreThrownWhileViolentModeIsOff) {
    rules.Form_MouseDown(MouseButton::Left, 0, 10, 10);
    test::FakeWindowHost window;
    MenuCommands(scene, window).MnuViolent_Click();
    rules.Form_MouseDown(MouseButton::Left, 0, 20, 20);
    EXPECT_EQ(scene.element("ImgKnife", 2).picture, PicKnife);
    EXPECT_EQ(scene.element("ImgKnife", 2).rect.width, 300);
    const SceneElement& kiss = scene.element("ImgKnife", 3);
    EXPECT_EQ(kiss.picture, PicKiss);
    EXPECT_EQ(kiss.rect, (RectF{20, 20, 570, 495}));
}

} // namespace
} // namespace game
