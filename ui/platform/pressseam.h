// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#pragma once

#include "game/gamerules.h"
#include "ui/platform/decorationedges.h"
#include "ui/platform/platformwindowfilter.h"

#include <QPointF>

#include <functional>
#include <optional>

class QMouseEvent;
class QTabletEvent;
class QWidget;

namespace ui {

// Where every pointer event of the window arrives before Qt hands it to a
// widget: mouse presses and double-clicks, the presses Qt makes of touches,
// pen presses, wheels and buttons the game has no use for. Each becomes at
// most one press of the scene, in twips, from the position the platform
// reported with its fractions, or nothing; Qt picks a widget by the position
// rounded to whole logical pixels, which along the client area's last device
// pixels is not the scene's. Buttons 1 to 3 throw; any other button is taken
// where it lands and does nothing. Presses on the toolkit's controls (the
// score box, the enabled blindfold panel, the menu bar) are theirs and pass
// on untouched; nothing is ever sent on from one widget to another. Where
// Qt's Wayland client would drop the presses along the window's edges, they
// come through DecorationEdges.
class PressSeam : public PlatformWindowFilter {
public:
    // A press of the game's, at a position in the scene widget in logical
    // pixels with their fractions.
    using Press = std::function<void(game::MouseButton, game::ShiftState, QPointF)>;

    // `scene` is the widget that shows the scene, `press` what takes its presses.
    PressSeam(QWidget* window, QWidget* scene, Press press);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The widget of the window's own that takes presses at a position in the
    // window's logical pixels, as Qt picks it; none for the scene.
    QWidget* controlAt(const QPointF& windowPosition) const;
    // A position in the window's logical pixels in the scene widget's, where
    // it lies in the client area; nothing elsewhere.
    std::optional<QPointF> scenePosition(QPointF windowPosition) const;
    // Hands the scene a press at a position in the window's logical pixels,
    // if it lies in the client area.
    void pressScene(game::MouseButton button, Qt::KeyboardModifiers modifiers,
                    QPointF windowPosition);
    // A mouse press or double-click at a position in the window's logical
    // pixels.
    bool mouse(QMouseEvent* event, QPointF at);
    void edgePress(QMouseEvent* event, QPointF at);
    bool tablet(QTabletEvent* event);

    QWidget* m_window;
    QWidget* m_scene;
    Press m_press;
    // A pen press went to the scene and the pen has not left the surface yet.
    bool m_penStroke = false;
    DecorationEdges m_edges;
};

} // namespace ui
