// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "ui/app/iconafterfirstframe.h"

#include "ui/app/bakedicon.h"

#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <thread>
#include <utility>

#ifdef __linux__
#include <sched.h>
#endif

namespace ui {

namespace {

// The largest picture the window icon carries, as the build chose it (see
// ui/app/CMakeLists.txt): the built-in icon was baked up to this size.
constexpr int kLargestWindowIcon = KNIVES_LARGEST_WINDOW_ICON;

// The built-in icon, every hicolor size up to kLargestWindowIcon, from the
// pixels baked into the game.
QIcon builtInIcon() {
    QIcon icon;
    for (std::size_t i = 0; i < kBakedIconSizeCount; ++i) {
        const BakedIconSize& baked = kBakedIconSizes[i];
        const QImage image(reinterpret_cast<const uchar*>(baked.pixels), baked.size, baked.size,
                           baked.size * 4, QImage::Format_ARGB32);
        // Kept as they are: X11 takes icons in this format, and converts none.
        icon.addPixmap(QPixmap::fromImage(image, Qt::NoFormatConversion));
    }
    return icon;
}

// What the theme has for the desktop id, every size it offers as the platform
// would ask for it; nothing where it has no icon.
struct ThemePictures {
    QList<QImage> images;
    QIcon icon; // made on the lookup's thread
    // The lookup could not draw the pictures off the event loop's thread (a
    // platform without pixmaps there): the loop then looks the icon up itself.
    bool drawnHere = true;
};

ThemePictures lookUpTheme() {
    ThemePictures found;
    const QIcon themed = QIcon::fromTheme(QStringLiteral(KNIVES_APP_ID));
    if (themed.isNull())
        return found;
    QList<QSize> sizes;
    for (const QSize& size : themed.availableSizes()) {
        if (size.width() <= kLargestWindowIcon && size.height() <= kLargestWindowIcon)
            sizes.append(size);
    }
    // A theme with large pictures only gives the largest the window carries.
    if (sizes.isEmpty() && !themed.availableSizes().isEmpty())
        sizes.append(QSize(kLargestWindowIcon, kLargestWindowIcon));
    for (const QSize& size : sizes) {
        QImage image = themed.pixmap(size, 1.0).toImage();
        if (image.isNull()) {
            found.drawnHere = false;
            return found;
        }
        found.images.append(std::move(image));
    }
    return found;
}

QIcon iconOf(ThemePictures found) {
    if (!found.drawnHere)
        return QIcon::fromTheme(QStringLiteral(KNIVES_APP_ID), builtInIcon());
    if (found.images.isEmpty())
        return found.icon.isNull() ? builtInIcon() : found.icon;
    QIcon icon;
    for (QImage& image : found.images)
        icon.addPixmap(QPixmap::fromImage(std::move(image)));
    return icon;
}

// The CPU the calling thread runs on now, or -1 where that cannot be told.
int currentCpu() {
#ifdef __linux__
    return sched_getcpu();
#else
    return -1;
#endif
}

// Lets the calling thread run on any CPU it may run on but the given one,
// where it has another to go to. The lookup is some 3 to 4 ms of work, done
// while the event loop builds and shows the window. Left to the scheduler,
// it shared the loop's CPU often enough to put some 2 ms on the first frame
// under X11; kept off the loop's CPU, it put nothing (docs/performance.md).
void keepOffCpu(int cpu) {
#ifdef __linux__
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (cpu < 0 || cpu >= CPU_SETSIZE || sched_getaffinity(0, sizeof allowed, &allowed) != 0 ||
        !CPU_ISSET(cpu, &allowed) || CPU_COUNT(&allowed) < 2)
        return;
    CPU_CLR(cpu, &allowed);
    sched_setaffinity(0, sizeof allowed, &allowed);
#else
    (void)cpu;
#endif
}

// Looks the theme up on a thread of its own from the moment it is made, and
// once the painted widget's first paint is out and the lookup has finished,
// sets the icon from the event loop and goes.
//
// Qt's icon loader keeps no lock, and neither does its cache of themed icons.
// The window touches them once while it is built, before the thread starts
// (the menu bar asks the style for an icon, which reads the theme's name);
// nothing of the game does while it is shown and waits for its first frame,
// which is when the lookup runs, and the icon is set only after the thread
// has ended. Where a desktop's platform theme brings an icon engine of its
// own (KDE's does), that engine is asked on this thread too: this holds for
// as long as the platform theme itself asks its engine for no icon while the
// window shows, which nothing of the game makes it do.
class IconAfterFirstFrame : public QObject {
public:
    IconAfterFirstFrame(QWidget* window, QWidget* painted) : QObject(painted), m_window(window) {
        painted->installEventFilter(this);
        m_lookup = std::thread([this, loopCpu = currentCpu()] {
            keepOffCpu(loopCpu);
            ThemePictures found = lookUpTheme();
            if (found.drawnHere && found.images.isEmpty())
                found.icon = builtInIcon();
            QMetaObject::invokeMethod(
                this,
                [this, found = std::move(found)]() mutable {
                    m_lookup.join();
                    m_found = std::move(found);
                    m_lookedUp = true;
                    setWhenBothDone();
                },
                Qt::QueuedConnection);
        });
    }
    ~IconAfterFirstFrame() override {
        if (m_lookup.joinable())
            m_lookup.join();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !m_painted1) {
            m_painted1 = true;
            watched->removeEventFilter(this);
            // Queued, so the paint itself and its flush finish first.
            QMetaObject::invokeMethod(this, &IconAfterFirstFrame::setWhenBothDone,
                                      Qt::QueuedConnection);
        }
        return false;
    }

private:
    void setWhenBothDone() {
        if (!m_lookedUp || !m_painted1 || m_set)
            return;
        m_set = true;
        if (m_window)
            m_window->setWindowIcon(iconOf(std::move(m_found)));
        deleteLater();
    }

    QPointer<QWidget> m_window;
    std::thread m_lookup;
    ThemePictures m_found;
    bool m_lookedUp = false;
    bool m_painted1 = false;
    bool m_set = false;
};

} // namespace

void setIconAfterFirstFrame(QWidget* window, QWidget* painted) {
    new IconAfterFirstFrame(window, painted);
}

} // namespace ui
