// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "artwork.h"
#include "shading.h"

#include <cmath>

namespace picturegen {

// The front of a crate: a dark panel inside a lighter frame, braced by an X
// from corner to corner, all in five shades of one brown.
std::vector<Rgb> drawCrate(int& width, int& height) {
    width = 118;
    height = 92;
    const Rgb shades[5] = {{83, 41, 0}, {101, 50, 0}, {120, 60, 0}, {138, 69, 0}, {157, 79, 0}};
    std::vector<int> shade(static_cast<std::size_t>(width * height), 1);
    auto at = [&](int x, int y) -> int& { return shade[static_cast<std::size_t>(y * width + x)]; };

    constexpr int kFrame = 10;
    const int innerRight = width - 1 - kFrame, innerBottom = height - 1 - kFrame;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool inFrame = x < kFrame || y < kFrame || x > innerRight || y > innerBottom;
            if (inFrame) {
                // Grain: streaks along each board of the frame.
                const bool horizontal = (y < kFrame || y > innerBottom) && x >= 2 && x <= width - 3;
                const double along = horizontal ? x : y, across = horizontal ? y : x;
                const double grain = noise3({along * 0.08, across * 0.9, 1.5}, 7);
                at(x, y) = grain > 0.45 ? 2 : 3;
                if (x == 0 || y == 0 || x == width - 1 || y == height - 1)
                    at(x, y) = 0;
                else if (x == 1 || y == 1)
                    at(x, y) = 4;
                else if (x == kFrame - 1 || y == kFrame - 1 || x == innerRight + 1 ||
                         y == innerBottom + 1)
                    at(x, y) = 0;
            } else {
                // The panel: horizontal planks with dark seams between them.
                const int plank = (y - kFrame) % 18;
                at(x, y) = plank == 0 ? 0 : 1;
                if (plank != 0 && noise3({x * 0.06, y * 0.7, 4.0}, 11) > 0.5)
                    at(x, y) = 2;
            }
        }
    }

    // The brace: two boards from corner to corner of the panel.
    const double left = kFrame, top = kFrame, right = innerRight + 1, bottom = innerBottom + 1;
    const double halfWidth = 6.0;
    for (int y = kFrame; y <= innerBottom; ++y) {
        for (int x = kFrame; x <= innerRight; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            auto distanceToDiagonal = [&](double x0, double y0, double x1, double y1) {
                const double dx = x1 - x0, dy = y1 - y0;
                return ((px - x0) * dy - (py - y0) * dx) / std::sqrt(dx * dx + dy * dy);
            };
            const double falling = distanceToDiagonal(left, top, right, bottom);
            const double rising = distanceToDiagonal(left, bottom, right, top);
            // The falling board lies over the rising one.
            for (double d : {rising, falling}) {
                if (std::abs(d) <= halfWidth) {
                    if (std::abs(d) > halfWidth - 1)
                        at(x, y) = 0;
                    else if (d < -halfWidth + 2.2)
                        at(x, y) = 4;
                    else
                        at(x, y) = noise3({px * 0.15, py * 0.15, 9.0}, 5) > 0.35 ? 2 : 3;
                }
            }
        }
    }

    // Nails at the corners of the frame.
    for (int nx : {4, width - 6})
        for (int ny : {4, height - 6}) {
            at(nx, ny) = 0;
            at(nx + 1, ny) = 0;
            at(nx, ny + 1) = 0;
            at(nx + 1, ny + 1) = 2;
        }

    std::vector<Rgb> pixels;
    pixels.reserve(shade.size());
    for (int s : shade)
        pixels.push_back(shades[s]);
    return pixels;
}

} // namespace picturegen
