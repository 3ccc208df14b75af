// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#pragma once

#include <exception>

namespace ui {

// Ends the game after the model threw: one line on stderr that says what it
// found, and status 1. The model throws only where the game itself went wrong
// (a broken invariant, never anything the player did), and Qt cannot carry an
// exception out of its event and signal delivery, so the two ways in from Qt,
// a press and a menu command, end the game here instead of unwinding.
[[noreturn]] void endOnBrokenInvariant(const std::exception& error);

} // namespace ui
