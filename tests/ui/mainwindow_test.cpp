// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "support/uitestsupport.h"

#include "pictures/picturestore.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace ui::test {
namespace {

using Start = WindowTest;

// The window opens as Form1 with a client area of 367 by 392 pixels that the
// player may resize and maximise, the score at 0 and the caret in the score box.
TEST_F(Start, OpensAsForm1WithTheFocusInTheScoreBox) {
    EXPECT_EQ(window().windowTitle(), QStringLiteral("Form1"));
    EXPECT_EQ(window().accessibleName(), QStringLiteral("Form1"));
    // The icon follows the first frame.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window().windowIcon().isNull(); }, 1000));
    EXPECT_EQ(view()->size(), QSize(367, 392));
    EXPECT_NE(window().minimumSize(), window().maximumSize());
    EXPECT_TRUE(window().windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(score(), QStringLiteral("0"));
    EXPECT_EQ(QApplication::focusWidget(), scoreBox());
    EXPECT_FALSE(panel()->isVisible());
    EXPECT_EQ(scoreBox()->accessibleName(), QStringLiteral("Points:"));
    EXPECT_EQ(panel()->accessibleName(), QStringLiteral("Blindfold"));
}

// The window stands in the middle of its screen; on a screen smaller than the
// window its top-left corner, and so its title bar and menu bar, stay on it.
TEST_F(Start, IsCentredOnTheScreen) {
    const QRect available = window().screen()->availableGeometry();
    const QRect frame = window().frameGeometry();
    if (frame.width() > available.width() || frame.height() > available.height()) {
        EXPECT_GE(frame.left(), available.left());
        EXPECT_GE(frame.top(), available.top());
        EXPECT_LE(frame.left(),
                  std::max(available.left(), available.center().x() - frame.width() / 2 + 1));
        return;
    }
    const QPoint offset =
        (frame.topLeft() + frame.bottomRight() + QPoint(1, 1)) / 2 - available.center();
    EXPECT_LE(std::abs(offset.x()), 1);
    EXPECT_LE(std::abs(offset.y()), 1);
}

// The controls that take the focus come in the order of their elements' tab
// indices, whichever of them was made first.
TEST_F(Start, TabOrderFollowsTheTabIndices) {
    std::vector<std::string> chain;
    QWidget* widget = &window();
    for (int step = 0; step < 1000; ++step) {
        widget = widget->nextInFocusChain();
        if (widget == &window())
            break;
        const std::string name = widget->objectName().toStdString();
        for (const game::StartupRow& row : game::kStartupTable) {
            if (row.name == name && row.tabIndex >= 0)
                chain.push_back(name);
        }
    }
    ASSERT_EQ(chain.size(), 2u); // the score box and the panel
    std::vector<std::string> byTabIndex = chain;
    std::sort(byTabIndex.begin(), byTabIndex.end(), [&](const auto& a, const auto& b) {
        return scene().element(a).tabIndex < scene().element(b).tabIndex;
    });
    EXPECT_EQ(chain, byTabIndex);
}

using Drawing = WindowTest;

// Where a picture is transparent the window colour shows through, and the
// hidden kiss, backup knife and counter box leave the top-left corner bare.
TEST_F(Drawing, WindowColourShowsThroughTransparentCornersAndHiddenElements) {
    const QImage image = frame();
    EXPECT_EQ(colourAt(image, TwipPoint{240, 855}.pixel()), windowColour());  // head corner
    EXPECT_EQ(colourAt(image, TwipPoint{255, 2295}.pixel()), windowColour()); // body corner
    for (int y = 16; y < 50; ++y) {
        for (int x = 8; x < 68; ++x)
            ASSERT_EQ(colourAt(image, {x, y}), windowColour()) << x << "," << y;
    }
    for (int y = 8; y < 28; ++y) {
        for (int x = 312; x < 353; ++x)
            ASSERT_EQ(colourAt(image, {x, y}), windowColour()) << x << "," << y;
    }
}

// The stacking order decides what the player sees where pictures overlap.
TEST_F(Drawing, HeadsLieOverBodiesAndCratesOverFeet) {
    // Chins over the necks.
    expectDrawnOver(edit("Image3"), edit("Image4"), {1005, 2400});
    expectDrawnOver(edit("Image1"), edit("Image6"), {2805, 2400});
    expectDrawnOver(edit("Image2"), edit("Image5"), {4605, 2400});
    // The crate row's top line over the shoes.
    expectDrawnOver(edit("Image7"), edit("Image4"), {690, 4560});
    expectDrawnOver(edit("Image8"), edit("Image4"), {1500, 4560});
}

// The template knife lies on the left figure's chest.
TEST_F(Drawing, TemplateKnifeLiesOverTheLeftBody) {
    pictures::PictureStore store;
    store.LoadPictures();
    const pictures::DecodedPicture& knife = store.GetPicture(game::PictureId::PicKnife);
    // A knife pixel with opaque neighbours, so that filtering cannot soften it.
    auto solid = [&](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (knife.pixel(x + dx, y + dy).transparent)
                    return false;
            }
        }
        return true;
    };
    int found = 0;
    for (int y = 1; y + 1 < knife.height() && found < 3; ++y) {
        for (int x = 1; x + 1 < knife.width() && found < 3; ++x) {
            if (!solid(x, y))
                continue;
            ++found;
            const TwipPoint at{1200.0f + 15.0f * x, 2520.0f + 15.0f * y};
            expectDrawnOver(edit("ImgKnife", 0), edit("Image4"), at);
        }
    }
    EXPECT_GT(found, 0) << "the knife picture has no solid pixel";
}

// A press draws the new knife and the score at once.
TEST_F(Drawing, ThrownKnifeAppearsWhereThePlayerPressed) {
    const QRect knife(QPoint(20, 20), QSize(20, 18));
    auto differsFromWindow = [&](const QImage& image) {
        int count = 0;
        for (int y = knife.top(); y <= knife.bottom(); ++y) {
            for (int x = knife.left(); x <= knife.right(); ++x)
                count += colourAt(image, {x, y}) != windowColour();
        }
        return count;
    };
    EXPECT_EQ(differsFromWindow(frame()), 0);
    press({300, 300});
    EXPECT_EQ(score(), QStringLiteral("500"));
    EXPECT_GT(differsFromWindow(frame()), 20);
}

// With violent mode off a press leaves a red kiss of 38 by 33 pixels.
TEST_F(Drawing, KissIsThrownWhileViolentModeIsOff) {
    action("MnuViolent")->trigger();
    const QRect kiss(QPoint(20, 20), QSize(38, 33));
    auto redPixels = [&](const QImage& image) {
        int count = 0;
        for (int y = kiss.top(); y <= kiss.bottom(); ++y) {
            for (int x = kiss.left(); x <= kiss.right(); ++x) {
                const QRgb c = colourAt(image, {x, y});
                count += qRed(c) > 150 && qGreen(c) < 100 && qBlue(c) < 100;
            }
        }
        return count;
    };
    EXPECT_EQ(redPixels(frame()), 0);
    press({300, 300});
    EXPECT_EQ(score(), QStringLiteral("500"));
    EXPECT_GT(redPixels(frame()), 50);
    // Nothing red beyond the kiss's size: the window shows in a column just
    // right of it, down to a little below it; the left head's hair begins a
    // few rows further down.
    const QImage image = frame();
    for (int y = kiss.top(); y <= kiss.bottom() + 3; ++y)
        EXPECT_EQ(colourAt(image, {kiss.right() + 5, y}), windowColour()) << y;
}

// The black panel covers pictures and label alike, enabled or not; the score
// box stays visible above it.
TEST_F(Drawing, BlindfoldCoversEverythingButTheScoreBox) {
    const TwipPoint covered[] = {{1005, 1500}, {2805, 3500}, {4950, 4950}, {300, 5640}};
    const TwipPoint box{4500, 5655};
    auto expectBlind = [&](const char* when) {
        const QImage image = frame();
        for (const TwipPoint& at : covered)
            EXPECT_EQ(colourAt(image, at.pixel()), qRgb(0, 0, 0)) << when << " " << at.x;
        EXPECT_EQ(colourAt(image, box.pixel()), qRgb(255, 255, 255)) << when;
    };
    action("MnuBlindFold")->trigger();
    EXPECT_TRUE(panel()->isVisible());
    EXPECT_TRUE(panel()->isEnabled());
    // It reaches past the client area's right and bottom edges.
    EXPECT_EQ(panel()->geometry(), QRect(QPoint(0, 0), window().frameGeometry().size()));
    expectBlind("enabled");
    action("MnuBlindFold")->trigger();
    EXPECT_FALSE(panel()->isVisible());
    EXPECT_NE(colourAt(frame(), covered[0].pixel()), qRgb(0, 0, 0));
    action("MnuBlindFold")->trigger();
    EXPECT_FALSE(panel()->isEnabled());
    expectBlind("disabled");
}

// Every press reaches the target the stacking order gives, with any button
// and any modifier keys.
struct RoutedPress {
    const char* name;
    TwipPoint at;
    Qt::MouseButton button;
    Qt::KeyboardModifiers modifiers;
    const char* scoreAfter;
    std::size_t knivesAfter;
    friend void PrintTo(const RoutedPress& c, std::ostream* os) { *os << c.name; }
};

class Routing : public WindowTest, public ::testing::WithParamInterface<RoutedPress> {};

TEST_P(Routing, PressReachesTheTopmostElement) {
    const RoutedPress& c = GetParam();
    press(c.at, c.button, c.modifiers);
    EXPECT_EQ(score().toStdString(), c.scoreAfter);
    EXPECT_EQ(scene().thrownKnifeCount(), c.knivesAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, Routing,
    ::testing::Values(
        RoutedPress{"GapAboveTheScoreRow", {3000, 5460}, Qt::LeftButton, {}, "500", 1},
        RoutedPress{"TopRightBackground",
                    {5250, 600},
                    Qt::MiddleButton,
                    Qt::ShiftModifier | Qt::ControlModifier,
                    "500",
                    1},
        RoutedPress{"LeftHead", {1005, 1500}, Qt::LeftButton, {}, "-20", 1},
        RoutedPress{"HeadCornerIsStillTheHead", {240, 855}, Qt::LeftButton, {}, "-20", 1},
        RoutedPress{"MiddleHeadOverItsBody", {2805, 2355}, Qt::LeftButton, {}, "-20", 0},
        RoutedPress{"RightHeadWithAlt", {4605, 1500}, Qt::LeftButton, Qt::AltModifier, "-20", 0},
        RoutedPress{"BodyAboveTheCrates", {1005, 4545}, Qt::LeftButton, {}, "-20", 1},
        RoutedPress{"CrateOverTheBody", {1005, 4560}, Qt::LeftButton, {}, "0", 1},
        RoutedPress{"RightButtonOnACrate", {4950, 4950}, Qt::RightButton, {}, "0", 1},
        RoutedPress{"TemplateKnife", {1275, 2625}, Qt::LeftButton, {}, "0", 0},
        RoutedPress{"Label", {300, 5640}, Qt::RightButton, {}, "0", 0}),
    [](const ::testing::TestParamInfo<RoutedPress>& info) { return info.param.name; });

using Presses = WindowTest;

// A press between pixels reaches the handlers in exact twips: the left head
// covers (1000, 1500), so the template knife jumps to that very point.
TEST_F(Presses, PositionIsConvertedToTwipsOnce) {
    const QPointF local(1000.0 / 15.0, 1500.0 / 15.0);
    // As the window delivers it: the position in the window too, in full.
    const QPointF inWindow = local + QPointF(view()->mapTo(&window(), QPoint(0, 0)));
    QMouseEvent event(QEvent::MouseButtonPress, inWindow, inWindow, view()->mapToGlobal(local),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window().windowHandle(), &event);
    EXPECT_EQ(score(), QStringLiteral("-20"));
    EXPECT_NEAR(scene().element("ImgKnife", 0).rect.left, 1000.0f, 0.01f);
    EXPECT_NEAR(scene().element("ImgKnife", 0).rect.top, 1500.0f, 0.01f);
}

// A left double-click throws one knife; the second press of a right or middle
// double-click is a press of its own. The second press lands a little above
// and left of the first, clear of the knife the first one left.
TEST_F(Presses, DoubleClickThrowsOneKnifeOnlyWithTheLeftButton) {
    struct Case {
        Qt::MouseButton button;
        TwipPoint first;
        const char* scoreAfter;
    };
    DoubleClickCounter doubleClicks(window().windowHandle());
    for (const Case& c :
         {Case{Qt::LeftButton, {2250, 450}, "500"}, Case{Qt::RightButton, {3750, 450}, "1500"},
          Case{Qt::MiddleButton, {4950, 450}, "2500"}}) {
        const int before = doubleClicks.count();
        QTest::mouseClick(window().windowHandle(), c.button, {}, inWindow(c.first));
        // Make the next click follow at once, as a double-click.
        QTest::lastMouseTimestamp -= QTest::mouseDoubleClickInterval;
        QTest::mouseClick(window().windowHandle(), c.button, {}, inWindow(c.first) - QPoint(2, 2));
        EXPECT_EQ(doubleClicks.count(), before + 1) << c.button;
        EXPECT_EQ(score().toStdString(), c.scoreAfter) << c.button;
    }
}

// What the player types is the score from then on.
TEST_F(Presses, TypedScoreIsWhatTheNextPressAddsTo) {
    struct Case {
        const char* typed;
        const char* scoreAfter;
    };
    // Each press on fresh background, away from the knives already thrown.
    float x = 300;
    for (const Case& c :
         {Case{"1000", "1500"}, Case{"", "500"}, Case{"abc", "abc"}, Case{" 7", "507"}}) {
        scoreBox()->selectAll();
        QTest::keyClick(scoreBox(), Qt::Key_Delete);
        QTest::keyClicks(scoreBox(), QString::fromLatin1(c.typed));
        press({x, 450});
        x += 600;
        EXPECT_EQ(score().toStdString(), c.scoreAfter) << '"' << c.typed << '"';
    }
}

// Scores with a fraction use the decimal separator of the system's locale,
// both in what the player types and in what the game writes back.
TEST_F(Presses, ScoreUsesTheLocalesDecimalSeparator) {
    const QString separator = QLocale::system().decimalPoint();
    scoreBox()->selectAll();
    QTest::keyClicks(scoreBox(), "1" + separator + "5");
    press({300, 450});
    EXPECT_EQ(score().toStdString(), ("501" + separator + "5").toStdString());
}

using Blindfold = WindowTest;

// The first blindfold takes every press and does nothing with it.
TEST_F(Blindfold, EnabledPanelSwallowsPresses) {
    action("MnuBlindFold")->trigger();
    for (const TwipPoint& at : {TwipPoint{1005, 1500}, TwipPoint{3000, 5460}, TwipPoint{4950, 4950},
                                TwipPoint{1275, 2625}}) {
        press(at);
        press(at, Qt::RightButton);
    }
    EXPECT_EQ(score(), QStringLiteral("0"));
    EXPECT_EQ(scene().thrownKnifeCount(), 0u);
    EXPECT_EQ(QApplication::focusWidget(), panel());
    // The panel comes before the score box in the tab order.
    QTest::keyClick(panel(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), scoreBox());
}

// Put on again after being taken off, the panel lets presses through to what
// lies beneath, and the knives they leave stay hidden under it.
TEST_F(Blindfold, DisabledPanelLetsPressesThrough) {
    for (int i = 0; i < 3; ++i)
        action("MnuBlindFold")->trigger();
    ASSERT_TRUE(panel()->isVisible());
    ASSERT_FALSE(panel()->isEnabled());
    press({1005, 1500}); // left head
    EXPECT_EQ(score(), QStringLiteral("-20"));
    press({4950, 4950}, Qt::MiddleButton); // crate
    EXPECT_EQ(score(), QStringLiteral("-20"));
    press({300, 300}); // background
    EXPECT_EQ(score(), QStringLiteral("480"));
    EXPECT_EQ(scene().thrownKnifeCount(), 3u);
    const TwipPoint knifeMiddle{450, 435};
    EXPECT_EQ(colourAt(frame(), knifeMiddle.pixel()), qRgb(0, 0, 0));
    // Only the score box takes the focus now.
    scoreBox()->setFocus();
    QTest::keyClick(scoreBox(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), scoreBox());
    action("MnuBlindFold")->trigger();
    EXPECT_NE(colourAt(frame(), knifeMiddle.pixel()), windowColour());
}

using MenuBar = WindowTest;

// The check marks follow the scene: at start, after each command, and when a
// menu opens after the scene changed by other means.
TEST_F(MenuBar, CheckMarksShowTheScene) {
    QAction* violent = action("MnuViolent");
    QAction* blindFold = action("MnuBlindFold");
    EXPECT_TRUE(violent->isChecked());
    EXPECT_FALSE(blindFold->isChecked());
    blindFold->trigger();
    EXPECT_TRUE(blindFold->isChecked());
    blindFold->trigger();
    EXPECT_FALSE(blindFold->isChecked());
    violent->trigger();
    EXPECT_FALSE(violent->isChecked());
    EXPECT_FALSE(scene().isChecked("MnuViolent"));

    scene().setChecked("MnuViolent", true);
    auto* file = window().findChild<QMenu*>(QStringLiteral("MnuFile"));
    ASSERT_NE(file, nullptr);
    emit file->aboutToShow();
    EXPECT_TRUE(violent->isChecked());

    // Chosen while out of step with the scene, the item ends up showing the
    // scene's mark, not Qt's own flip of what the item showed.
    scene().setChecked("MnuBlindFold", true);
    blindFold->trigger();
    EXPECT_FALSE(scene().isChecked("MnuBlindFold"));
    EXPECT_FALSE(blindFold->isChecked());
}

// The menus and their items, captions with access keys and nothing else.
TEST_F(MenuBar, HoldsTheFileAndGameMenus) {
    QStringList titles;
    for (QAction* menu : window().menuBar()->actions())
        titles << menu->text();
    EXPECT_EQ(titles, (QStringList{"&File", "&Game"}));
    auto captions = [&](const char* menu) {
        QStringList list;
        for (QAction* item : window().findChild<QMenu*>(QString::fromLatin1(menu))->actions()) {
            list << item->text();
            EXPECT_TRUE(item->shortcut().isEmpty());
            EXPECT_FALSE(item->isSeparator());
        }
        return list;
    };
    EXPECT_EQ(captions("MnuFile"), (QStringList{"&Violent Mode", "&Use Blindfold", "&Exit"}));
    EXPECT_EQ(captions("MnuGame"), (QStringList{"&Story", "&Rules", "&About"}));
}

// Story, Rules and About change nothing.
TEST_F(MenuBar, GameItemsDoNothing) {
    const game::Scene before = scene();
    const QImage frameBefore = frame();
    for (const char* name : {"MnuStory", "MnuRules", "MnuAbout"})
        action(name)->trigger();
    EXPECT_TRUE(scene() == before);
    EXPECT_EQ(frame(), frameBefore);
    EXPECT_TRUE(window().isVisible());
}

// Alt+F opens the File menu and Alt+G the Game menu.
TEST_F(MenuBar, AccessKeysOpenTheMenus) {
    for (const auto& [key, name] : {std::pair{Qt::Key_F, "MnuFile"}, {Qt::Key_G, "MnuGame"}}) {
        window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
        auto* menu = window().findChild<QMenu*>(QString::fromLatin1(name));
        ASSERT_NE(menu, nullptr);
        QTest::keyClick(&window(), key, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); })) << name;
        EXPECT_EQ(window().menuBar()->activeAction(), menu->menuAction()) << name;
        menu->close();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !menu->isVisible(); })) << name;
    }
}

// Exit closes the window and ends the event loop at once.
TEST_F(MenuBar, ExitEndsTheProgram) {
    QTimer::singleShot(0, &window(), [&] { action("MnuFileExit")->trigger(); });
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    giveUp.start(5000);
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(window().isVisible());
}

// A window whose size cannot be read, for a command that reads it: the
// model's commands throw only on a broken invariant, so one is planted here.
class WindowWithAPlantedFault : public GameWindow {
public:
    float outerWidth() const override { throw std::logic_error("a planted fault"); }
};

// A command that throws ends the game with one line, rather than unwinding
// through the menu's signal.
TEST(BrokenInvariantDeathTest, MenuCommandEndsTheGameWithOneLine) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            WindowWithAPlantedFault window;
            window.start();
            window.findChild<QAction*>(QStringLiteral("MnuBlindFold"))->trigger();
        },
        ::testing::ExitedWithCode(1),
        "knives: the game broke its own rules and ends: a planted fault\n");
}

// What an input method does with a word it is composing when the box it
// types into loses the focus: it commits the word, and the box takes it as
// typed.
class ComposingInputMethod : public QObject {
public:
    bool committed = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusOut && !committed) {
            committed = true;
            QInputMethodEvent commit;
            commit.setCommitString(QStringLiteral("7"));
            QCoreApplication::sendEvent(watched, &commit);
        }
        return false;
    }
};

// A window taken down while shown, with a word still being composed in the
// score box: the box hears of its focus leaving as the window goes, types
// the word, and the scene it writes to is still there (the sanitizers' run
// of this test sees any use of it after its end).
TEST(Teardown, WindowGoesWithAnEditOfTheScoreBoxPending) {
    auto window = std::make_unique<GameWindow>();
    window->start();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QLineEdit* box = window->sceneWidget()->scoreBox();
    ASSERT_TRUE(box->hasFocus());
    box->end(false);
    const std::string expected = box->text().toStdString() + "7";
    QInputMethodEvent composing(QStringLiteral("7"), {});
    QCoreApplication::sendEvent(box, &composing);
    ComposingInputMethod inputMethod;
    box->installEventFilter(&inputMethod);
    std::optional<std::string> typed;
    QObject::connect(box, &QLineEdit::textEdited, [&typed, going = window.get()] {
        typed = going->scene().element("TxtPoints").text;
    });

    window.reset();
    EXPECT_TRUE(inputMethod.committed);
    EXPECT_EQ(typed, expected) << "the box typed nothing into the scene as the window went";
}

} // namespace
} // namespace ui::test
