// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "ui/platform/waylandwindowstates.h"

#include "ui/platform/platform.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>
#include <QWindowStateChangeEvent>

namespace ui {

namespace {

constexpr Qt::WindowStates kSizedStates =
    Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized;

} // namespace

WaylandWindowStates::WaylandWindowStates(QWidget* window) : m_window(window) {}

void WaylandWindowStates::beforeShow() { m_normalSize = m_window->size(); }

void WaylandWindowStates::windowEvent(QEvent* event) {
    if (!onWayland())
        return;
    switch (event->type()) {
    case QEvent::Resize:
        if (m_bounce == Bounce::None && !(m_window->windowState() & kSizedStates))
            m_normalSize = m_window->size();
        break;
    case QEvent::WindowStateChange:
        keepSizes(static_cast<QWindowStateChangeEvent*>(event)->oldState());
        break;
    default:
        break;
    }
}

void WaylandWindowStates::keepSizes(Qt::WindowStates was) {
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

void WaylandWindowStates::renewTextInput() {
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

} // namespace ui
