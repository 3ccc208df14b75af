// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "ui/app/gamewindow.h"
#include "ui/app/session.h"
#include "ui/platform/brokeninvariant.h"

#include <exception>
#include <optional>

int main(int, char* argv[]) {
    ui::Session session(argv[0]);
    if (!session.open()) {
        return 1;
    }
    // The model throws only on an invariant it broke itself. Once the event
    // loop runs, the press or the menu command that found one ends the game;
    // here nothing of Qt's lies between the throw and the catch.
    std::optional<ui::GameWindow> window;
    try {
        window.emplace();
    } catch (const std::exception& error) {
        ui::endOnBrokenInvariant(error);
    }
    window->start();
    const int status = QApplication::exec();
    // Under Wayland this leaves at once, with the window still up (see
    // waylandclose.h); elsewhere the window is taken down as main returns.
    return session.leave(status);
}
