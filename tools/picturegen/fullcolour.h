// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#pragma once

#include "quantiser.h"
#include "supersample.h"

#include <QImage>

#include <functional>
#include <vector>

namespace picturegen {

// The pixels as a full-colour picture with an alpha channel: each pixel's
// coverage becomes its alpha, so a cut-out's edge is antialiased, and an
// uncovered pixel is transparent black. Channels are rounded to 0..255.
QImage toColourImage(int width, int height, const std::vector<ColourPixel>& pixels);

// A picture drawn again at scale times its width and height: the drawing is
// called with positions in the picture's own pixels, so it is the same
// drawing, only sampled on a finer grid, samplesPerSide to a side of each of
// the finer pixels.
std::vector<ColourPixel> supersampleAt(int width, int height, int scale, int samplesPerSide,
                                       const std::function<Sample(double x, double y)>& draw);

} // namespace picturegen
