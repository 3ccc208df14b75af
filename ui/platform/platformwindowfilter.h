// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QPointer>
#include <QWindow>

namespace ui {

// An event filter on a window's platform window, where events arrive before
// Qt hands them to a widget. Qt may give the window a new platform window
// over its life, so the filter follows it there.
class PlatformWindowFilter : public QObject {
public:
    using QObject::QObject;

    // Watches the window's platform window. Called again whenever the window
    // has a new one; watching the same one twice changes nothing.
    void watch(QWindow* handle) {
        if (!handle || handle == m_handle)
            return;
        if (m_handle)
            m_handle->removeEventFilter(this);
        m_handle = handle;
        m_handle->installEventFilter(this);
    }

protected:
    bool watches(const QObject* object) const { return object && object == m_handle; }

private:
    QPointer<QWindow> m_handle;
};

} // namespace ui
