// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
// Where the window stands once shown, under a window manager that frames it
// at once, soon after or late. Qt's offscreen platform gives a window a frame
// two pixels wide all round unless it is frameless, and takes a frame on or
// off with the window's next geometry change: a window shown frameless and
// then given a frame stands in for one a window manager frames after it
// mapped.
#include "support/uitestsupport.h"

#include <QElapsedTimer>
#include <QScreen>
#include <QWindow>

#include <memory>
#include <optional>
#include <string>

namespace ui::test {
namespace {

class Placement : public ::testing::Test {
protected:
    // Shows the window, with a frame or without; a window manager that
    // frames it at once may also put it elsewhere at once, before the game
    // hears of anything else.
    void show(bool framed, std::optional<QPoint> putAt = std::nullopt) {
        m_window = std::make_unique<GameWindow>();
        m_window->setWindowFlag(Qt::FramelessWindowHint, !framed);
        m_window->start();
        m_shown.start();
        if (putAt)
            m_window->move(*putAt);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        ASSERT_EQ(m_window->frameGeometry() != m_window->geometry(), framed);
    }

    // What a window manager does as it frames the window: puts it somewhere
    // with a frame around it and configures it a few times over.
    void frameAt(QPoint at) {
        QWindow* handle = m_window->windowHandle();
        handle->setFlags(handle->flags() & ~Qt::FramelessWindowHint);
        m_window->move(at);
        configure();
        ASSERT_NE(m_window->frameGeometry(), m_window->geometry()) << "no frame came";
    }

    // A window manager's few configures of a window it manages.
    void configure() {
        const QSize size = m_window->size();
        m_window->resize(size + QSize(0, 1));
        QCoreApplication::processEvents();
        m_window->resize(size);
        QCoreApplication::processEvents();
    }

    // Centred on the screen's available area; on an axis where the frame is
    // larger than the area, it starts where the area does, so that the title
    // bar and the menu bar stay on the screen.
    bool centred() const {
        const QRect available = m_window->screen()->availableGeometry();
        const QRect frame = m_window->frameGeometry();
        const auto axis = [](int start, int length, int areaStart, int areaLength) {
            if (length > areaLength)
                return start == areaStart;
            return std::abs(2 * start + length - 2 * areaStart - areaLength) <= 2;
        };
        return axis(frame.x(), frame.width(), available.x(), available.width()) &&
               axis(frame.y(), frame.height(), available.y(), available.height());
    }

    std::string where() const {
        const QRect frame = m_window->frameGeometry();
        return "frame at (" + std::to_string(frame.x()) + ", " + std::to_string(frame.y()) + ") " +
               std::to_string(frame.width()) + " x " + std::to_string(frame.height());
    }

    // Re-centring lasts for the window's first second: a step that should
    // have come within it and did not says nothing.
    void skipIfLate(const char* step) {
        if (m_shown.elapsed() > 800)
            GTEST_SKIP() << step << " came " << m_shown.elapsed()
                         << " ms after the window showed; it must come within its first second";
    }

    std::unique_ptr<GameWindow> m_window;
    QElapsedTimer m_shown;
};

// A window manager that frames the window soon after it showed leaves it
// wherever it likes; the game then centres the frame on the screen once.
TEST_F(Placement, FramedSoonAfterShowingIsCentredOnceMore) {
    show(false);
    const QPoint at(10, 10);
    frameAt(at);
    skipIfLate("the frame");
    EXPECT_TRUE(centred()) << where();
    // And only once: where the player or the window manager moves it next,
    // it stays.
    m_window->move(at);
    configure();
    EXPECT_EQ(m_window->pos(), at) << where();
}

// After the player or the window manager has had the window for a moment, a
// frame that comes leaves it where it was put: after its first second, after
// the first press, after a change of state, or when it had its frame from the
// start.
TEST_F(Placement, FramedLateStaysWhereItWasPut) {
    struct Case {
        const char* what;
        bool framedAtShow;
        int waitMs;
        bool press;
        bool maximise;
    };
    for (const Case& c :
         {Case{"framed after its first second", false, 1100, false, false},
          Case{"framed after the first press", false, 0, true, false},
          Case{"framed after being maximised and restored", false, 0, false, true},
          Case{"framed from the start and put elsewhere at once", true, 0, false, false}}) {
        SCOPED_TRACE(c.what);
        const QPoint at(10, 10);
        show(c.framedAtShow, c.framedAtShow ? std::optional<QPoint>(at) : std::nullopt);
        if (c.waitMs > 0)
            QTest::qWait(c.waitMs);
        if (c.press) {
            SceneWidget* view = m_window->sceneWidget();
            QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, {},
                              view->mapTo(m_window.get(), TwipPoint{3000, 300}.pixel()));
            ASSERT_EQ(view->scoreBox()->text().toStdString(), "500");
        }
        if (c.maximise) {
            m_window->showMaximized();
            ASSERT_TRUE(QTest::qWaitFor([&] { return m_window->isMaximized(); }, 5000));
            m_window->showNormal();
            ASSERT_TRUE(QTest::qWaitFor([&] { return !m_window->isMaximized(); }, 5000));
        }
        if (c.framedAtShow)
            configure();
        else
            frameAt(at);
        if (c.waitMs == 0)
            skipIfLate(c.what);
        // A frame put there has its corner there; a window framed later has
        // its own corner there, and the frame around it.
        EXPECT_EQ(c.framedAtShow ? m_window->pos() : m_window->geometry().topLeft(), at) << where();
        EXPECT_FALSE(centred()) << where();
    }
}

} // namespace
} // namespace ui::test
