// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "ui/app/gamewindow.h"
#include "ui/app/session.h"

#include <cstdio>
#include <exception>

int main(int, char* argv[]) {
    ui::Session session(argv[0]);
    if (!session.open()) {
        return 1;
    }
    int status = 1;
    try {
        ui::GameWindow window;
        window.start();
        status = QApplication::exec();
        // Under Wayland this leaves at once, with the window still up (see
        // waylandclose.h); elsewhere the window is taken down as main returns.
        return session.leave(status);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "knives: %s\n", error.what());
    }
    return session.leave(status);
}
