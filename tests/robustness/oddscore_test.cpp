// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "game/geometry.h"
#include "game/scene.h"
#include "support/oddscores.h"
#include "support/uitestsupport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QLocale>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

using game::test::OddScore;

// A press on each kind of target, in an order where no press lands on a knife
// an earlier one left: the template moves to each press point in turn.
enum class Target { MiddleFigure, Crate, LeftFigure, Background };

struct Press {
    Target target;
    float x, y; // twips, on whole pixels
    Qt::MouseButton button;
    Qt::KeyboardModifiers modifiers;
};

const Press kPresses[] = {
    {Target::MiddleFigure, 2700, 1200, Qt::MiddleButton, Qt::NoModifier},  // Image1
    {Target::Crate, 3000, 4950, Qt::LeftButton, Qt::ShiftModifier},        // Image9
    {Target::LeftFigure, 600, 3000, Qt::RightButton, Qt::ControlModifier}, // Image4
    {Target::Background, 300, 300, Qt::LeftButton, Qt::AltModifier},
};

class OddScoreTest : public ui::test::WindowTest, public testing::WithParamInterface<OddScore> {
protected:
    void enter(const OddScore& c) {
        const QString text = QString::fromStdString(c.text);
        scoreBox()->setFocus();
        scoreBox()->selectAll();
        QTest::keyClick(scoreBox(), Qt::Key_Delete);
        // What a keyboard cannot give (line breaks, tabs, which move the focus)
        // and what would take long to type comes pasted.
        const bool typeable = text.size() <= 64 && std::none_of(text.begin(), text.end(),
                                                                [](QChar ch) { return ch < u' '; });
        if (typeable) {
            // keyClicks knows only ASCII keys; other characters come as the
            // text of a key the keyboard does not name, as an input method sends them.
            for (const QChar ch : text) {
                if (ch.unicode() < 0x80)
                    QTest::keyClick(scoreBox(), ch.toLatin1());
                else
                    QTest::sendKeyEvent(QTest::Click, scoreBox(), Qt::Key_unknown, QString(ch),
                                        Qt::NoModifier);
            }
        } else {
            QGuiApplication::clipboard()->setText(text);
            QTest::keyClick(scoreBox(), Qt::Key_V, Qt::ControlModifier);
        }
    }

    void press(const Press& p) { WindowTest::press({p.x, p.y}, p.button, p.modifiers); }
};

// A blank box counts as 0, a text that is no number stays exactly as it was
// entered, a number takes the amount; and the knife is thrown regardless.
TEST_P(OddScoreTest, EveryPressThrowsAndTheScoreFollowsTheRule) {
    const OddScore& c = GetParam();
    // The game reads the separator of the locale the run is in.
    ASSERT_EQ(QLocale::system().decimalPoint().toStdString(), c.separator);
    for (const Press& p : kPresses) {
        SCOPED_TRACE(testing::Message() << "target " << static_cast<int>(p.target));
        enter(c);
        // What the player entered is what the game reads.
        ASSERT_EQ(scoreBox()->text().toStdString(), c.text);
        ASSERT_EQ(scene().element("TxtPoints").text, c.text);

        const game::RectF templBefore = scene().element("ImgKnife", 0).rect;
        const std::size_t knivesBefore = scene().thrownKnifeCount();
        press(p);

        std::string expected = c.text;
        if (p.target == Target::Background && c.afterGain)
            expected = *c.afterGain;
        if ((p.target == Target::MiddleFigure || p.target == Target::LeftFigure) && c.afterLoss)
            expected = *c.afterLoss;
        EXPECT_EQ(scoreBox()->text().toStdString(), expected);
        EXPECT_EQ(scene().element("TxtPoints").text, expected);

        const game::RectF templ = scene().element("ImgKnife", 0).rect;
        const bool leavesKnife = p.target != Target::MiddleFigure;
        ASSERT_EQ(scene().thrownKnifeCount(), knivesBefore + (leavesKnife ? 1 : 0));
        if (p.target == Target::Background) {
            const game::SceneElement& knife =
                scene().element("ImgKnife", static_cast<int>(knivesBefore) + 2);
            EXPECT_TRUE(knife.visible);
            EXPECT_EQ(knife.rect.left, p.x);
            EXPECT_EQ(knife.rect.top, p.y);
            EXPECT_EQ(templ, templBefore);
        } else {
            EXPECT_EQ(templ.left, p.x);
            EXPECT_EQ(templ.top, p.y);
            if (leavesKnife) {
                const game::SceneElement& knife =
                    scene().element("ImgKnife", static_cast<int>(knivesBefore) + 2);
                EXPECT_TRUE(knife.visible);
                EXPECT_EQ(knife.rect, templBefore);
            }
        }
    }
}

// The rows of the decimal separator this run's locale writes, and of texts a
// player can enter: a text that is no UTF-8 cannot be.
#ifdef KNIVES_TWO_BYTE_SEPARATOR
const std::string kSeparator = game::test::kMomayyez;
#else
const std::string kSeparator = ".";
#endif

std::vector<OddScore> rowsOfThisLocale() {
    std::vector<OddScore> rows;
    for (const OddScore& c : game::test::oddScores())
        if (c.separator == kSeparator && QString::fromStdString(c.text).toStdString() == c.text)
            rows.push_back(c);
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Texts, OddScoreTest, testing::ValuesIn(rowsOfThisLocale()),
                         [](const testing::TestParamInfo<OddScore>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
