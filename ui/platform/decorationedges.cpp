// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "ui/platform/decorationedges.h"

#include "ui/platform/platform.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QRasterWindow>
#include <QRegion>
#include <QSurfaceFormat>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace ui {

// An invisible child window that takes the pointer's events over a strip of
// the main window and hands its presses on. A compositor may give the strip's
// surface the keyboard as it is pressed (weston does, until a press elsewhere
// in the window): the keys and the text typed then go on to what has the
// focus in the main window, the score box.
class EdgeStrip : public QRasterWindow {
public:
    EdgeStrip(const DecorationEdges::Press& press, QWindow* main) : m_press(press), m_main(main) {
        QSurfaceFormat seeThrough = format();
        seeThrough.setAlphaBufferSize(8);
        setFormat(seeThrough);
    }

protected:
    bool event(QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            m_press(mouse, mouse->position() + QPointF(position()));
            event->accept();
            return true;
        }
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
        case QEvent::Wheel:
            // The scene has no use for them, as in the rest of the window.
            event->accept();
            return true;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            return m_main && QCoreApplication::sendEvent(m_main, event);
        default:
            return QRasterWindow::event(event);
        }
    }

    QObject* focusObject() const override {
        return m_main ? m_main->focusObject() : QRasterWindow::focusObject();
    }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(QRect(QPoint(0, 0), size()), Qt::transparent);
    }

private:
    const DecorationEdges::Press& m_press;
    QPointer<QWindow> m_main;
};

DecorationEdges::DecorationEdges(QWidget* window, QWidget* scene, Press press)
    : m_window(window), m_scene(scene), m_press(std::move(press)) {}

DecorationEdges::~DecorationEdges() {
    for (QPointer<EdgeStrip>& strip : m_strips)
        delete strip.data();
}

void DecorationEdges::follow(QWindow* handle) {
    if (!handle || !onWayland())
        return;
    // Qt's decoration is the only frame a Wayland window reports margins of;
    // it has none while the window is fullscreen.
    const QMargins frame = handle->frameMargins();
    const bool decorated = frame.left() > 0 || frame.right() > 0 || frame.bottom() > 0;
    if (handle != m_handle) {
        if (!decorated)
            return;
        for (QPointer<EdgeStrip>& strip : m_strips) {
            delete strip.data();
            strip = new EdgeStrip(m_press, handle);
            strip->setParent(handle);
        }
        m_handle = handle;
    }
    // The scene's rows only: the menu bar above takes its presses itself.
    const int top = m_scene->mapTo(m_window, QPoint(0, 0)).y();
    const QSize size = handle->size();
    // What Qt drops, in logical pixels, is its border's width and half a
    // pixel more; the strips reach a pixel further, to be sure of rounding.
    const int side = frame.right() + 2;
    const int below = frame.bottom() + 2;
    const std::array<QRect, 3> strips = {
        QRect(0, top, 2, size.height() - top),
        QRect(size.width() - side, top, side, size.height() - top),
        QRect(0, size.height() - below, size.width(), below),
    };
    for (std::size_t i = 0; i < strips.size(); ++i) {
        EdgeStrip* strip = m_strips[i];
        if (!strip)
            continue;
        const QRect place = strips[i].intersected(QRect(QPoint(0, top), size));
        if (!decorated || place.isEmpty()) {
            strip->hide();
            continue;
        }
        strip->setGeometry(place);
        // A text field under a strip keeps its presses: they are no throws,
        // and only the main window can hand them to it.
        QRegion takes(QRect(QPoint(0, 0), place.size()));
        for (const QWidget* field : m_window->findChildren<QWidget*>()) {
            if (field->isVisible() && field->testAttribute(Qt::WA_InputMethodEnabled))
                takes -=
                    QRect(field->mapTo(m_window, QPoint(0, 0)) - place.topLeft(), field->size());
        }
        if (takes.isEmpty()) {
            strip->hide();
            continue;
        }
        strip->setMask(takes);
        strip->show();
    }
}

} // namespace ui
