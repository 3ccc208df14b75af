// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "picturebytes.h"

#include "pictures/picturefiles.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <stdexcept>

namespace picturetests {

namespace {

// Six bytes of signature and version and seven of screen descriptor come before the global colour
// table.
constexpr int kPaletteOffset = 13;
// 13 + 768 + 3 = 784: the table's 256 three-byte entries, then the control extension's introducer,
// label and block size, precede its flags. This holds only while that extension directly follows
// the table.
constexpr int kControlFlagsOffset = kPaletteOffset + 768 + 3;

} // namespace

// Throws instead of returning nothing, so two files that can't be opened never compare as equal.
QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot open " + path.toStdString());
    return file.readAll();
}

QString committedPath(game::PictureId id) {
    const auto& entry = pictures::pictureFile(id);
    return QStringLiteral(KNIVES_SOURCE_DIR "/pictures/files/") +
           QString::fromLatin1(entry.fileName.data(), qsizetype(entry.fileName.size()));
}

QByteArray committedFile(game::PictureId id) { return readFile(committedPath(id)); }

std::vector<QRgb> gifPalette(const QByteArray& gif) {
    std::vector<QRgb> palette;
    for (int i = 0; i < 256; ++i) {
        const int at = kPaletteOffset + 3 * i;
        palette.push_back(qRgb(static_cast<unsigned char>(gif[at]),
                               static_cast<unsigned char>(gif[at + 1]),
                               static_cast<unsigned char>(gif[at + 2])));
    }
    return palette;
}

// Entry i becomes (i, 255 - i, 0x5a), so index 3 decodes as (3, 252, 90) and red gives the index
// back; green and blue only confirm it.
std::vector<int> gifIndices(const QByteArray& gif, int& width, int& height) {
    QByteArray marked = gif;
    for (int i = 0; i < 256; ++i) {
        marked[kPaletteOffset + 3 * i] = static_cast<char>(i);
        marked[kPaletteOffset + 3 * i + 1] = static_cast<char>(255 - i);
        marked[kPaletteOffset + 3 * i + 2] = static_cast<char>(0x5a);
    }
    // Left on, transparency would give the pixels of the transparent index an alpha of 0, and the
    // check below would throw.
    marked[kControlFlagsOffset] = 0; // no transparent index
    QBuffer buffer(&marked);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "gif");
    // A failed read gives a null image, which stays null through the conversion, so one check
    // afterwards is enough.
    const QImage image = reader.read().convertToFormat(QImage::Format_ARGB32);
    if (image.isNull())
        throw std::runtime_error("Qt could not decode the recoloured GIF");
    width = image.width();
    height = image.height();
    std::vector<int> indices;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const QRgb c = image.pixel(x, y);
            if (qGreen(c) != 255 - qRed(c) || qBlue(c) != 0x5a || qAlpha(c) != 255)
                throw std::runtime_error("decoded colour names no palette index");
            indices.push_back(qRed(c));
        }
    }
    return indices;
}

} // namespace picturetests
