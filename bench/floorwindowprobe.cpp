// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
// The floor for start-up: the game's window, widgets, menus and label, and
// nothing of the game; reports its first frame (see FirstFrame).
#include "firstframe.h"
#include "floorwindow.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    bench::FloorWindow window;
    bench::FirstFrame report(window.client(), argc, argv);
    window.start();
    return app.exec();
}
