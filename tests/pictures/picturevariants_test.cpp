// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "loadedstore.h"
#include "picturebytes.h"
#include "picturetable.h"

#include "pictures/picturefiles.h"
#include "pictures/picturestore.h"

#include <QCryptographicHash>
#include <QImageReader>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

using game::PictureId;
using picturetests::PictureFacts;

// The 1x files are the pictures every version of the game has shown: drawing
// the larger variants beside them must leave them as they are, byte for byte.
TEST(PictureFilesTest, OneTimesFilesAreUnchanged) {
    const struct {
        PictureId id;
        const char* sha256;
    } kHashes[] = {
        {PictureId::PicKnife, "dee8e26f35db8c5740c514f37c6d86c1504bb65af431b1ceee901a2f53320f81"},
        {PictureId::PicKiss, "e694898ad48486f4b74fa1bd772865394be396a61b01dee622ce949f64cb7a02"},
        {PictureId::PicCrate, "0675815a353383a02a0bdfa0411974c78d85238a5cbfea5993969f2c35c012df"},
        {PictureId::PicHeadLeft,
         "27e5ae1ed96bd677cf6196e2fa4334915f49522cbd9051e27316df6df9d239df"},
        {PictureId::PicHeadMiddle,
         "011f9a715370ea32489129f10c64cda728f91af0f3bb44216cf318d539bfd40e"},
        {PictureId::PicHeadRight,
         "08ea22dbccd9e3843ed99afffd33a5b53c0e316e9cf6f1d2722f3edb2e97d38a"},
        {PictureId::PicBodyLeft,
         "8d8f96bafacbd665d5659909524b0a28a78788c6fcca176a1889cbc54912098d"},
        {PictureId::PicBodyMiddle,
         "c65bcc980106f09501b5bb6f3d6fef703c0ec507858311f082d1a3794d7e218b"},
        {PictureId::PicBodyRight,
         "e3de4f2e316971f77b71b5dadc31700935d261fc484ed29ff06b16a9d7fd4afc"},
    };
    for (const auto& h : kHashes) {
        SCOPED_TRACE(std::string(pictures::pictureFile(h.id).fileName));
        EXPECT_EQ(
            QCryptographicHash::hash(picturetests::committedFile(h.id), QCryptographicHash::Sha256)
                .toHex()
                .toStdString(),
            h.sha256);
    }
}

struct VariantCase {
    PictureFacts picture;
    int scale;
};

void PrintTo(const VariantCase& c, std::ostream* os) { *os << c.picture.name << "@" << c.scale; }

std::vector<VariantCase> allVariants() {
    std::vector<VariantCase> cases;
    for (const PictureFacts& p : picturetests::kPictures)
        for (const int scale : pictures::kVariantScales)
            cases.push_back({p, scale});
    return cases;
}

class VariantTest : public picturetests::WithLoadedStore<::testing::TestWithParam<VariantCase>> {};

// A variant is the same picture with more detail: its file holds a
// full-colour picture with an alpha channel at exactly scale times the size,
// and the game holds exactly that file's pixels. Averaged back down over each
// scale x scale box, as it would show where the 1x picture shows, it stays
// within a few levels of the 1x picture: in every premultiplied channel over
// the whole picture, and, more loosely, in colour where the 1x picture is
// opaque, which a 1x pixel art point-sampled at its pixels' centres or a
// photograph reduced to a palette differ from by a little more. The edges of
// a cut-out are antialiased: partly covered pixels exist wherever the 1x
// picture has a transparent colour, and nowhere in the opaque crate.
TEST_P(VariantTest, BoxAverageMatchesTheOneTimesPicture) {
    const auto& [facts, scale] = GetParam();
    const pictures::PictureFile& file = pictures::pictureFile(facts.id);
    const QString path = QStringLiteral(KNIVES_SOURCE_DIR "/pictures/files/") +
                         QString::fromStdString(pictures::variantFileName(file, scale));
    QImageReader reader(path);
    EXPECT_EQ(reader.format(), "png");
    QImage decoded;
    ASSERT_TRUE(reader.read(&decoded)) << path.toStdString();
    EXPECT_TRUE(decoded.hasAlphaChannel());
    EXPECT_FALSE(decoded.isGrayscale());
    ASSERT_EQ(decoded.size(), QSize(facts.width * scale, facts.height * scale));

    const QImage& variant = s_store->variant(facts.id, scale);
    EXPECT_EQ(&variant, &s_store->variant(facts.id, scale));
    ASSERT_EQ(variant.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(variant, decoded.convertToFormat(QImage::Format_ARGB32_Premultiplied));

    const pictures::DecodedPicture& small = s_store->GetPicture(facts.id);
    double premultipliedError = 0, colourError = 0;
    int opaque = 0, partial = 0;
    const int box = scale * scale;
    for (int y = 0; y < small.height(); ++y) {
        for (int x = 0; x < small.width(); ++x) {
            // Sums of the premultiplied channels, as the image holds them.
            double red = 0, green = 0, blue = 0, alpha = 0;
            for (int dy = 0; dy < scale; ++dy) {
                for (int dx = 0; dx < scale; ++dx) {
                    const QRgb c = reinterpret_cast<const QRgb*>(
                        variant.constScanLine(y * scale + dy))[x * scale + dx];
                    partial += qAlpha(c) > 0 && qAlpha(c) < 255;
                    red += qRed(c);
                    green += qGreen(c);
                    blue += qBlue(c);
                    alpha += qAlpha(c);
                }
            }
            const pictures::Pixel expected = small.pixel(x, y);
            const double shown = expected.transparent ? 0 : 1;
            premultipliedError += (std::abs(red / box - expected.red * shown) +
                                   std::abs(green / box - expected.green * shown) +
                                   std::abs(blue / box - expected.blue * shown) +
                                   std::abs(alpha / box - 255 * shown)) /
                                  4;
            if (expected.transparent || alpha == 0)
                continue;
            ++opaque;
            colourError += (std::abs(red * 255 / alpha - expected.red) +
                            std::abs(green * 255 / alpha - expected.green) +
                            std::abs(blue * 255 / alpha - expected.blue)) /
                           3;
        }
    }
    ASSERT_GT(opaque, 0);
    premultipliedError /= small.width() * small.height();
    colourError /= opaque;
    RecordProperty("premultiplied_error", std::to_string(premultipliedError));
    RecordProperty("colour_error", std::to_string(colourError));
    EXPECT_LT(premultipliedError, 6.0) << "levels on average over the picture";
    EXPECT_LT(colourError, 6.0) << "levels on average where the 1x picture is opaque";
    if (facts.id == PictureId::PicCrate)
        EXPECT_EQ(partial, 0);
    else
        EXPECT_GT(partial, 0) << "no antialiased edge";
}

INSTANTIATE_TEST_SUITE_P(EveryVariant, VariantTest, ::testing::ValuesIn(allVariants()),
                         [](const auto& info) {
                             return std::string(info.param.picture.name) + "At" +
                                    std::to_string(info.param.scale);
                         });

} // namespace
