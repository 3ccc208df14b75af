// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QPainter>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QTransform>
#include <QtMath>

#include <cmath>

namespace ui {

// How a widget lies on the device pixels of its window: device pixels to a
// logical pixel, and the device position of the widget's top-left corner,
// which need not fall on a device pixel's corner (a menu bar 19 pixels high
// ends at device row 28.5 at a ratio of 1.5). Every conversion between the
// widget's logical pixels and the device's whole pixels is made here.
struct DeviceGrid {
    qreal ratio = 1;
    QPointF origin;

    // The grid a painter draws on.
    static DeviceGrid of(const QPainter& painter) {
        const QTransform toDevice = painter.deviceTransform();
        return DeviceGrid{toDevice.m11(), QPointF(toDevice.dx(), toDevice.dy())};
    }

    // The grid of a widget whose top-left corner lies at offset logical pixels
    // in a window painted at the ratio.
    static DeviceGrid at(qreal ratio, QPointF offset) { return DeviceGrid{ratio, offset * ratio}; }

    // Whole device pixels to a logical pixel, starting on a whole one: then an
    // element's device pixels lie within the logical pixels it touches and a
    // clip in logical pixels rounds to nothing.
    bool whole() const {
        return ratio == std::floor(ratio) && origin.x() == std::floor(origin.x()) &&
               origin.y() == std::floor(origin.y());
    }

    // How far, in logical pixels, what is drawn for a rectangle may reach past
    // the logical pixels it touches: on a grid that is not whole its device
    // pixels end within a device pixel past its edge, and a clip may round by
    // part of one more.
    int reachMargin() const { return whole() ? 0 : qCeil(2 / ratio); }

    // The first device pixel whose top-left corner lies on or past a widget
    // position along one axis, origin being the grid's origin on that axis.
    // The product is exact where the position falls on a device pixel's
    // corner at the usual ratios; the tolerance keeps a position that lands
    // there from moving a whole pixel on a rounding error.
    int edge(double logical, qreal originAxis) const {
        return static_cast<int>(std::ceil(logical * ratio + originAxis - 1e-6));
    }

    // The device pixel holding the widget's top-left corner, and where the
    // corner lies inside it.
    QPoint corner() const {
        return QPoint(static_cast<int>(std::floor(origin.x())),
                      static_cast<int>(std::floor(origin.y())));
    }
    QPointF phase() const { return origin - QPointF(corner()); }

    // The whole device pixels a rectangle of widget pixels touches.
    QRect touched(const QRect& widgetRect) const {
        return QRectF(widgetRect.x() * ratio + origin.x(), widgetRect.y() * ratio + origin.y(),
                      widgetRect.width() * ratio, widgetRect.height() * ratio)
            .toAlignedRect();
    }

    // A rectangle of device pixels in the widget's logical pixels.
    QRectF toWidget(const QRect& device) const {
        return QRectF((device.x() - origin.x()) / ratio, (device.y() - origin.y()) / ratio,
                      device.width() / ratio, device.height() / ratio);
    }

    bool operator==(const DeviceGrid&) const = default;
};

} // namespace ui
