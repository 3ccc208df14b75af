// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "pictures/picturedecoder.h"

#include <QImageReader>

#include <stdexcept>
#include <string>
#include <utility>

namespace pictures {

namespace {

// Decoders may hand out any format; the store keeps one with a hard edge
// between opaque and transparent so that drawing never blends a cut-out.
QImage toCutOut(const QImage& decoded) {
    QImage image = decoded.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qAlpha(line[x]) < 128 ? 0u : (line[x] | 0xff000000u);
    }
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage read(const QString& path, std::string_view name) {
    QImageReader reader(path);
    QImage image;
    if (!reader.read(&image)) {
        throw std::runtime_error("Cannot decode the picture " + std::string(name) + " (" +
                                 path.toStdString() + "): " + reader.errorString().toStdString());
    }
    return image;
}

} // namespace

DecodedPicture decodePicture(const QString& path, std::string_view name) {
    return DecodedPicture::fromCutOut(toCutOut(read(path, name)));
}

QImage decodeVariant(const QString& path, std::string_view name) {
    return read(path, name).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace pictures
