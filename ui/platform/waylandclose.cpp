// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "ui/platform/waylandclose.h"

#include "ui/platform/platform.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QObject>
#include <QVersionNumber>
#include <QWidget>

namespace ui {

namespace {

// Swallows the window's close and ends the event loop with code 0 instead, on Wayland with a Qt
// older than 6.5.
class CloseEndsTheLoop : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Close)
            return QObject::eventFilter(watched, event);
        // QWidget hides a window whose close event stays accepted, and returning true keeps the
        // widget's own handler from accepting it again.
        event->ignore();
        QCoreApplication::exit(0);
        return true;
    }
};

} // namespace

void closeWithoutHidingOnWayland(QWidget& window) {
    // The window is the filter's parent and deletes it.
    if (onWayland() && QLibraryInfo::version() < QVersionNumber(6, 5))
        window.installEventFilter(new CloseEndsTheLoop(&window));
}

} // namespace ui
