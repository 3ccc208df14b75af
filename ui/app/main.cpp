// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "ui/app/session.h"
#include "ui/mainwindow.h"

#include <cstdio>
#include <exception>

int main(int, char* argv[]) {
    ui::Session session(argv[0]);
    if (!session.open()) {
        return 1;
    }
    int status = 1;
    try {
        ui::MainWindow window;
        window.start();
        status = QApplication::exec();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "knives: %s\n", error.what());
    }
    return session.leave(status);
}
