// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT

#include "ui/app/gamewindow.h"
#include "ui/scenewidget.h"

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace ui::test {
namespace {

// Points the icon theme at a folder of the test's own for as long as it runs.
class WindowIcon : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_themes.isValid());
        m_searchPaths = QIcon::themeSearchPaths();
        m_themeName = QIcon::themeName();
        QIcon::setThemeSearchPaths({m_themes.path()});
        QIcon::setThemeName(QStringLiteral("hicolor"));
    }
    void TearDown() override {
        QIcon::setThemeSearchPaths(m_searchPaths);
        QIcon::setThemeName(m_themeName);
    }

    // A hicolor theme holding one icon for the desktop id: a plain square.
    void installThemeIcon(int size, QColor colour) {
        const QString dir = QStringLiteral("%1/hicolor/%2x%2/apps").arg(m_themes.path()).arg(size);
        ASSERT_TRUE(QDir().mkpath(dir));
        QFile index(m_themes.filePath(QStringLiteral("hicolor/index.theme")));
        ASSERT_TRUE(index.open(QIODevice::WriteOnly));
        index.write(QStringLiteral("[Icon Theme]\nName=Hicolor\nDirectories=%1x%1/apps\n\n"
                                   "[%1x%1/apps]\nSize=%1\nType=Fixed\n")
                        .arg(size)
                        .toUtf8());
        index.close();
        QImage image(size, size, QImage::Format_ARGB32);
        image.fill(colour);
        const QString file = QStringLiteral("%1/%2.png").arg(dir, QStringLiteral(KNIVES_APP_ID));
        ASSERT_TRUE(image.save(file));
    }

    // The icon the shown window ends up with, or a null one after a second.
    static QIcon iconOnceShown(MainWindow& window) {
        window.start();
        if (!QTest::qWaitForWindowExposed(&window))
            return {};
        if (!QTest::qWaitFor([&] { return !window.windowIcon().isNull(); }, 1000))
            return {};
        return window.windowIcon();
    }

    QTemporaryDir m_themes;

private:
    QStringList m_searchPaths;
    QString m_themeName;
};

// Where the theme has no icon, the window carries the built-in one at every
// hicolor size up to 128 pixels, each square and drawn on (the knife's picture
// alone used to give 16 x 14, 32 x 28 and 64 x 57). Nothing larger: X11 copies
// every picture into _NET_WM_ICON while the event loop waits.
TEST_F(WindowIcon, BuiltInIconIsSquareAtEverySize) {
    GameWindow window;
    const QIcon icon = iconOnceShown(window);
    ASSERT_FALSE(icon.isNull());
    const QList<QSize> sizes = icon.availableSizes();
    for (const int size : {16, 22, 24, 32, 48, 64, 128}) {
        SCOPED_TRACE(size);
        EXPECT_TRUE(sizes.contains(QSize(size, size)));
        const QImage image =
            icon.pixmap(QSize(size, size), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(image.size(), QSize(size, size));
        int opaque = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                opaque += qAlpha(image.pixel(x, y)) > 128;
        // The round target alone covers about half of the square.
        EXPECT_GT(opaque, size * size * 4 / 10);
        EXPECT_GT(qAlpha(image.pixel(size / 2, size / 2)), 128);
    }
    for (const QSize& size : sizes) {
        EXPECT_EQ(size.width(), size.height());
        EXPECT_LE(size.width(), 128);
    }
}

// An icon the theme has for the desktop id comes first, so that the window
// shows what the desktop entry shows.
TEST_F(WindowIcon, ThemeIconComesFirst) {
    installThemeIcon(48, QColor(0, 0, 255));
    GameWindow window;
    const QImage image = iconOnceShown(window).pixmap(QSize(48, 48), 1.0).toImage();
    ASSERT_EQ(image.size(), QSize(48, 48));
    EXPECT_EQ(image.pixelColor(24, 24), QColor(0, 0, 255));
    EXPECT_EQ(image.pixelColor(2, 2), QColor(0, 0, 255));
}

// A theme's icon larger than the window carries is handed over at 128 pixels.
TEST_F(WindowIcon, LargeThemeIconIsHandedOverAt128) {
    installThemeIcon(256, QColor(0, 128, 0));
    GameWindow window;
    const QIcon icon = iconOnceShown(window);
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.availableSizes(), QList<QSize>{QSize(128, 128)});
    const QImage image = icon.pixmap(QSize(128, 128), 1.0).toImage();
    ASSERT_EQ(image.size(), QSize(128, 128));
    EXPECT_EQ(image.pixelColor(64, 64), QColor(0, 128, 0));
}

// Looking the icon up takes longer than drawing the first frame, which does not
// show it: the window gets its icon only once that frame is out, and soon.
TEST_F(WindowIcon, ComesRightAfterTheFirstFrame) {
    GameWindow window;
    struct FirstPaint : QObject {
        MainWindow* window = nullptr;
        int paints = 0;
        bool iconAtFirstPaint = false;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint && paints++ == 0)
                iconAtFirstPaint = !window->windowIcon().isNull();
            return false;
        }
    } watch;
    watch.window = &window;
    window.sceneWidget()->installEventFilter(&watch);
    EXPECT_TRUE(window.windowIcon().isNull());
    window.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return watch.paints > 0; }, 5000));
    EXPECT_FALSE(watch.iconAtFirstPaint);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.windowIcon().isNull(); }, 1000));
}

} // namespace
} // namespace ui::test
