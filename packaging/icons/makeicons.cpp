// Writes the program's hicolor icons, drawn from the knife picture the game
// itself shows: <out>/<N>x<N>/apps/<name>.png for each size the desktop asks for.
#include "pictures/picturestore.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <exception>

namespace {

constexpr int kSizes[] = {16, 24, 32, 48, 64, 128, 256};

// The knife is pixel art, so it grows by whole multiples and stays sharp;
// only the smallest size, narrower than the knife, has to drop pixels.
QImage iconOfSize(const QImage& knife, int size)
{
    const int factor = size / std::max(knife.width(), knife.height());
    const QImage scaled = factor >= 1
        ? knife.scaled(knife.width() * factor, knife.height() * factor, Qt::IgnoreAspectRatio,
                       Qt::FastTransformation)
        : knife.scaled(size, size, Qt::KeepAspectRatio, Qt::FastTransformation);

    QImage icon(size, size, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.drawImage((size - scaled.width()) / 2, (size - scaled.height()) / 2, scaled);
    return icon;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: makeicons <hicolor-dir> <icon-name>\n");
        return 2;
    }
    const QString outDir = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);

    pictures::PictureStore store;
    try {
        store.LoadPictures();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "makeicons: %s\n", error.what());
        return 1;
    }
    const QImage& knife = store.GetPicture(game::PictureId::PicKnife).image();

    for (int size : kSizes) {
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(outDir).arg(size);
        const QString file = QStringLiteral("%1/%2.png").arg(dir, name);
        if (!QDir().mkpath(dir) || !iconOfSize(knife, size).save(file, "PNG")) {
            std::fprintf(stderr, "makeicons: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
