#include "ui/mainwindow.h"

#include <QApplication>

#include <cstdio>
#include <exception>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // Lets the desktop match the window to its entry and icon, on Wayland too.
    QGuiApplication::setDesktopFileName(QStringLiteral(KNIVES_APP_ID));
    try {
        ui::MainWindow window;
        window.start();
        return app.exec();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "knives: %s\n", error.what());
        return 1;
    }
}
