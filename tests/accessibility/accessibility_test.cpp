// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "support/uitestsupport.h"

#include "ui/mainwindow.h"
#include "ui/scenewidget.h"

#include "game/scene.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <ostream>
#include <vector>

// Failures show the text a reader would hear, not QString's bytes.
void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

class AccessibilityTest : public ui::test::WindowTest {
protected:
    static QAccessibleInterface* accessibleOf(QObject* object) {
        QAccessibleInterface* interface = QAccessible::queryAccessibleInterface(object);
        EXPECT_NE(interface, nullptr);
        return interface;
    }

    QAccessibleInterface* sceneInterface() { return accessibleOf(view()); }

    // Where the elements of the given rows are drawn, together, in the
    // screen's logical pixels.
    QRectF drawnAt(std::initializer_list<game::RectF> twips) {
        QRectF drawn;
        for (const game::RectF& rect : twips)
            drawn |= view()->scale().toPixels(rect);
        // Nothing is drawn past the widget's edges.
        drawn &= QRectF(view()->rect());
        return drawn.translated(QPointF(view()->mapToGlobal(QPoint(0, 0))));
    }
    QRectF drawnAt(std::initializer_list<const char*> rows) {
        QRectF drawn;
        for (const char* row : rows)
            drawn |= drawnAt({scene().elementAt(game::tableSlot(row)).rect});
        return drawn;
    }

    // A rectangle in whole pixels is where a drawing lies when each of its
    // edges is within a pixel of the drawing's.
    static void expectBounds(const QRect& actual, const QRectF& drawn) {
        EXPECT_NEAR(actual.left(), drawn.left(), 1.0) << "left";
        EXPECT_NEAR(actual.top(), drawn.top(), 1.0) << "top";
        EXPECT_NEAR(actual.x() + actual.width(), drawn.right(), 1.0) << "right";
        EXPECT_NEAR(actual.y() + actual.height(), drawn.bottom(), 1.0) << "bottom";
    }

    // The thrown knives, created through the scene, shown, and drawn.
    void throwUpTo(int lastNumber) {
        game::SceneChanges changes;
        for (int n = 2; n <= lastNumber; ++n)
            scene().CreateKnife(n, changes).setVisible(true);
        view()->refresh(changes);
    }
};

struct ScenePiece {
    const char* name;
    QAccessible::Role role;
    std::initializer_list<const char*> rows; // the elements it is drawn as
};

// The pictures as a player names them, in the order a reader walks them.
const ScenePiece kPieces[] = {
    {"Left figure", QAccessible::Graphic, {"Image3", "Image4"}},
    {"Middle figure", QAccessible::Graphic, {"Image1", "Image6"}},
    {"Right figure", QAccessible::Graphic, {"Image2", "Image5"}},
    {"Left crate", QAccessible::Graphic, {"Image7"}},
    {"Second crate", QAccessible::Graphic, {"Image8"}},
    {"Third crate", QAccessible::Graphic, {"Image9"}},
    {"Right crate", QAccessible::Graphic, {"Image10"}},
    {"Knife", QAccessible::Graphic, {"ImgKnife"}},
    {"Points:", QAccessible::StaticText, {"Label1"}},
};
constexpr int kPieceCount = static_cast<int>(std::size(kPieces));

// A screen reader announces the window by its caption.
TEST_F(AccessibilityTest, WindowIsNamedForm1) {
    QAccessibleInterface* form = accessibleOf(&window());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->role(), QAccessible::Window);
    EXPECT_EQ(form->text(QAccessible::Name), QStringLiteral("Form1"));
}

// The score box is an editable field named after its label, and its value
// follows the score as presses change it.
TEST_F(AccessibilityTest, ScoreBoxAnnouncesTheScore) {
    QAccessibleInterface* box = accessibleOf(scoreBox());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->role(), QAccessible::EditableText);
    EXPECT_EQ(box->text(QAccessible::Name), QStringLiteral("Points:"));
    EXPECT_EQ(box->text(QAccessible::Value), QStringLiteral("0"));
    EXPECT_TRUE(box->state().focused);

    // Bare background between the left and middle figures: +500.
    press({1920, 2250});
    EXPECT_EQ(box->text(QAccessible::Value), QStringLiteral("500"));
}

// The blindfold panel is a named, described button, hidden from the reader
// until the blindfold is put on.
TEST_F(AccessibilityTest, BlindfoldPanelIsNamedAndShownOnlyWhenOn) {
    QAccessibleInterface* button = accessibleOf(panel());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->role(), QAccessible::Button);
    EXPECT_EQ(button->text(QAccessible::Name), QStringLiteral("Blindfold"));
    EXPECT_EQ(button->text(QAccessible::Description), QStringLiteral("Covers the pictures"));
    EXPECT_TRUE(button->state().invisible);

    QAction* blindFold = action("MnuBlindFold");
    ASSERT_NE(blindFold, nullptr);
    blindFold->trigger();
    EXPECT_FALSE(button->state().invisible);
    blindFold->trigger();
    EXPECT_TRUE(button->state().invisible);
}

struct MenuEntry {
    const char* name;
    bool checkable;
    bool checked;
};

// Every menu and item is announced as a menu item by its caption without the
// access-key marker, and the two modes by their check marks.
TEST_F(AccessibilityTest, MenusAnnounceTheirItemsAndCheckMarks) {
    struct Menu {
        const char* objectName;
        const char* name;
        std::vector<MenuEntry> items;
    };
    const Menu menus[] = {
        {"MnuFile",
         "File",
         {{"Violent Mode", true, true}, {"Use Blindfold", true, false}, {"Exit", false, false}}},
        {"MnuGame",
         "Game",
         {{"Story", false, false}, {"Rules", false, false}, {"About", false, false}}},
    };

    QAccessibleInterface* bar = accessibleOf(window().menuBar());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->role(), QAccessible::MenuBar);
    ASSERT_EQ(bar->childCount(), std::size(menus));

    for (std::size_t m = 0; m < std::size(menus); ++m) {
        SCOPED_TRACE(menus[m].name);
        QAccessibleInterface* title = bar->child(static_cast<int>(m));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->role(), QAccessible::MenuItem);
        EXPECT_EQ(title->text(QAccessible::Name), QString::fromLatin1(menus[m].name));

        auto* menu = window().findChild<QMenu*>(QString::fromLatin1(menus[m].objectName));
        ASSERT_NE(menu, nullptr);
        QAccessibleInterface* popup = accessibleOf(menu);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->role(), QAccessible::PopupMenu);
        ASSERT_EQ(popup->childCount(), static_cast<int>(menus[m].items.size()));
        for (int i = 0; i < popup->childCount(); ++i) {
            const MenuEntry& expected = menus[m].items[static_cast<std::size_t>(i)];
            SCOPED_TRACE(expected.name);
            QAccessibleInterface* item = popup->child(i);
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->role(), QAccessible::MenuItem);
            EXPECT_EQ(item->text(QAccessible::Name), QString::fromLatin1(expected.name));
            EXPECT_EQ(bool(item->state().checkable), expected.checkable);
            EXPECT_EQ(bool(item->state().checked), expected.checked);
        }
    }
}

} // namespace

namespace {

// The scene is a named canvas inside the window whose children are the
// pictures a player sees, named and placed where they are drawn, followed by
// the score box and the blindfold panel.
TEST_F(AccessibilityTest, SceneNamesEveryPictureWhereItIsDrawn) {
    QAccessibleInterface* scene = sceneInterface();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->role(), QAccessible::Canvas);
    EXPECT_EQ(scene->text(QAccessible::Name), QStringLiteral("Scene"));
    EXPECT_EQ(scene->parent(), accessibleOf(&window()));
    ASSERT_EQ(scene->childCount(), kPieceCount + 2) << "the pictures, the panel and the box";

    for (int i = 0; i < kPieceCount; ++i) {
        const ScenePiece& expected = kPieces[i];
        SCOPED_TRACE(expected.name);
        QAccessibleInterface* piece = scene->child(i);
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(piece->text(QAccessible::Name), QString::fromLatin1(expected.name));
        EXPECT_EQ(piece->role(), expected.role);
        expectBounds(piece->rect(), drawnAt(expected.rows));
        EXPECT_FALSE(piece->state().invisible);
        EXPECT_FALSE(piece->state().offscreen);
        EXPECT_EQ(piece->parent(), scene);
        EXPECT_EQ(scene->indexOfChild(piece), i);
        EXPECT_EQ(scene->child(i), piece) << "made anew when asked again";
    }

    for (QObject* control : {static_cast<QObject*>(scoreBox()), static_cast<QObject*>(panel())}) {
        QAccessibleInterface* interface = accessibleOf(control);
        const int index = scene->indexOfChild(interface);
        EXPECT_GE(index, kPieceCount) << control->objectName().toStdString();
        EXPECT_EQ(scene->child(index), interface) << control->objectName().toStdString();
    }
    EXPECT_EQ(scene->child(scene->childCount()), nullptr);
    EXPECT_EQ(scene->child(-1), nullptr);
}

// Each thrown knife joins the scene after the controls, numbered in the order
// thrown and named after what it shows; the knife in hand follows the
// template wherever a press moves it.
TEST_F(AccessibilityTest, ThrownKnivesJoinTheSceneAsTheyAreThrown) {
    QAccessibleInterface* scene = sceneInterface();
    ASSERT_NE(scene, nullptr);
    const int before = scene->childCount();
    QAccessibleInterface* inHand = scene->child(7);
    ASSERT_NE(inHand, nullptr);

    press({1920, 2250}); // the background: a knife at the press point
    ASSERT_EQ(scene->childCount(), before + 1);
    QAccessibleInterface* first = scene->child(before);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->text(QAccessible::Name), QStringLiteral("Thrown knife 1"));
    EXPECT_EQ(first->role(), QAccessible::Graphic);
    expectBounds(first->rect(), drawnAt({game::RectF{1920, 2250, 300, 270}}));
    EXPECT_EQ(scene->indexOfChild(first), before);
    EXPECT_EQ(first->parent(), scene);

    // Kisses from here on: the template shows one, and so does what it throws.
    action("MnuViolent")->trigger();
    EXPECT_EQ(inHand->text(QAccessible::Name), QStringLiteral("Kiss"));
    press({1920, 3200});
    ASSERT_EQ(scene->childCount(), before + 2);
    EXPECT_EQ(scene->child(before + 1)->text(QAccessible::Name), QStringLiteral("Thrown kiss 2"));
    EXPECT_EQ(first->text(QAccessible::Name), QStringLiteral("Thrown knife 1"));

    // The left head: a kiss stays where the template stood, which jumps to
    // the press point.
    press({800, 1200});
    ASSERT_EQ(scene->childCount(), before + 3);
    expectBounds(scene->child(before + 2)->rect(), drawnAt({game::RectF{1200, 2520, 570, 495}}));
    expectBounds(inHand->rect(), drawnAt({game::RectF{795, 1200, 570, 495}}));
}

// The tree reaches the last knife the store can hold.
TEST_F(AccessibilityTest, EveryKnifeTheStoreHoldsIsInTheTree) {
    throwUpTo(game::kHighestKnifeNumber);
    QAccessibleInterface* scene = sceneInterface();
    ASSERT_NE(scene, nullptr);
    const int knives = game::kHighestKnifeNumber - 1; // numbers 2 and up
    ASSERT_EQ(scene->childCount(), kPieceCount + 2 + knives);
    QAccessibleInterface* last = scene->child(scene->childCount() - 1);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->text(QAccessible::Name), QStringLiteral("Thrown knife %1").arg(knives));
    EXPECT_EQ(scene->indexOfChild(last), scene->childCount() - 1);
    EXPECT_EQ(scene->child(scene->childCount()), nullptr);
}

// A reader pointing at the screen finds what a press there would reach.
TEST_F(AccessibilityTest, ChildAtFindsWhatAPressThereReaches) {
    struct Case {
        ui::test::TwipPoint at;
        const char* name; // nullptr: the bare background
        QAccessible::Role role;
    };
    const Case cases[] = {
        {{2800, 1200}, "Middle figure", QAccessible::Graphic}, // head
        {{2800, 3500}, "Middle figure", QAccessible::Graphic}, // body
        {{4600, 3000}, "Right figure", QAccessible::Graphic},
        {{300, 5000}, "Left crate", QAccessible::Graphic},
        {{1300, 2600}, "Knife", QAccessible::Graphic}, // over the left body
        {{300, 5600}, "Points:", QAccessible::StaticText},
        {{2000, 5600}, "Points:", QAccessible::EditableText},
        {{1920, 2250}, nullptr, QAccessible::NoRole},
    };
    QAccessibleInterface* scene = sceneInterface();
    ASSERT_NE(scene, nullptr);
    const auto at = [&](ui::test::TwipPoint point) {
        const QPoint global = view()->mapToGlobal(point.pixel());
        return scene->childAt(global.x(), global.y());
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y);
        QAccessibleInterface* found = at(c.at);
        if (!c.name) {
            EXPECT_EQ(found, nullptr);
            continue;
        }
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->text(QAccessible::Name), QString::fromLatin1(c.name));
        EXPECT_EQ(found->role(), c.role);
    }

    press({1920, 2250});
    QAccessibleInterface* knife = at({1920, 2250});
    ASSERT_NE(knife, nullptr);
    EXPECT_EQ(knife->text(QAccessible::Name), QStringLiteral("Thrown knife 1"));
}

// While the blindfold is on, the pictures and the label under the panel,
// knives thrown blind among them, are not showing and say so; the score box
// above it still shows.
TEST_F(AccessibilityTest, BlindfoldCoversThePicturesButNotTheScoreBox) {
    QAccessibleInterface* scene = sceneInterface();
    ASSERT_NE(scene, nullptr);
    QAccessibleInterface* box = accessibleOf(scoreBox());
    QAccessibleInterface* button = accessibleOf(panel());
    ASSERT_NE(box, nullptr);
    ASSERT_NE(button, nullptr);
    QAction* blindFold = action("MnuBlindFold");
    ASSERT_NE(blindFold, nullptr);
    const auto expectCovered = [&](QAccessibleInterface* piece, bool covered) {
        SCOPED_TRACE(piece->text(QAccessible::Name).toStdString());
        EXPECT_EQ(bool(piece->state().offscreen), covered);
        EXPECT_FALSE(piece->state().invisible);
        EXPECT_EQ(piece->text(QAccessible::Description) == QStringLiteral("Under the blindfold"),
                  covered);
    };

    blindFold->trigger();
    for (int i = 0; i < kPieceCount; ++i)
        expectCovered(scene->child(i), true);
    EXPECT_FALSE(button->state().invisible);
    EXPECT_FALSE(box->state().invisible);
    EXPECT_FALSE(box->state().offscreen);

    blindFold->trigger();
    for (int i = 0; i < kPieceCount; ++i)
        expectCovered(scene->child(i), false);

    // On again, the panel lets presses through: a knife thrown blind is
    // covered until the blindfold comes off.
    blindFold->trigger();
    press({1920, 2250});
    QAccessibleInterface* blind = scene->child(scene->childCount() - 1);
    ASSERT_NE(blind, nullptr);
    EXPECT_EQ(blind->text(QAccessible::Name), QStringLiteral("Thrown knife 1"));
    expectCovered(blind, true);
    blindFold->trigger();
    expectCovered(blind, false);
}

// What the platform's bridge hears: only while one is active, which takes an
// accessibility bus (onbus.sh); elsewhere these are skipped.
struct HeardEvent {
    QAccessible::Event type;
    QAccessibleInterface* source;
    QString removed;
    QString inserted;
    QAccessible::State changed;
};
std::vector<HeardEvent> heardEvents;

void hear(QAccessibleEvent* event) {
    HeardEvent heard{event->type(), event->accessibleInterface(), {}, {}, {}};
    switch (event->type()) {
    case QAccessible::TextUpdated: {
        const auto* update = static_cast<QAccessibleTextUpdateEvent*>(event);
        heard.removed = update->textRemoved();
        heard.inserted = update->textInserted();
        break;
    }
    case QAccessible::StateChanged:
        heard.changed = static_cast<QAccessibleStateChangeEvent*>(event)->changedStates();
        break;
    default:
        break;
    }
    heardEvents.push_back(heard);
}

class AccessibilityEventsTest : public AccessibilityTest {
protected:
    void SetUp() override {
        if (!QAccessible::isActive()) {
            if (std::getenv("KNIVES_EXPECT_ACCESSIBILITY"))
                FAIL() << "no accessibility bridge is active";
            GTEST_SKIP() << "no accessibility bridge is active";
        }
        AccessibilityTest::SetUp();
        heardEvents.clear();
        m_bridge = QAccessible::installUpdateHandler(hear);
    }
    void TearDown() override {
        if (m_bridge)
            QAccessible::installUpdateHandler(m_bridge);
    }

    // Whether an event of the type came from the source, matching the test.
    template <typename Match>
    static bool heard(QAccessible::Event type, QAccessibleInterface* source, Match match) {
        return std::any_of(heardEvents.begin(), heardEvents.end(), [&](const HeardEvent& event) {
            return event.type == type && event.source == source && match(event);
        });
    }
    static bool heard(QAccessible::Event type, QAccessibleInterface* source) {
        return heard(type, source, [](const HeardEvent&) { return true; });
    }

private:
    QAccessible::UpdateHandler m_bridge = nullptr;
};

// After a press a reader is told the new score as a change of the box's text,
// and of the knife that joined the scene.
TEST_F(AccessibilityEventsTest, PressTellsTheNewScoreAndTheNewKnife) {
    QAccessibleInterface* scene = sceneInterface();
    QAccessibleInterface* box = accessibleOf(scoreBox());
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(box, nullptr);

    press({1920, 2250});
    EXPECT_TRUE(heard(QAccessible::TextUpdated, box, [](const HeardEvent& event) {
        return event.removed == QStringLiteral("0") && event.inserted == QStringLiteral("500");
    }));
    EXPECT_TRUE(heard(QAccessible::ObjectCreated, scene->child(scene->childCount() - 1)));

    // The middle head: the knife in hand moves and 20 points go.
    QAccessibleInterface* inHand = scene->child(7);
    heardEvents.clear();
    press({2800, 1200});
    EXPECT_TRUE(heard(QAccessible::LocationChanged, inHand));
    EXPECT_TRUE(heard(QAccessible::TextUpdated, box, [](const HeardEvent& event) {
        return event.removed == QStringLiteral("500") && event.inserted == QStringLiteral("480");
    }));
}

// Putting the blindfold on tells a reader that the pictures it knows of are
// covered now.
TEST_F(AccessibilityEventsTest, BlindfoldTellsWhatItCovers) {
    QAccessibleInterface* scene = sceneInterface();
    ASSERT_NE(scene, nullptr);
    QAccessibleInterface* figure = scene->child(0);
    ASSERT_NE(figure, nullptr);
    action("MnuBlindFold")->trigger();
    EXPECT_TRUE(heard(QAccessible::StateChanged, figure,
                      [](const HeardEvent& event) { return bool(event.changed.offscreen); }));
    EXPECT_TRUE(heard(QAccessible::DescriptionChanged, figure));
}

} // namespace
