// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#pragma once

#include "game/pictureid.h"
#include "game/scene.h"
#include "ui/twipscale.h"

#include <QFont>
#include <QImage>
#include <QRect>
#include <QSize>

#include <map>
#include <utility>

class QPainter;

namespace pictures {
class PictureStore;
}

namespace ui {

// Draws one element of the scene, a picture or the label, at the scale it
// holds, and says which widget pixels that touches. Owns the pictures scaled
// to device sizes, so drawing a picture only blits. Whoever paints the scene
// holds one drawer and hands it to whatever draws through it; it refers to the
// scene and the picture store, so it is never copied.
class ElementDrawer {
public:
    ElementDrawer(const game::Scene& scene, const pictures::PictureStore& store);
    ElementDrawer(const ElementDrawer&) = delete;
    ElementDrawer& operator=(const ElementDrawer&) = delete;

    // The conversion between twips and widget pixels.
    void setScale(const TwipScale& scale) { m_scale = scale; }
    const TwipScale& scale() const { return m_scale; }

    // Draws a picture or the label; any other kind of element is a widget of
    // its own and draws nothing here.
    void draw(QPainter& painter, const game::SceneElement& element, qreal ratio);

    // The widget pixels that drawing an element with the given rectangle may
    // touch: the rectangle, and for the label the text's ink, which may reach
    // past its right edge.
    QRect drawnRect(const game::SceneElement& element, const game::RectF& twips) const;
    QRect drawnRect(const game::SceneElement& element) const {
        return drawnRect(element, element.rect());
    }

    // The label's font, sized for a scale.
    static QFont labelFont(const TwipScale& scale);

private:
    void drawPicture(QPainter& painter, const game::SceneElement& element, qreal ratio);
    void drawLabel(QPainter& painter, const game::SceneElement& element);
    const QImage& scaledPicture(game::PictureId id, QSize deviceSize);

    const game::Scene& m_scene;
    const pictures::PictureStore& m_store;
    TwipScale m_scale;
    // Each picture scaled once per device size.
    std::map<std::pair<int, std::pair<int, int>>, QImage> m_scaled;
};

} // namespace ui
