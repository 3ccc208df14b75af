// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "pictures/picturestore.h"

#include "pictures/preparedpictures.h"

#include <cstddef>

namespace pictures {

namespace {

// The image reads the constant pixels in place; nothing ever writes to a
// picture, so it never makes a copy of them, and a variant no screen asks for
// never leaves the program file.
QImage imageOver(const PreparedPicture& prepared) {
    return QImage(reinterpret_cast<const uchar*>(prepared.pixels), prepared.width, prepared.height,
                  qsizetype(prepared.width) * 4, QImage::Format_ARGB32_Premultiplied);
}

} // namespace

void PictureStore::LoadPictures() {
    for (std::size_t i = 0; i < m_pictures.size(); ++i) {
        m_pictures[i] = DecodedPicture::fromCutOut(imageOver(kPreparedPictures[i]));
        for (std::size_t s = 0; s < kVariantScales.size(); ++s)
            m_variants[i][s] = imageOver(kPreparedVariants[i][s]);
    }
}

const DecodedPicture& PictureStore::GetPicture(game::PictureId id) const {
    return m_pictures[static_cast<std::size_t>(id)];
}

const QImage& PictureStore::variant(game::PictureId id, int scale) const {
    const auto picture = static_cast<std::size_t>(id);
    if (scale <= 1)
        return m_pictures[picture].image();
    return m_variants[picture][static_cast<std::size_t>(scale - kVariantScales.front())];
}

} // namespace pictures
