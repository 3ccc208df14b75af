#pragma once

#include "game/pictureid.h"
#include "game/scene.h"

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
    // device gives the device pixel ratio.
    void paint(QPainter& painter, const QRect& dirtyWidgetRect);

    // Draws the whole client area from scratch: the reference any faster
    // path must match pixel for pixel.
    void paintEverything(QPainter& painter);

    // The widget pixels to repaint for the changes a handler made: where each
    // drawn element was before and where it is now.
    static QRegion dirtyRegion(const game::Scene& scene, const game::Scene::Changes& changes);

    // The widget pixels an element's rectangle touches.
    static QRect widgetRect(const game::RectF& twips);

    // The device pixels an element covers at the given ratio. Each edge is
    // rounded on its own, so neighbours that meet in twips meet on screen.
    static QRect deviceRect(const game::RectF& twips, qreal devicePixelRatio);

private:
    void drawPicture(QPainter& painter, const game::SceneElement& element, qreal ratio);
    void drawLabel(QPainter& painter, const game::SceneElement& element);
    const QImage& scaledPicture(game::PictureId id, QSize deviceSize);

    const game::Scene& m_scene;
    const pictures::PictureStore& m_store;
    // Each picture scaled once per device size, so a paint only blits.
    std::map<std::pair<int, std::pair<int, int>>, QImage> m_scaled;
};

} // namespace ui
