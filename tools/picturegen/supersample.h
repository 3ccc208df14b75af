// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#pragma once

#include "quantiser.h"
#include "shading.h"

#include <functional>
#include <vector>

namespace picturegen {

// What one sample of a drawing sees: whether it covers the picture there,
// and its colour with channels 0..1.
struct Sample {
    bool covered = false;
    Vec3 colour;
};

// Takes samplesPerSide × samplesPerSide samples in every pixel of a width ×
// height picture and averages them. The drawing is called with positions in
// pixels from the top-left corner; a pixel is opaque when at least half of
// its samples are covered, and takes the mean of the covered ones; its
// coverage is the share of its samples covered, for a picture with an alpha
// channel, whose pixels keep their colour however little is covered. Rows are
// shared out among threads, so the drawing must depend on nothing but the
// position; the result is then the same however the threads run.
std::vector<ColourPixel> supersample(int width, int height, int samplesPerSide,
                                     const std::function<Sample(double x, double y)>& draw);

} // namespace picturegen
