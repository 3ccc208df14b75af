// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "support/uitestsupport.h"

#include "game/gamerules.h"
#include "game/pointerrouter.h"
#include "pictures/picturestore.h"
#include "ui/draw/elementdrawer.h"
#include "ui/draw/scenepainter.h"

#include <QBackingStore>
#include <QFontMetricsF>
#include <QPainter>
#include <QPointingDevice>
#include <QScreen>
#include <QTabletEvent>
#include <QWindow>

#include <cmath>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace ui::test {
namespace {

// The window on whatever screen the run gives it: these tests run again at
// 120 dpi with a pixel ratio of 1 and at ratios 1.25, 1.5 and 2, and derive
// every expected pixel from the screen rather than from the code's scale.
class Density : public WindowTest {
protected:
    qreal dotsPerInch() { return window().screen()->logicalDotsPerInch(); }
    qreal ratio() { return window().devicePixelRatio(); }
    int pixels(float twips) { return qRound(twips * dotsPerInch() / 1440.0); }
    QPoint pixelAt(float x, float y) {
        return QPoint(qFloor(x * dotsPerInch() / 1440.0), qFloor(y * dotsPerInch() / 1440.0));
    }
    void pressAt(float x, float y, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(window().windowHandle(), button, {},
                          view()->mapTo(&window(), pixelAt(x, y)));
    }
};

TEST_F(Density, ClientAreaAndControlsFollowTheScreensDotsPerInch) {
    EXPECT_EQ(view()->size(), QSize(pixels(5505), pixels(5880))) << dotsPerInch() << " dpi";
    EXPECT_EQ(scoreBox()->geometry(), QRect(pixels(840), pixels(5520), pixels(4455), pixels(285)));
    // The outer size reaches the model in twips at the same scale.
    EXPECT_NEAR(window().outerWidth(), window().frameGeometry().width() * 1440.0 / dotsPerInch(),
                0.01);
}

// Presses land on the element under the pointer at every density.
TEST_F(Density, PressesReachTheElementUnderThePointer) {
    struct Case {
        const char* where;
        float x, y;
        const char* scoreAfter;
    };
    for (const Case& c :
         {Case{"background", 3000, 5460, "500"}, Case{"left head", 1005, 1500, "480"},
          Case{"crate", 4950, 4950, "480"}, Case{"label", 300, 5640, "480"},
          Case{"right body", 4605, 3450, "460"}, Case{"top right", 5400, 300, "960"}}) {
        pressAt(c.x, c.y);
        EXPECT_EQ(score().toStdString(), c.scoreAfter) << c.where << " at " << dotsPerInch();
    }
}

// "Points:" is drawn whole: its ink in the frame is the ink of the text drawn
// without any clip, from the label's left edge, and it ends before the score box.
TEST_F(Density, LabelTextIsDrawnWhole) {
    const QImage image = frame();
    const qreal r = image.devicePixelRatio();
    const QFont font = ElementDrawer::labelFont(view()->scale());
    const QString text = QStringLiteral("Points:");

    auto isInk = [](QRgb c) { return qRed(c) < 176 && qGreen(c) < 176; };
    // The columns, in device pixels, that hold ink within the given rows.
    auto inkColumns = [&](const QImage& img, int top, int bottom, int left, int right) {
        std::optional<int> first, last;
        for (int x = left; x < right; ++x) {
            for (int y = top; y < bottom; ++y) {
                if (isInk(img.pixel(x, y))) {
                    first = first.value_or(x);
                    last = x;
                    break;
                }
            }
        }
        return std::pair{first.value_or(-1), last.value_or(-1)};
    };

    const QRectF label(120 * dotsPerInch() / 1440.0, 5550 * dotsPerInch() / 1440.0,
                       615 * dotsPerInch() / 1440.0, 255 * dotsPerInch() / 1440.0);
    QImage alone((QSizeF(label.width() * 3, label.height() * 2) * r).toSize(),
                 QImage::Format_ARGB32_Premultiplied);
    alone.setDevicePixelRatio(r);
    alone.fill(windowColour());
    {
        QPainter p(&alone);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(QPointF(0, QFontMetricsF(font).ascent()), text);
    }
    const auto [aloneFirst, aloneLast] = inkColumns(alone, 0, alone.height(), 0, alone.width());
    ASSERT_GE(aloneFirst, 0) << "the face draws no ink";

    const int labelLeft = qRound(label.left() * r);
    const int rowsTop = qFloor(label.top() * r);
    const int rowsBottom = qMin(image.height(), qCeil((label.top() + alone.height() / r) * r));
    const int boxLeft = qRound(scoreBox()->geometry().left() * r);
    const auto [first, last] = inkColumns(image, rowsTop, rowsBottom, 0, boxLeft);
    EXPECT_NEAR(first - labelLeft, aloneFirst, 1) << "ratio " << r << ", " << dotsPerInch();
    EXPECT_NEAR(last - labelLeft, aloneLast, 1) << "ratio " << r << ", " << dotsPerInch();
    EXPECT_LT(last, boxLeft);
}

using Resizing = WindowTest;

// Grown, the window shows the window colour right of and below the scene, and
// a press there is a background press.
TEST_F(Resizing, GrownWindowShowsTheWindowColourAndThrowsThere) {
    const QSize start = view()->size();
    window().resize(window().size() + QSize(300, 200));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view()->width() >= start.width() + 300; }));
    ASSERT_EQ(view()->height(), start.height() + 200);
    const QImage grown = frame();
    for (const QPoint p :
         {QPoint(start.width() + 5, 10), QPoint(view()->width() - 1, 300),
          QPoint(100, start.height() + 3), QPoint(view()->width() - 1, view()->height() - 1)})
        EXPECT_EQ(colourAt(grown, p), windowColour()) << p.x() << "," << p.y();
    // The elements have not moved.
    const TwipPoint headCorner{240, 855};
    EXPECT_EQ(colourAt(grown, headCorner.pixel()), windowColour());

    const TwipPoint right{5505 + 3000, 1500};
    const TwipPoint below{1500, 5880 + 1500};
    press(right);
    EXPECT_EQ(score(), QStringLiteral("500"));
    press(below, Qt::RightButton);
    EXPECT_EQ(score(), QStringLiteral("1000"));
    ASSERT_EQ(scene().thrownKnifeCount(), 2u);
    EXPECT_EQ(scene().element("ImgKnife", 2).rect.left, right.x);
    EXPECT_EQ(scene().element("ImgKnife", 3).rect.top, below.y);
    // Both knives are drawn where they landed.
    const QImage after = frame();
    int drawn = 0;
    for (const TwipPoint& at : {right, below}) {
        for (int dy = 0; dy < 18; ++dy) {
            for (int dx = 0; dx < 20; ++dx)
                drawn += colourAt(after, at.pixel() + QPoint(dx, dy)) != windowColour();
        }
    }
    EXPECT_GT(drawn, 40);
}

// Shrunk below its start size the window cuts the scene off and goes on playing.
TEST_F(Resizing, ShrunkWindowCutsTheSceneOff) {
    window().resize(200, 150);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view()->height() < 150; }));
    EXPECT_LT(view()->width(), 367);
    press({300, 300});
    EXPECT_EQ(score(), QStringLiteral("500"));
    const QImage image = frame();
    EXPECT_EQ(image.size(), view()->size() * image.devicePixelRatio());
    EXPECT_NE(colourAt(image, TwipPoint{450, 435}.pixel()), windowColour()); // the knife
}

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
    std::optional<game::PressTarget> pressDevice(QPoint device,
                                                 Qt::MouseButton button = Qt::LeftButton) {
        m_routed.reset();
        QWindow* handle = window().windowHandle();
        const QPointF local(device.x() / ratio(), device.y() / ratio());
        const QPointF global = handle->mapToGlobal(local);
        QTest::lastMouseTimestamp += 10 * QTest::mouseDoubleClickInterval;
        qt_handleMouseEvent(handle, local, global, button, button, QEvent::MouseButtonPress, {},
                            static_cast<int>(QTest::lastMouseTimestamp));
        qt_handleMouseEvent(handle, local, global, Qt::NoButton, button, QEvent::MouseButtonRelease,
                            {}, static_cast<int>(++QTest::lastMouseTimestamp));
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

private:
    std::optional<game::PressTarget> m_routed;
};

// An element of the start-up scene (or the knife a test throws), with the
// lines along which it lies on top: a row through its left and right edges
// and a column through its top edge and one through its bottom edge.
struct EdgeCase {
    const char* name;
    const char* element;
    int index; // -1 for an element outside the knife array
    float row, topColumn, bottomColumn;
    friend void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }
};

class PressEdges : public DevicePixels, public ::testing::WithParamInterface<EdgeCase> {
protected:
    game::SceneElement element(const EdgeCase& c) {
        return c.index < 0 ? scene().element(c.element) : scene().element(c.element, c.index);
    }
};

// A press on the first and on the last device column and row of an element
// reaches that element, with the handler's coordinates measured from its
// corner at the pixel's own position, and a press just outside does not.
TEST_P(PressEdges, EveryDevicePixelOfAnElementReachesIt) {
    const EdgeCase& c = GetParam();
    const bool thrown = c.index > 0;
    if (thrown) {
        // A knife thrown onto the background above the heads.
        const QPoint at(deviceAt(3000, true), deviceAt(300, false));
        const auto target = pressDevice(at);
        ASSERT_TRUE(target);
        EXPECT_EQ(target->kind, game::PressTargetKind::Background);
        const game::SceneElement knife = element(c);
        EXPECT_NEAR(knife.rect.left, twipsX(at.x()), 1e-3);
        EXPECT_NEAR(knife.rect.top, twipsY(at.y()), 1e-3);
    }
    // Every press starts from this scene, so that no knife a press moves or
    // leaves lies under the next one.
    const game::Scene start = scene();
    const game::SceneElement e = element(c);
    const game::ElementSlot slot =
        c.index < 0 ? game::tableSlot(c.element) : edit(c.element, c.index).slot();
    const game::GameRules::PressHandler handler = game::GameRules::pressHandlerFor(slot);

    const auto columns = deviceSpan(e.rect.left, e.rect.right(), true);
    const auto rows = deviceSpan(e.rect.top, e.rect.bottom(), false);
    const int rowLine = deviceAt(c.row, false);
    const int topLine = deviceAt(c.topColumn, true);
    const int bottomLine = deviceAt(c.bottomColumn, true);
    ASSERT_TRUE(columns && rows);

    struct Probe {
        const char* edge;
        QPoint device;
        bool inside;
    };
    const std::vector<Probe> probes = {
        {"first column", {columns->first, rowLine}, true},
        {"column before", {columns->first - 1, rowLine}, false},
        {"column after", {columns->second + 1, rowLine}, false},
        {"last column", {columns->second, rowLine}, true},
        {"first row", {topLine, rows->first}, true},
        {"row above", {topLine, rows->first - 1}, false},
        {"row below", {bottomLine, rows->second + 1}, false},
        {"last row", {bottomLine, rows->second}, true},
    };
    for (const Probe& probe : probes) {
        const QPoint d = probe.device;
        if (!clientDevicePixels().contains(d))
            continue; // outside the client area, or on a pixel it shares with the frame
        scene() = start;
        const std::optional<game::PressTarget> target = pressDevice(d);
        const std::string where = std::string(c.name) + " " + probe.edge + " at device " +
                                  std::to_string(d.x()) + "," + std::to_string(d.y()) + ", ratio " +
                                  std::to_string(ratio());
        ASSERT_TRUE(target) << where;
        const bool reached = target->slot == slot;
        EXPECT_EQ(reached, probe.inside) << where;
        if (!probe.inside || !reached)
            continue;
        if (handler) {
            EXPECT_EQ(target->handler, handler) << where;
            EXPECT_NEAR(target->x, twipsX(d.x()) - e.rect.left, 1e-3) << where;
            EXPECT_NEAR(target->y, twipsY(d.y()) - e.rect.top, 1e-3) << where;
        } else {
            EXPECT_EQ(target->kind, game::PressTargetKind::Inert) << where;
        }
        std::printf("%-14s %-13s device (%d, %d) -> %s (%.3f, %.3f)\n", c.name, probe.edge, d.x(),
                    d.y(), handler ? (e.name + "_MouseDown").c_str() : "nothing",
                    static_cast<double>(target->x), static_cast<double>(target->y));
    }
}

INSTANTIATE_TEST_SUITE_P(
    StartUpScene, PressEdges,
    ::testing::Values(EdgeCase{"LeftHead", "Image3", -1, 1500, 1000, 1000},
                      EdgeCase{"MiddleHead", "Image1", -1, 1500, 2800, 2800},
                      EdgeCase{"RightHead", "Image2", -1, 1500, 4600, 4600},
                      // A body's top shows beside its head, its bottom between
                      // two crates.
                      EdgeCase{"LeftBody", "Image4", -1, 3500, 1790, 1150},
                      EdgeCase{"MiddleBody", "Image6", -1, 3500, 3590, 2700},
                      EdgeCase{"RightBody", "Image5", -1, 3500, 5390, 4390},
                      EdgeCase{"FirstCrate", "Image7", -1, 5000, 500, 500},
                      EdgeCase{"SecondCrate", "Image8", -1, 5000, 1900, 1900},
                      EdgeCase{"ThirdCrate", "Image9", -1, 5000, 3500, 3500},
                      EdgeCase{"FourthCrate", "Image10", -1, 5000, 5000, 5000},
                      EdgeCase{"TemplateKnife", "ImgKnife", 0, 2650, 1350, 1350},
                      EdgeCase{"Label", "Label1", -1, 5680, 400, 400},
                      EdgeCase{"ThrownKnife", "ImgKnife", 2, 400, 3100, 3100}),
    [](const ::testing::TestParamInfo<EdgeCase>& info) { return info.param.name; });

// What the player sees of an element lies on the device pixels whose presses
// reach it: hiding it changes no pixel outside them, and an opaque crate
// changes every one of them.
TEST_F(DevicePixels, ElementsAreDrawnOnThePixelsThatReachThem) {
    struct Case {
        const char* element;
        int index;
        bool opaque;
    };
    for (const Case& c :
         {Case{"Image3", -1, false}, Case{"Image4", -1, false}, Case{"Image6", -1, false},
          Case{"Image7", -1, true}, Case{"Image8", -1, true}, Case{"Image9", -1, true},
          Case{"Image10", -1, true}, Case{"ImgKnife", 0, false}}) {
        game::ElementRef ref = c.index < 0 ? edit(c.element) : edit(c.element, c.index);
        const game::SceneElement e = ref.get();
        const QImage shown = onScreen();
        ref.setVisible(false);
        refreshView();
        const QImage hidden = onScreen();
        ref.setVisible(true);
        refreshView();
        // Pixels the client area shares with the window's edge are left out.
        const QRect client = clientDevicePixels();
        QRect changed;
        for (int y = client.top(); y <= client.bottom(); ++y) {
            for (int x = client.left(); x <= client.right(); ++x) {
                if (shown.pixel(x, y) != hidden.pixel(x, y))
                    changed |= QRect(x, y, 1, 1);
            }
        }
        const auto columns = deviceSpan(e.rect.left, e.rect.right(), true);
        const auto rows = deviceSpan(e.rect.top, e.rect.bottom(), false);
        ASSERT_TRUE(columns && rows) << c.element;
        const QRect reaching =
            QRect(QPoint(columns->first, rows->first), QPoint(columns->second, rows->second)) &
            client;
        EXPECT_FALSE(changed.isEmpty()) << c.element;
        EXPECT_TRUE(reaching.contains(changed))
            << c.element << " changes " << changed.x() << "," << changed.y() << " "
            << changed.width() << "x" << changed.height() << ", reached on " << reaching.x() << ","
            << reaching.y() << " " << reaching.width() << "x" << reaching.height();
        if (c.opaque) {
            EXPECT_EQ(changed, reaching) << c.element;
        }
    }
}

// After every press, menu command and blindfold change, the window on screen
// is exactly what painting the whole scene afresh gives, wherever the scene
// itself shows (the score box and the panel are widgets of their own).
TEST_F(DevicePixels, EveryFrameIsAFullRepaint) {
    pictures::PictureStore store;
    store.LoadPictures();
    const auto compare = [&](const std::string& step) {
        const QImage screen = onScreen();
        const game::Scene copy = scene();
        ScenePainter fresh(copy, store);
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
        // The device pixels wholly inside the client area, less the widgets.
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
        int differing = 0;
        QRect where;
        for (const QRect& rect : compared) {
            for (int y = rect.top(); y <= rect.bottom(); ++y) {
                for (int x = rect.left(); x <= rect.right(); ++x) {
                    if (screen.pixel(x, y) != reference.pixel(x, y)) {
                        ++differing;
                        where |= QRect(x, y, 1, 1);
                    }
                }
            }
        }
        EXPECT_EQ(differing, 0) << "after " << step << " at ratio " << ratio() << ", in device "
                                << where.x() << "," << where.y() << " " << where.width() << "x"
                                << where.height();
    };

    compare("start");
    // A knife already drawn, hidden and shown again.
    pressDevice(QPoint(deviceAt(3000, true), deviceAt(300, false)));
    compare("a knife thrown");
    game::ElementRef knife = edit("ImgKnife", 2);
    knife.setVisible(false);
    refreshView();
    compare("the knife hidden");
    knife.setVisible(true);
    refreshView();
    compare("the knife shown again");
    std::mt19937 random(18);
    const QRect client = clientDevicePixels();
    std::uniform_int_distribution<int> column(client.left(), client.right());
    std::uniform_int_distribution<int> row(client.top(), client.bottom());
    const Qt::MouseButton buttons[] = {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton};
    for (int step = 0; step < 60; ++step) {
        std::string what;
        if (step % 15 == 7) {
            action("MnuViolent")->trigger();
            what = "violent mode";
        } else if (step % 20 == 11) {
            action("MnuBlindFold")->trigger();
            what = "blindfold";
        } else {
            const QPoint device(column(random), row(random));
            pressDevice(device, buttons[step % 3]);
            what =
                "press at device " + std::to_string(device.x()) + "," + std::to_string(device.y());
        }
        compare("step " + std::to_string(step) + ", " + what);
        if (HasFailure())
            return;
    }
}

using Touch = WindowTest;

// A tap on a touch screen throws as a press does: Qt turns a touch the
// window does not take into a press of the left button. The taps lie far
// apart, so no two make a double-click.
TEST_F(Touch, TapThrowsLikeAPress) {
    // The device is the caller's to delete.
    const std::unique_ptr<QPointingDevice> screen(QTest::createTouchDevice());
    struct Case {
        const char* where;
        TwipPoint at;
        const char* scoreAfter;
    };
    for (const Case& c :
         {Case{"background", {3000, 5460}, "500"}, Case{"left head", {1005, 1500}, "480"},
          Case{"crate", {4950, 4950}, "480"}}) {
        const QPoint at = inWindow(c.at);
        QTest::touchEvent(window().windowHandle(), screen.get()).press(0, at);
        QTest::touchEvent(window().windowHandle(), screen.get()).release(0, at);
        QCoreApplication::processEvents();
        EXPECT_EQ(score().toStdString(), c.scoreAfter) << c.where;
    }
}

using Pen = WindowTest;

// A pen press throws as a mouse press does, the tip as the left button and a
// barrel button as the right one, at the pen's own position with its
// fractions. The scene takes the press, so that Qt makes no mouse press of it
// as well; on the score box the press is left for the box.
TEST_F(Pen, PressThrowsLikeAMousePress) {
    const QPointingDevice pen(
        QStringLiteral("pen"), 1, QInputDevice::DeviceType::Stylus,
        QPointingDevice::PointerType::Pen,
        QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 1, 3);
    int routed = 0;
    QObject::connect(view(), &SceneWidget::pressRouted, [&routed] { ++routed; });
    struct Case {
        const char* where;
        TwipPoint at;
        Qt::MouseButton button;
        const char* scoreAfter;
        std::size_t knivesAfter;
        bool taken;
        bool landsWherePressed;
    };
    for (const Case& c :
         {Case{"background", {3000, 5460}, Qt::LeftButton, "500", 1, true, true},
          Case{"left head", {1005, 1500}, Qt::LeftButton, "480", 2, true, false},
          Case{"crate", {4950, 4950}, Qt::LeftButton, "480", 3, true, false},
          Case{"background, barrel button", {3000, 300}, Qt::RightButton, "980", 4, true, true},
          Case{"score box", {3000, 5640}, Qt::LeftButton, "980", 4, false, false}}) {
        // A quarter pixel right of and below the point.
        const QPointF local = QPointF(c.at.pixel()) + QPointF(0.25, 0.75);
        QWidget* under = view()->childAt(c.at.pixel());
        QWidget* receiver = under ? under : view();
        const QPointF atReceiver = local - QPointF(receiver->mapTo(view(), QPoint(0, 0)));
        const QPointF global = view()->mapToGlobal(local);
        routed = 0;
        QTabletEvent press(QEvent::TabletPress, &pen, atReceiver, global, 0.5, 0, 0, 0, 0, 0, {},
                           c.button, c.button);
        QCoreApplication::sendEvent(receiver, &press);
        QTabletEvent release(QEvent::TabletRelease, &pen, atReceiver, global, 0, 0, 0, 0, 0, 0, {},
                             c.button, {});
        QCoreApplication::sendEvent(receiver, &release);
        EXPECT_EQ(routed, c.taken ? 1 : 0) << c.where;
        EXPECT_EQ(press.isAccepted(), c.taken) << c.where;
        EXPECT_EQ(release.isAccepted(), c.taken) << c.where;
        EXPECT_EQ(score().toStdString(), c.scoreAfter) << c.where;
        ASSERT_EQ(scene().thrownKnifeCount(), c.knivesAfter) << c.where;
        if (c.landsWherePressed) {
            // Knives 0 and 1 are the template and the backup.
            const game::SceneElement knife =
                scene().element("ImgKnife", static_cast<int>(c.knivesAfter) + 1);
            EXPECT_FLOAT_EQ(knife.rect.left, static_cast<float>(local.x() * game::kTwipsPerPixel))
                << c.where;
            EXPECT_FLOAT_EQ(knife.rect.top, static_cast<float>(local.y() * game::kTwipsPerPixel))
                << c.where;
        }
    }
}

} // namespace
} // namespace ui::test
