// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#pragma once

#include "game/pictureid.h"
#include "game/scene.h"
#include "ui/draw/devicegrid.h"
#include "ui/draw/twipscale.h"

#include <QFont>
#include <QImage>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QStaticText>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QPainter;

namespace pictures {
class PictureStore;
}

namespace ui {

// Draws one element of the scene, a picture or the label, at the scale it
// holds, and says which widget pixels that touches. Owns the pictures scaled
// to device sizes, each from the picture's variant for the device's ratio,
// so drawing a picture only blits. Whoever paints the scene
// holds one drawer and hands it to whatever draws through it; it refers to the
// scene and the picture store, so it is never copied. It also keeps the label's
// caption laid out for the scale and the text it last met, so a paint neither
// resolves the font nor shapes the text again.
class ElementDrawer {
public:
    ElementDrawer(const game::Scene& scene, const pictures::PictureStore& store);
    ElementDrawer(const ElementDrawer&) = delete;
    ElementDrawer& operator=(const ElementDrawer&) = delete;

    // The conversion between twips and widget pixels.
    void setScale(const TwipScale& scale) { m_scale = scale; }
    const TwipScale& scale() const { return m_scale; }

    // Draws a picture or the label; any other kind of element is a widget of
    // its own and draws nothing here. A picture covers whole device pixels of
    // the painter's device, the ones TwipScale::devicePixels gives.
    void draw(QPainter& painter, const game::SceneElement& element);

    // The widget pixels that drawing an element with the given rectangle may
    // touch: the rectangle, and for the label the text's ink, which may reach
    // past its right edge.
    QRect drawnRect(const game::SceneElement& element, const game::RectF& twips) const;
    QRect drawnRect(const game::SceneElement& element) const {
        return drawnRect(element, element.rect);
    }

    // The label's font, sized for a scale.
    static QFont labelFont(const TwipScale& scale);

    // Which of a picture's images a device of the given ratio draws from: the
    // picture itself up to a ratio of 1, otherwise the variant of the next
    // whole scale at or above the ratio, and the largest one above that, so a
    // picture is scaled down to the device, or up only beyond the largest.
    static int variantScale(qreal ratio);

    // The pictures scaled so far from the variant of the given scale (their
    // own images at 1), each with its id.
    std::vector<std::pair<game::PictureId, QImage>> scaledPictures(int variant = 1) const;

    // Takes a picture scaled from its variant of the given scale to the size
    // of the image ahead of time, exactly as the drawer would scale it itself,
    // so it need not scale it again.
    void adoptScaled(game::PictureId id, const QImage& image, int variant = 1);

private:
    // The label's caption as laid out at a scale.
    struct Caption {
        TwipScale scale;
        std::string text;
        QFont font;
        QStaticText layout;
        QRectF ink; // from the label's top-left corner
    };

    // The caption for the text at the current scale, laid out afresh only when
    // either differs from the last one.
    const Caption& caption(const std::string& text) const;
    void drawPicture(QPainter& painter, const game::SceneElement& element);
    void drawLabel(QPainter& painter, const game::SceneElement& element);
    const QImage& scaledPicture(game::PictureId id, int variant, QSize deviceSize);

    const game::Scene& m_scene;
    const pictures::PictureStore& m_store;
    TwipScale m_scale;
    // Each picture scaled once per variant and device size.
    struct ScaledKey {
        int id;
        int variant;
        int width, height;
        auto operator<=>(const ScaledKey&) const = default;
    };
    std::map<ScaledKey, QImage> m_scaled;
    mutable std::optional<Caption> m_caption;
};

} // namespace ui
