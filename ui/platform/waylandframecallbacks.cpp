// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "ui/platform/waylandframecallbacks.h"

#include <QLibraryInfo>
#include <QVersionNumber>
#include <QtGlobal>

namespace ui {

void answerEveryWaylandConfigure() {
    static constexpr char timeout[] = "QT_WAYLAND_FRAME_CALLBACK_TIMEOUT";
    // From 6.7 on Qt tells the geometry whether the window is exposed or not.
    if (QLibraryInfo::version() < QVersionNumber(6, 7) && !qEnvironmentVariableIsSet(timeout))
        qputenv(timeout, "0");
}

} // namespace ui
