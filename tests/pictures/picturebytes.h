// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#pragma once

#include "game/pictureid.h"

#include <QByteArray>
#include <QImage>

#include <vector>

// Helpers shared by the picture tests: the committed picture files, from
// which the build prepares the game's pictures, and their palette indices as
// Qt's own GIF reader decodes them.
namespace picturetests {

// The path of the committed file of a picture in pictures/files.
QString committedPath(game::PictureId id);
QByteArray committedFile(game::PictureId id);
QByteArray readFile(const QString& path);

// A GIF's global colour table, 256 entries.
std::vector<QRgb> gifPalette(const QByteArray& gif);

// The palette index of every pixel, rows from the top. Decodes a copy of
// the file whose palette entry i is recoloured to a colour naming i, with
// transparency switched off, so Qt's decoder reports the indices.
std::vector<int> gifIndices(const QByteArray& gif, int& width, int& height);

} // namespace picturetests
