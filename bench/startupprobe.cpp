// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
// Starts the game's window as the game does, named as ui::Session names the
// application, and reports its start-up (see StartupReport).
#include "startupreport.h"
#include "ui/app/gamewindow.h"
#include "ui/scenewidget.h"

int main(int argc, char* argv[]) {
    bench::ProbeApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral(KNIVES_APP_ID));
    QCoreApplication::setApplicationName(QGuiApplication::desktopFileName());
    ui::GameWindow window;
    bench::StartupReport report(app, &window, window.sceneWidget(),
                                window.sceneWidget()->scoreBox(), true, argc, argv);
    window.start();
    return bench::leave(QApplication::exec());
}
