// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#pragma once

#include "game/geometry.h"
#include "ui/draw/devicegrid.h"

#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>

class QScreen;

namespace game {
struct FormProperties;
}

namespace ui {

// The one conversion between the model's twips and the window's logical
// pixels: game::kTwipsPerInch to the inch at the screen's logical dots per inch, so
// fifteen to a pixel at 96 dpi and twelve at 120.
class TwipScale {
public:
    TwipScale() = default;
    explicit TwipScale(qreal dotsPerInch);

    // The scale of the given screen; 96 dpi when there is none.
    static TwipScale forScreen(const QScreen* screen);

    float twipsPerPixel() const { return m_twipsPerPixel; }
    // The logical dots per inch the scale was made for.
    qreal dotsPerInch() const;

    // A logical pixel position, fractions included, in twips. The platform
    // reports a press on a device pixel at that pixel's top-left corner in
    // logical pixels, so the corner is what becomes twips.
    QPointF toTwips(QPointF pixels) const { return pixels * m_twipsPerPixel; }
    float toTwips(int pixels) const { return static_cast<float>(pixels) * m_twipsPerPixel; }

    // A rectangle in logical pixels, exactly.
    QRectF toPixels(const game::RectF& twips) const;

    // The whole logical pixels a rectangle touches.
    QRect coveringPixels(const game::RectF& twips) const;

    // The nearest whole logical pixels, for the toolkit's own controls.
    QRect nearestPixels(const game::RectF& twips) const;

    // The device pixels a rectangle covers on a device grid. A device pixel belongs
    // to the rectangle when its top-left corner does, which is where the
    // platform reports a press on it, so each pixel drawn for an element is
    // one whose press reaches that element. Each edge is placed on its own, so
    // neighbours that meet in twips meet on screen.
    QRect devicePixels(const game::RectF& twips, const DeviceGrid& grid) const;

    // A size in twips as whole logical pixels, rounded.
    QSize toPixelSize(float widthTwips, float heightTwips) const;

    // The form's client area as whole logical pixels, rounded: the size the
    // scene is drawn at and the window opens with.
    QSize clientSize(const game::FormProperties& form) const;

    bool operator==(const TwipScale&) const = default;

private:
    float m_twipsPerPixel = game::kTwipsPerPixel;
};

} // namespace ui
