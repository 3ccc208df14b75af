// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "game/menucommands.h"
#include "game/pointerrouter.h"
#include "support/fakewindowhost.h"

#include "printers.h"

#include <gtest/gtest.h>

namespace game {
namespace {

class PointerRouterTest : public testing::Test {
protected:
    Scene scene = BuildScene();
    GameRules rules{scene, NumericText(".")};
    PointerRouter router{scene, rules};

    const std::string& score() const { return scene.element("TxtPoints").text; }
    std::string nameOf(const PressTarget& t) const {
        return t.slot ? scene.elementAt(*t.slot).name : "";
    }
};

// Each press finds the first shown element whose rectangle holds it, and a
// picture handler gets the point relative to its picture.
TEST_F(PointerRouterTest, PressesReachTheTopmostElementAtThePoint) {
    struct Case {
        float x, y;
        PressTargetKind kind;
        const char* name;
        float handlerX, handlerY;
    };
    const Case cases[] = {
        {1250, 2600, PressTargetKind::Inert, "ImgKnife", 1250, 2600}, // template on left body
        {300, 2300, PressTargetKind::Picture, "Image3", 60, 1450},    // head over its body
        {300, 4570, PressTargetKind::Picture, "Image7", 300, 10},     // crate over the feet
        {250, 860, PressTargetKind::Picture, "Image3", 10, 10},       // a transparent corner
        {2500, 5450, PressTargetKind::Background, "", 2500, 5450},    // above the score row
        {1000, 1500, PressTargetKind::Picture, "Image3", 760, 650},
        {100, 100, PressTargetKind::Background, "", 100, 100},
        {200, 5600, PressTargetKind::Inert, "Label1", 200, 5600},
        {2000, 5600, PressTargetKind::TextBox, "TxtPoints", 2000, 5600},
        {5000, 3000, PressTargetKind::Picture, "Image5", 1160, 720},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        const PressTarget t = router.targetAt(c.x, c.y);
        EXPECT_EQ(t.kind, c.kind);
        EXPECT_EQ(nameOf(t), c.name);
        EXPECT_EQ(t.x, c.handlerX);
        EXPECT_EQ(t.y, c.handlerY);
    }
}

// A press on the template or the label changes nothing at all.
TEST_F(PointerRouterTest, InertTargetsDoNotPassThePressOn) {
    const Scene before = scene;
    router.press(MouseButton::Left, 0, 1250, 2600);
    router.press(MouseButton::Right, 0, 200, 5600);
    router.press(MouseButton::Left, 0, 2000, 5600);
    EXPECT_EQ(scene, before);
}

TEST_F(PointerRouterTest, ARoutedPressCallsTheHandlerWithLocalCoordinates) {
    router.press(MouseButton::Right, kCtrlMask, 300, 4570); // a crate
    EXPECT_EQ(scene.element("ImgKnife", 0).rect, (RectF{300, 4570, 300, 270}));
    EXPECT_TRUE(scene.hasKnife(2));
    router.press(MouseButton::Middle, 0, 2500, 5450);
    EXPECT_EQ(scene.element("ImgKnife", 3).rect, (RectF{2500, 5450, 300, 270}));
    EXPECT_EQ(score(), "500");
}

// A knife left on the background takes later presses on it.
TEST_F(PointerRouterTest, ThrownKnivesStopPressesOnWhatLiesBeneath) {
    router.press(MouseButton::Left, 0, 100, 100);
    const PressTarget t = router.press(MouseButton::Left, 0, 110, 110).target;
    EXPECT_EQ(t.kind, PressTargetKind::Inert);
    EXPECT_EQ(score(), "500");
}

// The enabled panel swallows presses; once disabled, they pass through.
TEST_F(PointerRouterTest, OnlyTheFirstBlindfoldStopsPresses) {
    test::FakeWindowHost window;
    MenuCommands menu(scene, window);
    menu.MnuBlindFold_Click();
    const Scene blind = scene;
    EXPECT_EQ(router.press(MouseButton::Left, 0, 2500, 3000).target.kind, PressTargetKind::Button);
    EXPECT_EQ(router.press(MouseButton::Left, 0, 100, 100).target.kind, PressTargetKind::Button);
    EXPECT_EQ(scene, blind);

    menu.MnuBlindFold_Click();
    menu.MnuBlindFold_Click();
    const PressTarget t = router.press(MouseButton::Left, 0, 2500, 3000).target;
    EXPECT_EQ(t.kind, PressTargetKind::Picture);
    EXPECT_EQ(nameOf(t), "Image6");
    EXPECT_EQ(score(), "-20");
    EXPECT_EQ(router.targetAt(2000, 5600).kind, PressTargetKind::TextBox);
}

} // namespace
} // namespace game
