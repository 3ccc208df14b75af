// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>

#include <cstdint>
#include <utility>

namespace pictures {

struct Pixel {
    std::uint8_t red, green, blue;
    bool transparent;
    bool operator==(const Pixel&) const = default;
};

// One decoded picture. Its pixels are either fully opaque or fully
// transparent; a transparent pixel reads as black.
class DecodedPicture {
public:
    DecodedPicture() = default;

    // Takes an image that is a cut-out already, without touching its pixels,
    // so an image over constant data stays where it is.
    // @pre image is Format_ARGB32_Premultiplied with every alpha 0 or 255.
    static DecodedPicture fromCutOut(QImage image) {
        DecodedPicture picture;
        picture.m_image = std::move(image);
        return picture;
    }

    int width() const { return m_image.width(); }
    int height() const { return m_image.height(); }

    // Row 0 is the top row. @pre 0 <= x < width(), 0 <= y < height()
    Pixel pixel(int x, int y) const {
        const QRgb rgb = reinterpret_cast<const QRgb*>(m_image.constScanLine(y))[x];
        return Pixel{static_cast<std::uint8_t>(qRed(rgb)), static_cast<std::uint8_t>(qGreen(rgb)),
                     static_cast<std::uint8_t>(qBlue(rgb)), qAlpha(rgb) == 0};
    }

    // Format_ARGB32_Premultiplied with alpha 0 exactly at the transparent
    // pixels and 255 elsewhere, ready for drawing.
    const QImage& image() const { return m_image; }

private:
    QImage m_image;
};

} // namespace pictures
