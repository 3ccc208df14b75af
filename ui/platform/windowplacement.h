// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#pragma once

#include "ui/platform/platformwindowfilter.h"

#include <QElapsedTimer>
#include <QSize>

class QWidget;

namespace ui {

// Where the window is and what size it keeps. It is centred on its screen as
// it first shows; a window manager that frames it soon after (within the
// first second, and before the first press) makes it centred once more within
// its frame. From then on the game never moves its window, whatever resizes
// and states follow. On Wayland the compositor places the window, and the
// placement only helps it through one fullscreen state (see keepSizes).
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
    void keepSizes(Qt::WindowStates was);
    void renewTextInput();

    QWidget* m_window;
    // Centring once more is still to come when a frame appears.
    bool m_centring = false;
    QElapsedTimer m_shown;
    // The size the player last gave the window in its normal state.
    QSize m_normalSize;
    // Leaving fullscreen to enter it anew with a known size (painting waits
    // meanwhile), and entering it again.
    enum class Bounce { None, Leaving, Returning };
    Bounce m_bounce = Bounce::None;
};

} // namespace ui
