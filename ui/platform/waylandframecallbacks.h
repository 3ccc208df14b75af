// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#pragma once

namespace ui {

// Qt's Wayland client before 6.7 takes a window for hidden once the compositor
// has left a frame unanswered for 100 ms (QT_WAYLAND_FRAME_CALLBACK_TIMEOUT),
// and while it thinks so it answers a configure without telling the window's
// new geometry (QWaylandWindow::setGeometry sets it only on an exposed
// window). A compositor that stalled for a moment, on a busy machine, and then
// maximises the window finds the old geometry under the maximised state and
// ends the game's connection as a protocol error. Without that timeout the
// window stays exposed and every configure is answered in full; a frame the
// compositor holds back is simply waited for. Called before the application
// object is made; a timeout the player set is kept.
void answerEveryWaylandConfigure();

} // namespace ui
