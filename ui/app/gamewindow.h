// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#pragma once

#include "ui/mainwindow.h"

namespace ui {

// The window as the player gets it: the main window, which once its first
// frame is out is given its icon (see iconafterfirstframe.h). The game, its benchmarks
// and the window's tests all open this one.
class GameWindow : public MainWindow {
public:
    GameWindow();
};

} // namespace ui
