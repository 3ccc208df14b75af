// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "loadedstore.h"
#include "picturebytes.h"
#include "picturetable.h"

#include "pictures/picturedecoder.h"
#include "pictures/picturestore.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

#include <map>
#include <set>
#include <stdexcept>
#include <tuple>

namespace {

using game::PictureId;
using pictures::Pixel;
using picturetests::committedFile;
using picturetests::gifIndices;
using picturetests::gifPalette;

using Expected = picturetests::PictureFacts;
constexpr const auto& kExpected = picturetests::kPictures;

using Colour = std::tuple<int, int, int>;

Colour colourOf(const Pixel& p) { return {p.red, p.green, p.blue}; }
Colour colourOf(QRgb c) { return {qRed(c), qGreen(c), qBlue(c)}; }

class PictureStoreTest : public picturetests::WithLoadedStore<> {
protected:
    static const pictures::DecodedPicture& picture(PictureId id) { return s_store->GetPicture(id); }

    static std::set<Colour> opaqueColours(PictureId id) {
        std::set<Colour> colours;
        const auto& p = picture(id);
        for (int y = 0; y < p.height(); ++y)
            for (int x = 0; x < p.width(); ++x)
                if (!p.pixel(x, y).transparent)
                    colours.insert(colourOf(p.pixel(x, y)));
        return colours;
    }
};

// Every picture has its own pixel size, and asking twice hands out the same
// object, whose image agrees pixel for pixel with what pixel() reports.
TEST_F(PictureStoreTest, EachPictureHasItsSizeAndIsTheSameOnEveryCall) {
    for (const Expected& e : kExpected) {
        SCOPED_TRACE(e.name);
        const auto& p = picture(e.id);
        EXPECT_EQ(&p, &picture(e.id));
        EXPECT_EQ(p.width(), e.width);
        EXPECT_EQ(p.height(), e.height);
        ASSERT_EQ(p.image().size(), QSize(e.width, e.height));
        EXPECT_EQ(p.image().format(), QImage::Format_ARGB32_Premultiplied);
        int wrong = 0;
        for (int y = 0; y < p.height(); ++y) {
            for (int x = 0; x < p.width(); ++x) {
                const QRgb c = p.image().pixel(x, y);
                const Pixel px = p.pixel(x, y);
                const bool agrees =
                    px.transparent ? c == 0u : qAlpha(c) == 255 && colourOf(c) == colourOf(px);
                wrong += agrees ? 0 : 1;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

// The pictures the game carries, prepared when it was built, are the
// committed files as Qt's own readers decode them today: same size, the same
// colour at every opaque pixel, and transparent exactly where Qt's decode is.
TEST_F(PictureStoreTest, EachPictureIsQtsDecodeOfItsCommittedFile) {
    for (const Expected& e : kExpected) {
        SCOPED_TRACE(e.name);
        QImage decoded;
        ASSERT_TRUE(decoded.load(picturetests::committedPath(e.id)));
        decoded = decoded.convertToFormat(QImage::Format_ARGB32);
        const auto& p = picture(e.id);
        ASSERT_EQ(QSize(p.width(), p.height()), decoded.size());
        int wrong = 0;
        for (int y = 0; y < decoded.height(); ++y) {
            for (int x = 0; x < decoded.width(); ++x) {
                const QRgb c = decoded.pixel(x, y);
                const Pixel px = p.pixel(x, y);
                const bool transparent = qAlpha(c) == 0;
                if (px.transparent != transparent || (!transparent && colourOf(px) != colourOf(c)))
                    ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_TRUE(p.image() ==
                    pictures::decodePicture(picturetests::committedPath(e.id), e.name).image());
    }
}

// Each picture uses exactly its number of opaque colours, none of them pure
// white, and nothing anywhere is paler than the kiss's highlight.
TEST_F(PictureStoreTest, OpaqueColoursAreCountedAndNeverWhite) {
    for (const Expected& e : kExpected) {
        SCOPED_TRACE(e.name);
        const std::set<Colour> colours = opaqueColours(e.id);
        EXPECT_EQ(static_cast<int>(colours.size()), e.colours);
        EXPECT_EQ(colours.count({255, 255, 255}), 0u);
        for (const auto& [r, g, b] : colours)
            EXPECT_LE(r + g + b, 253 + 239 + 250) << r << "," << g << "," << b;
    }
}

// The kiss's palest highlight is a drawn pixel, though it is nearly white.
TEST_F(PictureStoreTest, KissHighlightIsDrawn) {
    EXPECT_EQ(opaqueColours(PictureId::PicKiss).count({253, 239, 250}), 1u);
}

// A crate hides whatever lies under it: no pixel is transparent, and it is
// drawn in five shades of brown from darkest to lightest.
TEST_F(PictureStoreTest, CrateIsOpaqueInFiveBrowns) {
    const auto& crate = picture(PictureId::PicCrate);
    int transparent = 0;
    for (int y = 0; y < crate.height(); ++y)
        for (int x = 0; x < crate.width(); ++x)
            transparent += crate.pixel(x, y).transparent ? 1 : 0;
    EXPECT_EQ(transparent, 0);
    const std::set<Colour> colours = opaqueColours(PictureId::PicCrate);
    EXPECT_EQ(colours.count({83, 41, 0}), 1u);
    EXPECT_EQ(colours.count({157, 79, 0}), 1u);
    for (const auto& [r, g, b] : colours) {
        EXPECT_TRUE(r >= 83 && r <= 157 && g >= 41 && g <= 79 && b == 0)
            << r << "," << g << "," << b;
        EXPECT_NEAR(g * 2, r, 2) << "not a shade of the same brown";
    }
}

class GifPictureTest : public PictureStoreTest, public ::testing::WithParamInterface<Expected> {};

// Transparent pixels are exactly those of palette index 255; every other
// pixel shows its palette colour.
TEST_P(GifPictureTest, TransparentPixelsAreExactlyIndex255) {
    const Expected& e = GetParam();
    const QByteArray gif = committedFile(e.id);
    const std::vector<QRgb> palette = gifPalette(gif);
    int width = 0, height = 0;
    const std::vector<int> indices = gifIndices(gif, width, height);
    ASSERT_EQ(width, e.width);
    ASSERT_EQ(height, e.height);
    const auto& p = picture(e.id);
    int wrong = 0, transparent = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int index = indices[static_cast<std::size_t>(y * width + x)];
            const Pixel px = p.pixel(x, y);
            transparent += index == 255 ? 1 : 0;
            if (px.transparent != (index == 255) ||
                (!px.transparent &&
                 colourOf(px) != colourOf(palette[static_cast<std::size_t>(index)])))
                ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(transparent, 0) << "a cut-out must be transparent around";
    EXPECT_LT(transparent, width * height);
}

INSTANTIATE_TEST_SUITE_P(EightGifs, GifPictureTest,
                         ::testing::ValuesIn(picturetests::gifPictures()),
                         [](const auto& info) { return std::string(info.param.name); });

// Each head stands on its chin: the bottom row holds opaque pixels, and the
// corners, outside the cut-out, are transparent.
TEST_F(PictureStoreTest, HeadsAreCutOutWithTheChinOnTheBottomEdge) {
    for (PictureId id :
         {PictureId::PicHeadLeft, PictureId::PicHeadMiddle, PictureId::PicHeadRight}) {
        const auto& p = picture(id);
        int bottomRowOpaque = 0;
        for (int x = 0; x < p.width(); ++x)
            bottomRowOpaque += p.pixel(x, p.height() - 1).transparent ? 0 : 1;
        EXPECT_GT(bottomRowOpaque, 0);
        EXPECT_LT(bottomRowOpaque, p.width() / 3) << "a chin, not a neck";
        EXPECT_TRUE(p.pixel(0, 0).transparent);
        EXPECT_TRUE(p.pixel(p.width() - 1, 0).transparent);
        EXPECT_TRUE(p.pixel(0, p.height() - 1).transparent);
        EXPECT_TRUE(p.pixel(p.width() - 1, p.height() - 1).transparent);
    }
}

// The three bodies are one shape in three colourings: the same index picture,
// the middle and right ones differing in the shirt's palette entry alone, the
// left one in the shirt and the tie's main colour.
TEST_F(PictureStoreTest, BodiesShareOneShapeAndDifferOnlyInShirtAndTie) {
    int width = 0, height = 0;
    const QByteArray leftGif = committedFile(PictureId::PicBodyLeft);
    const QByteArray middleGif = committedFile(PictureId::PicBodyMiddle);
    const QByteArray rightGif = committedFile(PictureId::PicBodyRight);
    const std::vector<int> left = gifIndices(leftGif, width, height);
    EXPECT_EQ(gifIndices(middleGif, width, height), left);
    EXPECT_EQ(gifIndices(rightGif, width, height), left);

    const std::vector<QRgb> middlePalette = gifPalette(middleGif),
                            rightPalette = gifPalette(rightGif);
    std::vector<int> differing;
    for (int i = 0; i < 256; ++i)
        if (middlePalette[static_cast<std::size_t>(i)] != rightPalette[static_cast<std::size_t>(i)])
            differing.push_back(i);
    ASSERT_EQ(differing.size(), 1u);
    EXPECT_EQ(colourOf(middlePalette[static_cast<std::size_t>(differing[0])]), Colour(4, 132, 4));
    EXPECT_EQ(colourOf(rightPalette[static_cast<std::size_t>(differing[0])]), Colour(4, 132, 132));

    // Pixel by pixel, what the left body shows where the middle one differs.
    const std::map<Colour, Colour> leftInstead = {{{4, 132, 4}, {132, 4, 250}},
                                                  {{4, 132, 250}, {4, 4, 250}}};
    const auto& l = picture(PictureId::PicBodyLeft);
    const auto& m = picture(PictureId::PicBodyMiddle);
    std::set<Colour> changed;
    int wrong = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Pixel lp = l.pixel(x, y), mp = m.pixel(x, y);
            if (lp == mp)
                continue;
            const auto it = leftInstead.find(colourOf(mp));
            if (mp.transparent || lp.transparent || it == leftInstead.end() ||
                it->second != colourOf(lp))
                ++wrong;
            else
                changed.insert(colourOf(mp));
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(changed.size(), 2u) << "both the shirt and the tie must differ";

    const std::set<Colour> shared = {{4, 4, 250},    {132, 4, 250},   {4, 68, 132},
                                     {154, 143, 36}, {175, 154, 15},  {132, 68, 4},
                                     {132, 132, 68}, {186, 196, 207}, {132, 132, 132},
                                     {250, 132, 68}, {250, 250, 132}, {4, 4, 4}};
    EXPECT_EQ(opaqueColours(PictureId::PicBodyLeft), shared);
    std::set<Colour> middle = shared, right = shared;
    middle.insert({{4, 132, 4}, {4, 132, 250}});
    right.insert({{4, 132, 132}, {4, 132, 250}});
    EXPECT_EQ(opaqueColours(PictureId::PicBodyMiddle), middle);
    EXPECT_EQ(opaqueColours(PictureId::PicBodyRight), right);
}

// Reading the rows of an interlaced picture back into display order gives
// the same pixels as the same picture stored row after row.
TEST(InterlaceTest, InterlacedDecodesLikeNonInterlaced) {
    const QByteArray interlaced = committedFile(PictureId::PicHeadLeft);
    const QByteArray plain = picturetests::readFile(
        QStringLiteral(KNIVES_PICTURE_FIXTURES "/headleft-noninterlaced.gif"));
    // Byte 10 of the image descriptor, after the header, palette and control
    // extension, carries the interlace flag.
    constexpr int kDescriptorFlags = 13 + 768 + 8 + 9;
    ASSERT_EQ(static_cast<unsigned char>(interlaced[kDescriptorFlags]) & 0x40, 0x40);
    ASSERT_EQ(static_cast<unsigned char>(plain[kDescriptorFlags]) & 0x40, 0x00);

    QImage a, b;
    ASSERT_TRUE(a.loadFromData(interlaced, "gif"));
    ASSERT_TRUE(b.loadFromData(plain, "gif"));
    a = a.convertToFormat(QImage::Format_ARGB32);
    b = b.convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(a.size(), QSize(130, 181));
    EXPECT_TRUE(a == b);
}

// A picture that does not decode stops loading with a message naming it.
TEST(DecodePictureTest, BrokenFileThrowsNamingThePicture) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("broken.gif");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QByteArray truncated = committedFile(PictureId::PicKiss).left(20);
    file.write(truncated);
    file.close();
    try {
        pictures::decodePicture(path, "PicKiss");
        FAIL() << "a broken picture was accepted";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("PicKiss"), std::string::npos) << error.what();
    }
}

} // namespace
