// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
// Renders the program's scalable icon to the hicolor PNG sizes:
// <out>/<N>x<N>/apps/<name>.png for each size given.
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

// Exits with 2 for bad arguments and 1 when a file cannot be read or written. Sizes are handled
// one by one, so icons written before a failing size stay on disk.
int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (argc < 5) {
        std::fprintf(stderr, "usage: makeicons <icon.svg> <hicolor-dir> <icon-name> <size>...\n");
        return 2;
    }
    const QString svg = QString::fromLocal8Bit(argv[1]);
    const QString outDir = QString::fromLocal8Bit(argv[2]);
    const QString name = QString::fromLocal8Bit(argv[3]);

    QSvgRenderer renderer(svg);
    if (!renderer.isValid()) {
        std::fprintf(stderr, "makeicons: cannot read %s\n", qPrintable(svg));
        return 1;
    }
    for (int i = 4; i < argc; ++i) {
        bool isNumber = false;
        const int size = QString::fromLocal8Bit(argv[i]).toInt(&isNumber);
        // toInt gives 0 for text that is no number, and the flag tells that apart; zero and
        // negative sizes cannot make an image.
        if (!isNumber || size <= 0) {
            std::fprintf(stderr, "makeicons: %s is not a size\n", argv[i]);
            return 2;
        }
        QImage icon(size, size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has uninitialised pixels, so it is cleared before the drawing is laid over
        // it.
        icon.fill(Qt::transparent);
        QPainter painter(&icon);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(0, 0, size, size));
        // Painting must be finished before the image is saved.
        painter.end();

        // The second arg fills both %2 marks, so size 48 gives <out>/48x48/apps.
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(outDir).arg(size);
        const QString file = QStringLiteral("%1/%2.png").arg(dir, name);
        if (!QDir().mkpath(dir) || !icon.save(file, "PNG")) {
            std::fprintf(stderr, "makeicons: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
