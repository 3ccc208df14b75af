// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "ui/draw/twipscale.h"

#include <gtest/gtest.h>

#include <vector>

namespace ui {
namespace {

// A screen that reports no density, or a nonsensical one, gets the usual
// fifteen twips to a pixel rather than a division by zero.
TEST(TwipScaleTest, NoDensityFallsBackToNinetySixDotsPerInch) {
    for (const qreal dotsPerInch : {0.0, -96.0})
        EXPECT_EQ(TwipScale(dotsPerInch).twipsPerPixel(), 15.0f) << dotsPerInch;
    EXPECT_EQ(TwipScale::forScreen(nullptr), TwipScale(96));
}

// Rectangles that meet in twips meet in device pixels, with neither a gap nor
// an overlap between them, whatever the ratio, the density and the device
// pixel the widget starts in.
TEST(TwipScaleTest, EdgesThatMeetInTwipsMeetOnTheDevice) {
    const std::vector<float> edges = {0,    120,  240,  735,  850,  1095, 1200, 1770, 1815,
                                      2425, 2655, 2760, 4335, 4560, 4575, 5415, 5505, 5535};
    for (const qreal dotsPerInch : {96.0, 120.0, 144.0}) {
        const TwipScale scale(dotsPerInch);
        for (const qreal ratio : {0.5, 0.75, 1.0, 1.25, 1.5, 1.75, 2.0, 3.0}) {
            for (const qreal origin : {0.0, 0.25, 0.5, 28.5, 23.75}) {
                for (std::size_t i = 0; i + 2 < edges.size(); ++i) {
                    const float a = edges[i], b = edges[i + 1], c = edges[i + 2];
                    const QRect left =
                        scale.devicePixels({a, a, b - a, b - a}, {ratio, {origin, origin}});
                    const QRect right =
                        scale.devicePixels({b, b, c - b, c - b}, {ratio, {origin, origin}});
                    EXPECT_EQ(left.right() + 1, right.left())
                        << a << "|" << b << "|" << c << " at " << ratio << ", " << dotsPerInch
                        << " dpi, origin " << origin;
                    EXPECT_EQ(left.bottom() + 1, right.top());
                }
            }
        }
    }
}

// A device pixel belongs to a rectangle exactly when the press the platform
// reports on it, at its top-left corner, lands inside the rectangle in twips.
TEST(TwipScaleTest, DevicePixelsAreThoseWhosePressLandsInside) {
    const game::RectF head{240, 850, 1530, 1575};
    for (const qreal ratio : {0.5, 0.75, 1.0, 1.25, 1.5, 1.75, 2.0}) {
        for (const qreal origin : {0.0, 28.5, 23.75}) {
            const TwipScale scale(96);
            const QRect device = scale.devicePixels(head, {ratio, {origin, origin}});
            for (int d = device.left() - 3; d <= device.right() + 3; ++d) {
                const QPointF twips = scale.toTwips(QPointF((d - origin) / ratio, 0));
                const bool inside = static_cast<float>(twips.x()) >= head.left &&
                                    static_cast<float>(twips.x()) < head.right();
                EXPECT_EQ(inside, d >= device.left() && d <= device.right())
                    << "device " << d << " at " << ratio << ", origin " << origin;
            }
        }
    }
}

} // namespace
} // namespace ui
