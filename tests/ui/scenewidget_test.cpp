// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "support/uitestsupport.h"

#include "ui/elementdrawer.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QScreen>

#include <optional>
#include <utility>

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
    EXPECT_EQ(scene().element("ImgKnife", 2).left, right.x);
    EXPECT_EQ(scene().element("ImgKnife", 3).top, below.y);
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

} // namespace
} // namespace ui::test
