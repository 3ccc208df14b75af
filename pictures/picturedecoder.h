// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#pragma once

#include "pictures/decodedpicture.h"

#include <QString>

#include <string_view>

namespace pictures {

// Decodes one picture file with Qt's image readers into a cut-out; name says
// which picture it is in the message. The game itself never decodes: the
// build does, and the tests.
// @throws std::runtime_error naming the picture when the file cannot be decoded.
DecodedPicture decodePicture(const QString& path, std::string_view name);

// Decodes one of the larger variants as it is, its alpha channel kept, into
// Format_ARGB32_Premultiplied.
// @throws std::runtime_error naming the file when it cannot be decoded.
QImage decodeVariant(const QString& path, std::string_view name);

} // namespace pictures
