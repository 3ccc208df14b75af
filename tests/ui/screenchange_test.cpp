// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "support/uitestsupport.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <cstdlib>

namespace ui::test {
namespace {

// Two screens side by side, the second of 120 dpi (twoscreens.json, which the
// run named TwoScreens hands the offscreen platform).
class TwoScreens : public WindowTest {
protected:
    void SetUp() override {
        if (!std::getenv("KNIVES_TWO_SCREENS"))
            GTEST_SKIP() << "runs only on the two screens of twoscreens.json";
        ASSERT_EQ(QGuiApplication::screens().size(), 2);
        WindowTest::SetUp();
    }
};

// Moved onto a screen of another density, the window takes that screen's
// scale: its client area, its controls and the twips of its presses; and
// moved back, the first screen's.
TEST_F(TwoScreens, WindowMovedToAScreenOfAnotherDpiTakesItsTwipScale) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    struct Stop {
        QScreen* screen;
        float twipsPerPixel;
        QPoint pixel; // a client-area pixel on the bare background above the heads
        const char* scoreAfter;
    };
    for (const Stop& stop :
         {Stop{screens[1], 12, {40, 20}, "500"}, Stop{screens[0], 15, {100, 20}, "1000"}}) {
        window().move(stop.screen->geometry().topLeft() + QPoint(40, 40));
        ASSERT_TRUE(QTest::qWaitFor([&] { return window().screen() == stop.screen; }))
            << qPrintable(stop.screen->name());
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return view()->scale().twipsPerPixel() == stop.twipsPerPixel;
        })) << "on "
            << qPrintable(stop.screen->name()) << " the scale is "
            << view()->scale().twipsPerPixel();
        const game::FormProperties& form = scene().form();
        EXPECT_EQ(view()->sizeHint(), QSize(qRound(form.clientWidth / stop.twipsPerPixel),
                                            qRound(form.clientHeight / stop.twipsPerPixel)));
        const game::SceneElement points = scene().element("TxtPoints");
        EXPECT_EQ(scoreBox()->geometry().topLeft(),
                  QPoint(qRound(points.rect.left / stop.twipsPerPixel),
                         qRound(points.rect.top / stop.twipsPerPixel)));
        // A press on the background leaves its knife at that pixel's twips.
        const QPoint pixel = stop.pixel;
        QTest::mouseClick(window().windowHandle(), Qt::LeftButton, {},
                          view()->mapTo(&window(), pixel));
        EXPECT_EQ(score().toStdString(), stop.scoreAfter);
        const int knife = static_cast<int>(scene().thrownKnifeCount()) + 1;
        EXPECT_FLOAT_EQ(scene().element("ImgKnife", knife).rect.left,
                        static_cast<float>(pixel.x()) * stop.twipsPerPixel);
        EXPECT_FLOAT_EQ(scene().element("ImgKnife", knife).rect.top,
                        static_cast<float>(pixel.y()) * stop.twipsPerPixel);
    }
}

} // namespace
} // namespace ui::test
