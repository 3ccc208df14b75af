// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#pragma once

#include "support/uitestsupport.h"

#include "game/pointerrouter.h"
#include "pictures/picturestore.h"
#include "ui/draw/scenepainter.h"

#include <QBackingStore>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QWindow>

#include <optional>
#include <utility>

namespace ui::test {

// The window on whatever screen the run gives it (these tests run at ratios
// from 0.5 to 2), pressed and read in the device pixels of its window: the
// pixels its backing store holds and the platform reports presses on.
class DevicePixels : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        QObject::connect(view(), &SceneWidget::pressRouted,
                         [this](const game::PressTarget& target) { m_routed = target; });
    }

    qreal ratio() { return window().devicePixelRatio(); }
    double twipsPerPixel() { return 1440.0 / window().screen()->logicalDotsPerInch(); }
    // The client area's top-left corner in the window, in logical pixels.
    QPointF clientOrigin() { return QPointF(view()->mapTo(&window(), QPoint(0, 0))); }

    // The platform reports a press on device pixel d of the window at d / ratio
    // logical pixels: these are the twips of the client area it stands for.
    double twipsX(int d) { return (d / ratio() - clientOrigin().x()) * twipsPerPixel(); }
    double twipsY(int d) { return (d / ratio() - clientOrigin().y()) * twipsPerPixel(); }

    // The first and last window device column (or row) whose press falls
    // inside [from, to) twips, found by trying each one.
    std::optional<std::pair<int, int>> deviceSpan(float from, float to, bool columns) {
        std::optional<std::pair<int, int>> span;
        const QRect client = clientDevicePixels();
        for (int d = columns ? client.left() : client.top();
             d <= (columns ? client.right() : client.bottom()); ++d) {
            const float twips = static_cast<float>(columns ? twipsX(d) : twipsY(d));
            if (twips >= from && twips < to) {
                if (!span)
                    span = std::make_pair(d, d);
                span->second = d;
            }
        }
        return span;
    }

    // The window device column (or row) that holds the given twips: the
    // last whose press lands on or before them.
    int deviceAt(float twips, bool columns) {
        int found = -1;
        const QRect client = clientDevicePixels();
        for (int d = columns ? client.left() : client.top();
             d <= (columns ? client.right() : client.bottom()); ++d) {
            if (static_cast<float>(columns ? twipsX(d) : twipsY(d)) <= twips)
                found = d;
        }
        return found;
    }

    // The device pixels of the window that lie wholly in the client area.
    QRect clientDevicePixels() {
        const QPointF origin = clientOrigin() * ratio();
        return QRect(QPoint(qCeil(origin.x() - 1e-9), qCeil(origin.y() - 1e-9)),
                     QPoint(qFloor(origin.x() + view()->width() * ratio() + 1e-9) - 1,
                            qFloor(origin.y() + view()->height() * ratio() + 1e-9) - 1));
    }

    // A press and release of the left button on one device pixel of the
    // window, far enough in time from the last one not to make a double-click.
    // With doubleClick, a second click follows at once and makes one.
    std::optional<game::PressTarget>
    pressDevice(QPoint device, Qt::MouseButton button = Qt::LeftButton, bool doubleClick = false) {
        m_routed.reset();
        QWindow* handle = window().windowHandle();
        const QPointF local(device.x() / ratio(), device.y() / ratio());
        const QPointF global = handle->mapToGlobal(local);
        QTest::lastMouseTimestamp += 10 * QTest::mouseDoubleClickInterval;
        for (int click = 0; click < (doubleClick ? 2 : 1); ++click) {
            qt_handleMouseEvent(handle, local, global, button, button, QEvent::MouseButtonPress, {},
                                static_cast<int>(++QTest::lastMouseTimestamp));
            qt_handleMouseEvent(handle, local, global, Qt::NoButton, button,
                                QEvent::MouseButtonRelease, {},
                                static_cast<int>(++QTest::lastMouseTimestamp));
        }
        return m_routed;
    }

    // The window as it is on screen now: its backing store, after every
    // repaint the last changes asked for.
    QImage onScreen() {
        QCoreApplication::processEvents();
        QPaintDevice* device = window().backingStore()->paintDevice();
        if (device->devType() != QInternal::Image) {
            ADD_FAILURE() << "the backing store is no image";
            return QImage();
        }
        return static_cast<QImage*>(device)->copy();
    }

    // Where the window on screen differs from painting the whole scene afresh,
    // over the device pixels wholly inside the client area, less the score
    // box and the panel, which are widgets of their own.
    struct Stale {
        int count = 0;
        QRect where;
    };
    Stale stalePixels() {
        const QImage screen = onScreen();
        const game::Scene copy = scene();
        ScenePainter fresh(copy, store());
        fresh.setScale(view()->scale());
        fresh.setClientSize(view()->size());
        QImage reference(screen.size(), QImage::Format_ARGB32_Premultiplied);
        reference.setDevicePixelRatio(ratio());
        reference.fill(Qt::magenta);
        {
            QPainter p(&reference);
            p.translate(clientOrigin());
            fresh.paintEverything(p);
        }
        QRegion compared(clientDevicePixels());
        for (const QWidget* child :
             {static_cast<QWidget*>(scoreBox()), static_cast<QWidget*>(panel())}) {
            if (!child->isVisible())
                continue;
            const QRectF logical(QPointF(child->mapTo(&window(), QPoint(0, 0))),
                                 QSizeF(child->size()));
            const QRectF device(logical.topLeft() * ratio(), logical.size() * ratio());
            compared -= device.toAlignedRect().adjusted(-1, -1, 1, 1);
        }
        Stale stale;
        for (const QRect& rect : compared) {
            for (int y = rect.top(); y <= rect.bottom(); ++y) {
                for (int x = rect.left(); x <= rect.right(); ++x) {
                    if (screen.pixel(x, y) != reference.pixel(x, y)) {
                        ++stale.count;
                        stale.where |= QRect(x, y, 1, 1);
                    }
                }
            }
        }
        return stale;
    }

private:
    const pictures::PictureStore& store() {
        if (!m_store) {
            m_store.emplace();
            m_store->LoadPictures();
        }
        return *m_store;
    }

    std::optional<pictures::PictureStore> m_store;
    std::optional<game::PressTarget> m_routed;
};

} // namespace ui::test
