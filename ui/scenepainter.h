#pragma once

#include "game/pictureid.h"
#include "game/scene.h"
#include "ui/lowerlayer.h"
#include "ui/twipscale.h"

#include <QFont>
#include <QImage>
#include <QRect>
#include <QRegion>
#include <QSize>

#include <map>
#include <utility>

class QPainter;

namespace pictures {
class PictureStore;
}

namespace ui {

// Draws the scene's pictures and label onto the window, bottom of the stacking
// order first. The text boxes and the button are widgets of their own and are
// not drawn here.
class ScenePainter {
public:
    ScenePainter(const game::Scene& scene, const pictures::PictureStore& store);

    // Draws what lies inside dirtyWidgetRect (widget pixels); the painter's
    // device gives the device pixel ratio. Copies what lies beneath the
    // template from the lower layer and draws only the few elements above it,
    // so its cost does not grow with the number of knives.
    void paint(QPainter& painter, const QRect& dirtyWidgetRect);

    // Takes note of what a handler changed and gives the widget pixels to repaint.
    QRegion noteChanges(const game::Scene::Changes& changes);

    // Draws the whole client area from scratch: the reference any faster
    // path must match pixel for pixel.
    void paintEverything(QPainter& painter);

    // The widget pixels to repaint for the changes a handler made: where each
    // drawn element was before and where it is now.
    QRegion dirtyRegion(const game::Scene::Changes& changes) const;

    // The conversion between twips and widget pixels; the widget takes it from
    // its screen. Changing it draws everything afresh.
    void setScale(const TwipScale& scale);
    const TwipScale& scale() const { return m_scale; }

    // The widget's size in pixels, which the window may make larger or smaller
    // than the scene's client area; the window colour fills whatever the
    // scene leaves bare. The scene's client area until told otherwise.
    void setClientSize(QSize size);
    QRect clientRect() const { return QRect(QPoint(0, 0), m_clientSize); }

    // The widget pixels that drawing an element may touch: its rectangle,
    // and for the label the text's ink, which may reach past its right edge.
    QRect drawnRect(const game::SceneElement& element) const;

    // The label's font, sized for the scale.
    QFont labelFont() const;

private:
    void paintFromScratch(QPainter& painter, const QRect& dirtyWidgetRect);
    void drawElement(QPainter& painter, const game::SceneElement& element, qreal ratio);
    void drawPicture(QPainter& painter, const game::SceneElement& element, qreal ratio);
    void drawLabel(QPainter& painter, const game::SceneElement& element);
    QRect drawnRect(const game::SceneElement& element, const game::RectF& twips) const;
    const QImage& scaledPicture(game::PictureId id, QSize deviceSize);

    const game::Scene& m_scene;
    const pictures::PictureStore& m_store;
    TwipScale m_scale;
    QSize m_clientSize;
    // Each picture scaled once per device size, so a paint only blits.
    std::map<std::pair<int, std::pair<int, int>>, QImage> m_scaled;
    LowerLayer m_layer;
};

} // namespace ui
