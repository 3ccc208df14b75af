// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#pragma once

#include "game/pictureid.h"

#include <array>
#include <string>
#include <string_view>

namespace pictures {

// Where each picture lives. The file names are shared by picturebake, which
// prepares the files for the store at build time, and by the generator that
// draws them, so the two can never disagree.
struct PictureFile {
    game::PictureId id;
    std::string_view name;     // the id's own name, for messages
    std::string_view fileName; // inside pictures/files
};

inline constexpr PictureFile kPictureFiles[] = {
    {game::PictureId::PicKnife, "PicKnife", "knife.gif"},
    {game::PictureId::PicKiss, "PicKiss", "kiss.gif"},
    {game::PictureId::PicCrate, "PicCrate", "crate.bmp"},
    {game::PictureId::PicHeadLeft, "PicHeadLeft", "headleft.gif"},
    {game::PictureId::PicHeadMiddle, "PicHeadMiddle", "headmiddle.gif"},
    {game::PictureId::PicHeadRight, "PicHeadRight", "headright.gif"},
    {game::PictureId::PicBodyLeft, "PicBodyLeft", "bodyleft.gif"},
    {game::PictureId::PicBodyMiddle, "PicBodyMiddle", "bodymiddle.gif"},
    {game::PictureId::PicBodyRight, "PicBodyRight", "bodyright.gif"},
};

// The table is in PictureId order, so an id indexes it directly.
constexpr const PictureFile& pictureFile(game::PictureId id) {
    return kPictureFiles[static_cast<std::size_t>(id)];
}

// Each picture is also drawn at two and three times its width and height,
// for screens with that many device pixels to a logical pixel: the same
// drawing on a finer grid, in full colour with an alpha channel.
inline constexpr std::array<int, 2> kVariantScales = {2, 3};

// A variant's file name, inside pictures/files: the picture's own name with
// its scale, headleft@2x.png for the left head at twice its size.
inline std::string variantFileName(const PictureFile& file, int scale) {
    const std::string_view stem = file.fileName.substr(0, file.fileName.find('.'));
    return std::string(stem) + "@" + std::to_string(scale) + "x.png";
}

} // namespace pictures
