// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace picturegen {

struct Rgb {
    std::uint8_t red = 0, green = 0, blue = 0;
    bool operator==(const Rgb&) const = default;
};

inline constexpr int kTransparentIndex = 255;
inline constexpr Rgb kWhite{255, 255, 255};

// A palette picture: one palette index per pixel, rows from the top down.
// Index 255 is the transparent one and is always white.
struct IndexedPicture {
    int width = 0;
    int height = 0;
    std::array<Rgb, 256> palette{};
    std::vector<std::uint8_t> indices;

    std::uint8_t at(int x, int y) const { return indices[static_cast<std::size_t>(y * width + x)]; }
    std::uint8_t& at(int x, int y) { return indices[static_cast<std::size_t>(y * width + x)]; }
};

} // namespace picturegen
