// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QSize>
#include <Qt>

class QEvent;
class QWidget;

namespace ui {

// What the window's states need of the game on a Wayland compositor, which
// leaves a window's size in the normal state to the window: back from
// maximised or fullscreen it gets the size the player gave it before; it
// comes through Weston's fullscreen state of size 0 x 0 (see keepSizes); and
// the score box keeps the compositor's text input through each change of
// state. Elsewhere it does nothing.
class WaylandWindowStates {
public:
    explicit WaylandWindowStates(QWidget* window);

    // Takes note of the window's size, for its first show; it is shown next.
    void beforeShow();

    // A resize or state change of the window.
    void windowEvent(QEvent* event);

private:
    void keepSizes(Qt::WindowStates was);
    void renewTextInput();

    QWidget* m_window;
    // The size the player last gave the window in its normal state.
    QSize m_normalSize;
    // Leaving fullscreen to enter it anew with a known size (painting waits
    // meanwhile), and entering it again.
    enum class Bounce { None, Leaving, Returning };
    Bounce m_bounce = Bounce::None;
};

} // namespace ui
