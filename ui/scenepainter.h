#pragma once

#include "game/pictureid.h"
#include "game/scene.h"
#include "ui/lowerlayer.h"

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
    static QRegion dirtyRegion(const game::Scene& scene, const game::Scene::Changes& changes);

    // The whole client area in widget pixels.
    static QRect clientRect(const game::Scene& scene);

    // The widget pixels an element's rectangle touches.
    static QRect widgetRect(const game::RectF& twips);

    // The device pixels an element covers at the given ratio. Each edge is
    // rounded on its own, so neighbours that meet in twips meet on screen.
    static QRect deviceRect(const game::RectF& twips, qreal devicePixelRatio);

private:
    void paintFromScratch(QPainter& painter, const QRect& dirtyWidgetRect);
    void drawElement(QPainter& painter, const game::SceneElement& element, qreal ratio);
    void drawPicture(QPainter& painter, const game::SceneElement& element, qreal ratio);
    void drawLabel(QPainter& painter, const game::SceneElement& element);
    const QImage& scaledPicture(game::PictureId id, QSize deviceSize);

    const game::Scene& m_scene;
    const pictures::PictureStore& m_store;
    // Each picture scaled once per device size, so a paint only blits.
    std::map<std::pair<int, std::pair<int, int>>, QImage> m_scaled;
    LowerLayer m_layer;
};

} // namespace ui
