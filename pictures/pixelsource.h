// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#pragma once

// Writes pictures as C++ source for the build-time tools that bake them into
// the game, so the game only points images at constant data.

#include <QImage>
#include <QSaveFile>
#include <QString>

#include <cstdio>
#include <string>

namespace pictures {

// A constant array of the image's pixels, row by row, one 32-bit word each
// in the image's own format.
inline std::string pixelArraySource(const std::string& name, const QImage& image) {
    std::string source;
    source.append("alignas(16) constexpr std::uint32_t ").append(name).append("[] = {");
    char hex[16];
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            source += (x % 8 == 0) ? "\n    " : " ";
            std::snprintf(hex, sizeof hex, "0x%08xu,", line[x]);
            source += hex;
        }
    }
    source += "\n};\n\n";
    return source;
}

// Replaces the file at path with the source whole, or leaves it as it was;
// gives whether it did.
inline bool writeSourceFile(const char* path, const std::string& source) {
    QSaveFile output(QString::fromLocal8Bit(path));
    return output.open(QIODevice::WriteOnly) &&
           output.write(source.data(), qint64(source.size())) == qint64(source.size()) &&
           output.commit();
}

} // namespace pictures
