// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#pragma once

#include "game/pictureid.h"
#include "pictures/picturefiles.h"

#include <cstdint>

namespace pictures {

// A picture decoded and cut out at build time (by picturebake, from the files
// in pictures/files), so start-up only points an image at it.
struct PreparedPicture {
    int width;
    int height;
    // width * height premultiplied ARGB32 values, rows from the top.
    const std::uint32_t* pixels;
};

// One per picture, in PictureId order. Generated at build time.
extern const PreparedPicture kPreparedPictures[game::kAllPictureIds.size()];

// The larger variants, kept as drawn with their alpha channel: per picture in
// PictureId order, one per scale of kVariantScales. Generated at build time.
extern const PreparedPicture kPreparedVariants[game::kAllPictureIds.size()][kVariantScales.size()];

} // namespace pictures
