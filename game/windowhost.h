// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#pragma once

namespace game {

// What the model needs from the real window: its outer size and a way to end
// the program. The window supplies it; tests supply a fake.
class WindowHost {
public:
    virtual ~WindowHost() = default;

    // Client area plus frame, title bar and menu bar, in twips.
    virtual float outerWidth() const = 0;
    virtual float outerHeight() const = 0;

    // Closes the window and ends the process without asking anything.
    virtual void exitProgram() = 0;
};

} // namespace game
