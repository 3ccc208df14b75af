// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "ui/platform/pressseam.h"

#include "ui/platform/brokeninvariant.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTabletEvent>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#include <exception>
#include <optional>
#include <utility>

namespace ui {

namespace {

std::optional<game::MouseButton> toGameButton(Qt::MouseButton button) {
    switch (button) {
    case Qt::LeftButton:
        return game::MouseButton::Left;
    case Qt::RightButton:
        return game::MouseButton::Right;
    case Qt::MiddleButton:
        return game::MouseButton::Middle;
    default:
        return std::nullopt;
    }
}

game::ShiftState toGameShift(Qt::KeyboardModifiers modifiers) {
    game::ShiftState shift = 0;
    if (modifiers & Qt::ShiftModifier)
        shift |= game::kShiftMask;
    if (modifiers & Qt::ControlModifier)
        shift |= game::kCtrlMask;
    if (modifiers & Qt::AltModifier)
        shift |= game::kAltMask;
    return shift;
}

// Takes an event where it landed, so that Qt hands it to no widget.
bool taken(QEvent* event) {
    event->accept();
    return true;
}

} // namespace

PressSeam::PressSeam(QWidget* window, QWidget* scene, Press press)
    : PlatformWindowFilter(window), m_window(window), m_scene(scene), m_press(std::move(press)),
      m_edges(window, scene, [this](QMouseEvent* event, QPointF at) { edgePress(event, at); }) {
    // Qt hands a press a control declines (a push button declines all but the
    // left one) on to the control's parents, the scene among them; here it
    // stays where it landed. The window has all its controls by now.
    for (QWidget* control : window->findChildren<QWidget*>()) {
        if (control != scene)
            control->setAttribute(Qt::WA_NoMousePropagation);
    }
}

bool PressSeam::eventFilter(QObject* watched, QEvent* event) {
    if (!watches(watched))
        return false;
    if (event->type() == QEvent::Expose || event->type() == QEvent::Resize)
        m_edges.follow(static_cast<QWindow*>(watched));
    // An open menu takes every press, the ones that close it included.
    if (QApplication::activePopupWidget())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        // position() is the window's own, with the fractions of the device pixel.
        auto* pointer = static_cast<QMouseEvent*>(event);
        return mouse(pointer, pointer->position());
    }
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
        return tablet(static_cast<QTabletEvent*>(event));
    case QEvent::Wheel:
        // The wheel (X11's buttons 4 to 7) does nothing anywhere in the window.
        return taken(event);
    default:
        return false;
    }
}

QWidget* PressSeam::controlAt(const QPointF& windowPosition) const {
    QWidget* picked = m_window->childAt(windowPosition.toPoint());
    if (!picked || picked == m_scene || picked == m_window)
        return nullptr;
    return picked;
}

std::optional<QPointF> PressSeam::scenePosition(QPointF windowPosition) const {
    const QPointF local = m_scene->mapFrom(m_window, windowPosition);
    // A device pixel the client area shares with the menu bar, or one past
    // the client area, is no press on the scene.
    const QRectF client(m_scene->rect());
    if (local.x() < client.left() || local.y() < client.top() || local.x() >= client.right() ||
        local.y() >= client.bottom())
        return std::nullopt;
    return local;
}

void PressSeam::pressScene(game::MouseButton button, Qt::KeyboardModifiers modifiers,
                           QPointF windowPosition) {
    const std::optional<QPointF> local = scenePosition(windowPosition);
    if (!local)
        return;
    // The model throws only on an invariant it broke itself; Qt cannot carry
    // an exception back out of its event delivery, so the game ends here.
    try {
        m_press(button, toGameShift(modifiers), *local);
    } catch (const std::exception& error) {
        endOnBrokenInvariant(error);
    }
}

void PressSeam::edgePress(QMouseEvent* event, QPointF at) {
    // Only Qt's own delivery could hand a control a press from here: the
    // strips leave the score box's presses to it, and on the enabled
    // blindfold panel, where a press does nothing, the panel does not take
    // the focus from a press on a strip. An open menu closes at a press
    // outside it, and the press does nothing else.
    if (QWidget* menu = QApplication::activePopupWidget()) {
        menu->close();
        return;
    }
    mouse(event, at);
}

bool PressSeam::mouse(QMouseEvent* event, QPointF at) {
    const std::optional<game::MouseButton> button = toGameButton(event->button());
    if (controlAt(at)) {
        // The control's own press; any other button is no press of the game's.
        return button ? false : taken(event);
    }
    if (!button)
        return taken(event);
    // The platform reports the second press of a double-click both as a press
    // marked as making one and as the double-click; Qt hands widgets only the
    // latter. The game handles no double-clicks, so the left button's second
    // press throws nothing; the other buttons' count as presses.
    if (event->type() == QEvent::MouseButtonPress &&
        (event->flags() & Qt::MouseEventCreatedDoubleClick))
        return taken(event);
    if (event->type() == QEvent::MouseButtonDblClick && *button == game::MouseButton::Left)
        return taken(event);
    pressScene(*button, event->modifiers(), at);
    return taken(event);
}

bool PressSeam::tablet(QTabletEvent* event) {
    // Qt makes mouse events of the pen events that no widget takes, but only
    // of those the platform delivers. The scene takes its pen presses here,
    // the tip as the left button, and so gets each once; it takes the rest of
    // the stroke too, so that Qt makes no stray release of it. A press on a
    // control is left for Qt to make that control's mouse press of.
    if (event->type() != QEvent::TabletPress) {
        if (!m_penStroke)
            return false;
        m_penStroke = event->type() == QEvent::TabletMove || event->buttons() != Qt::NoButton;
        return taken(event);
    }
    const QPointF at = event->position();
    if (controlAt(at))
        return false;
    m_penStroke = true;
    if (const std::optional<game::MouseButton> button = toGameButton(event->button()))
        pressScene(*button, event->modifiers(), at);
    return taken(event);
}

} // namespace ui
