// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "ui/draw/lowerlayer.h"

#include "ui/draw/elementdrawer.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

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
    // Floor, unlike truncation, keeps the phase in 0 to 1 for negative origins too: 28.5 gives
    // 0.5, and -0.25 gives 0.75.
    const QPointF phase(grid.origin.x() - std::floor(grid.origin.x()),
                        grid.origin.y() - std::floor(grid.origin.y()));
    // Rounds up to include a partly covered last pixel; the tolerance stops a rounding error from
    // adding another. 101 pixels at ratio 1.5 from phase 0.5 end at 152.
    const auto reach = [&](int pixels, qreal corner) {
        return static_cast<int>(std::ceil(corner + pixels * grid.ratio - 1e-6));
    };
    const QSize deviceSize(reach(widgetSize.width(), phase.x()),
                           reach(widgetSize.height(), phase.y()));
    if (!m_valid || m_scale != drawer.scale() || m_image.size() != deviceSize ||
        m_image.devicePixelRatio() != grid.ratio || m_phase != phase) {
        // Must be set before drawAfresh, whose painter is shifted by it.
        m_phase = phase;
        drawAfresh(deviceSize, grid, drawer);
    }

    // Knives thrown since the last paint go on top, oldest first.
    if (m_knivesDrawn < m_scene.thrownKnifeCount()) {
        QPainter painter(&m_image);
        beginPainting(painter);
        // The count passes hidden knives too, so a later change to one invalidates the image.
        for (; m_knivesDrawn < m_scene.thrownKnifeCount(); ++m_knivesDrawn) {
            const game::SceneElement knife = m_scene.elementAt(
                game::kFixedElementCount + static_cast<game::ElementSlot>(m_knivesDrawn));
            if (knife.visible)
                drawer.draw(painter, knife);
        }
    }
    return m_image;
}

void LowerLayer::beginPainting(QPainter& painter) const {
    // The phase is in device pixels but the painter works in logical ones: 0.5 at ratio 1.5 shifts
    // by a third.
    painter.translate(m_phase / m_image.devicePixelRatio());
}

void LowerLayer::drawAfresh(QSize deviceSize, const DeviceGrid& grid, ElementDrawer& drawer) {
    m_image = QImage(deviceSize, QImage::Format_ARGB32_Premultiplied);
    m_image.setDevicePixelRatio(grid.ratio);
    const game::Rgb back = m_scene.form().backColor;
    m_image.fill(QColor(back.red, back.green, back.blue));

    // The table's rows beneath the knives, bottom first; the knives go on top
    // of them afterwards.
    QPainter painter(&m_image);
    beginPainting(painter);
    m_rows.clear();
    // Position 0 is the top: with the template at 5 and three knives at 6 to 8, the rows start at
    // 9.
    const std::size_t firstRow = m_scene.templateStackPosition() + 1 + m_scene.thrownKnifeCount();
    for (std::size_t position = m_scene.elementCount(); position-- > firstRow;) {
        const game::ElementSlot slot = m_scene.slotAtStackPosition(position);
        // Hidden rows are recorded too, so one becoming visible invalidates the image.
        m_rows.push_back(slot);
        const game::SceneElement element = m_scene.elementAt(slot);
        if (element.visible)
            drawer.draw(painter, element);
    }
    m_scale = drawer.scale();
    m_knivesDrawn = 0;
    m_valid = true;
}

} // namespace ui
