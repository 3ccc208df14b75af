// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#pragma once

#include "game/numerictext.h"

class QWidget;

namespace game {
class Scene;
}

namespace ui {

// Once the painted widget's first frame is out, plays a few presses (on the
// background, a figure and a crate) through the rules on a copy of the scene,
// which is then dropped: the scene the window shows is not touched.
//
// A process runs code and touches memory for the first time at a cost of its
// own: the pages are mapped in one by one. The game's press path is longer
// than a plain window's, so a player's first press paid for more of them;
// played once while the window waits for its first press, they are mapped
// by then, whenever that press comes.
void rehearsePressesAfterFirstFrame(QWidget* painted, const game::Scene& scene,
                                    game::NumericText numeric);

} // namespace ui
