// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "ui/draw/scenepainter.h"

#include "ui/draw/bakedpictures.h"
#include "ui/draw/rgbcolor.h"

#include <QPaintDevice>
#include <QPainter>

namespace ui {

// Paints in two steps: everything beneath the template is copied from the lower layer's image,
// then the template and the elements above it are drawn over that through the element drawer. Both
// steps use the same drawer, so they share one scale and one set of scaled pictures. Scene changes
// have to pass through noteChanges before the next paint, or the layer keeps showing stale pixels.
// Setting the scale leaves the client size as it was, so setClientSize must follow when the size
// changes too.
ScenePainter::ScenePainter(const game::Scene& scene, const pictures::PictureStore& store)
    : m_scene(scene), m_drawer(scene, store), m_layer(scene),
      m_clientSize(scale().clientSize(scene.form())) {
    // The image reads the constant pixels in place and is never written to.
    const auto adopt = [&](const BakedPicture* pictures, std::size_t count, int variant) {
        for (std::size_t i = 0; i < count; ++i) {
            const BakedPicture& baked = pictures[i];
            // An image built on a foreign buffer does not own it, so the pixel arrays must outlive
            // the drawer. Rows are packed at four bytes a pixel: a width of 50 gives a stride of
            // 200.
            m_drawer.adoptScaled(baked.id,
                                 QImage(reinterpret_cast<const uchar*>(baked.pixels), baked.width,
                                        baked.height, qsizetype(baked.width) * 4,
                                        QImage::Format_ARGB32_Premultiplied),
                                 variant);
        }
    };
    // The variant is part of the drawer's lookup key, so a picture filed under the wrong one would
    // not be found and would be scaled again.
    adopt(kBakedPictures, kBakedPictureCount, 1);
    adopt(kBakedPicturesAtTwice, kBakedPictureAtTwiceCount, 2);
}

QRegion ScenePainter::noteChanges(const game::SceneChanges& changes, const DeviceGrid& grid) {
    // This only marks the layer; the redrawing waits for the next paint, so several changes in
    // between cost one redraw.
    m_layer.noteChanges(changes);
    return dirtyRegion(changes, grid);
}

// Negative sides become zero: -1 by 30 is kept as 0 by 30.
void ScenePainter::setClientSize(QSize size) { m_clientSize = size.expandedTo(QSize(0, 0)); }

QRegion ScenePainter::dirtyRegion(const game::SceneChanges& changes, const DeviceGrid& grid) const {
    QRegion dirty;
    for (const game::SceneChange& change : changes.elements) {
        const game::SceneElement element = m_scene.elementAt(change.slot);
        // The text boxes and the button are widgets that repaint themselves.
        if (element.kind != game::ElementKind::Picture && element.kind != game::ElementKind::Label)
            continue;
        // An element just created or hidden before left no pixels to clear. One that moved adds
        // both its old and its new place.
        if (!change.created && change.shownBefore)
            dirty += reach(element, change.rectBefore, grid);
        if (element.visible)
            dirty += reach(element, element.rect, grid);
    }
    return dirty & clientRect();
}

QRect ScenePainter::reach(const game::SceneElement& element, const game::RectF& twips,
                          const DeviceGrid& grid) const {
    // dirtyRegion and drawFrom both measure with this, so an element is redrawn wherever its
    // change was reported.
    const int margin = grid.reachMargin();
    return m_drawer.drawnRect(element, twips)
        .marginsAdded(QMargins(margin, margin, margin, margin));
}

void ScenePainter::paintEverything(QPainter& painter) {
    const QRect client = clientRect();
    const game::Rgb back = m_scene.form().backColor;
    painter.save();
    painter.setClipRect(client);
    painter.fillRect(client, toColor(back));
    drawFrom(painter, m_scene.elementCount() - 1, client, DeviceGrid::of(painter));
    painter.restore();
}

void ScenePainter::paint(QPainter& painter, const QRect& dirtyWidgetRect) {
    const DeviceGrid grid = DeviceGrid::of(painter);
    const QImage& layer = m_layer.image(m_clientSize, grid, m_drawer);
    painter.save();
    painter.setClipRect(dirtyWidgetRect);
    // The whole device pixels the rectangle touches, copied one for one from
    // the layer, whose top-left pixel is the one holding the widget's corner.
    const QRect source = grid.touched(dirtyWidgetRect).translated(-grid.corner()) & layer.rect();
    // The source is in layer pixels, so the corner is added back to place it: with the corner at
    // (10, 5), layer pixel (2, 4) is device pixel (12, 9).
    painter.drawImage(grid.toWidget(source.translated(grid.corner())), layer, QRectF(source));
    painter.restore();
    // The template and the elements above it.
    drawFrom(painter, m_scene.templateStackPosition(), dirtyWidgetRect, grid);
}

void ScenePainter::drawFrom(QPainter& painter, std::size_t bottomPosition,
                            const QRect& dirtyWidgetRect, const DeviceGrid& grid) {
    painter.save();
    painter.setClipRect(dirtyWidgetRect);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const auto drawReaching = [&](const game::SceneElement& element) {
        if (element.visible && reach(element, element.rect, grid).intersects(dirtyWidgetRect))
            m_drawer.draw(painter, element);
    };
    // Position 0 is the top of the stack. The test comes before the decrement, so the unsigned
    // counter stops at zero: from position 2 it visits 2, 1, 0.
    for (std::size_t position = bottomPosition + 1; position-- > 0;) {
        const game::ElementSlot slot = m_scene.slotAtStackPosition(position);
        // A row of the table is read where it lies; a knife's element is made.
        if (slot < game::kFixedElementCount)
            drawReaching(m_scene.element(slot));
        else
            drawReaching(m_scene.elementAt(slot));
    }
    painter.restore();
}

} // namespace ui
