// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "artwork.h"
#include "fullcolour.h"
#include "shading.h"

#include <cmath>

namespace picturegen {

namespace {

enum : std::uint8_t { Handle, HandleShade, Grey, LightGrey };
constexpr int kWidth = 20;
constexpr int kHeight = 18;

std::array<Rgb, 256> knifePalette() {
    std::array<Rgb, 256> palette{};
    palette[Handle] = {206, 112, 36};
    palette[HandleShade] = {138, 70, 18};
    palette[Grey] = {112, 112, 120};
    palette[LightGrey] = {196, 198, 206};
    palette[kTransparentIndex] = kWhite;
    return palette;
}

// The knife at a point of the picture, in pixels from its top-left corner:
// the part there, or the transparent index. It lies on its axis, from the end
// of the handle in the top-right corner to the point of the blade in the
// bottom-left corner.
std::uint8_t knifeAt(double x, double y) {
    // The rivet through the handle, near its end: three whole pixels.
    const int column = static_cast<int>(std::floor(x)), row = static_cast<int>(std::floor(y));
    if ((row == 4 && (column == 15 || column == 16)) || (row == 3 && column == 15))
        return Grey;
    const double ax = 18.6, ay = 1.2, bx = 0.5, by = 17.5;
    const double dx = bx - ax, dy = by - ay;
    const double len = std::sqrt(dx * dx + dy * dy);
    constexpr double kGuard = 0.6;
    const double px = x - ax, py = y - ay;
    const double t = (px * dx + py * dy) / (len * len);
    // Positive on the lower-right side of the axis, the shaded one.
    const double side = (px * dy - py * dx) / len;
    if (t >= -0.03 && t < kGuard) {
        const double radius = 2.2 - 0.4 * t;
        if (std::abs(side) <= radius)
            return side > radius - 1.1 || t < 0.02 ? HandleShade : Handle;
    } else if (t >= kGuard && t <= 1.0) {
        const double u = (t - kGuard) / (1.0 - kGuard);
        const double radius = 1.75 * (1.0 - u) + 0.35;
        if (std::abs(side) <= radius)
            return side > radius - 0.9 ? Grey : LightGrey;
    }
    return kTransparentIndex;
}

} // namespace

// Pixel art: each pixel takes the part at its centre.
IndexedPicture drawKnife() {
    IndexedPicture picture;
    picture.width = kWidth;
    picture.height = kHeight;
    picture.palette = knifePalette();
    picture.indices.assign(kWidth * kHeight, kTransparentIndex);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            picture.at(x, y) = knifeAt(x + 0.5, y + 0.5);
    return picture;
}

// The same parts, each finer pixel averaging what its samples meet.
QImage drawKnifeAt(int scale) {
    const std::array<Rgb, 256> palette = knifePalette();
    return toColourImage(kWidth * scale, kHeight * scale,
                         supersampleAt(kWidth, kHeight, scale, 4, [&](double x, double y) {
                             const std::uint8_t part = knifeAt(x, y);
                             const Rgb& c = palette[part];
                             return Sample{part != kTransparentIndex, rgb(c.red, c.green, c.blue)};
                         }));
}

} // namespace picturegen
