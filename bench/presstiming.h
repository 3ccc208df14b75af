// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#pragma once

// Timing a press to its frame, and a first frame, the same way for the game
// and for its floors.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <chrono>

namespace bench {

// Bare background between the crate row and the score row, in widget pixels;
// the knives thrown beforehand all land higher up. Presses warm the press
// path at the first points, the timed press goes to the last: each press
// leaves a knife of 20 x 18 pixels, so none lands on another's.
inline constexpr QPoint kWarmingPresses[] = {{340, 363}, {310, 363}, {280, 363}, {250, 363},
                                             {220, 363}, {150, 363}, {120, 363}, {90, 363}};
inline constexpr QPoint kTimedPress{180, 363};
// The same points, each pressed once, for the presses sent through the server.
inline constexpr QPoint kScreenPresses[] = {{340, 363}, {310, 363}, {280, 363},
                                            {250, 363}, {220, 363}, {180, 363},
                                            {150, 363}, {120, 363}, {90, 363}};

class PaintCounter : public QObject {
public:
    explicit PaintCounter(QObject* watched) { watched->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

// Delivers the pending repaint and waits until it has been painted; the
// counter sees the paint begin, and the event loop returns once the paint and
// its flush to the screen are done.
inline bool finishPaint(const PaintCounter& counter, int paintsBefore) {
    QCoreApplication::sendPostedEvents();
    QElapsedTimer waited;
    waited.start();
    while (counter.count == paintsBefore) {
        if (waited.elapsed() > 2000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

// A left press and its release at the client's point, given to the window
// as the platform gives it, so that Qt finds the widget under it and hands it
// the event with the window's own position, as in play.
inline void press(QWidget* client, QPoint at) {
    QWindow* window = client->window()->windowHandle();
    QTest::mousePress(window, Qt::LeftButton, {}, client->mapTo(client->window(), at));
}
inline void release(QWidget* client, QPoint at) {
    QWindow* window = client->window()->windowHandle();
    QTest::mouseRelease(window, Qt::LeftButton, {}, client->mapTo(client->window(), at));
}

// One left press at the point and the frame it causes, timed from the press
// to the end of the paint. Gives -1 when no frame was painted.
inline double timePress(QWidget* client, QPoint at) {
    PaintCounter painted(client);
    const auto start = std::chrono::steady_clock::now();
    press(client, at);
    const bool done = finishPaint(painted, 0);
    const auto end = std::chrono::steady_clock::now();
    release(client, at);
    return done ? std::chrono::duration<double>(end - start).count() : -1;
}

inline long long steadyNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace bench
