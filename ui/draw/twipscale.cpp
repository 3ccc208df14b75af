// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "ui/draw/twipscale.h"

#include <QScreen>

#include <cmath>

namespace ui {

TwipScale::TwipScale(qreal dotsPerInch)
    : m_twipsPerPixel(dotsPerInch > 0 ? static_cast<float>(1440.0 / dotsPerInch)
                                      : game::kTwipsPerPixel) {}

TwipScale TwipScale::forScreen(const QScreen* screen) {
    return screen ? TwipScale(screen->logicalDotsPerInch()) : TwipScale();
}

QRectF TwipScale::toPixels(const game::RectF& twips) const {
    return QRectF(twips.left / m_twipsPerPixel, twips.top / m_twipsPerPixel,
                  twips.width / m_twipsPerPixel, twips.height / m_twipsPerPixel);
}

QRect TwipScale::coveringPixels(const game::RectF& twips) const {
    const int left = static_cast<int>(std::floor(twips.left / m_twipsPerPixel));
    const int top = static_cast<int>(std::floor(twips.top / m_twipsPerPixel));
    const int right = static_cast<int>(std::ceil(twips.right() / m_twipsPerPixel));
    const int bottom = static_cast<int>(std::ceil(twips.bottom() / m_twipsPerPixel));
    return QRect(left, top, right - left, bottom - top);
}

QRect TwipScale::nearestPixels(const game::RectF& twips) const {
    return QRect(qRound(twips.left / m_twipsPerPixel), qRound(twips.top / m_twipsPerPixel),
                 qRound(twips.width / m_twipsPerPixel), qRound(twips.height / m_twipsPerPixel));
}

QRect TwipScale::devicePixels(const game::RectF& twips, qreal devicePixelRatio,
                              QPointF deviceOrigin) const {
    // The first device pixel whose corner lies on or past the edge. The
    // product and the quotient are exact where the edge falls on a device
    // pixel's corner at the usual ratios; the tolerance keeps an edge that
    // lands there from moving a whole pixel on a rounding error.
    const auto edge = [&](float twipsEdge, qreal origin) {
        return static_cast<int>(std::ceil(static_cast<double>(twipsEdge) * devicePixelRatio /
                                              static_cast<double>(m_twipsPerPixel) +
                                          origin - 1e-6));
    };
    const int left = edge(twips.left, deviceOrigin.x());
    const int top = edge(twips.top, deviceOrigin.y());
    const int right = edge(twips.right(), deviceOrigin.x());
    const int bottom = edge(twips.bottom(), deviceOrigin.y());
    return QRect(left, top, right - left, bottom - top);
}

QSize TwipScale::toPixelSize(float widthTwips, float heightTwips) const {
    return QSize(qRound(widthTwips / m_twipsPerPixel), qRound(heightTwips / m_twipsPerPixel));
}

} // namespace ui
