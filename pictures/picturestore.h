// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#pragma once

#include "game/pictureid.h"
#include "pictures/decodedpicture.h"
#include "pictures/picturefiles.h"

#include <QImage>

#include <array>

namespace pictures {

// Holds each of the nine built-in pictures once for every element that shows
// it, with its variants at two and three times its size. The pictures are
// decoded when the program is built; loading them points one image at each,
// without copying or decoding anything.
class PictureStore {
public:
    // Loads all nine built-in pictures. Does not throw: they were decoded
    // when the program was built.
    void LoadPictures();

    // The same object on every call for the same id. @pre LoadPictures() succeeded.
    const DecodedPicture& GetPicture(game::PictureId id) const;

    // The picture drawn at scale times its width and height: its own image at
    // 1, otherwise a variant, whose edges are antialiased in its alpha
    // (Format_ARGB32_Premultiplied). The same image on every call.
    // @pre LoadPictures() succeeded, 1 <= scale <= kLargestScale.
    const QImage& variant(game::PictureId id, int scale) const;
    static constexpr int kLargestScale = kVariantScales.back();

private:
    std::array<DecodedPicture, game::kAllPictureIds.size()> m_pictures;
    std::array<std::array<QImage, kVariantScales.size()>, game::kAllPictureIds.size()> m_variants;
};

} // namespace pictures
