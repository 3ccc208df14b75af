// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
// A bare main window with one painted widget: the start-up figure the game
// was first compared with, printed beside the floor probe.
#include "firstpaint.h"

#include <QApplication>
#include <QMainWindow>
#include <QPainter>
#include <QWidget>

namespace {

class Filled : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), QColor(192, 192, 255));
    }
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QMainWindow window;
    auto* client = new Filled;
    client->setFixedSize(367, 392);
    window.setCentralWidget(client);
    QuitAfterFirstPaint quit(client);
    window.show();
    return app.exec();
}
