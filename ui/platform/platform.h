// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QGuiApplication>
#include <QLatin1String>
#include <QStringView>

namespace ui {

// Whether a platform plugin's name is Qt's "wayland" or one of its variants
// such as "wayland-egl".
inline bool isWaylandPlugin(QStringView plugin) {
    return plugin.startsWith(QLatin1String("wayland"));
}

// Whether the game runs on a Wayland compositor, where the compositor places
// the window and some states need the game's help. The one place the
// platform's name is asked.
inline bool onWayland() { return isWaylandPlugin(QGuiApplication::platformName()); }

} // namespace ui
