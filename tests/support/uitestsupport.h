// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#pragma once

#include "game/geometry.h"
#include "game/scene.h"
#include "ui/app/gamewindow.h"
#include "ui/scenewidget.h"

#include <QAction>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace ui::test {

// A point in twips that falls on a whole widget pixel.
struct TwipPoint {
    float x;
    float y;
    QPoint pixel() const {
        return QPoint(qRound(x / game::kTwipsPerPixel), qRound(y / game::kTwipsPerPixel));
    }
};

// Counts the double-click events a window or widget receives.
class DoubleClickCounter : public QObject {
public:
    explicit DoubleClickCounter(QObject* receiver) { receiver->installEventFilter(this); }
    int count() const { return m_count; }
    bool eventFilter(QObject*, QEvent* event) override {
        m_count += event->type() == QEvent::MouseButtonDblClick;
        return false;
    }

private:
    int m_count = 0;
};

inline QRgb windowColour() { return qRgb(192, 192, 255); }

// The real window, shown and active, as a player finds it at start.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_window = std::make_unique<GameWindow>();
        m_window->start();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        m_window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    }

    MainWindow& window() { return *m_window; }
    game::Scene& scene() { return m_window->scene(); }
    SceneWidget* view() { return m_window->sceneWidget(); }
    QLineEdit* scoreBox() { return view()->scoreBox(); }
    QPushButton* panel() { return view()->blindfoldPanel(); }
    QString score() { return scoreBox()->text(); }

    QAction* action(const char* name) {
        auto* found = m_window->findChild<QAction*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Where a client-area pixel lies in the window, for input that the
    // platform delivers to whichever widget is there.
    QPoint inWindow(TwipPoint at) { return view()->mapTo(m_window.get(), at.pixel()); }

    void press(TwipPoint at, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers modifiers = {}) {
        QTest::mouseClick(m_window->windowHandle(), button, modifiers, inWindow(at));
    }

    // The client area with its controls, as it is on screen now.
    QImage frame() {
        QCoreApplication::processEvents();
        return view()->grab().toImage();
    }

    // The colour at a widget pixel of a frame, whatever its pixel ratio.
    static QRgb colourAt(const QImage& image, QPoint widgetPixel) {
        const qreal ratio = image.devicePixelRatio();
        return image.pixel(qFloor((widgetPixel.x() + 0.5) * ratio),
                           qFloor((widgetPixel.y() + 0.5) * ratio)) |
               0xff000000u;
    }

    // A handle for changing an element from a test; refreshView() shows what
    // it changed.
    game::ElementRef edit(const char* name) { return scene().at(name, m_edits); }
    game::ElementRef edit(const char* name, int index) { return scene().at(name, index, m_edits); }
    void refreshView() { view()->refresh(std::exchange(m_edits, {})); }

    // The frame with one element hidden for a moment.
    QImage frameWithout(game::ElementRef element) {
        const bool wasVisible = element.visible();
        element.setVisible(false);
        refreshView();
        QImage image = frame();
        element.setVisible(wasVisible);
        refreshView();
        return image;
    }

    // At the point the upper element is what the player sees: the frame is
    // the same without the lower one and changes without the upper one.
    void expectDrawnOver(game::ElementRef upper, game::ElementRef lower, TwipPoint at) {
        const QImage full = frame();
        const QImage withoutLower = frameWithout(lower);
        const QImage withoutUpper = frameWithout(upper);
        const QPoint p = at.pixel();
        EXPECT_EQ(colourAt(full, p), colourAt(withoutLower, p))
            << upper.get().name << " over " << lower.get().name << " at " << at.x << "," << at.y;
        EXPECT_NE(colourAt(full, p), colourAt(withoutUpper, p))
            << upper.get().name << " shows nothing at " << at.x << "," << at.y;
    }

private:
    std::unique_ptr<MainWindow> m_window;
    game::SceneChanges m_edits;
};

} // namespace ui::test
