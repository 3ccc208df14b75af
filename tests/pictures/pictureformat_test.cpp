// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "picturebytes.h"
#include "picturetable.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>

namespace {

using game::PictureId;
using picturetests::committedFile;

// Low byte first: 0x76 0x00 gives 118. The casts keep bytes above 127 from turning negative where
// char is signed.
int word(const QByteArray& bytes, int at) {
    return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
}

// Low word first: the bytes 26 80 00 00 (hex) give 0x8026, which is 32806.
long dword(const QByteArray& bytes, int at) {
    return static_cast<long>(word(bytes, at)) | static_cast<long>(word(bytes, at + 2)) << 16;
}

int byte(const QByteArray& bytes, int at) { return static_cast<unsigned char>(bytes[at]); }

using GifCase = picturetests::PictureFacts;

class GifFormatTest : public ::testing::TestWithParam<GifCase> {};

// Every GIF is laid out alike: GIF89a, a 256-entry global table whose entry
// 255 is white, background 0, one control extension making 255 transparent,
// then one interlaced image at the origin covering the screen, LZW minimum
// code size 8, and nothing after it but the trailer.
TEST_P(GifFormatTest, FileLayout) {
    const GifCase& c = GetParam();
    const QByteArray gif = committedFile(c.id);
    // Stops a short file here, so the reads at fixed offsets in the header and palette stay inside
    // the array.
    ASSERT_GT(gif.size(), 13 + 768 + 8 + 10 + 2);
    EXPECT_EQ(gif.left(6), QByteArray("GIF89a"));
    EXPECT_EQ(word(gif, 6), c.width);
    EXPECT_EQ(word(gif, 8), c.height);
    EXPECT_EQ(byte(gif, 10) & 0x80, 0x80) << "global colour table";
    // The three bits hold n for a table of 2^(n + 1) entries, so 7 means 256.
    EXPECT_EQ(byte(gif, 10) & 0x07, 7) << "of 256 entries";
    EXPECT_EQ(byte(gif, 11), 0) << "background index";
    const int white = 13 + 3 * 255;
    EXPECT_EQ(gif.mid(white, 3), QByteArray("\xff\xff\xff", 3));

    int at = 13 + 768;
    int controls = 0, images = 0;
    // Walks the file block by block; each branch leaves at on the first byte of the next block.
    // Without a trailer the walk runs to the end, and the last check fails.
    while (at < gif.size() && byte(gif, at) != 0x3b) {
        if (byte(gif, at) == 0x21) {
            const int label = byte(gif, at + 1);
            if (label == 0xf9) {
                ++controls;
                EXPECT_EQ(images, 0) << "the control extension comes before the image";
                EXPECT_EQ(byte(gif, at + 2), 4);
                EXPECT_EQ(byte(gif, at + 3), 0x01) << "no disposal, transparency on";
                EXPECT_EQ(word(gif, at + 4), 0) << "no delay";
                EXPECT_EQ(byte(gif, at + 6), 255) << "transparent index";
            }
            // Past introducer and label come sub-blocks, each led by its length, up to a zero
            // length. For the control extension at goes from +2 to +7, then to +8, its whole size.
            at += 2;
            while (byte(gif, at) != 0)
                at += byte(gif, at) + 1;
            ++at;
        } else if (byte(gif, at) == 0x2c) {
            ++images;
            EXPECT_EQ(word(gif, at + 1), 0);
            EXPECT_EQ(word(gif, at + 3), 0);
            EXPECT_EQ(word(gif, at + 5), c.width);
            EXPECT_EQ(word(gif, at + 7), c.height);
            EXPECT_EQ(byte(gif, at + 9), 0x40) << "interlaced, no local colour table";
            EXPECT_EQ(byte(gif, at + 10), 8) << "LZW minimum code size";
            // Ten bytes of descriptor and one of code size; with no local colour table the data
            // sub-blocks follow at once.
            at += 11;
            while (byte(gif, at) != 0)
                at += byte(gif, at) + 1;
            ++at;
        } else {
            // FAIL leaves the test, which also ends the loop: at has not moved, so going on would
            // meet the same byte again.
            FAIL() << "unexpected block 0x" << std::hex << byte(gif, at) << " at " << std::dec
                   << at;
        }
    }
    EXPECT_EQ(controls, 1);
    EXPECT_EQ(images, 1);
    EXPECT_EQ(at, gif.size() - 1) << "the trailer ends the file";
}

INSTANTIATE_TEST_SUITE_P(EightGifs, GifFormatTest, ::testing::ValuesIn(picturetests::gifPictures()),
                         [](const auto& info) { return std::string(info.param.name); });

// The crate is an uncompressed 24-bit bitmap stored bottom-up: a 40-byte
// information header, no colour table, rows of 356 bytes with zero fill.
TEST(BmpFormatTest, CrateFileLayout) {
    const QByteArray bmp = committedFile(PictureId::PicCrate);
    // 54 bytes of headers and 92 rows of 356 make 32806.
    ASSERT_EQ(bmp.size(), 32806);
    EXPECT_EQ(bmp.left(2), QByteArray("BM"));
    EXPECT_EQ(dword(bmp, 2), 32806);
    EXPECT_EQ(dword(bmp, 10), 54) << "pixels right after the headers";
    EXPECT_EQ(dword(bmp, 14), 40);
    EXPECT_EQ(dword(bmp, 18), 118);
    EXPECT_EQ(dword(bmp, 22), 92) << "positive height: bottom-up";
    EXPECT_EQ(word(bmp, 26), 1);
    EXPECT_EQ(word(bmp, 28), 24);
    EXPECT_EQ(dword(bmp, 30), 0) << "no compression";
    EXPECT_EQ(dword(bmp, 46), 0) << "no colour table";
    for (int row = 0; row < 92; ++row) {
        // A row's 118 * 3 = 354 colour bytes are filled up to a multiple of four. Row 0 has its
        // fill at 408 and 409, the last row at 32804 and 32805, the end of the file.
        const int fill = 54 + row * 356 + 118 * 3;
        EXPECT_EQ(byte(bmp, fill), 0);
        EXPECT_EQ(byte(bmp, fill + 1), 0);
    }
}

} // namespace
