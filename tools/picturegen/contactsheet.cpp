// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "contactsheet.h"

#include "pictures/picturefiles.h"

#include <QFont>
#include <QImage>
#include <QImageReader>
#include <QPainter>

#include <map>
#include <stdexcept>

namespace picturegen {

namespace {

using game::PictureId;

// Reads generated pictures back from disk and composes them into one PNG. The decoded images go
// into a map keyed by picture id, and both parts of the sheet draw from that map: the scene on the
// left, placed from a table in twips, and rows of single pictures to its right. Decoding finishes
// before any drawing starts, so an unreadable picture throws before a sheet is written.
QImage readBack(const QString& dir, PictureId id) {
    const auto& file = pictures::pictureFile(id);
    const QString path =
        dir + '/' + QString::fromLatin1(file.fileName.data(), qsizetype(file.fileName.size()));
    QImageReader reader(path);
    QImage image;
    if (!reader.read(&image))
        throw std::runtime_error("cannot read back " + path.toStdString());
    // The alpha channel keeps transparent pixels clear, so the background filled in beforehand
    // shows through them.
    return image.convertToFormat(QImage::Format_ARGB32);
}

struct Placement {
    PictureId id;
    int left, top, width, height; // twips
};

// The pictures of the window at start, bottom of the stacking order first.
constexpr Placement kScene[] = {
    {PictureId::PicBodyLeft, 240, 2280, 1575, 2295},
    {PictureId::PicBodyRight, 3840, 2280, 1575, 2295},
    {PictureId::PicBodyMiddle, 2040, 2280, 1575, 2295},
    {PictureId::PicHeadMiddle, 2040, 850, 1530, 1575},
    {PictureId::PicHeadRight, 3840, 850, 1530, 1575},
    {PictureId::PicHeadLeft, 240, 850, 1530, 1575},
    {PictureId::PicCrate, 0, 4560, 1095, 855},
    {PictureId::PicCrate, 1200, 4560, 1455, 855},
    {PictureId::PicCrate, 2760, 4560, 1575, 855},
    {PictureId::PicCrate, 4440, 4560, 1095, 855},
    {PictureId::PicKnife, 1200, 2520, 300, 270},
};

} // namespace

void writeContactSheet(const QString& pictureDir, const QString& sheetPath, int zoom) {
    std::map<PictureId, QImage> images;
    for (PictureId id : game::kAllPictureIds)
        images[id] = readBack(pictureDir, id);

    const QColor background(192, 192, 255);
    const int sceneWidth = 367, sceneHeight = 392;
    QImage sheet(sceneWidth * zoom + 640 * zoom, 760 * zoom, QImage::Format_RGB32);
    sheet.fill(QColor(96, 96, 96));
    QPainter painter(&sheet);
    // From here on coordinates are unzoomed pixels; only the sheet's own size is multiplied by
    // zoom. Without smoothing, a zoom of 2 turns a pixel into a plain 2 x 2 block.
    painter.scale(zoom, zoom);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);

    // The window as it looks at start.
    painter.fillRect(0, 0, sceneWidth, sceneHeight, background);
    // Fifteen twips make a pixel, and the integer division drops the remainder: a head's top of
    // 850 becomes 56. With a height of 105 it ends at 161, overlapping the body that starts at
    // 152, so the table's order matters.
    for (const Placement& p : kScene)
        painter.drawImage(QRect(p.left / 15, p.top / 15, p.width / 15, p.height / 15),
                          images[p.id]);

    // Each picture at 1:1 on the left, then at its size in the window.
    struct Sample {
        PictureId id;
        int width, height; // on screen at 96 dots per inch
    };
    const Sample samples[] = {
        {PictureId::PicKnife, 20, 18},        {PictureId::PicKnife, 38, 33},
        {PictureId::PicKiss, 38, 33},         {PictureId::PicCrate, 73, 57},
        {PictureId::PicCrate, 97, 57},        {PictureId::PicCrate, 105, 57},
        {PictureId::PicHeadLeft, 102, 105},   {PictureId::PicHeadMiddle, 102, 105},
        {PictureId::PicHeadRight, 102, 105},  {PictureId::PicBodyLeft, 105, 153},
        {PictureId::PicBodyMiddle, 105, 153}, {PictureId::PicBodyRight, 105, 153},
    };
    int x = sceneWidth + 8, y = 4, rowHeight = 0;
    // Fills rows from left to right. A picture that would pass the right limit starts a new row,
    // moved down by the tallest picture of the row just finished.
    auto place = [&](const QImage& image, int w, int h) {
        if (x + w > sceneWidth + 636) {
            x = sceneWidth + 8;
            y += rowHeight + 6;
            rowHeight = 0;
        }
        painter.fillRect(x, y, w, h, background);
        painter.drawImage(QRect(x, y, w, h), image);
        x += w + 6;
        rowHeight = std::max(rowHeight, h);
    };
    for (PictureId id : game::kAllPictureIds)
        place(images[id], images[id].width(), images[id].height());
    // Puts x past the wrapping limit, so the first sample starts a new row whatever its width.
    x = sceneWidth + 640;
    for (const Sample& s : samples)
        place(images[s.id], s.width, s.height);
    painter.end();
    if (!sheet.save(sheetPath, "PNG"))
        throw std::runtime_error("cannot write " + sheetPath.toStdString());
}

} // namespace picturegen
