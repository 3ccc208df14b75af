// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>

namespace ui {

// One size of the built-in window icon, the hicolor PNG of that size decoded
// at build time by iconbake, so the window hands it over without decoding.
struct BakedIconSize {
    int size; // width and height
    // size * size ARGB32 values, not premultiplied, rows from the top.
    const std::uint32_t* pixels;
};

// Generated at build time, smallest first.
extern const BakedIconSize kBakedIconSizes[];
extern const std::size_t kBakedIconSizeCount;

} // namespace ui
