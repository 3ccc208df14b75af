// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "fullcolour.h"

#include <algorithm>
#include <cmath>

namespace picturegen {

// Packs sampled pixels into a Qt image and resamples a drawing on a finer grid; pixels from
// supersampleAt run row by row at the enlarged size, so toColourImage needs width and height
// already multiplied by scale.
QImage toColourImage(int width, int height, const std::vector<ColourPixel>& pixels) {
    // ARGB32 stores colour not multiplied by alpha, so channels go in unscaled; the new buffer is
    // uninitialised until the loops fill it.
    QImage image(width, height, QImage::Format_ARGB32);
    const auto level = [](double v) {
        return static_cast<int>(std::lround(std::clamp(v, 0.0, 255.0)));
    };
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const ColourPixel& pixel = pixels[static_cast<std::size_t>(y * width + x)];
            // Coverage below about 0.002 rounds to alpha 0, which drops the colour too.
            const int alpha = level(pixel.coverage * 255);
            line[x] = alpha == 0
                          ? 0u
                          : qRgba(level(pixel.red), level(pixel.green), level(pixel.blue), alpha);
        }
    }
    return image;
}

std::vector<ColourPixel> supersampleAt(int width, int height, int scale, int samplesPerSide,
                                       const std::function<Sample(double x, double y)>& draw) {
    // At scale 4, position 6.5 on the finer grid becomes 6.5 * 0.25 = 1.625 for the drawing.
    const double step = 1.0 / scale;
    return supersample(width * scale, height * scale, samplesPerSide,
                       [&](double x, double y) { return draw(x * step, y * step); });
}

} // namespace picturegen
