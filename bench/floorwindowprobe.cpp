// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
// The floor for start-up: the game's window, widgets, menus and label, and
// nothing of the game, no window icon either; reports its start-up (see
// StartupReport).
#include "floorwindow.h"
#include "startupreport.h"

int main(int argc, char* argv[]) {
    bench::ProbeApplication app(argc, argv);
    bench::FloorWindow window;
    bench::StartupReport report(app, &window, window.client(), window.client()->scoreBox(), false,
                                argc, argv);
    window.start();
    return bench::leave(QApplication::exec());
}
