// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#pragma once

#include "game/pictureid.h"
#include "pictures/decodedpicture.h"

#include <array>

namespace pictures {

// Holds each of the nine built-in pictures once for every element that shows
// it. The pictures are decoded when the program is built; loading them points
// one image at each, without copying or decoding anything.
class PictureStore {
public:
    // Loads all nine built-in pictures. Does not throw: they were decoded
    // when the program was built.
    void LoadPictures();

    // The same object on every call for the same id. @pre LoadPictures() succeeded.
    const DecodedPicture& GetPicture(game::PictureId id) const;

private:
    std::array<DecodedPicture, game::kAllPictureIds.size()> m_pictures;
};

} // namespace pictures
