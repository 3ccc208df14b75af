// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#pragma once

#include "indexedpicture.h"

#include <cstdint>
#include <vector>

namespace picturegen {

// Encodes an opaque picture (pixels from the top row down) as an
// uncompressed 24-bit Windows bitmap, stored bottom-up.
std::vector<std::uint8_t> encodeBmp(int width, int height, const std::vector<Rgb>& pixels);

} // namespace picturegen
