// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#pragma once

#include "game/pictureid.h"

#include <ostream>
#include <vector>

namespace picturetests {

enum class FileFormat { Gif, Bmp };

// What the picture tests know of each built-in picture.
struct PictureFacts {
    game::PictureId id;
    const char* name;
    int width, height;
    int colours; // distinct opaque colours
    FileFormat format;
};

inline constexpr PictureFacts kPictures[] = {
    {game::PictureId::PicKnife, "PicKnife", 20, 18, 4, FileFormat::Gif},
    {game::PictureId::PicKiss, "PicKiss", 54, 50, 99, FileFormat::Gif},
    {game::PictureId::PicCrate, "PicCrate", 118, 92, 5, FileFormat::Bmp},
    {game::PictureId::PicHeadLeft, "PicHeadLeft", 130, 181, 159, FileFormat::Gif},
    {game::PictureId::PicHeadMiddle, "PicHeadMiddle", 149, 150, 149, FileFormat::Gif},
    {game::PictureId::PicHeadRight, "PicHeadRight", 158, 161, 194, FileFormat::Gif},
    {game::PictureId::PicBodyLeft, "PicBodyLeft", 80, 214, 12, FileFormat::Gif},
    {game::PictureId::PicBodyMiddle, "PicBodyMiddle", 80, 214, 14, FileFormat::Gif},
    {game::PictureId::PicBodyRight, "PicBodyRight", 80, 214, 14, FileFormat::Gif},
};

// Names a case in test listings instead of dumping its bytes.
inline void PrintTo(const PictureFacts& p, std::ostream* os) { *os << p.name; }

inline std::vector<PictureFacts> gifPictures() {
    std::vector<PictureFacts> gifs;
    for (const PictureFacts& p : kPictures) {
        if (p.format == FileFormat::Gif)
            gifs.push_back(p);
    }
    return gifs;
}

} // namespace picturetests
