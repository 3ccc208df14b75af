// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "ui/scoreboxstyle.h"

#include "ui/scorebox.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionFrame>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>

namespace ui::test {
namespace {

bool underFusion() {
    return QApplication::style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0;
}

// Under Fusion every score box copies its panel, through one style for the
// application; under any other style, which may draw its panels from more
// than their options (an animation, the pointer's place), the box draws as
// the application's style does.
TEST(ScoreBoxStyle, ScoreBoxesCopyTheirPanelOnlyUnderFusion) {
    ScoreBox first;
    ScoreBox second;
    if (underFusion()) {
        ASSERT_NE(ScoreBoxStyle::forApplication(), nullptr);
        EXPECT_EQ(first.style(), ScoreBoxStyle::forApplication());
        EXPECT_EQ(second.style(), ScoreBoxStyle::forApplication());
    } else {
        EXPECT_EQ(ScoreBoxStyle::forApplication(), nullptr);
        EXPECT_EQ(first.style(), QApplication::style());
    }
}

// How far apart two images of one size are: the largest difference of a
// channel at any pixel, and how many pixels differ at all.
struct Distance {
    int largest = 0;
    int pixels = 0;
};
Distance distance(const QImage& a, const QImage& b) {
    Distance d;
    if (a.size() != b.size() || a.format() != QImage::Format_ARGB32_Premultiplied ||
        b.format() != a.format())
        return {256, a.width() * a.height()};
    for (int y = 0; y < a.height(); ++y) {
        // Both are premultiplied ARGB, a pixel a word.
        const auto* lineA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* lineB = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = lineA[x];
            const QRgb q = lineB[x];
            if (p == q)
                continue;
            const int largest =
                std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                          std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
            d.largest = std::max(d.largest, largest);
            d.pixels += largest > 0;
        }
    }
    return d;
}

// The score box's style beside Fusion drawing afresh, and a line edit for
// the options.
class PanelCopies : public ::testing::Test {
protected:
    void SetUp() override {
        if (!underFusion())
            GTEST_SKIP() << "the panel is copied only under Fusion";
    }
    QStyle* copying = ScoreBoxStyle::forApplication();
    const std::unique_ptr<QStyle> fusion{QStyleFactory::create(QStringLiteral("Fusion"))};
    QLineEdit box;
};

// The score box's panel copied from what the style drew before sets the
// pixels Fusion draws afresh: at every ratio, wherever the box's corner lies
// inside a device pixel, in every look the box takes, over a background of
// every colour, and again once the looks drawn before have been pushed out by
// others. On the panel's antialiased edges the style blends each line onto
// what lies below it and a copy blends the finished panel in one step, so a
// channel there may round a few steps of 255 apart: three at most in 4,000
// panels over random backgrounds.
TEST_F(PanelCopies, SetThePixelsFusionDraws) {
    box.resize(297, 19);

    struct Look {
        const char* what;
        QStyle::State add;
        QStyle::State remove;
    };
    // The pointer over the box and a focus that came by keyboard are looks
    // Fusion does not show, and share the others' copies.
    const Look looks[] = {
        {"focused", QStyle::State_HasFocus, {}},
        {"focused, the pointer over it", QStyle::State_HasFocus | QStyle::State_MouseOver, {}},
        {"unfocused", {}, QStyle::State_HasFocus},
        {"unfocused, the pointer over it", QStyle::State_MouseOver, QStyle::State_HasFocus},
        {"focused by keyboard", QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange, {}},
        {"disabled", {}, QStyle::State_Enabled | QStyle::State_HasFocus},
        {"inactive window", QStyle::State_HasFocus, QStyle::State_Active}};
    const QPointF phases[] = {{0, 0}, {0.5, 0.5}, {0.25, 0.75}, {0.75, 0.25}};
    std::mt19937 random(5);
    for (int pass = 0; pass < 2; ++pass) {
        for (const qreal ratio : {1.0, 1.25, 1.5, 1.75, 2.0, 3.0}) {
            for (const QPointF phase : phases) {
                for (const Look& look : looks) {
                    QStyleOptionFrame option;
                    option.initFrom(&box);
                    option.rect = QRect(6, 8, 297, 19);
                    option.lineWidth = fusion->pixelMetric(QStyle::PM_DefaultFrameWidth);
                    option.state |= QStyle::State_Sunken | look.add;
                    option.state &= ~look.remove;

                    QImage background(QSizeF(310 * ratio, 36 * ratio).toSize(),
                                      QImage::Format_ARGB32_Premultiplied);
                    for (int y = 0; y < background.height(); ++y) {
                        auto* line = reinterpret_cast<QRgb*>(background.scanLine(y));
                        for (int x = 0; x < background.width(); ++x)
                            line[x] = 0xff000000u | (random() & 0xffffffu);
                    }
                    background.setDevicePixelRatio(ratio);
                    const auto drawnBy = [&](const QStyle& style) {
                        QImage image = background.copy();
                        QPainter painter(&image);
                        painter.translate(phase / ratio);
                        style.drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, &box);
                        return image;
                    };
                    const QImage expected = drawnBy(*fusion);
                    ASSERT_NE(expected, background) << "the style drew nothing";
                    for (int repeat = 0; repeat < 2; ++repeat) {
                        const QImage copied = drawnBy(*copying);
                        const Distance d = distance(copied, expected);
                        ASSERT_LE(d.largest, 3)
                            << d.pixels << " pixels differ, " << look.what << " at a ratio of "
                            << ratio << ", phase " << phase.x() << "," << phase.y() << ", pass "
                            << pass << (repeat ? ", copied" : ", drawn");
                    }
                }
            }
        }
    }
}

// A box drawn in a painter that does not draw as it comes gets the panel
// drawn as ever: turned, or half transparent.
TEST_F(PanelCopies, AreNotMadeWhereTheyWouldDiffer) {
    QStyleOptionFrame option;
    option.initFrom(&box);
    option.rect = QRect(10, 10, 120, 22);
    option.lineWidth = 1;
    option.state |= QStyle::State_Sunken | QStyle::State_HasFocus;
    const auto drawnBy = [&](const QStyle& style, auto&& setUp) {
        QImage image(160, 160, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        setUp(painter);
        style.drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, &box);
        return image;
    };
    const auto turned = [](QPainter& p) { p.rotate(30); };
    const auto faint = [](QPainter& p) { p.setOpacity(0.5); };
    EXPECT_EQ(drawnBy(*copying, turned), drawnBy(*fusion, turned));
    EXPECT_EQ(drawnBy(*copying, faint), drawnBy(*fusion, faint));
}

} // namespace
} // namespace ui::test
