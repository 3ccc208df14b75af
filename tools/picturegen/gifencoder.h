// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#pragma once

#include "indexedpicture.h"

#include <cstdint>
#include <vector>

namespace picturegen {

// Encodes a palette picture as a single-image GIF89a with a 256-entry global
// colour table and palette index 255 marked transparent.
std::vector<std::uint8_t> encodeGif(const IndexedPicture& picture, bool interlaced);

} // namespace picturegen
