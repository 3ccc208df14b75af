// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#pragma once

#include "game/windowhost.h"

namespace game::test {

// A window for the model's tests: an outer size the test can change and a
// count of the times the program was told to end.
class FakeWindowHost : public WindowHost {
public:
    float width = 5745;
    float height = 6720;
    int exits = 0;

    float outerWidth() const override { return width; }
    float outerHeight() const override { return height; }
    void exitProgram() override { ++exits; }
};

} // namespace game::test
