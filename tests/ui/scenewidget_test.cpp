// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "support/devicepixels.h"
#include "support/uitestsupport.h"

#include "game/pointerrouter.h"
#include "pictures/picturestore.h"
#include "ui/draw/elementdrawer.h"
#include "ui/draw/scenepainter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace ui::test {
namespace {

// The window on whatever screen the run gives it: these tests run again at
// 120 dpi with a pixel ratio of 1 and at ratios 1.25, 1.5 and 2, and derive
// every expected pixel from the screen rather than from the code's scale.
class Density : public WindowTest {
protected:
    qreal dotsPerInch() { return window().screen()->logicalDotsPerInch(); }
    qreal ratio() { return window().devicePixelRatio(); }
    int pixels(float twips) { return qRound(twips * dotsPerInch() / 1440.0); }
    QPoint pixelAt(float x, float y) {
        return QPoint(qFloor(x * dotsPerInch() / 1440.0), qFloor(y * dotsPerInch() / 1440.0));
    }
    void pressAt(float x, float y, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(window().windowHandle(), button, {},
                          view()->mapTo(&window(), pixelAt(x, y)));
    }
};

TEST_F(Density, ClientAreaAndControlsFollowTheScreensDotsPerInch) {
    EXPECT_EQ(view()->size(), QSize(pixels(5505), pixels(5880))) << dotsPerInch() << " dpi";
    EXPECT_EQ(scoreBox()->geometry(), QRect(pixels(840), pixels(5520), pixels(4455), pixels(285)));
    // The outer size reaches the model in twips at the same scale.
    EXPECT_NEAR(window().outerWidth(), window().frameGeometry().width() * 1440.0 / dotsPerInch(),
                0.01);
}

// Presses land on the element under the pointer at every density.
TEST_F(Density, PressesReachTheElementUnderThePointer) {
    struct Case {
        const char* where;
        float x, y;
        const char* scoreAfter;
    };
    for (const Case& c :
         {Case{"background", 3000, 5460, "500"}, Case{"left head", 1005, 1500, "480"},
          Case{"crate", 4950, 4950, "480"}, Case{"label", 300, 5640, "480"},
          Case{"right body", 4605, 3450, "460"}, Case{"top right", 5400, 300, "960"}}) {
        pressAt(c.x, c.y);
        EXPECT_EQ(score().toStdString(), c.scoreAfter) << c.where << " at " << dotsPerInch();
    }
}

// "Points:" is drawn whole: its ink in the frame is the ink of the text drawn
// without any clip, from the label's left edge, and it ends before the score box.
TEST_F(Density, LabelTextIsDrawnWhole) {
    const QImage image = frame();
    const qreal r = image.devicePixelRatio();
    const QFont font = ElementDrawer::labelFont(view()->scale());
    const QString text = QStringLiteral("Points:");

    auto isInk = [](QRgb c) { return qRed(c) < 176 && qGreen(c) < 176; };
    // The columns, in device pixels, that hold ink within the given rows.
    auto inkColumns = [&](const QImage& img, int top, int bottom, int left, int right) {
        std::optional<int> first, last;
        for (int x = left; x < right; ++x) {
            for (int y = top; y < bottom; ++y) {
                if (isInk(img.pixel(x, y))) {
                    first = first.value_or(x);
                    last = x;
                    break;
                }
            }
        }
        return std::pair{first.value_or(-1), last.value_or(-1)};
    };

    const QRectF label(120 * dotsPerInch() / 1440.0, 5550 * dotsPerInch() / 1440.0,
                       615 * dotsPerInch() / 1440.0, 255 * dotsPerInch() / 1440.0);
    QImage alone((QSizeF(label.width() * 3, label.height() * 2) * r).toSize(),
                 QImage::Format_ARGB32_Premultiplied);
    alone.setDevicePixelRatio(r);
    alone.fill(windowColour());
    {
        QPainter p(&alone);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(QPointF(0, QFontMetricsF(font).ascent()), text);
    }
    const auto [aloneFirst, aloneLast] = inkColumns(alone, 0, alone.height(), 0, alone.width());
    ASSERT_GE(aloneFirst, 0) << "the face draws no ink";

    const int labelLeft = qRound(label.left() * r);
    const int rowsTop = qFloor(label.top() * r);
    const int rowsBottom = qMin(image.height(), qCeil((label.top() + alone.height() / r) * r));
    const int boxLeft = qRound(scoreBox()->geometry().left() * r);
    const auto [first, last] = inkColumns(image, rowsTop, rowsBottom, 0, boxLeft);
    EXPECT_NEAR(first - labelLeft, aloneFirst, 1) << "ratio " << r << ", " << dotsPerInch();
    EXPECT_NEAR(last - labelLeft, aloneLast, 1) << "ratio " << r << ", " << dotsPerInch();
    EXPECT_LT(last, boxLeft);
}

using Resizing = WindowTest;

// Grown, the window shows the window colour right of and below the scene, and
// a press there is a background press.
TEST_F(Resizing, GrownWindowShowsTheWindowColourAndThrowsThere) {
    const QSize start = view()->size();
    window().resize(window().size() + QSize(300, 200));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view()->width() >= start.width() + 300; }));
    ASSERT_EQ(view()->height(), start.height() + 200);
    const QImage grown = frame();
    for (const QPoint p :
         {QPoint(start.width() + 5, 10), QPoint(view()->width() - 1, 300),
          QPoint(100, start.height() + 3), QPoint(view()->width() - 1, view()->height() - 1)})
        EXPECT_EQ(colourAt(grown, p), windowColour()) << p.x() << "," << p.y();
    // The elements have not moved.
    const TwipPoint headCorner{240, 855};
    EXPECT_EQ(colourAt(grown, headCorner.pixel()), windowColour());

    const TwipPoint right{5505 + 3000, 1500};
    const TwipPoint below{1500, 5880 + 1500};
    press(right);
    EXPECT_EQ(score(), QStringLiteral("500"));
    press(below, Qt::RightButton);
    EXPECT_EQ(score(), QStringLiteral("1000"));
    ASSERT_EQ(scene().thrownKnifeCount(), 2u);
    EXPECT_EQ(scene().element("ImgKnife", 2).rect.left, right.x);
    EXPECT_EQ(scene().element("ImgKnife", 3).rect.top, below.y);
    // Both knives are drawn where they landed.
    const QImage after = frame();
    int drawn = 0;
    for (const TwipPoint& at : {right, below}) {
        for (int dy = 0; dy < 18; ++dy) {
            for (int dx = 0; dx < 20; ++dx)
                drawn += colourAt(after, at.pixel() + QPoint(dx, dy)) != windowColour();
        }
    }
    EXPECT_GT(drawn, 40);
}

// Shrunk below its start size the window cuts the scene off and goes on playing.
TEST_F(Resizing, ShrunkWindowCutsTheSceneOff) {
    window().resize(200, 150);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view()->height() < 150; }));
    EXPECT_LT(view()->width(), 367);
    press({300, 300});
    EXPECT_EQ(score(), QStringLiteral("500"));
    const QImage image = frame();
    EXPECT_EQ(image.size(), view()->size() * image.devicePixelRatio());
    EXPECT_NE(colourAt(image, TwipPoint{450, 435}.pixel()), windowColour()); // the knife
}

// What the player sees of an element lies on the device pixels whose presses
// reach it: hiding it changes no pixel outside them, and an opaque crate
// changes every one of them.
TEST_F(DevicePixels, ElementsAreDrawnOnThePixelsThatReachThem) {
    struct Case {
        const char* element;
        int index;
        bool opaque;
    };
    for (const Case& c :
         {Case{"Image3", -1, false}, Case{"Image4", -1, false}, Case{"Image6", -1, false},
          Case{"Image7", -1, true}, Case{"Image8", -1, true}, Case{"Image9", -1, true},
          Case{"Image10", -1, true}, Case{"ImgKnife", 0, false}}) {
        game::ElementRef ref = c.index < 0 ? edit(c.element) : edit(c.element, c.index);
        const game::SceneElement e = ref.get();
        const QImage shown = onScreen();
        ref.setVisible(false);
        refreshView();
        const QImage hidden = onScreen();
        ref.setVisible(true);
        refreshView();
        // Pixels the client area shares with the window's edge are left out.
        const QRect client = clientDevicePixels();
        QRect changed;
        for (int y = client.top(); y <= client.bottom(); ++y) {
            for (int x = client.left(); x <= client.right(); ++x) {
                if (shown.pixel(x, y) != hidden.pixel(x, y))
                    changed |= QRect(x, y, 1, 1);
            }
        }
        const auto columns = deviceSpan(e.rect.left, e.rect.right(), true);
        const auto rows = deviceSpan(e.rect.top, e.rect.bottom(), false);
        ASSERT_TRUE(columns && rows) << c.element;
        const QRect reaching =
            QRect(QPoint(columns->first, rows->first), QPoint(columns->second, rows->second)) &
            client;
        EXPECT_FALSE(changed.isEmpty()) << c.element;
        EXPECT_TRUE(reaching.contains(changed))
            << c.element << " changes " << changed.x() << "," << changed.y() << " "
            << changed.width() << "x" << changed.height() << ", reached on " << reaching.x() << ","
            << reaching.y() << " " << reaching.width() << "x" << reaching.height();
        if (c.opaque) {
            EXPECT_EQ(changed, reaching) << c.element;
        }
    }
}

// After every press, menu command and blindfold change, the window on screen
// is exactly what painting the whole scene afresh gives, wherever the scene
// itself shows (the score box and the panel are widgets of their own).
TEST_F(DevicePixels, EveryFrameIsAFullRepaint) {
    const auto compare = [&](const std::string& step) {
        const Stale stale = stalePixels();
        EXPECT_EQ(stale.count, 0) << "after " << step << " at ratio " << ratio() << ", in device "
                                  << stale.where.x() << "," << stale.where.y() << " "
                                  << stale.where.width() << "x" << stale.where.height();
    };

    compare("start");
    // A knife already drawn, hidden and shown again.
    pressDevice(QPoint(deviceAt(3000, true), deviceAt(300, false)));
    compare("a knife thrown");
    game::ElementRef knife = edit("ImgKnife", 2);
    knife.setVisible(false);
    refreshView();
    compare("the knife hidden");
    knife.setVisible(true);
    refreshView();
    compare("the knife shown again");
    std::mt19937 random(18);
    const QRect client = clientDevicePixels();
    std::uniform_int_distribution<int> column(client.left(), client.right());
    std::uniform_int_distribution<int> row(client.top(), client.bottom());
    const Qt::MouseButton buttons[] = {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton};
    for (int step = 0; step < 60; ++step) {
        std::string what;
        if (step % 15 == 7) {
            action("MnuViolent")->trigger();
            what = "violent mode";
        } else if (step % 20 == 11) {
            action("MnuBlindFold")->trigger();
            what = "blindfold";
        } else {
            const QPoint device(column(random), row(random));
            pressDevice(device, buttons[step % 3]);
            what =
                "press at device " + std::to_string(device.x()) + "," + std::to_string(device.y());
        }
        compare("step " + std::to_string(step) + ", " + what);
        if (HasFailure())
            return;
    }
}

// A knife thrown on every phase a device pixel can have against the logical
// pixels (the phases repeat every few device pixels: five at 1.25, three at
// 1.5, seven at 1.75), then hidden again, and the template moved onto the
// middle and then the right head on every phase: after each step the window on screen is what
// painting the whole scene afresh gives, so no repaint falls a device pixel
// short of where an element was or is now.
TEST_F(DevicePixels, SubPixelSweepRepaintsAsAFullRepaint) {
    int period = 1;
    while (period < 8 && std::abs(period * ratio() - std::round(period * ratio())) > 1e-9)
        ++period;
    const int steps = std::max(2, qCeil(period * ratio()));
    const auto expectFresh = [&](const std::string& step) {
        const Stale stale = stalePixels();
        EXPECT_EQ(stale.count, 0) << step << " at ratio " << ratio() << ": stale device pixels in "
                                  << stale.where.x() << "," << stale.where.y() << " "
                                  << stale.where.width() << "x" << stale.where.height();
    };
    const QPoint background(deviceAt(3000, true), deviceAt(300, false));
    const QPoint heads[] = {QPoint(deviceAt(2650, true), deviceAt(1300, false)),
                            QPoint(deviceAt(4450, true), deviceAt(1100, false))};
    for (int dy = 0; dy < steps; ++dy) {
        for (int dx = 0; dx < steps; ++dx) {
            const std::string at = " at device +" + std::to_string(dx) + ",+" + std::to_string(dy);
            const std::size_t knives = scene().thrownKnifeCount();
            const auto target = pressDevice(background + QPoint(dx, dy));
            ASSERT_TRUE(target && target->kind == game::PressTargetKind::Background) << at;
            expectFresh("a knife thrown" + at);
            edit("ImgKnife", static_cast<int>(knives) + 2).setVisible(false);
            refreshView();
            expectFresh("the knife hidden" + at);
            // From head to head, the two places far apart.
            for (const QPoint& head : heads) {
                const auto moved = pressDevice(head + QPoint(dx, dy));
                ASSERT_TRUE(moved && moved->kind == game::PressTargetKind::Picture) << at;
                expectFresh("the template moved" + at);
            }
            if (HasFailure())
                return;
        }
    }
}

} // namespace
} // namespace ui::test
