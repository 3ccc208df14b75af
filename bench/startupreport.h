// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#pragma once

#include "presstiming.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include <unistd.h>

namespace bench {

// A start-up probe's application: times every event the loop hands out, so
// that the probe can tell how long the loop was kept from the next one.
class ProbeApplication : public QApplication {
public:
    using QApplication::QApplication;

    // Called after each event the loop itself handed out, with its duration.
    std::function<void(double seconds)> delivered;

    bool notify(QObject* receiver, QEvent* event) override {
        if (m_depth++ > 0) {
            const bool result = QApplication::notify(receiver, event);
            --m_depth;
            return result;
        }
        const auto start = std::chrono::steady_clock::now();
        const bool result = QApplication::notify(receiver, event);
        --m_depth;
        if (delivered)
            delivered(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        return result;
    }

private:
    int m_depth = 0;
};

// The status to leave with, as the game leaves (ui::Session::leave): Qt 6.4's
// Wayland client now and then hangs for good in ~QWaylandDisplay, waiting on
// its event thread, so under Wayland the process ends here, at once.
// Elsewhere the probe returns it from main, and the window and the
// application are taken down as usual.
inline int leave(int status) {
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}

// What a start-up probe does once its window is up. It writes, one a line:
//   frame <ns>  the steady clock once the first frame was painted and flushed
//   ready <ns>  once the window was ready: the first frame out, the score box
//               painted with the keyboard focus in it, the window icon (where
//               the window sets one) handed to the platform, and the event
//               loop come round to waiting for more
//   icon <s>    how long the event in which the icon was handed over kept
//               the loop busy (only where the window sets one)
//   busiest <s> the longest any one event kept the loop busy from the first
//               frame to ready
//   resident <bytes> the process's resident memory at ready
// for the bench that started it, which compares them with when it started the
// process, and leaves. Asked for presses, it then times presses on the bare
// background, each to its frame:
//   --presses     one 200 ms after the first frame, another 200 ms after that:
//                 "press1 <s>" and "press2 <s>"
//   --late-press  one 2 s after ready: "late <s>"
// The process's resident memory now.
inline long residentBytes() {
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    long pages = 0, resident = 0;
    if (statm) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return resident * sysconf(_SC_PAGESIZE);
}

class StartupReport : public QObject {
public:
    enum class Presses { None, TwoEarly, Late };

    StartupReport(ProbeApplication& app, QWidget* window, QWidget* painted, QLineEdit* scoreBox,
                  bool setsIcon, int argc, char* argv[])
        : m_app(app), m_window(window), m_painted(painted), m_scoreBox(scoreBox),
          m_setsIcon(setsIcon) {
        for (int i = 1; i < argc; ++i) {
            if (std::strcmp(argv[i], "--presses") == 0)
                m_presses = Presses::TwoEarly;
            else if (std::strcmp(argv[i], "--late-press") == 0)
                m_presses = Presses::Late;
        }
        painted->installEventFilter(this);
        scoreBox->installEventFilter(this);
        window->installEventFilter(this);
        app.delivered = [this](double seconds) { delivered(seconds); };
        connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
                &StartupReport::aboutToWait);
    }
    // The application outlives the report and still hands out events.
    ~StartupReport() override { m_app.delivered = nullptr; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched == m_painted && !m_painted1) {
            m_painted1 = true;
            // Queued, so the paint itself and its flush finish first.
            QTimer::singleShot(0, this, [this] {
                m_frameAt = steadyNanoseconds();
                if (m_presses == Presses::TwoEarly)
                    QTimer::singleShot(200, this, [this] { pressTwice(); });
            });
        } else if (event->type() == QEvent::Paint && watched == m_scoreBox &&
                   m_scoreBox->hasFocus()) {
            m_scoreBoxPainted = true;
        } else if (event->type() == QEvent::WindowIconChange && watched == m_window) {
            m_iconInThisEvent = true;
        }
        return false;
    }

private:
    bool iconHanded() const {
        const QWindow* handle = m_window->windowHandle();
        return handle && !handle->icon().isNull();
    }

    void delivered(double seconds) {
        if (m_iconInThisEvent) {
            m_iconInThisEvent = false;
            m_iconSeconds = seconds;
        }
        if (m_frameAt > 0 && m_readyAt == 0 && seconds > m_busiest)
            m_busiest = seconds;
    }

    void aboutToWait() {
        if (m_readyAt != 0 || m_frameAt == 0 || !m_scoreBoxPainted || (m_setsIcon && !iconHanded()))
            return;
        m_readyAt = steadyNanoseconds();
        std::printf("frame %lld\nready %lld\nbusiest %.9f\nresident %ld\n", m_frameAt, m_readyAt,
                    m_busiest, residentBytes());
        if (m_setsIcon)
            std::printf("icon %.9f\n", m_iconSeconds);
        std::fflush(stdout);
        if (m_presses == Presses::Late)
            QTimer::singleShot(2000, this, [this] { pressLate(); });
        else if (m_presses == Presses::None || m_done)
            QTimer::singleShot(0, this, [this] { QCoreApplication::exit(m_status); });
    }

    void pressTwice() {
        const double first = timePress(m_painted, kTimedPress);
        QTimer::singleShot(200, this, [this, first] {
            const double second = timePress(m_painted, kWarmingPresses[0]);
            std::printf("press1 %.9f\npress2 %.9f\n", first, second);
            std::fflush(stdout);
            finish(first > 0 && second > 0);
        });
    }

    void pressLate() {
        const double late = timePress(m_painted, kTimedPress);
        std::printf("late %.9f\n", late);
        std::fflush(stdout);
        finish(late > 0);
    }

    // Ends once ready has been written too, which the presses may precede.
    void finish(bool ok) {
        m_done = true;
        m_status = ok ? 0 : 1;
        if (m_readyAt != 0 || !ok)
            QTimer::singleShot(0, this, [this] { QCoreApplication::exit(m_status); });
    }

    ProbeApplication& m_app;
    QPointer<QWidget> m_window;
    QWidget* m_painted;
    QLineEdit* m_scoreBox;
    bool m_setsIcon;
    Presses m_presses = Presses::None;
    bool m_painted1 = false;
    bool m_scoreBoxPainted = false;
    bool m_iconInThisEvent = false;
    bool m_done = false;
    int m_status = 0;
    long long m_frameAt = 0;
    long long m_readyAt = 0;
    double m_iconSeconds = 0;
    double m_busiest = 0;
};

} // namespace bench
