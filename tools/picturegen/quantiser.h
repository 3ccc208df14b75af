// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#pragma once

#include "indexedpicture.h"

#include <vector>

namespace picturegen {

// A rendered pixel before it is reduced to a palette; channels 0..255.
struct ColourPixel {
    double red = 0, green = 0, blue = 0;
    bool opaque = false;
    double coverage = 0; // the share of the pixel the drawing covers, 0..1
};

// How pixels are given their palette entries once the palette is chosen.
enum class Mapping {
    Nearest,       // each colour to its own cluster: flat areas stay flat
    DiffuseErrors, // Floyd-Steinberg error diffusion, so gradients do not band
};

// Reduces the opaque pixels to exactly colourCount distinct colours at
// indices 0..colourCount-1; transparent pixels take index 255 (white).
// Median cut gives the first palette, a few rounds of k-means refine it, and
// any round that would lose a colour is undone. When errors are diffused,
// an entry that no pixel ends up with is given to the pixel nearest to it.
// @throws std::runtime_error when the picture has fewer distinct colours.
IndexedPicture quantise(int width, int height, const std::vector<ColourPixel>& pixels,
                        int colourCount, Mapping mapping = Mapping::Nearest);

} // namespace picturegen
