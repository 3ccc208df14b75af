// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#pragma once

#include "game/scene.h"

#include <QColor>

namespace ui {

// The model's colour as Qt paints it.
inline QColor toColor(const game::Rgb& rgb) { return QColor(rgb.red, rgb.green, rgb.blue); }

} // namespace ui
