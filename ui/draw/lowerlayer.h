// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#pragma once

#include "game/scene.h"
#include "ui/draw/devicegrid.h"
#include "ui/draw/twipscale.h"

#include <QImage>
#include <QPointF>
#include <QSize>

class QPainter;

#include <cstddef>
#include <vector>

namespace ui {

class ElementDrawer;

// Everything beneath the template knife, kept as one image in device pixels:
// the window colour, the figures, the crates and every thrown knife. Knives
// are only ever added, each directly beneath the template and above all older
// knives, so a new knife is drawn onto the image once and the image never has
// to be drawn again from scratch while the game is played. The layer mirrors
// the scene it refers to, so it is never copied; it draws through the drawer
// it is handed, and draws afresh when that drawer's scale is not the one the
// image was drawn at. It never shrinks with the client area: grown, it keeps
// what it holds and draws only the new room, so that a resize costs the same
// however many knives were thrown.
class LowerLayer {
public:
    explicit LowerLayer(const game::Scene& scene) : m_scene(scene) {}
    LowerLayer(const LowerLayer&) = delete;
    LowerLayer& operator=(const LowerLayer&) = delete;

    // Marks the image for drawing afresh when something other than a new knife
    // changed beneath the template.
    void noteChanges(const game::SceneChanges& changes);

    // The image, brought up to date for a client area of the given size laid
    // onto a device on the given grid; it may reach beyond that area. Its
    // pixels are the device's: its top-left pixel is the device pixel that
    // holds the widget's top-left corner.
    const QImage& image(QSize widgetSize, const DeviceGrid& grid, ElementDrawer& drawer);

private:
    void drawAfresh(QSize deviceSize, const DeviceGrid& grid, ElementDrawer& drawer);
    // Makes the image larger, drawing what lies beneath the template in the new room.
    void grow(QSize deviceSize, ElementDrawer& drawer);
    QImage backgroundImage(QSize deviceSize, qreal ratio) const;
    // Where, in twips, a knife begins to reach past the image's right and bottom edges.
    void noteEdges();
    // A painter on the image, laid out as the device's grid.
    void beginPainting(QPainter& painter) const;

    const game::Scene& m_scene;
    QImage m_image;
    bool m_valid = false;
    TwipScale m_scale; // the scale the image was drawn at
    QPointF m_phase;   // where the widget's corner lies in the image's top-left pixel
    std::vector<game::ElementSlot> m_rows;  // the table rows beneath the knives
    std::size_t m_knivesDrawn = 0;          // thrown knives on the image, oldest first
    std::vector<std::size_t> m_overhanging; // those that may reach past its edges
    float m_edgeRight = 0;
    float m_edgeBottom = 0;
};

} // namespace ui
