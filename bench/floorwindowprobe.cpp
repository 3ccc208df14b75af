// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT

// The floor for start-up: the game's widgets, menus and label font, and
// nothing of the game; exits right after the first painted frame.
#include "firstpaint.h"
#include "floorwindow.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    auto* client = new bench::LabelledClient;
    bench::FloorWindow window(client);
    QuitAfterFirstPaint quit(client);
    window.start();
    return app.exec();
}
