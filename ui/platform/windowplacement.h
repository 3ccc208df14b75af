// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#pragma once

#include "ui/platform/platformwindowfilter.h"

#include <QElapsedTimer>

class QWidget;

namespace ui {

// Where the window is. It is centred on its screen as it first shows; a
// window manager that frames it soon after (within the first second, and
// before the first press) makes it centred once more within its frame. From
// then on the game never moves its window, whatever resizes and states
// follow. On Wayland the compositor places the window, and this does nothing
// (the states there have WaylandWindowStates).
class WindowPlacement : public PlatformWindowFilter {
public:
    explicit WindowPlacement(QWidget* window);

    // Centres the window, for its first show; the window is shown next.
    void beforeShow();
    // Takes note of the frame the window has once shown, if any.
    void afterShow();

    // A move, resize, activation or state change of the window.
    void windowEvent(QEvent* event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void centre();
    bool framed() const;

    QWidget* m_window;
    // Centring once more is still to come when a frame appears.
    bool m_centring = false;
    QElapsedTimer m_shown;
};

} // namespace ui
