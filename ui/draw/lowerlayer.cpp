// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "ui/draw/lowerlayer.h"

#include "ui/draw/elementdrawer.h"
#include "ui/draw/rgbcolor.h"

#include <QPainter>

#include <algorithm>
#include <cstring>

namespace ui {

// Only a change to something already on the image clears m_valid. A knife not yet counted in
// m_knivesDrawn is skipped because image() will draw it in its current state.
void LowerLayer::noteChanges(const game::SceneChanges& changes) {
    for (const game::SceneChange& change : changes.elements) {
        if (const auto ordinal = m_scene.thrownKnifeOrdinal(change.slot)) {
            if (*ordinal < m_knivesDrawn)
                m_valid = false; // a knife already on the image changed
        } else if (std::find(m_rows.begin(), m_rows.end(), change.slot) != m_rows.end()) {
            m_valid = false; // a figure or a crate changed
        }
    }
}

const QImage& LowerLayer::image(QSize widgetSize, const DeviceGrid& grid, ElementDrawer& drawer) {
    const QPointF phase = grid.phase();
    const QSize deviceSize(grid.edge(widgetSize.width(), phase.x()),
                           grid.edge(widgetSize.height(), phase.y()));
    if (!m_valid || m_scale != drawer.scale() || m_image.devicePixelRatio() != grid.ratio ||
        m_phase != phase) {
        m_phase = phase;
        drawAfresh(deviceSize, grid, drawer);
    } else if (!m_image.rect().contains(QRect(QPoint(0, 0), deviceSize))) {
        grow(deviceSize.expandedTo(m_image.size()), drawer);
    }

    // Knives thrown since the last paint go on top, oldest first.
    if (m_knivesDrawn < m_scene.thrownKnifeCount()) {
        QPainter painter(&m_image);
        beginPainting(painter);
        for (; m_knivesDrawn < m_scene.thrownKnifeCount(); ++m_knivesDrawn) {
            const game::SceneElement knife = m_scene.elementAt(
                game::kFixedElementCount + static_cast<game::ElementSlot>(m_knivesDrawn));
            if (knife.visible) {
                drawer.draw(painter, knife);
                if (knife.rect.right() > m_edgeRight || knife.rect.bottom() > m_edgeBottom)
                    m_overhanging.push_back(m_knivesDrawn);
            }
        }
    }
    return m_image;
}

void LowerLayer::beginPainting(QPainter& painter) const {
    // The phase is in device pixels but the painter works in logical ones: 0.5 at ratio 1.5 shifts
    // by a third.
    painter.translate(m_phase / m_image.devicePixelRatio());
}

QImage LowerLayer::backgroundImage(QSize deviceSize, qreal ratio) const {
    QImage image(deviceSize, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    const game::Rgb back = m_scene.form().backColor;
    image.fill(toColor(back));
    return image;
}

void LowerLayer::grow(QSize deviceSize, ElementDrawer& drawer) {
    const qreal ratio = m_image.devicePixelRatio();
    QImage grown = backgroundImage(deviceSize, ratio);
    const QRect kept = m_image.rect();
    for (int y = 0; y < kept.height(); ++y)
        std::memcpy(grown.scanLine(y), m_image.constScanLine(y),
                    static_cast<std::size_t>(kept.width()) * 4);
    m_image = std::move(grown);

    // The new room alone, clipped to in device pixels: the scale undone for a
    // moment, so that the clip is set on whole device pixels. Within it the
    // elements are drawn as a fresh image would have them.
    const QRegion room = QRegion(m_image.rect()) - kept;
    QPainter painter(&m_image);
    painter.setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
    painter.setClipRegion(room);
    painter.resetTransform();
    beginPainting(painter);
    std::vector<QRectF> reachable; // the room in widget pixels
    for (const QRect& part : room) {
        const QRectF device = QRectF(part).translated(-m_phase);
        reachable.emplace_back(device.topLeft() / ratio, device.size() / ratio);
    }
    const auto drawIfReaching = [&](const game::SceneElement& element) {
        if (!element.visible)
            return;
        // A pixel wider all round, as a device pixel may take part of the
        // next logical one.
        const QRectF drawn = QRectF(drawer.drawnRect(element)).adjusted(-1, -1, 1, 1);
        if (std::any_of(reachable.begin(), reachable.end(),
                        [&](const QRectF& part) { return part.intersects(drawn); }))
            drawer.draw(painter, element);
    };
    for (const game::ElementSlot slot : m_rows)
        drawIfReaching(m_scene.elementAt(slot));
    // Only a knife that reached past the old edges can reach into the new room.
    const auto knife = [&](std::size_t ordinal) {
        return m_scene.elementAt(game::kFixedElementCount +
                                 static_cast<game::ElementSlot>(ordinal));
    };
    for (const std::size_t ordinal : m_overhanging)
        drawIfReaching(knife(ordinal));
    noteEdges();
    std::erase_if(m_overhanging, [&](std::size_t ordinal) {
        const game::RectF rect = knife(ordinal).rect;
        return !(rect.right() > m_edgeRight || rect.bottom() > m_edgeBottom);
    });
}

void LowerLayer::noteEdges() {
    // Two logical pixels short of the image's edges: what is drawn for a
    // rectangle reaches at most a device pixel past the logical pixels it
    // touches.
    const qreal ratio = m_image.devicePixelRatio();
    const float perPixel = m_scale.twipsPerPixel();
    m_edgeRight = static_cast<float>((m_image.width() - m_phase.x()) / ratio - 2) * perPixel;
    m_edgeBottom = static_cast<float>((m_image.height() - m_phase.y()) / ratio - 2) * perPixel;
}

void LowerLayer::drawAfresh(QSize deviceSize, const DeviceGrid& grid, ElementDrawer& drawer) {
    m_image = backgroundImage(deviceSize, grid.ratio);

    // The table's rows beneath the knives, bottom first; the knives go on top
    // of them afterwards.
    QPainter painter(&m_image);
    beginPainting(painter);
    m_rows.clear();
    const std::size_t firstRow = m_scene.templateStackPosition() + 1 + m_scene.thrownKnifeCount();
    for (std::size_t position = m_scene.elementCount(); position-- > firstRow;) {
        const game::ElementSlot slot = m_scene.slotAtStackPosition(position);
        m_rows.push_back(slot);
        const game::SceneElement element = m_scene.elementAt(slot);
        if (element.visible)
            drawer.draw(painter, element);
    }
    m_scale = drawer.scale();
    m_knivesDrawn = 0;
    m_overhanging.clear();
    noteEdges();
    m_valid = true;
}

} // namespace ui
