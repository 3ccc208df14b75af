// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#pragma once

#include "game/pictureid.h"

#include <cstddef>
#include <cstdint>

namespace ui {

// A picture scaled at build time, by picturescalebake through the element
// drawer itself, to a size the start-up scene draws it at on a 96 dpi screen
// at a device pixel ratio of 1; so the first frame there scales nothing.
struct BakedPicture {
    game::PictureId id;
    int width;
    int height;
    // width * height premultiplied ARGB32 values, rows from the top.
    const std::uint32_t* pixels;
};

// Generated at build time.
extern const BakedPicture kBakedPictures[];
extern const std::size_t kBakedPictureCount;

// The same for a device pixel ratio of 2, scaled from the pictures' 2x
// variants, the ratio of most dense screens.
extern const BakedPicture kBakedPicturesAtTwice[];
extern const std::size_t kBakedPictureAtTwiceCount;

} // namespace ui
