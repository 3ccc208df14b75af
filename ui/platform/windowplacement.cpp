// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "ui/platform/windowplacement.h"

#include "ui/platform/platform.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace ui {

namespace {

// A window manager that frames the window does so as it maps it, or soon
// after; past this the window is where the player has it.
constexpr qint64 kFramingMilliseconds = 1000;

} // namespace

WindowPlacement::WindowPlacement(QWidget* window)
    : PlatformWindowFilter(window), m_window(window) {}

void WindowPlacement::beforeShow() { centre(); }

void WindowPlacement::afterShow() {
    // The frame is known only once the window is shown, where the platform
    // tells it at all; a window manager may tell it later still, and then the
    // window is centred once more within it.
    centre();
    m_centring = !framed();
    m_shown.start();
}

bool WindowPlacement::eventFilter(QObject* watched, QEvent* event) {
    // After the first press the player has seen where the window is.
    if (watches(watched) &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::TabletPress ||
         event->type() == QEvent::TouchBegin))
        m_centring = false;
    return false;
}

bool WindowPlacement::framed() const {
    // A frame lies above the window at least, and mostly left of it too. A
    // window that merely changes size faster than the game reads its sizes
    // may seem to have a frame right of and below it for a moment.
    return m_window->frameGeometry().topLeft() != m_window->geometry().topLeft();
}

void WindowPlacement::windowEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowActivate:
        if (m_centring && m_shown.isValid() && m_shown.elapsed() > kFramingMilliseconds)
            m_centring = false;
        // A window manager framed the window after it was placed. Without
        // one no frame is ever reported, and the window stays where it is.
        if (m_centring && framed()) {
            m_centring = false;
            centre();
        }
        break;
    case QEvent::WindowStateChange:
        m_centring = m_centring && m_window->windowState() == Qt::WindowNoState;
        break;
    default:
        break;
    }
}

void WindowPlacement::centre() {
    // On Wayland the compositor places windows, and a client cannot move them.
    if (onWayland())
        return;
    const QScreen* screen = m_window->screen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    QRect frame = m_window->frameGeometry();
    frame.moveCenter(available.center());
    // Larger than the screen, the window keeps its title bar and menu bar on it.
    frame.moveLeft(std::max(frame.left(), available.left()));
    frame.moveTop(std::max(frame.top(), available.top()));
    if (frame.topLeft() != m_window->frameGeometry().topLeft())
        m_window->move(frame.topLeft());
}

} // namespace ui
