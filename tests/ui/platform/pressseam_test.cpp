// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
// The press seam: where every pointer event of the window arrives before Qt
// hands it to a widget, and what it makes of each.
#include "support/devicepixels.h"
#include "support/uitestsupport.h"

#include "game/gamerules.h"
#include "game/pointerrouter.h"
#include "ui/platform/pressseam.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointingDevice>
#include <QTabletEvent>
#include <QWheelEvent>
#include <QWindow>

#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace ui::test {
namespace {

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

// Counts the presses and double-clicks each widget of a window receives,
// wherever Qt sends them, before the widget sees them.
class PressArrivals : public QObject {
public:
    explicit PressArrivals(QWidget* window) : m_window(window) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~PressArrivals() override { QCoreApplication::instance()->removeEventFilter(this); }
    int total() const { return static_cast<int>(m_receivers.size()); }
    const std::vector<const QObject*>& receivers() const { return m_receivers; }
    void clear() { m_receivers.clear(); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        const auto type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
            type != QEvent::Wheel)
            return false;
        const auto* widget = qobject_cast<const QWidget*>(watched);
        if (widget && widget->window() == m_window)
            m_receivers.push_back(widget);
        return false;
    }

private:
    QWidget* m_window;
    std::vector<const QObject*> m_receivers;
};

// Where a press of every button lands, in the client area's twips, or in
// the window's logical pixels for the menu bar.
struct ButtonTarget {
    const char* name;
    float x, y;
    bool control; // the toolkit's own control: the score box, the menu bar, the panel
};

// What covers the scene while every button is pressed on it: nothing, with
// the menu bar pressed too; or the panel, which takes the presses of the
// scene it covers when it is enabled, the first time it is put on, and lets
// them through when disabled, the second time.
enum class Cover { Nothing, EnabledPanel, DisabledPanel };

struct ButtonCase {
    const char* name;
    Cover cover;
    const char* situation; // for the messages
    friend void PrintTo(const ButtonCase& c, std::ostream* os) { *os << c.name; }
};

class PressButtons : public DevicePixels, public ::testing::WithParamInterface<ButtonCase> {
protected:
    // Every button Qt knows: X11's 1 to 3 and its buttons 8 and beyond.
    static std::vector<Qt::MouseButton> everyButton() {
        std::vector<Qt::MouseButton> buttons = {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton};
        for (unsigned bit = Qt::BackButton; bit <= Qt::ExtraButton24; bit <<= 1)
            buttons.push_back(static_cast<Qt::MouseButton>(bit));
        return buttons;
    }

    // Every kind of element the window shows.
    static std::vector<ButtonTarget> sceneTargets() {
        return {{"background", 2500, 5450, false},     {"left head", 1000, 1500, false},
                {"middle head", 2790, 1500, false},    {"right head", 4600, 1500, false},
                {"left body", 600, 3000, false},       {"middle body", 2800, 3500, false},
                {"right body", 4650, 3450, false},     {"first crate", 500, 5000, false},
                {"second crate", 1900, 5000, false},   {"third crate", 3540, 4950, false},
                {"fourth crate", 5000, 5000, false},   {"label", 300, 5625, false},
                {"template knife", 1350, 2650, false}, {"thrown knife", 3100, 400, false},
                {"score box", 3000, 5640, true}};
    }

    // Presses every button on <t>, once and as a double-click, each time from
    // the scene <start>, then turns the wheel there (X11's buttons 4 to 7),
    // and checks what each throws and which widgets it reaches.
    void pressEveryButtonOn(const ButtonTarget& t, const game::Scene& start,
                            PressArrivals& arrivals) {
        const char* situation = GetParam().situation;
        const QPointF menuBar =
            QPointF(window().menuBar()->geometry().center()) + QPointF(0.25, 0.25);
        const bool onMenuBar = std::string(t.name) == "menu bar";
        const QPoint device = onMenuBar ? (menuBar * ratio()).toPoint()
                                        : QPoint(deviceAt(t.x, true), deviceAt(t.y, false));
        for (const Qt::MouseButton button : everyButton()) {
            for (const bool doubleClick : {false, true}) {
                scene() = start;
                refreshView();
                routed = 0;
                arrivals.clear();
                pressDevice(device, button, doubleClick);
                const std::string where = std::string(t.name) + situation + ", button 0x" +
                                          QByteArray::number(int(button), 16).toStdString() +
                                          (doubleClick ? ", double-click" : "") + ", ratio " +
                                          std::to_string(ratio());
                const bool throws = button == Qt::LeftButton || button == Qt::RightButton ||
                                    button == Qt::MiddleButton;
                // A left double-click's second press throws nothing.
                const int presses = throws ? (doubleClick && button != Qt::LeftButton ? 2 : 1) : 0;
                EXPECT_EQ(routed, t.control ? 0 : presses) << where;
                if (!throws || t.control) {
                    EXPECT_EQ(scene().thrownKnifeCount(), start.thrownKnifeCount()) << where;
                    EXPECT_EQ(scene().element("ImgKnife", 0).rect,
                              start.element("ImgKnife", 0).rect)
                        << where;
                }
                // The score box edits its text as it is pressed (a right
                // double-click picks an item of its menu); nothing else does.
                if (!throws) {
                    EXPECT_EQ(scene().element("TxtPoints").text, start.element("TxtPoints").text)
                        << where;
                }
                // The scene's presses reach no widget; a control's reach the
                // control alone, at most once per event, and never pass on
                // (a right press on the score box opens its menu, which
                // takes the second press of a double-click).
                if (t.control && throws) {
                    EXPECT_GE(arrivals.total(), 1) << where;
                    EXPECT_LE(arrivals.total(), doubleClick ? 2 : 1) << where;
                    for (const QObject* receiver : arrivals.receivers()) {
                        EXPECT_EQ(receiver, arrivals.receivers().front()) << where;
                        EXPECT_NE(receiver, view()) << where;
                        EXPECT_NE(receiver, &window()) << where;
                    }
                } else {
                    EXPECT_EQ(arrivals.total(), 0) << where;
                }
                if (QApplication::activePopupWidget()) {
                    QApplication::activePopupWidget()->close();
                    QCoreApplication::processEvents();
                }
                if (HasFailure())
                    return;
            }
        }
        arrivals.clear();
        const QPointF local(device.x() / ratio(), device.y() / ratio());
        QWheelEvent wheel(local, window().windowHandle()->mapToGlobal(local), QPoint(),
                          QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(window().windowHandle(), &wheel);
        EXPECT_EQ(arrivals.total(), 0) << t.name << situation << ", wheel";
        EXPECT_EQ(scene().thrownKnifeCount(), start.thrownKnifeCount()) << t.name;
    }

    int routed = 0;
};

// Every button Qt knows and the wheel, pressed once and as a double-click, on
// every kind of element the window shows, through the window as the platform
// delivers presses: the game lives on, only the first three throw, each press
// reaches at most one widget, and nothing else lands on a control than its
// own presses. These tests run at ratios 1, 1.25, 1.5 and 2, so many of the
// presses fall between logical pixels.
TEST_P(PressButtons, EveryButtonOnEveryElementThrowsOnlyWithTheFirstThree) {
    PressArrivals arrivals(&window());
    QObject::connect(view(), &SceneWidget::pressRouted, [this] { ++routed; });
    // A knife on the background to press on.
    pressDevice(QPoint(deviceAt(3000, true), deviceAt(300, false)));
    ASSERT_EQ(scene().thrownKnifeCount(), 1u);

    std::vector<ButtonTarget> targets = sceneTargets();
    switch (GetParam().cover) {
    case Cover::Nothing:
        targets.push_back({"menu bar", 0, 0, true});
        break;
    case Cover::EnabledPanel:
        action("MnuBlindFold")->trigger();
        ASSERT_TRUE(panel()->isEnabled());
        for (ButtonTarget& t : targets)
            t.control = true;
        break;
    case Cover::DisabledPanel:
        action("MnuBlindFold")->trigger();
        action("MnuBlindFold")->trigger();
        action("MnuBlindFold")->trigger();
        ASSERT_FALSE(panel()->isEnabled());
        break;
    }
    const game::Scene start = scene();
    for (const ButtonTarget& t : targets) {
        pressEveryButtonOn(t, start, arrivals);
        if (HasFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(StartUpScene, PressButtons,
                         ::testing::Values(ButtonCase{"Uncovered", Cover::Nothing, ""},
                                           ButtonCase{"UnderTheEnabledPanel", Cover::EnabledPanel,
                                                      " under the enabled panel"},
                                           ButtonCase{"UnderTheDisabledPanel", Cover::DisabledPanel,
                                                      " under the disabled panel"}),
                         [](const ::testing::TestParamInfo<ButtonCase>& info) {
                             return info.param.name;
                         });

// The client area's last device column and row, and the corner where they
// meet: at most ratios the platform reports a press there between logical
// pixels, past the middle of the last one, and Qt rounds it onto the window
// beyond the client area. The press reaches the background all the same,
// at the twips of the device pixel's corner.
TEST_F(DevicePixels, PressesOnTheLastDevicePixelsReachTheBackground) {
    const QPointF origin = clientOrigin() * ratio();
    // The last device pixel whose corner lies inside the client area.
    const int lastColumn = qCeil(origin.x() + view()->width() * ratio() - 1e-9) - 1;
    const int lastRow = qCeil(origin.y() + view()->height() * ratio() - 1e-9) - 1;
    struct Probe {
        const char* where;
        QPoint device;
    };
    // The corner first, then above the heads on the right and right of the
    // score box at the bottom, each clear of the knives the others leave.
    for (const Probe& probe : {Probe{"last corner", {lastColumn, lastRow}},
                               Probe{"last column", {lastColumn, deviceAt(300, false)}},
                               Probe{"last row", {deviceAt(5310, true), lastRow}}}) {
        const std::string where =
            std::string(probe.where) + " at device " + std::to_string(probe.device.x()) + "," +
            std::to_string(probe.device.y()) + ", ratio " + std::to_string(ratio());
        const std::optional<game::PressTarget> target = pressDevice(probe.device);
        ASSERT_TRUE(target) << where << ": no press reached the scene";
        EXPECT_EQ(target->kind, game::PressTargetKind::Background) << where;
        EXPECT_NEAR(target->x, twipsX(probe.device.x()), 1e-3) << where;
        EXPECT_NEAR(target->y, twipsY(probe.device.y()), 1e-3) << where;
    }
}

// The first device column and row past the client area, and the corner where
// they meet: where the client area ends on a device pixel's edge, the pixel
// beyond has its corner on that edge, and a press there (the platform reports
// one under a grab) is outside the scene, though on the edge of its rectangle.
TEST_F(DevicePixels, PressesOnePastTheClientAreaThrowNothing) {
    const QPointF origin = clientOrigin() * ratio();
    const int columnPast = qCeil(origin.x() + view()->width() * ratio() - 1e-9);
    const int rowPast = qCeil(origin.y() + view()->height() * ratio() - 1e-9);
    struct Probe {
        const char* where;
        QPoint device;
    };
    for (const Probe& probe : {Probe{"corner past", {columnPast, rowPast}},
                               Probe{"column past", {columnPast, deviceAt(300, false)}},
                               Probe{"row past", {deviceAt(5310, true), rowPast}}}) {
        EXPECT_FALSE(pressDevice(probe.device)) << probe.where << " at device " << probe.device.x()
                                                << "," << probe.device.y() << ", ratio " << ratio();
    }
    EXPECT_FALSE(scene().hasKnife(1)) << "a press past the client area threw a knife";
}

// A press whose handler throws ends the game with one line, rather than
// unwinding through Qt's event delivery: the model throws only on a broken
// invariant, so the fault is planted in the handler.
TEST(BrokenInvariantDeathTest, PressEndsTheGameWithOneLine) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            QWidget window;
            window.resize(100, 100);
            auto* scene = new QWidget(&window);
            scene->setGeometry(0, 0, 100, 100);
            PressSeam seam(&window, scene, [](game::MouseButton, game::ShiftState, QPointF) {
                throw std::logic_error("a planted fault");
            });
            window.show();
            seam.watch(window.windowHandle());
            QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(50, 50));
        },
        ::testing::ExitedWithCode(1),
        "knives: the game broke its own rules and ends: a planted fault\n");
}

// A pen press and release at a position in the window's logical pixels, as
// the platform hands them to the window, followed by the mouse press and
// release Qt makes of them when nothing takes the pen's; whether anything
// took the pen's press.
bool penPress(QWindow* window, QPointF at, Qt::MouseButton button = Qt::LeftButton) {
    static const QPointingDevice pen(
        QStringLiteral("pen"), 2, QInputDevice::DeviceType::Stylus,
        QPointingDevice::PointerType::Pen,
        QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 1, 3);
    const QPointF global = window->mapToGlobal(at);
    QTabletEvent press(QEvent::TabletPress, &pen, at, global, 0.5, 0, 0, 0, 0, 0, {}, button,
                       button);
    press.setAccepted(false);
    QCoreApplication::sendEvent(window, &press);
    QTabletEvent release(QEvent::TabletRelease, &pen, at, global, 0, 0, 0, 0, 0, 0, {}, button, {});
    release.setAccepted(false);
    QCoreApplication::sendEvent(window, &release);
    if (press.isAccepted())
        return true;
    // Qt makes a mouse press of a pen press that nothing took.
    QTest::lastMouseTimestamp += 10 * QTest::mouseDoubleClickInterval;
    qt_handleMouseEvent(window, at, global, button, button, QEvent::MouseButtonPress, {},
                        static_cast<int>(++QTest::lastMouseTimestamp));
    qt_handleMouseEvent(window, at, global, Qt::NoButton, button, QEvent::MouseButtonRelease, {},
                        static_cast<int>(++QTest::lastMouseTimestamp));
    return false;
}

// The press that closes an open menu closes it and does nothing else, by
// mouse and by pen, wherever it lands; the next press throws as ever.
TEST_F(DevicePixels, PressThatClosesAMenuThrowsNothing) {
    int routed = 0;
    QObject::connect(view(), &SceneWidget::pressRouted, [&routed] { ++routed; });
    QMenuBar* bar = window().menuBar();
    const auto openMenu = [&](const char* name) {
        const QMenu* menu = window().findChild<QMenu*>(QString::fromLatin1(name));
        const QPointF item =
            QPointF(bar->mapTo(&window(), bar->actionGeometry(menu->menuAction()).center()));
        pressDevice((item * ratio()).toPoint());
        return QTest::qWaitFor([&] { return QApplication::activePopupWidget() == menu; }, 5000);
    };
    struct Case {
        const char* where;
        float x, y;
        Qt::MouseButton button;
        bool pen;
    };
    for (const Case& c : {Case{"background", 3000, 300, Qt::LeftButton, false},
                          Case{"background", 2500, 5450, Qt::RightButton, false},
                          Case{"middle head", 2790, 1500, Qt::LeftButton, false},
                          Case{"crate", 5000, 5000, Qt::MiddleButton, false},
                          Case{"background", 3000, 300, Qt::LeftButton, true},
                          Case{"left head", 1000, 1500, Qt::LeftButton, true}}) {
        for (const char* menu : {"MnuFile", "MnuGame"}) {
            const std::string where = std::string(c.where) + (c.pen ? " by pen" : "") +
                                      ", button 0x" + std::to_string(int(c.button)) + ", " + menu +
                                      " open, ratio " + std::to_string(ratio());
            ASSERT_TRUE(openMenu(menu)) << where << ": the menu did not open";
            const game::Scene before = scene();
            routed = 0;
            const QPoint device(deviceAt(c.x, true), deviceAt(c.y, false));
            if (c.pen)
                penPress(window().windowHandle(), QPointF(device) / ratio(), c.button);
            else
                pressDevice(device, c.button);
            EXPECT_TRUE(QTest::qWaitFor([] { return !QApplication::activePopupWidget(); }, 5000))
                << where << ": the menu is still open";
            QCoreApplication::processEvents();
            EXPECT_EQ(routed, 0) << where;
            EXPECT_EQ(scene().thrownKnifeCount(), before.thrownKnifeCount()) << where;
            EXPECT_EQ(scene().element("ImgKnife", 0).rect, before.element("ImgKnife", 0).rect)
                << where;
            EXPECT_EQ(score().toStdString(), before.element("TxtPoints").text) << where;
            if (HasFailure())
                return;
        }
    }
    // With the menus closed, a press throws again.
    pressDevice(QPoint(deviceAt(3000, true), deviceAt(300, false)));
    EXPECT_EQ(routed, 1);
    EXPECT_EQ(score(), QStringLiteral("500"));
}

// Along the menu bar's lower edge: a press on the menu bar's last device row
// or on the device row it shares with the client area (at ratios such as
// 1.25, 1.5 and 1.75 the client area starts part-way into a device pixel)
// throws nothing and reaches neither the client area nor its controls, by
// mouse and by pen; the first device row wholly in the client area throws,
// at the twips of its corner.
TEST_F(DevicePixels, PressesAlongTheMenuBarsLowerEdge) {
    PressArrivals arrivals(&window());
    int routed = 0;
    QObject::connect(view(), &SceneWidget::pressRouted, [&routed] { ++routed; });
    const double top = clientOrigin().y() * ratio();
    const int firstSceneRow = clientDevicePixels().top();
    struct Row {
        const char* what;
        int device;
    };
    std::vector<Row> menuRows = {{"the menu bar's last row", qFloor(top + 1e-9) - 1}};
    if (firstSceneRow - 1 > menuRows.front().device)
        menuRows.push_back({"the row shared with the client area", firstSceneRow - 1});
    if (ratio() != std::floor(ratio())) {
        // The ratios the suite runs at put the client area's top edge inside
        // a device row.
        EXPECT_NE(top, std::floor(top)) << "ratio " << ratio();
    }
    // The columns: over the File menu's title, over the bare menu bar right of
    // the titles, and the client area's last column.
    QMenuBar* bar = window().menuBar();
    const QMenu* file = window().findChild<QMenu*>(QStringLiteral("MnuFile"));
    const int overTitle = qFloor(
        bar->mapTo(&window(), bar->actionGeometry(file->menuAction()).center()).x() * ratio());
    const int columns[] = {overTitle, deviceAt(3000, true), clientDevicePixels().right()};
    for (const int column : columns) {
        for (const Row& row : menuRows) {
            for (const bool pen : {false, true}) {
                const std::string where = std::string(row.what) + (pen ? " by pen" : "") +
                                          " at device " + std::to_string(column) + "," +
                                          std::to_string(row.device) + ", ratio " +
                                          std::to_string(ratio());
                const game::Scene before = scene();
                routed = 0;
                arrivals.clear();
                if (pen)
                    penPress(window().windowHandle(), QPointF(column, row.device) / ratio());
                else
                    pressDevice(QPoint(column, row.device));
                EXPECT_EQ(routed, 0) << where;
                EXPECT_EQ(scene().thrownKnifeCount(), before.thrownKnifeCount()) << where;
                EXPECT_EQ(scene().element("ImgKnife", 0).rect, before.element("ImgKnife", 0).rect)
                    << where;
                for (const QObject* receiver : arrivals.receivers()) {
                    EXPECT_EQ(receiver, bar)
                        << where << ": the press reached " << receiver->metaObject()->className();
                }
                if (QApplication::activePopupWidget()) {
                    QApplication::activePopupWidget()->close();
                    QCoreApplication::processEvents();
                }
            }
        }
        // The first row of the client area, by mouse and by pen, throws at
        // the row's own twips.
        for (const bool pen : {false, true}) {
            const std::string where = std::string("first client row") + (pen ? " by pen" : "") +
                                      " at device " + std::to_string(column) + "," +
                                      std::to_string(firstSceneRow) + ", ratio " +
                                      std::to_string(ratio());
            const std::size_t knives = scene().thrownKnifeCount();
            routed = 0;
            // The pen's press a knife's width and more away from the mouse's.
            const int away = column < clientDevicePixels().center().x() ? 1 : -1;
            const QPoint device(column + (pen ? away * qCeil(30 * ratio()) : 0), firstSceneRow);
            if (pen)
                penPress(window().windowHandle(), QPointF(device) / ratio());
            else
                pressDevice(device);
            EXPECT_EQ(routed, 1) << where;
            ASSERT_EQ(scene().thrownKnifeCount(), knives + 1) << where;
            const game::SceneElement knife = scene().element("ImgKnife", int(knives) + 2);
            EXPECT_NEAR(knife.rect.top, twipsY(device.y()), 1e-3) << where;
            EXPECT_GE(knife.rect.top, 0) << where;
        }
    }
}

// The game's window, whose platform window a test can make anew.
class RecreatableWindow : public GameWindow {
public:
    // As Qt does when a widget's native window is destroyed and created
    // again: a new platform window, handed out as a new QWindow.
    void makeWidgetWindowAnew() {
        destroy();
        create();
    }
};

// After the platform window is made anew, whether Qt keeps its QWindow or
// hands out a new one, presses throw as before, by mouse and by pen.
TEST(RecreatedWindow, PressesStillThrow) {
    for (const bool newHandle : {false, true}) {
        const char* how = newHandle ? "a new QWindow" : "the QWindow made anew";
        RecreatableWindow window;
        window.start();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window)) << how;
        const QWindow* before = window.windowHandle();
        if (newHandle) {
            window.makeWidgetWindowAnew();
        } else {
            window.windowHandle()->destroy();
            window.windowHandle()->create();
        }
        window.hide();
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window)) << how;
        ASSERT_EQ(window.windowHandle() != before, newHandle) << how;
        SceneWidget* view = window.sceneWidget();
        const QPoint background = view->mapTo(&window, TwipPoint{3000, 300}.pixel());
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, background);
        EXPECT_EQ(view->scoreBox()->text().toStdString(), "500") << how << ", by mouse";
        penPress(window.windowHandle(),
                 QPointF(view->mapTo(&window, TwipPoint{3000, 5460}.pixel())));
        EXPECT_EQ(view->scoreBox()->text().toStdString(), "1000") << how << ", by pen";
        EXPECT_EQ(window.scene().thrownKnifeCount(), 2u) << how;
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
// fractions. The pen's events come to the window as the platform hands them
// on; the scene takes its press, so that Qt makes no mouse press of it as
// well; on the score box the press is left for the box.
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
        const QPointF inWindow = local + QPointF(view()->mapTo(&window(), QPoint(0, 0)));
        const QPointF global = view()->mapToGlobal(local);
        QWindow* handle = window().windowHandle();
        routed = 0;
        QTabletEvent press(QEvent::TabletPress, &pen, inWindow, global, 0.5, 0, 0, 0, 0, 0, {},
                           c.button, c.button);
        press.setAccepted(false);
        QCoreApplication::sendEvent(handle, &press);
        QTabletEvent release(QEvent::TabletRelease, &pen, inWindow, global, 0, 0, 0, 0, 0, 0, {},
                             c.button, {});
        release.setAccepted(false);
        QCoreApplication::sendEvent(handle, &release);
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
