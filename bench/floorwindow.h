// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#pragma once

// The floor the game is measured against: what the game's window does,
// written the plain way, with nothing of the game. The same window, caption,
// centring, menus, score box, label and focus; no window icon, as the game
// sets none before its first frame. One client-sized image stands for the
// picture layer; a press draws the knife's picture into it where it lands,
// writes a new score and asks for that knife-sized rectangle, as a press on
// the background does.

#include "game/scene.h"
#include "pictures/picturestore.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>

namespace bench {

// The game's client area, score box, label and knife in pixels at 96 dpi.
inline constexpr QSize kClientSize{367, 392};
inline constexpr QRect kScoreBoxRect{56, 368, 297, 19};
inline constexpr QRect kLabelRect{8, 370, 41, 17};
inline constexpr QSize kKnifeSize{20, 18};
inline const QColor kWindowColour{192, 192, 255};

// The knife's picture as the game draws a thrown knife at 96 dpi: the
// picture itself, from the pictures built into the program, as the game's
// store hands it out. (The pictures baked for the start-up scene hold no
// knife: at start-up none is thrown.)
inline QImage knifePicture() {
    pictures::PictureStore store;
    store.LoadPictures();
    return store.variant(game::PictureId::PicKnife, 1);
}

inline QFont labelFont() {
    QFont font(QString::fromUtf8(game::kLabelFontFamily.data(),
                                 static_cast<qsizetype>(game::kLabelFontFamily.size())));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(game::kLabelFontPointSize);
    return font;
}

// A client area with the label "Points:" and the score box, "0", as
// children; paints one premultiplied image of itself in device pixels.
class FloorClient : public QWidget {
public:
    FloorClient() : m_score(new QLineEdit(QStringLiteral("0"), this)) {
        setFixedSize(kClientSize);
        setAttribute(Qt::WA_OpaquePaintEvent);
        auto* label = new QLabel(QStringLiteral("Points:"), this);
        label->setFont(labelFont());
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setGeometry(kLabelRect);
        m_score->setGeometry(kScoreBoxRect);
    }
    QLineEdit* scoreBox() const { return m_score; }
    // Shows the score a game would after that many points.
    void setPoints(int points) {
        m_points = points;
        m_score->setText(QString::number(m_points));
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        const qreal ratio = devicePixelRatioF();
        layer(ratio);
        const QRect dirty = event->rect();
        QPainter painter(this);
        painter.drawImage(dirty, m_image,
                          QRectF(dirty.x() * ratio, dirty.y() * ratio, dirty.width() * ratio,
                                 dirty.height() * ratio));
    }

    void mousePressEvent(QMouseEvent* event) override {
        m_points += 500;
        m_score->setText(QString::number(m_points));
        const QRect knife(event->position().toPoint(), kKnifeSize);
        QPainter painter(&layer(devicePixelRatioF()));
        painter.drawImage(knife, m_knife);
        painter.end();
        update(knife);
    }

private:
    QImage& layer(qreal ratio) {
        const QSize deviceSize = (QSizeF(size()) * ratio).toSize();
        if (m_image.size() != deviceSize) {
            m_image = QImage(deviceSize, QImage::Format_ARGB32_Premultiplied);
            m_image.fill(kWindowColour);
            m_image.setDevicePixelRatio(ratio);
        }
        return m_image;
    }

    QLineEdit* m_score;
    QImage m_knife = knifePicture();
    QImage m_image;
    int m_points = 0;
};

// A main window with the game's caption and its two menus and their six items
// around a floor client.
class FloorWindow : public QMainWindow {
public:
    FloorWindow() : m_client(new FloorClient) {
        setWindowTitle(QStringLiteral("Form1"));
        QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
        file->addAction(QStringLiteral("&Violent Mode"))->setCheckable(true);
        file->addAction(QStringLiteral("&Use Blindfold"))->setCheckable(true);
        file->addAction(QStringLiteral("&Exit"));
        QMenu* gameMenu = menuBar()->addMenu(QStringLiteral("&Game"));
        gameMenu->addAction(QStringLiteral("&Story"));
        gameMenu->addAction(QStringLiteral("&Rules"));
        gameMenu->addAction(QStringLiteral("&About"));
        setCentralWidget(m_client);
    }

    FloorClient* client() const { return m_client; }

    // Centred on the screen, shown, active, the focus in the score box.
    void start() {
        if (const QScreen* screen = this->screen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
        show();
        activateWindow();
        m_client->scoreBox()->setFocus(Qt::OtherFocusReason);
    }

private:
    FloorClient* m_client;
};

} // namespace bench
