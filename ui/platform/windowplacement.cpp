// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "ui/platform/windowplacement.h"

#include "ui/platform/platform.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <QWindowStateChangeEvent>

#include <algorithm>

namespace ui {

namespace {

// A window manager that frames the window does so as it maps it, or soon
// after; past this the window is where the player has it.
constexpr qint64 kFramingMilliseconds = 1000;

constexpr Qt::WindowStates kSizedStates =
    Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized;

} // namespace

WindowPlacement::WindowPlacement(QWidget* window)
    : PlatformWindowFilter(window), m_window(window) {}

void WindowPlacement::beforeShow() {
    centre();
    m_normalSize = m_window->size();
}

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
        if (event->type() == QEvent::Resize && m_bounce == Bounce::None &&
            !(m_window->windowState() & kSizedStates))
            m_normalSize = m_window->size();
        break;
    case QEvent::WindowStateChange:
        m_centring = m_centring && m_window->windowState() == Qt::WindowNoState;
        keepSizes(static_cast<QWindowStateChangeEvent*>(event)->oldState());
        break;
    default:
        break;
    }
}

void WindowPlacement::keepSizes(Qt::WindowStates was) {
    if (!onWayland())
        return;
    QWindow* handle = m_window->windowHandle();
    if (!handle)
        return;
    renewTextInput();
    const Qt::WindowStates now = m_window->windowState();
    if (m_bounce == Bounce::Leaving) {
        // Whatever the compositor configured since, it gave a size, and the
        // window may show itself again.
        m_window->setUpdatesEnabled(true);
        if (!(now & Qt::WindowFullScreen)) {
            m_bounce = Bounce::Returning;
            handle->setWindowStates(now | Qt::WindowFullScreen);
            return;
        }
        m_bounce = Bounce::None;
        return;
    }
    if (m_bounce == Bounce::Returning) {
        // The sizes on the way were the bounce's, not the player's.
        m_bounce = Bounce::None;
        if (now & Qt::WindowFullScreen)
            return;
    }
    // Weston (10 at least) answers the end of maximised while fullscreen with
    // a fullscreen state of size 0 x 0, and ends the connection at the next
    // frame of any size, which Qt commits as soon as it acknowledged the state.
    // So the frame is held back, and the window leaves fullscreen, which keeps
    // the connection, and enters it again, which brings the output's size.
    if ((was & Qt::WindowMaximized) && (was & Qt::WindowFullScreen) &&
        (now & Qt::WindowFullScreen) && !(now & Qt::WindowMaximized)) {
        m_bounce = Bounce::Leaving;
        m_window->setUpdatesEnabled(false);
        handle->setWindowStates(Qt::WindowNoState);
        return;
    }
    // Back in the normal state the compositor leaves the size to the window,
    // which would keep the last one it was given: the player's is the one it
    // had before it was maximised or made fullscreen.
    if ((was & kSizedStates) && !(now & kSizedStates) && m_normalSize.isValid() &&
        m_window->size() != m_normalSize)
        m_window->resize(m_normalSize);
}

void WindowPlacement::renewTextInput() {
    // Weston changes a window's state with the keyboard grabbed for a moment:
    // the window loses and regains the keyboard at once, which Qt takes for no
    // change, but the compositor's text input has left the window and would
    // hear no more of the score box. Giving the box the focus anew brings it
    // back.
    QWidget* focus = m_window->focusWidget();
    if (!focus || !focus->testAttribute(Qt::WA_InputMethodEnabled))
        return;
    focus->clearFocus();
    focus->setFocus(Qt::OtherFocusReason);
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
