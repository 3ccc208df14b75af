// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "ui/draw/twipscale.h"

#include "game/scene.h"

#include <QScreen>

#include <cmath>

namespace ui {

// Converts between twips and pixels through one stored ratio, twips per logical pixel, which the
// methods here all divide by or invert. They differ in how they round: not at all, outward, to the
// nearest pixel, or edge by edge onto a device grid. Dots per inch of zero or less fall back to
// the default ratio.
TwipScale::TwipScale(qreal dotsPerInch)
    : m_twipsPerPixel(dotsPerInch > 0 ? static_cast<float>(game::kTwipsPerInch / dotsPerInch)
                                      : game::kTwipsPerPixel) {}

TwipScale TwipScale::forScreen(const QScreen* screen) {
    return screen ? TwipScale(screen->logicalDotsPerInch()) : TwipScale();
}

QRectF TwipScale::toPixels(const game::RectF& twips) const {
    return QRectF(twips.left / m_twipsPerPixel, twips.top / m_twipsPerPixel,
                  twips.width / m_twipsPerPixel, twips.height / m_twipsPerPixel);
}

QRect TwipScale::coveringPixels(const game::RectF& twips) const {
    // Rounds outward: at 15 twips a pixel, edges at 20 and 50 become 1 and 4. A plain cast would
    // turn -5 twips into pixel 0 instead of -1.
    const int left = static_cast<int>(std::floor(twips.left / m_twipsPerPixel));
    const int top = static_cast<int>(std::floor(twips.top / m_twipsPerPixel));
    const int right = static_cast<int>(std::ceil(twips.right() / m_twipsPerPixel));
    const int bottom = static_cast<int>(std::ceil(twips.bottom() / m_twipsPerPixel));
    return QRect(left, top, right - left, bottom - top);
}

QRect TwipScale::nearestPixels(const game::RectF& twips) const {
    // The size is rounded apart from the position, so a control keeps its size wherever it stands,
    // though its far edge may miss the nearest pixel.
    return QRect(qRound(twips.left / m_twipsPerPixel), qRound(twips.top / m_twipsPerPixel),
                 qRound(twips.width / m_twipsPerPixel), qRound(twips.height / m_twipsPerPixel));
}

QRect TwipScale::devicePixels(const game::RectF& twips, const DeviceGrid& grid) const {
    const auto edge = [&](float twipsEdge, qreal origin) {
        return grid.edge(static_cast<double>(twipsEdge) / static_cast<double>(m_twipsPerPixel),
                         origin);
    };
    const int left = edge(twips.left, grid.origin.x());
    const int top = edge(twips.top, grid.origin.y());
    const int right = edge(twips.right(), grid.origin.x());
    const int bottom = edge(twips.bottom(), grid.origin.y());
    // The size is the distance between placed edges, so it may vary by a pixel with position, and
    // a very thin rectangle can come out empty.
    return QRect(left, top, right - left, bottom - top);
}

// Worked back from the stored float, so it may differ from the original value by a rounding error.
qreal TwipScale::dotsPerInch() const { return game::kTwipsPerInch / m_twipsPerPixel; }

QSize TwipScale::clientSize(const game::FormProperties& form) const {
    return toPixelSize(form.clientWidth, form.clientHeight);
}

QSize TwipScale::toPixelSize(float widthTwips, float heightTwips) const {
    return QSize(qRound(widthTwips / m_twipsPerPixel), qRound(heightTwips / m_twipsPerPixel));
}

} // namespace ui
