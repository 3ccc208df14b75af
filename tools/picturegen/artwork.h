// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#pragma once

#include "indexedpicture.h"

#include "game/pictureid.h"

#include <QImage>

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

// The same drawings at scale times their width and height, for screens with
// that many device pixels to a pixel: in full colour, Format_ARGB32, with
// their edges antialiased in the alpha channel. The crate stays opaque.
QImage drawKnifeAt(int scale);
QImage drawKissAt(int scale);
QImage drawCrateAt(int scale);
QImage drawBodyAt(game::PictureId id, int scale);
QImage drawHeadAt(game::PictureId id, int scale);

} // namespace picturegen
