// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#pragma once

#include "presstiming.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace bench {

// What a start-up probe does once its window is up: writes "frame <ns>", the
// steady clock when the first frame was out, for the bench that started it to
// compare with when it started the process, and ends. Asked for the first
// press (--first-press), it then waits a little, as a player would, presses
// the bare background and writes "press <seconds>" before it ends.
class FirstFrame : public QObject {
public:
    FirstFrame(QWidget* painted, int argc, char* argv[])
        : m_painted(painted), m_firstPress(argc > 1 && std::strcmp(argv[1], "--first-press") == 0) {
        painted->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            // Queued, so the paint itself and its flush finish first.
            QTimer::singleShot(0, this, [this] {
                std::printf("frame %lld\n", steadyNanoseconds());
                std::fflush(stdout);
                if (!m_firstPress) {
                    QCoreApplication::quit();
                    return;
                }
                QTimer::singleShot(200, this, [this] {
                    std::printf("press %.9f\n", timePress(m_painted, kTimedPress));
                    std::fflush(stdout);
                    QCoreApplication::quit();
                });
            });
        }
        return false;
    }

private:
    QWidget* m_painted;
    bool m_firstPress;
    bool m_seen = false;
};

} // namespace bench
