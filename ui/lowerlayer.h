#pragma once

#include "game/scene.h"

#include <QImage>
#include <QRect>

#include <cstddef>
#include <functional>

class QPainter;

namespace ui {

// Everything beneath the template knife, kept as one image in device pixels:
// the window colour, the figures, the crates and every thrown knife. Knives
// are only ever added, each directly beneath the template and above all older
// knives, so a new knife is drawn onto the image once and the image never has
// to be drawn again from scratch while the game is played.
class LowerLayer {
public:
    using DrawElement = std::function<void(QPainter&, const game::SceneElement&, qreal ratio)>;

    LowerLayer(const game::Scene& scene, DrawElement drawElement);

    // Marks the image for drawing afresh when something other than a new knife
    // changed beneath the template.
    void noteChanges(const game::Scene::Changes& changes);

    // Marks the image for drawing afresh, as when the scale changed.
    void invalidate() { m_valid = false; }

    // The image, brought up to date for a client area of the given size.
    const QImage& image(QSize widgetSize, qreal ratio);

    // The first stacking position above the layer: the template knife's.
    static constexpr std::size_t kTemplatePosition = 5;

private:
    void drawAfresh(QSize deviceSize, qreal ratio);

    const game::Scene& m_scene;
    DrawElement m_drawElement;
    QImage m_image;
    bool m_valid = false;
    std::size_t m_knivesDrawn = 0; // thrown knives already on the image, oldest first
};

} // namespace ui
