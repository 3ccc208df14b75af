// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#pragma once

class QWidget;

namespace ui {

// Qt's Wayland client before 6.5 may free a window's pending frame callback
// twice when the window is hidden: the GUI thread destroys it
// (QWaylandWindow::reset) while the thread that reads the compositor's frame
// events destroys it as it answers (callbackListener), neither under the lock
// that 6.5 takes for both, and libwayland then aborts ("wl_proxy_unref:
// Assertion `proxy->refcount > 0' failed"), now and then, and most often on a
// busy machine. Nothing is kept between runs, so under Wayland the window,
// once closed, is not hidden: the close ends the event loop and the process
// leaves with the window still up (Session::leave ends it at once). Elsewhere
// a close is left as it is.
void closeWithoutHidingOnWayland(QWidget& window);

} // namespace ui
