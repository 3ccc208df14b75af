// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace picturegen {

// Decodes the written pictures with Qt's own readers and lays them out for
// review: each at 1:1 and at its size on screen, and the whole scene as the
// window shows it at start. Zoom enlarges every pixel.
// @throws std::runtime_error when a picture cannot be read back.
void writeContactSheet(const QString& pictureDir, const QString& sheetPath, int zoom);

} // namespace picturegen
