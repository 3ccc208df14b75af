// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "ui/scoreboxstyle.h"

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

// How far apart two images of one size are: the largest difference of a
// channel at any pixel, and how many pixels differ at all.
struct Distance {
    int largest = 0;
    int pixels = 0;
};
Distance distance(const QImage& a, const QImage& b) {
    Distance d;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            const int largest =
                std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                          std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
            d.largest = std::max(d.largest, largest);
            d.pixels += largest > 0;
        }
    }
    return d;
}

// The score box's panel copied from what the style drew before sets the
// pixels Fusion draws afresh: at every ratio, wherever the box's corner lies
// inside a device pixel, in every look the box takes, over a background of
// every colour, and again once the looks drawn before have been pushed out by
// others. Where the panel's antialiased lines cross, the style blends each
// onto the one below, and a copy blends them onto the background in one step,
// so a channel there may round up to two steps of 255 otherwise.
TEST(ScoreBoxStyle, PanelSetsThePixelsFusionDraws) {
    QStyle* copying = ScoreBoxStyle::forApplication();
    ASSERT_NE(copying, nullptr) << "the tests run under Fusion";
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    QLineEdit box;
    box.resize(297, 19);

    struct Look {
        const char* what;
        QStyle::State add;
        QStyle::State remove;
    };
    const Look looks[] = {{"focused", QStyle::State_HasFocus, {}},
                          {"unfocused", {}, QStyle::State_HasFocus},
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
                    option.rect = QRect(56, 368, 297, 19);
                    option.lineWidth = fusion->pixelMetric(QStyle::PM_DefaultFrameWidth);
                    option.state |= QStyle::State_Sunken | look.add;
                    option.state &= ~look.remove;

                    QImage background(QSizeF(420 * ratio, 400 * ratio).toSize(),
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
                        ASSERT_LE(d.largest, 2)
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
TEST(ScoreBoxStyle, PanelIsDrawnAfreshWhereCopiesWouldDiffer) {
    QStyle* copying = ScoreBoxStyle::forApplication();
    ASSERT_NE(copying, nullptr);
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    QLineEdit box;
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
