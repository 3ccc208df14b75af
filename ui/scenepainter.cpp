// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "ui/scenepainter.h"

#include "ui/bakedpictures.h"

#include <QPaintDevice>
#include <QPainter>

namespace ui {

// Draws the scene's pictures and label, bottom of the stacking order first. A normal paint copies
// the lower layer's image and draws the template and what lies above it on top, while a full paint
// starts from the window colour and goes through the whole stack. Changes from a handler go in
// through noteChanges, which passes them to the lower layer and returns the region to repaint.
// Both ways of painting share one drawer and take the pixel ratio from the painter's device.
ScenePainter::ScenePainter(const game::Scene& scene, const pictures::PictureStore& store)
    : m_scene(scene), m_drawer(scene, store), m_layer(scene),
      m_clientSize(scale().toPixelSize(scene.form().clientWidth, scene.form().clientHeight)) {
    // The image reads the constant pixels in place and is never written to.
    for (std::size_t i = 0; i < kBakedPictureCount; ++i) {
        const BakedPicture& baked = kBakedPictures[i];
        // Rows are packed at four bytes a pixel, so a picture 50 pixels wide has a stride of 200
        // bytes.
        m_drawer.adoptScaled(baked.id, QImage(reinterpret_cast<const uchar*>(baked.pixels),
                                              baked.width, baked.height, qsizetype(baked.width) * 4,
                                              QImage::Format_ARGB32_Premultiplied));
    }
}

QRegion ScenePainter::noteChanges(const game::SceneChanges& changes) {
    m_layer.noteChanges(changes);
    return dirtyRegion(changes);
}

// A negative side becomes 0, so an invalid size of -1 x -1 leaves an empty client area.
void ScenePainter::setClientSize(QSize size) { m_clientSize = size.expandedTo(QSize(0, 0)); }

QRegion ScenePainter::dirtyRegion(const game::SceneChanges& changes) const {
    QRegion dirty;
    for (const game::SceneChange& change : changes.elements) {
        const game::SceneElement element = m_scene.elementAt(change.slot);
        // The text boxes and the button are widgets that repaint themselves.
        if (element.kind != game::ElementKind::Picture && element.kind != game::ElementKind::Label)
            continue;
        // An element just created or hidden until now left no pixels behind to erase.
        if (!change.created && change.shownBefore)
            dirty += m_drawer.drawnRect(element, change.rectBefore);
        // An element that moved adds both its old and new place; one now hidden adds only the old.
        if (element.visible)
            dirty += m_drawer.drawnRect(element);
    }
    return dirty & clientRect();
}

void ScenePainter::paintEverything(QPainter& painter) { paintFromScratch(painter, clientRect()); }

void ScenePainter::paint(QPainter& painter, const QRect& dirtyWidgetRect) {
    const qreal ratio = painter.device()->devicePixelRatioF();
    const QImage& layer = m_layer.image(m_clientSize, ratio, m_drawer);
    painter.save();
    painter.setClipRect(dirtyWidgetRect);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // The source is in the layer's device pixels: at ratio 1.5, x 10 and width 20 become 15 and
    // 30.
    const QRectF source(dirtyWidgetRect.x() * ratio, dirtyWidgetRect.y() * ratio,
                        dirtyWidgetRect.width() * ratio, dirtyWidgetRect.height() * ratio);
    painter.drawImage(QRectF(dirtyWidgetRect), layer, source);
    // The template and the elements above it, bottom first.
    for (std::size_t position = m_scene.templateStackPosition() + 1; position-- > 0;) {
        // Position 0 is the top of the stack, so a template at position 2 gives 2, 1, 0.
        const game::SceneElement element = m_scene.elementAt(m_scene.slotAtStackPosition(position));
        if (element.visible && m_drawer.drawnRect(element).intersects(dirtyWidgetRect))
            m_drawer.draw(painter, element, ratio);
    }
    painter.restore();
}

void ScenePainter::paintFromScratch(QPainter& painter, const QRect& dirtyWidgetRect) {
    const qreal ratio = painter.device()->devicePixelRatioF();
    const game::Rgb back = m_scene.form().backColor;
    painter.save();
    painter.setClipRect(dirtyWidgetRect);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // The fill comes first, as it would cover anything drawn before it.
    painter.fillRect(dirtyWidgetRect, QColor(back.red, back.green, back.blue));
    for (std::size_t position = m_scene.elementCount(); position-- > 0;) {
        const game::SceneElement element = m_scene.elementAt(m_scene.slotAtStackPosition(position));
        if (element.visible && m_drawer.drawnRect(element).intersects(dirtyWidgetRect))
            m_drawer.draw(painter, element, ratio);
    }
    painter.restore();
}

} // namespace ui
