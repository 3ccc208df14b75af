#pragma once

#include "game/pictureid.h"

#include <QImage>
#include <QString>

#include <array>
#include <cstdint>
#include <string_view>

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
    explicit DecodedPicture(QImage image);

    int width() const { return m_image.width(); }
    int height() const { return m_image.height(); }

    // Row 0 is the top row. @pre 0 <= x < width(), 0 <= y < height()
    Pixel pixel(int x, int y) const;

    // Format_ARGB32_Premultiplied with alpha 0 exactly at the transparent
    // pixels and 255 elsewhere, ready for drawing.
    const QImage& image() const { return m_image; }

private:
    QImage m_image;
};

// Decodes one picture file with Qt's image readers; name says which picture
// it is in the message.
// @throws std::runtime_error naming the picture when the file cannot be decoded.
DecodedPicture decodePicture(const QString& path, std::string_view name);

// Holds each of the nine built-in pictures once, decoded at start-up, for
// every element that shows it.
class PictureStore {
public:
    // Decodes all nine built-in pictures.
    // @throws std::runtime_error naming the picture that could not be decoded.
    void LoadPictures();

    // The same object on every call for the same id. @pre LoadPictures() succeeded.
    const DecodedPicture& GetPicture(game::PictureId id) const;

private:
    std::array<DecodedPicture, game::kAllPictureIds.size()> m_pictures;
};

} // namespace pictures
