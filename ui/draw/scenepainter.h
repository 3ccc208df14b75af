// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#pragma once

#include "game/scene.h"
#include "ui/draw/elementdrawer.h"
#include "ui/draw/lowerlayer.h"
#include "ui/draw/twipscale.h"

#include <QRect>
#include <QRegion>
#include <QSize>

#include <cstddef>

class QPainter;

namespace pictures {
class PictureStore;
}

namespace ui {

// Paints the scene's pictures and label onto the window, bottom of the
// stacking order first, and says what to repaint after a handler. Owns the
// element drawer and the lower layer, which it hands the drawer whenever it
// asks for the layer's image. The text boxes and the button are widgets of
// their own and are not drawn here. It refers to the scene, so it is never
// copied.
class ScenePainter {
public:
    ScenePainter(const game::Scene& scene, const pictures::PictureStore& store);
    ScenePainter(const ScenePainter&) = delete;
    ScenePainter& operator=(const ScenePainter&) = delete;

    // Draws what lies inside dirtyWidgetRect (widget pixels); the painter's
    // device gives the device pixel ratio. Copies what lies beneath the
    // template from the lower layer and draws only the few elements above it,
    // so its cost does not grow with the number of knives.
    void paint(QPainter& painter, const QRect& dirtyWidgetRect);

    // Takes note of what a handler changed and gives the widget pixels to repaint.
    QRegion noteChanges(const game::SceneChanges& changes);

    // Draws the whole client area from scratch: the reference any faster
    // path must match pixel for pixel.
    void paintEverything(QPainter& painter);

    // The widget pixels to repaint for the changes a handler made: where each
    // drawn element was before and where it is now.
    QRegion dirtyRegion(const game::SceneChanges& changes) const;

    // The conversion between twips and widget pixels; the widget takes it from
    // its screen.
    void setScale(const TwipScale& scale) { m_drawer.setScale(scale); }
    const TwipScale& scale() const { return m_drawer.scale(); }

    // The widget's size in pixels, which the window may make larger or smaller
    // than the scene's client area; the window colour fills whatever the
    // scene leaves bare. The scene's client area until told otherwise.
    void setClientSize(QSize size);
    QRect clientRect() const { return QRect(QPoint(0, 0), m_clientSize); }

private:
    // Draws the elements at and above the given stacking position that reach
    // into the rectangle, bottom first, over whatever lies beneath them.
    void drawFrom(QPainter& painter, std::size_t bottomPosition, const QRect& dirtyWidgetRect);
    // The widget pixels that drawing an element with the given rectangle may
    // change: the drawer's rectangle, widened by the device pixels that its
    // edges and the clip may round to.
    QRect reach(const game::SceneElement& element, const game::RectF& twips) const;

    const game::Scene& m_scene;
    ElementDrawer m_drawer;
    LowerLayer m_layer;
    QSize m_clientSize;
    // The margin reach() adds, for the device grid of the last paint.
    int m_reachMargin = 0;
};

} // namespace ui
