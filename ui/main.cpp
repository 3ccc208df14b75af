// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "ui/mainwindow.h"

#include <QApplication>
#include <QScreen>

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace {

bool isSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

} // namespace

int main(int, char* argv[]) {
    // Without a session Qt would abort with advice to reinstall; say what is missing instead.
    if (!isSet("QT_QPA_PLATFORM") && !isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "knives: no graphical session: neither DISPLAY nor "
                             "WAYLAND_DISPLAY is set\n");
        return 1;
    }
    // The game has no command line: Qt sees only the program's name, so none of
    // its options apply, while its environment variables still do.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgv);
    // Lets the desktop match the window to its entry and icon, on Wayland too.
    QGuiApplication::setDesktopFileName(QStringLiteral(KNIVES_APP_ID));
    // X11 takes the class of WM_CLASS from the application name, so it matches
    // the Wayland app id and the entry's StartupWMClass.
    QCoreApplication::setApplicationName(QGuiApplication::desktopFileName());

    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen && screen->depth() < 15) {
        // Qt's raster engine cannot paint on such a screen and would crash.
        std::fprintf(stderr, "knives: the screen has %d-bit colour; the game needs at least 15\n",
                     screen->depth());
        return 1;
    }
    try {
        ui::MainWindow window;
        window.start();
        return app.exec();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "knives: %s\n", error.what());
        return 1;
    }
}
