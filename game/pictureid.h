// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>

namespace game {

// Names one of the game's nine pictures. Elements hold these ids; the pixels
// live once per id in the picture store.
enum class PictureId : std::uint8_t {
    PicKnife,
    PicKiss,
    PicCrate,
    PicHeadLeft,
    PicHeadMiddle,
    PicHeadRight,
    PicBodyLeft,
    PicBodyMiddle,
    PicBodyRight,
};

inline constexpr std::array<PictureId, 9> kAllPictureIds = {
    PictureId::PicKnife,    PictureId::PicKiss,       PictureId::PicCrate,
    PictureId::PicHeadLeft, PictureId::PicHeadMiddle, PictureId::PicHeadRight,
    PictureId::PicBodyLeft, PictureId::PicBodyMiddle, PictureId::PicBodyRight,
};

} // namespace game
