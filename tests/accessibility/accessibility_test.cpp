// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "support/uitestsupport.h"

#include "ui/mainwindow.h"
#include "ui/scenewidget.h"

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
};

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
