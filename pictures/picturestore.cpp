#include "pictures/picturestore.h"

#include "pictures/picturefiles.h"

#include <QImageReader>
#include <QString>

#include <array>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

// The pictures are compiled into this static library; registering them here
// keeps them reachable however the library is linked.
static void initPictureResources()
{
    Q_INIT_RESOURCE(pictures);
}

namespace pictures {

namespace {

// Decoders may hand out any format; the store keeps one with a hard edge
// between opaque and transparent so that drawing never blends a cut-out.
QImage toCutOut(const QImage& decoded)
{
    QImage image = decoded.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qAlpha(line[x]) < 128 ? 0u : (line[x] | 0xff000000u);
    }
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

DecodedPicture::DecodedPicture(QImage image)
    : m_image(toCutOut(image))
{
}

Pixel DecodedPicture::pixel(int x, int y) const
{
    const QRgb rgb = reinterpret_cast<const QRgb*>(m_image.constScanLine(y))[x];
    return Pixel{static_cast<std::uint8_t>(qRed(rgb)), static_cast<std::uint8_t>(qGreen(rgb)),
                 static_cast<std::uint8_t>(qBlue(rgb)), qAlpha(rgb) == 0};
}

DecodedPicture decodePicture(const QString& path, std::string_view name)
{
    QImageReader reader(path);
    QImage image;
    if (!reader.read(&image)) {
        throw std::runtime_error("Cannot decode the picture " + std::string(name) + " ("
                                 + path.toStdString() + "): " + reader.errorString().toStdString());
    }
    return DecodedPicture(std::move(image));
}

void PictureStore::LoadPictures()
{
    initPictureResources();
    // The pictures are independent, so they are decoded side by side: decoding
    // is most of what start-up spends before the first frame.
    std::array<std::string, std::size(kPictureFiles)> errors;
    std::vector<std::thread> decoders;
    decoders.reserve(std::size(kPictureFiles));
    for (std::size_t i = 0; i < std::size(kPictureFiles); ++i) {
        decoders.emplace_back([this, &errors, i] {
            const PictureFile& file = kPictureFiles[i];
            const QString path =
                QString::fromLatin1(kResourcePrefix.data(), qsizetype(kResourcePrefix.size()))
                + QString::fromLatin1(file.fileName.data(), qsizetype(file.fileName.size()));
            try {
                m_pictures[static_cast<std::size_t>(file.id)] = decodePicture(path, file.name);
            } catch (const std::exception& error) {
                errors[i] = error.what();
            }
        });
    }
    for (std::thread& decoder : decoders)
        decoder.join();
    for (const std::string& error : errors) {
        if (!error.empty())
            throw std::runtime_error(error);
    }
}

const DecodedPicture& PictureStore::GetPicture(game::PictureId id) const
{
    return m_pictures[static_cast<std::size_t>(id)];
}

} // namespace pictures
