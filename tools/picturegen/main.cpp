// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
// Draws the game's nine pictures into pictures/files, byte for byte the same
// on every run, and beside each its variants at two and three times the size.
//
//   picturegen PICTURE_DIR [--only FILE] [--fixtures DIR] [--sheet FILE.png [--zoom N]]
//
// --only draws one picture and its variants, FILE naming the picture's file
// (headleft.gif); --fixtures also writes the pictures the tests compare
// against; --sheet writes a contact sheet for looking the pictures over.

#include "artwork.h"
#include "bmpencoder.h"
#include "contactsheet.h"
#include "gifencoder.h"

#include "pictures/picturefiles.h"

#include <QGuiApplication>
#include <QImage>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <stdexcept>
#include <string>

namespace {

using game::PictureId;
using namespace picturegen;

void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

QImage drawVariant(PictureId id, int scale) {
    switch (id) {
    case PictureId::PicKnife:
        return drawKnifeAt(scale);
    case PictureId::PicKiss:
        return drawKissAt(scale);
    case PictureId::PicCrate:
        return drawCrateAt(scale);
    case PictureId::PicHeadLeft:
    case PictureId::PicHeadMiddle:
    case PictureId::PicHeadRight:
        return drawHeadAt(id, scale);
    case PictureId::PicBodyLeft:
    case PictureId::PicBodyMiddle:
    case PictureId::PicBodyRight:
        return drawBodyAt(id, scale);
    }
    throw std::logic_error("unknown picture");
}

void writePng(const std::string& path, const QImage& image) {
    if (!image.save(QString::fromStdString(path), "PNG"))
        throw std::runtime_error("cannot write " + path);
}

IndexedPicture drawPicture(PictureId id) {
    switch (id) {
    case PictureId::PicKnife:
        return drawKnife();
    case PictureId::PicKiss:
        return drawKiss();
    case PictureId::PicHeadLeft:
    case PictureId::PicHeadMiddle:
    case PictureId::PicHeadRight:
        return drawHead(id);
    case PictureId::PicBodyLeft:
    case PictureId::PicBodyMiddle:
    case PictureId::PicBodyRight:
        return drawBody(id);
    case PictureId::PicCrate:
        break;
    }
    throw std::logic_error("the crate has no palette");
}

int usage() {
    std::fputs("usage: picturegen PICTURE_DIR [--only FILE] [--fixtures DIR] [--sheet FILE.png "
               "[--zoom N]]\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return usage();
    const std::string pictureDir = argv[1];
    std::string fixtureDir, sheetPath, only;
    int zoom = 2;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc)
            return usage();
        if (arg == "--only")
            only = argv[++i];
        else if (arg == "--fixtures")
            fixtureDir = argv[++i];
        else if (arg == "--sheet")
            sheetPath = argv[++i];
        else if (arg == "--zoom")
            zoom = std::atoi(argv[++i]);
        else
            return usage();
    }

    try {
        for (const pictures::PictureFile& file : pictures::kPictureFiles) {
            if (!only.empty() && only != file.fileName)
                continue;
            for (const int scale : pictures::kVariantScales)
                writePng(pictureDir + "/" + pictures::variantFileName(file, scale),
                         drawVariant(file.id, scale));
            const std::string path = pictureDir + "/" + std::string(file.fileName);
            if (file.id == PictureId::PicCrate) {
                int width = 0, height = 0;
                const std::vector<Rgb> pixels = drawCrate(width, height);
                writeFile(path, encodeBmp(width, height, pixels));
                continue;
            }
            const IndexedPicture picture = drawPicture(file.id);
            writeFile(path, encodeGif(picture, true));
            // The left head has the most rows, so every interlace pass has
            // work; the tests decode it both ways.
            if (!fixtureDir.empty() && file.id == PictureId::PicHeadLeft)
                writeFile(fixtureDir + "/headleft-noninterlaced.gif", encodeGif(picture, false));
        }
        if (!sheetPath.empty()) {
            if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
                qputenv("QT_QPA_PLATFORM", "offscreen");
            QGuiApplication app(argc, argv);
            writeContactSheet(QString::fromStdString(pictureDir), QString::fromStdString(sheetPath),
                              zoom);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "picturegen: %s\n", e.what());
        return 1;
    }
    return 0;
}
