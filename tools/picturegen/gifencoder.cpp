// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "gifencoder.h"

#include <gif_lib.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace picturegen {

namespace {

// Turns a palette picture into GIF bytes in memory by driving giflib, which hands its output to a
// callback that appends to a vector. The calls follow the order of the format: screen and colour
// table, control extension, image descriptor, rows, then the close that writes the trailer. The
// row order has to agree with the interlace flag in the descriptor, so both come from the same
// argument.
std::vector<int> rowOrder(int height, bool interlaced) {
    std::vector<int> rows;
    if (!interlaced) {
        for (int y = 0; y < height; ++y)
            rows.push_back(y);
        return rows;
    }
    // giflib compresses rows in the order it is given them, so an interlaced
    // image is handed over pass by pass.
    constexpr int starts[] = {0, 4, 2, 1};
    constexpr int steps[] = {8, 8, 4, 2};
    // A height of 10 gives 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9: each row once. A pass that
    // starts beyond the last row adds nothing.
    for (int pass = 0; pass < 4; ++pass)
        for (int y = starts[pass]; y < height; y += steps[pass])
            rows.push_back(y);
    return rows;
}

// The returned count tells giflib that the whole block was written; a smaller one would count as a
// write error.
int appendBytes(GifFileType* gif, const GifByteType* data, int length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
    out->insert(out->end(), data, data + length);
    return length;
}

void check(int result, GifFileType* gif, const char* what) {
    if (result != GIF_OK)
        throw std::runtime_error(std::string("giflib: ") + what + ": " +
                                 (GifErrorString(gif->Error) ? GifErrorString(gif->Error) : "?"));
}

// Cleans up when an exception leaves the encoder early; the close result is dropped here.
struct GifCloser {
    void operator()(GifFileType* gif) const { EGifCloseFile(gif, nullptr); }
};

struct ColourMapFree {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

} // namespace

std::vector<std::uint8_t> encodeGif(const IndexedPicture& picture, bool interlaced) {
    if (picture.palette[kTransparentIndex] != kWhite)
        throw std::logic_error("palette entry 255 must be white");
    std::vector<std::uint8_t> out;
    int error = 0;
    // The closer may still write through the pointer to the vector, so the vector is declared
    // first and outlives the handle.
    std::unique_ptr<GifFileType, GifCloser> gif(EGifOpen(&out, appendBytes, &error));
    if (!gif)
        throw std::runtime_error("giflib cannot open an encoder");
    EGifSetGifVersion(gif.get(), true);

    const std::unique_ptr<ColorMapObject, ColourMapFree> map(
        GifMakeMapObject(static_cast<int>(picture.palette.size()), nullptr));
    if (!map)
        throw std::bad_alloc();
    for (std::size_t i = 0; i < picture.palette.size(); ++i)
        map->Colors[i] = {picture.palette[i].red, picture.palette[i].green,
                          picture.palette[i].blue};
    // Eight bits of colour resolution, background index 0; the 256-entry
    // table makes the LZW minimum code size 8.
    check(EGifPutScreenDesc(gif.get(), picture.width, picture.height, 8, 0, map.get()), gif.get(),
          "screen");

    // Transparency on, no disposal, no delay, index 255 transparent.
    const GifByteType control[] = {0x01, 0x00, 0x00, kTransparentIndex};
    // A control extension applies to the image that follows it, so it must precede the descriptor.
    check(EGifPutExtension(gif.get(), GRAPHICS_EXT_FUNC_CODE, sizeof control, control), gif.get(),
          "control extension");
    check(EGifPutImageDesc(gif.get(), 0, 0, picture.width, picture.height, interlaced, nullptr),
          gif.get(), "image");
    std::vector<GifPixelType> row(static_cast<std::size_t>(picture.width));
    for (int y : rowOrder(picture.height, interlaced)) {
        for (int x = 0; x < picture.width; ++x)
            row[static_cast<std::size_t>(x)] = picture.at(x, y);
        check(EGifPutLine(gif.get(), row.data(), picture.width), gif.get(), "row");
    }
    int closeError = 0;
    // Closing frees the handle, hence the release, which keeps the deleter from closing it again.
    if (EGifCloseFile(gif.release(), &closeError) != GIF_OK)
        throw std::runtime_error(std::string("giflib: ") + GifErrorString(closeError));
    return out;
}

} // namespace picturegen
