// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "artwork.h"
#include "fullcolour.h"
#include "quantiser.h"
#include "shading.h"
#include "supersample.h"

#include <stdexcept>

namespace picturegen {

namespace {

constexpr int kWidth = 54;
constexpr int kHeight = 50;
constexpr int kColours = 99;
constexpr Rgb kHighlight{253, 239, 250};

struct Ink {
    double density = 0; // 0 no ink, 1 full print
    Vec3 colour;
};

// The print in lip coordinates: u across (-1..1), v up, mouth line near 0.
Ink lipPrint(double u, double v) {
    Ink ink;
    if (std::abs(u) >= 1.0)
        return ink;
    const double across = 1.0 - u * u;
    const double mouthLine = 0.06 * u * u - 0.02;
    const double bow = 0.12 * std::exp(-(u * u) / 0.02);
    const double top = mouthLine + 0.62 * std::pow(across, 0.75) - bow;
    const double bottom = mouthLine - 0.70 * std::pow(across, 0.6);
    const double gap = 0.05 * std::pow(across, 1.5) + 0.008;
    const bool upper = v > mouthLine + gap && v < top;
    const bool lower = v < mouthLine - gap && v > bottom;
    if (!upper && !lower)
        return ink;

    // How far inside the lip, 0 at its rim and 1 at its fullest.
    const double rim =
        upper
            ? std::min(v - mouthLine - gap, top - v) / std::max(0.02, top - mouthLine - gap)
            : std::min(mouthLine - gap - v, v - bottom) / std::max(0.02, mouthLine - gap - bottom);
    const double fullness = clamp01(rim * 2.2);

    // Creases of the lips run roughly up and down, fanning out from the
    // middle of the mouth.
    const double angle = std::atan2(v - mouthLine, u * 0.9);
    const double crease = std::sin(angle * 34.0 + 3.0 * fbm({u * 3, v * 3, 0.5}, 2, 21));
    const double mottle = fbm({u * 7.0, v * 7.0, 2.0}, 3, 23);
    ink.density = clamp01(0.55 + 0.9 * fullness - 0.35 * std::max(0.0, crease) + 0.5 * mottle);

    const Vec3 deep = rgb(128, 6, 22);
    const Vec3 red = rgb(214, 22, 44);
    const Vec3 bright = rgb(236, 70, 92);
    Vec3 colour = mix(deep, red, clamp01(0.3 + 0.8 * fullness + 0.3 * mottle));
    colour = mix(colour, deep, 0.35 * std::max(0.0, crease) * (1 - fullness));
    // Pale shine where the print is thickest on each lip.
    const double shineCentreV = upper ? mouthLine + 0.25 * (top - mouthLine) + 0.05
                                      : mouthLine - 0.35 * (mouthLine - bottom);
    const double du = (u - (upper ? -0.35 : 0.25)) / 0.28;
    const double dv = (v - shineCentreV) / 0.09;
    const double shine = std::exp(-(du * du + dv * dv)) * (0.85 + 0.3 * mottle);
    colour = mix(colour, bright, clamp01(shine * 1.6));
    colour = mix(colour, rgb(kHighlight.red, kHighlight.green, kHighlight.blue),
                 clamp01(shine * 1.4 - 0.55));
    ink.colour = colour;
    return ink;
}

// The print, slightly askew, at a point of the picture in its pixels.
Sample kissAt(double x, double y) {
    constexpr double kTilt = -0.2; // radians
    const double px = (x - kWidth / 2.0) / (kWidth / 2.0 - 1.0);
    const double py = -(y - kHeight / 2.0) / (kHeight / 2.0 - 1.0);
    const double u = (px * std::cos(kTilt) - py * std::sin(kTilt)) * 1.08;
    const double v = (px * std::sin(kTilt) + py * std::cos(kTilt)) * 1.25;
    const Ink ink = lipPrint(u, v);
    return Sample{ink.density > 0.5, ink.colour};
}

constexpr int kSamples = 4;

} // namespace

IndexedPicture drawKiss() {
    const std::vector<ColourPixel> pixels = supersample(kWidth, kHeight, kSamples, kissAt);
    IndexedPicture picture = quantise(kWidth, kHeight, pixels, kColours);

    // The palest entry becomes exactly the highlight colour.
    int palest = 0;
    for (int i = 1; i < kColours; ++i) {
        const Rgb& a = picture.palette[static_cast<std::size_t>(i)];
        const Rgb& b = picture.palette[static_cast<std::size_t>(palest)];
        if (a.red + a.green + a.blue > b.red + b.green + b.blue)
            palest = i;
    }
    for (int i = 0; i < kColours; ++i)
        if (i != palest && picture.palette[static_cast<std::size_t>(i)] == kHighlight)
            throw std::logic_error("kiss highlight already taken");
    picture.palette[static_cast<std::size_t>(palest)] = kHighlight;
    return picture;
}

QImage drawKissAt(int scale) {
    return toColourImage(kWidth * scale, kHeight * scale,
                         supersampleAt(kWidth, kHeight, scale, kSamples, kissAt));
}

} // namespace picturegen
