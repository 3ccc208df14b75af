// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "pictures/picturestore.h"

#include "pictures/preparedpictures.h"

#include <cstddef>

namespace pictures {

void PictureStore::LoadPictures() {
    for (std::size_t i = 0; i < m_pictures.size(); ++i) {
        const PreparedPicture& prepared = kPreparedPictures[i];
        // The image reads the constant pixels in place; nothing ever writes
        // to a picture, so it never makes a copy of them.
        m_pictures[i] = DecodedPicture::fromCutOut(
            QImage(reinterpret_cast<const uchar*>(prepared.pixels), prepared.width, prepared.height,
                   qsizetype(prepared.width) * 4, QImage::Format_ARGB32_Premultiplied));
    }
}

const DecodedPicture& PictureStore::GetPicture(game::PictureId id) const {
    return m_pictures[static_cast<std::size_t>(id)];
}

} // namespace pictures
