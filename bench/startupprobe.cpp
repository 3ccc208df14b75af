// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
// Starts as the game does and exits right after the first painted frame.
#include "firstpaint.h"
#include "ui/mainwindow.h"
#include "ui/scenewidget.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    ui::MainWindow window;
    QuitAfterFirstPaint quit(window.sceneWidget());
    window.start();
    return app.exec();
}
