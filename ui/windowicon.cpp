// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "ui/windowicon.h"

#include <QDirIterator>
#include <QEvent>
#include <QIconEngine>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <utility>

namespace ui {

namespace {

// The built-in window icon, the hicolor PNGs compiled into the program. A
// QIcon decodes every file it is given at once; this one hands them to its
// QIcon only when something asks for a picture, so a platform that shows no
// window icon never decodes them.
class BuiltInIconEngine : public QIconEngine {
public:
    BuiltInIconEngine() {
        QDirIterator files(QStringLiteral(":/windowicon"), QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext())
            m_files.append(files.next());
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    // The sizes asked of an engine are device pixels: a ratio of 1 keeps the
    // icon from applying the application's own ratio a second time.
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return pixmap(size, mode, state).size();
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().pixmap(size, 1.0, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon().availableSizes(mode, state);
    }
    // Asked as soon as the icon is set; answered without decoding.
    bool isNull() override { return m_files.isEmpty() && m_icon.isNull(); }
    QIconEngine* clone() const override { return new BuiltInIconEngine(*this); }

private:
    const QIcon& icon() {
        for (const QString& file : std::exchange(m_files, {}))
            m_icon.addFile(file);
        return m_icon;
    }

    QStringList m_files; // not yet handed to the icon
    QIcon m_icon;
};

// Watches for the first paint, then sets the icon from the event loop, after
// the paint has been flushed to the screen, and goes.
class IconAfterFirstFrame : public QObject {
public:
    IconAfterFirstFrame(QWidget* window, QWidget* painted) : QObject(painted), m_window(window) {
        painted->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, m_window, [window = m_window] {
                if (window)
                    window->setWindowIcon(knifeIcon());
            });
            deleteLater();
        }
        return false;
    }

private:
    QPointer<QWidget> m_window;
};

} // namespace

QIcon knifeIcon() {
    return QIcon::fromTheme(QStringLiteral(KNIVES_APP_ID), QIcon(new BuiltInIconEngine));
}

void setIconAfterFirstFrame(QWidget* window, QWidget* painted) {
    new IconAfterFirstFrame(window, painted);
}

} // namespace ui
