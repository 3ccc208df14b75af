// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
// Starts as the game does and reports its first frame (see FirstFrame).
#include "firstframe.h"
#include "ui/mainwindow.h"
#include "ui/scenewidget.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    ui::MainWindow window;
    bench::FirstFrame report(window.sceneWidget(), argc, argv);
    window.start();
    return app.exec();
}
