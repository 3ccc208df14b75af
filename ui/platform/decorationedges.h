// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QPointF>
#include <QPointer>
#include <QRect>

#include <array>
#include <functional>

class QMouseEvent;
class QWidget;
class QWindow;

namespace ui {

class EdgeStrip;

// Where Qt's Wayland client (6.4) draws the window's decoration itself, as on
// every compositor that leaves the frame to its clients (weston, GNOME), it
// drops the pointer's events along the client area's edges before any event
// of Qt's is made of them. QWaylandWindow::handleMouseEventWithDecoration
// first asks the decoration, whose QWaylandBradientDecoration::handleMouse
// takes a point on the client area's first column (x <= its 3 px border)
// and on the last fraction of a pixel at the right and the bottom as its own
// resize borders; then it hands on only points inside a rectangle it makes
// one border too narrow and too low, QRect(left, top, width - right,
// height - bottom), and drops the rest: the client area's last 3.5 pixels at
// the right and the bottom. No setting of the window reaches either test.
//
// The pointer's events over a subsurface go to that surface's own window,
// which has no decoration. So along the left, right and bottom edges of the
// window a strip of an invisible child window lies over the scene, each a
// little wider than what Qt drops there, and hands the presses it takes on as
// presses in the main window's logical pixels. Elsewhere, and on every other
// platform, there are no strips.
class DecorationEdges {
public:
    // A press or double-click at a position in the main window's logical pixels.
    using Press = std::function<void(QMouseEvent*, QPointF windowPosition)>;

    DecorationEdges(QWidget* window, QWidget* scene, Press press);
    // The strips are children of the platform window, which may go first.
    ~DecorationEdges();
    DecorationEdges(const DecorationEdges&) = delete;
    DecorationEdges& operator=(const DecorationEdges&) = delete;

    // Lays the strips along the edges of the window's platform window, if Qt
    // decorates it, after it was shown, resized or replaced, or after the
    // scene moved in it.
    void follow(QWindow* handle);

private:
    QWidget* m_window;
    QWidget* m_scene;
    Press m_press;
    QPointer<QWindow> m_handle;
    // Left, right and bottom.
    std::array<QPointer<EdgeStrip>, 3> m_strips;
};

} // namespace ui
