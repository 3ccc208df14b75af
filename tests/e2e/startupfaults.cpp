// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT

// Faults of the machine or of Qt that the game's start must come through,
// put into the real program with LD_PRELOAD and chosen by KNIVES_FAULT:
//   no-fork:       no new process can be made, as in a sandbox that forbids it;
//   fatal-created: Qt gives up (qFatal) as the window is created, before any
//                  window shows;
//   fatal-shown:   Qt gives up once the window shows.
#include <QCoreApplication>
#include <QEvent>
#include <QPlatformSurfaceEvent>
#include <QWindow>
#include <QtGlobal>

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

bool fault(const char* name) {
    const char* chosen = std::getenv("KNIVES_FAULT");
    return chosen != nullptr && std::strcmp(chosen, name) == 0;
}

class GiveUp : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* window = qobject_cast<QWindow*>(watched);
        if (window == nullptr)
            return false;
        if (fault("fatal-created") && event->type() == QEvent::PlatformSurface &&
            static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() ==
                QPlatformSurfaceEvent::SurfaceCreated)
            qFatal("A fault planted as the window was created. Nothing else");
        if (fault("fatal-shown") && event->type() == QEvent::Expose && window->isExposed())
            qFatal("A fault planted once the window showed. Nothing else");
        return false;
    }
};

void watchWindows() {
    if (fault("fatal-created") || fault("fatal-shown"))
        QCoreApplication::instance()->installEventFilter(new GiveUp(QCoreApplication::instance()));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(watchWindows)

extern "C" pid_t fork() {
    if (fault("no-fork")) {
        errno = EAGAIN;
        return -1;
    }
    using Fork = pid_t (*)();
    static const auto next = reinterpret_cast<Fork>(dlsym(RTLD_NEXT, "fork"));
    return next();
}
