// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "ui/app/gamewindow.h"

#include "ui/app/iconafterfirstframe.h"
#include "ui/platform/waylandclose.h"
#include "ui/scenewidget.h"

namespace ui {

GameWindow::GameWindow() {
    setIconAfterFirstFrame(this, sceneWidget());
    closeWithoutHidingOnWayland(*this);
}

} // namespace ui
