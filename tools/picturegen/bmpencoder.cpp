// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "bmpencoder.h"

#include <QBuffer>
#include <QImage>

#include <stdexcept>

namespace picturegen {

std::vector<std::uint8_t> encodeBmp(int width, int height, const std::vector<Rgb>& pixels) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Rgb& c = pixels[static_cast<std::size_t>(y * width + x)];
            image.setPixel(x, y, qRgb(c.red, c.green, c.blue));
        }
    // 96 dots per inch; Qt writes RGB32 as 24 bits per pixel, bottom-up.
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "BMP"))
        throw std::runtime_error("cannot encode the bitmap");
    return {bytes.begin(), bytes.end()};
}

} // namespace picturegen
