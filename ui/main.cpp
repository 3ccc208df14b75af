#include "ui/mainwindow.h"

#include <QApplication>

#include <cstdio>
#include <exception>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    try {
        ui::MainWindow window;
        window.start();
        return app.exec();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "knives: %s\n", error.what());
        return 1;
    }
}
