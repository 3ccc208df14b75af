// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "ui/draw/scenepainter.h"

#include "ui/draw/bakedpictures.h"

#include <QPaintDevice>
#include <QPainter>
#include <QtMath>

#include <cmath>

namespace ui {

ScenePainter::ScenePainter(const game::Scene& scene, const pictures::PictureStore& store)
    : m_scene(scene), m_drawer(scene, store), m_layer(scene),
      m_clientSize(scale().toPixelSize(scene.form().clientWidth, scene.form().clientHeight)) {
    // The image reads the constant pixels in place and is never written to.
    for (std::size_t i = 0; i < kBakedPictureCount; ++i) {
        const BakedPicture& baked = kBakedPictures[i];
        m_drawer.adoptScaled(baked.id, QImage(reinterpret_cast<const uchar*>(baked.pixels),
                                              baked.width, baked.height, qsizetype(baked.width) * 4,
                                              QImage::Format_ARGB32_Premultiplied));
    }
}

QRegion ScenePainter::noteChanges(const game::SceneChanges& changes) {
    m_layer.noteChanges(changes);
    return dirtyRegion(changes);
}

void ScenePainter::setClientSize(QSize size) { m_clientSize = size.expandedTo(QSize(0, 0)); }

QRegion ScenePainter::dirtyRegion(const game::SceneChanges& changes) const {
    QRegion dirty;
    for (const game::SceneChange& change : changes.elements) {
        const game::SceneElement element = m_scene.elementAt(change.slot);
        // The text boxes and the button are widgets that repaint themselves.
        if (element.kind != game::ElementKind::Picture && element.kind != game::ElementKind::Label)
            continue;
        if (!change.created && change.shownBefore)
            dirty += reach(element, change.rectBefore);
        if (element.visible)
            dirty += reach(element, element.rect);
    }
    return dirty & clientRect();
}

QRect ScenePainter::reach(const game::SceneElement& element, const game::RectF& twips) const {
    return m_drawer.drawnRect(element, twips)
        .marginsAdded(QMargins(m_reachMargin, m_reachMargin, m_reachMargin, m_reachMargin));
}

void ScenePainter::paintEverything(QPainter& painter) {
    const QRect client = clientRect();
    const game::Rgb back = m_scene.form().backColor;
    painter.save();
    painter.setClipRect(client);
    painter.fillRect(client, QColor(back.red, back.green, back.blue));
    drawFrom(painter, m_scene.elementCount() - 1, client);
    painter.restore();
}

void ScenePainter::paint(QPainter& painter, const QRect& dirtyWidgetRect) {
    const DeviceGrid grid = DeviceGrid::of(painter);
    // With whole device pixels to a logical pixel, starting on a whole one, an
    // element's device pixels lie within the logical pixels it touches and a
    // clip rounds to nothing. Otherwise its device pixels end within a device
    // pixel past its edge in logical pixels, and a clip in logical pixels may
    // round by part of one.
    const bool whole = grid.ratio == std::floor(grid.ratio) &&
                       grid.origin.x() == std::floor(grid.origin.x()) &&
                       grid.origin.y() == std::floor(grid.origin.y());
    m_reachMargin = whole ? 0 : qCeil(2 / grid.ratio);
    const QImage& layer = m_layer.image(m_clientSize, grid, m_drawer);
    painter.save();
    painter.setClipRect(dirtyWidgetRect);
    // The whole device pixels the rectangle touches, copied one for one from
    // the layer, whose top-left pixel is the one holding the widget's corner.
    const QPointF corner(std::floor(grid.origin.x()), std::floor(grid.origin.y()));
    const QRect device =
        QRectF(dirtyWidgetRect.x() * grid.ratio + grid.origin.x(),
               dirtyWidgetRect.y() * grid.ratio + grid.origin.y(),
               dirtyWidgetRect.width() * grid.ratio, dirtyWidgetRect.height() * grid.ratio)
            .toAlignedRect();
    const QRect source = device.translated(-corner.toPoint()) & layer.rect();
    const QPointF shift = corner - grid.origin;
    painter.drawImage(QRectF((source.x() + shift.x()) / grid.ratio,
                             (source.y() + shift.y()) / grid.ratio, source.width() / grid.ratio,
                             source.height() / grid.ratio),
                      layer, QRectF(source));
    painter.restore();
    // The template and the elements above it.
    drawFrom(painter, m_scene.templateStackPosition(), dirtyWidgetRect);
}

void ScenePainter::drawFrom(QPainter& painter, std::size_t bottomPosition,
                            const QRect& dirtyWidgetRect) {
    painter.save();
    painter.setClipRect(dirtyWidgetRect);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    for (std::size_t position = bottomPosition + 1; position-- > 0;) {
        const game::SceneElement element = m_scene.elementAt(m_scene.slotAtStackPosition(position));
        if (element.visible && reach(element, element.rect).intersects(dirtyWidgetRect))
            m_drawer.draw(painter, element);
    }
    painter.restore();
}

} // namespace ui
