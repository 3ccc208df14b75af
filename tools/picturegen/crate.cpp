// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "artwork.h"
#include "fullcolour.h"
#include "shading.h"

#include <cmath>

namespace picturegen {

namespace {

constexpr int kWidth = 118;
constexpr int kHeight = 92;
constexpr Rgb kShades[5] = {{83, 41, 0}, {101, 50, 0}, {120, 60, 0}, {138, 69, 0}, {157, 79, 0}};

// The front of a crate at a point, in pixels from its top-left corner: one
// of the five shades of brown. The frame's edges and seams are whole pixels
// wide, and the grain and the brace lie where they fall; at a pixel's
// centre the grain is the noise at that pixel's corner.
int crateShadeAt(double u, double v) {
    constexpr int width = kWidth, height = kHeight;
    constexpr int kFrame = 10;
    constexpr int innerRight = width - 1 - kFrame, innerBottom = height - 1 - kFrame;
    const int x = static_cast<int>(std::floor(u)), y = static_cast<int>(std::floor(v));
    const double gx = u - 0.5, gy = v - 0.5;

    // Nails at the corners of the frame.
    for (int nx : {4, width - 6})
        for (int ny : {4, height - 6})
            if (x >= nx && x <= nx + 1 && y >= ny && y <= ny + 1)
                return x == nx + 1 && y == ny + 1 ? 2 : 0;

    const bool inFrame = x < kFrame || y < kFrame || x > innerRight || y > innerBottom;
    if (inFrame) {
        if (x == 0 || y == 0 || x == width - 1 || y == height - 1)
            return 0;
        if (x == 1 || y == 1)
            return 4;
        if (x == kFrame - 1 || y == kFrame - 1 || x == innerRight + 1 || y == innerBottom + 1)
            return 0;
        // Grain: streaks along each board of the frame.
        const bool horizontal = (y < kFrame || y > innerBottom) && x >= 2 && x <= width - 3;
        const double along = horizontal ? gx : gy, across = horizontal ? gy : gx;
        const double grain = noise3({along * 0.08, across * 0.9, 1.5}, 7);
        return grain > 0.45 ? 2 : 3;
    }

    // The panel: horizontal planks with dark seams between them.
    const int plank = (y - kFrame) % 18;
    int shade = plank == 0 ? 0 : 1;
    if (plank != 0 && noise3({gx * 0.06, gy * 0.7, 4.0}, 11) > 0.5)
        shade = 2;

    // The brace: two boards from corner to corner of the panel.
    const double left = kFrame, top = kFrame, right = innerRight + 1, bottom = innerBottom + 1;
    const double halfWidth = 6.0;
    const double px = u, py = v;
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
                shade = 0;
            else if (d < -halfWidth + 2.2)
                shade = 4;
            else
                shade = noise3({px * 0.15, py * 0.15, 9.0}, 5) > 0.35 ? 2 : 3;
        }
    }
    return shade;
}

} // namespace

// Each pixel takes the shade at its centre.
std::vector<Rgb> drawCrate(int& width, int& height) {
    width = kWidth;
    height = kHeight;
    std::vector<Rgb> pixels;
    pixels.reserve(kWidth * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            pixels.push_back(kShades[crateShadeAt(x + 0.5, y + 0.5)]);
    return pixels;
}

QImage drawCrateAt(int scale) {
    return toColourImage(kWidth * scale, kHeight * scale,
                         supersampleAt(kWidth, kHeight, scale, 4, [](double x, double y) {
                             const Rgb& c = kShades[crateShadeAt(x, y)];
                             return Sample{true, rgb(c.red, c.green, c.blue)};
                         }));
}

} // namespace picturegen
