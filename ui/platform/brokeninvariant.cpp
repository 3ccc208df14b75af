// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "ui/platform/brokeninvariant.h"

#include <cstdio>
#include <cstdlib>

namespace ui {

void endOnBrokenInvariant(const std::exception& error) {
    std::fprintf(stderr, "knives: the game broke its own rules and ends: %s\n", error.what());
    std::fflush(nullptr);
    std::_Exit(EXIT_FAILURE);
}

} // namespace ui
