// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "artwork.h"
#include "shading.h"

namespace picturegen {

// Pixel art on the knife's axis, from the end of the handle in the top-right
// corner to the point of the blade in the bottom-left corner.
IndexedPicture drawKnife() {
    enum : std::uint8_t { Handle, HandleShade, Grey, LightGrey };
    IndexedPicture picture;
    picture.width = 20;
    picture.height = 18;
    picture.palette[Handle] = {206, 112, 36};
    picture.palette[HandleShade] = {138, 70, 18};
    picture.palette[Grey] = {112, 112, 120};
    picture.palette[LightGrey] = {196, 198, 206};
    picture.palette[kTransparentIndex] = kWhite;
    picture.indices.assign(20 * 18, kTransparentIndex);

    const double ax = 18.6, ay = 1.2, bx = 0.5, by = 17.5;
    const double dx = bx - ax, dy = by - ay;
    const double len = std::sqrt(dx * dx + dy * dy);
    constexpr double kGuard = 0.6;
    for (int y = 0; y < 18; ++y) {
        for (int x = 0; x < 20; ++x) {
            const double px = x + 0.5 - ax, py = y + 0.5 - ay;
            const double t = (px * dx + py * dy) / (len * len);
            // Positive on the lower-right side of the axis, the shaded one.
            const double side = (px * dy - py * dx) / len;
            std::uint8_t& index = picture.at(x, y);
            if (t >= -0.03 && t < kGuard) {
                const double radius = 2.2 - 0.4 * t;
                if (std::abs(side) <= radius)
                    index = side > radius - 1.1 || t < 0.02 ? HandleShade : Handle;
            } else if (t >= kGuard && t <= 1.0) {
                const double u = (t - kGuard) / (1.0 - kGuard);
                const double radius = 1.75 * (1.0 - u) + 0.35;
                if (std::abs(side) <= radius)
                    index = side > radius - 0.9 ? Grey : LightGrey;
            }
        }
    }
    // The rivet through the handle, near its end.
    picture.at(15, 4) = Grey;
    picture.at(16, 4) = Grey;
    picture.at(15, 3) = Grey;
    return picture;
}

} // namespace picturegen
