// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#pragma once

#include "indexedpicture.h"

#include "game/pictureid.h"

#include <vector>

namespace picturegen {

IndexedPicture drawKnife();
IndexedPicture drawKiss();
// The crate is opaque and stored without a palette; pixels from the top row.
std::vector<Rgb> drawCrate(int& width, int& height);
// One of PicBodyLeft, PicBodyMiddle, PicBodyRight.
IndexedPicture drawBody(game::PictureId id);
// One of PicHeadLeft, PicHeadMiddle, PicHeadRight.
IndexedPicture drawHead(game::PictureId id);

} // namespace picturegen
