// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QGuiApplication>
#include <QLatin1String>

namespace ui {

// Whether the game runs on a Wayland compositor (Qt's "wayland" plugin or one
// of its variants such as "wayland-egl"), where the compositor places the
// window and some states need the game's help. The one place the platform's
// name is asked.
inline bool onWayland() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

} // namespace ui
