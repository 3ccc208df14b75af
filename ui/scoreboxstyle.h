// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <QPalette>
#include <QProxyStyle>

#include <vector>

namespace ui {

// The application's style for the score box, which draws the box's panel
// once per look and copies it after. The box is repainted whole on every
// press that scores and at every blink of its caret, and most of that paint
// was the panel: Fusion rasterizes a rounded rectangle, filled, outlined and
// shaded, afresh each time. The panel is drawn as the style draws it into a
// transparent image on the same device pixels, whose pixels then go onto the
// box where the style would have drawn them; a panel in another look, size or
// place on the grid is drawn anew. On the panel's antialiased edges the style
// blends each line onto what lies below it, and the copy blends the finished
// panel onto the box's background in one step, so a channel there may come
// out a few steps of 255 apart from a panel drawn afresh.
//
// Only a style that draws a panel from its options alone can be copied so:
// the style is used for the box only under Fusion, Qt's own style, whose
// panel shows nothing but its state, size and palette.
class ScoreBoxStyle : public QProxyStyle {
public:
    // The style for score boxes, one per application, or none where the
    // application's style is not Fusion.
    static QStyle* forApplication();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;

private:
    ScoreBoxStyle();

    struct Look {
        QStyle::State state;
        Qt::LayoutDirection direction;
        qint64 palette;
        QPalette::ColorGroup colourGroup;
        QSize size;
        int lineWidth;
        int midLineWidth;
        int features;
        qreal ratio;
        QPointF phase; // where the box's corner lies inside its device pixel
        bool operator==(const Look&) const = default;
    };
    struct Drawn {
        Look look;
        QImage image;
        QPoint offset; // the image's top-left device pixel from the corner's
    };
    // The few looks a box takes: focused or not, enabled or not, in an
    // active window or not; the latest first. What Fusion does not show is
    // left out of them.
    mutable std::vector<Drawn> m_drawn;
};

} // namespace ui
