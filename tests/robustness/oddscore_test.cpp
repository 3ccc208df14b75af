#include "game/geometry.h"
#include "game/scene.h"
#include "ui/mainwindow.h"
#include "ui/scenewidget.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace {

enum class Entry { Typed, Pasted };

struct OddScore {
    const char* name;
    QString text;
    Entry entry;
    // The score after +500 and after -20; nothing when the text must stay as it was.
    std::optional<std::string> afterGain;
    std::optional<std::string> afterLoss;
};

void PrintTo(const OddScore& c, std::ostream* os) { *os << c.name; }

const std::optional<std::string> kStays;

const OddScore kOddScores[] = {
    {"Empty", "", Entry::Typed, "500", "-20"},
    {"Blanks", "   ", Entry::Typed, "500", "-20"},
    {"Minus", "-", Entry::Typed, kStays, kStays},
    {"Plus", "+", Entry::Typed, kStays, kStays},
    {"Point", ".", Entry::Typed, kStays, kStays},
    {"ExponentWithoutDigits", "1e", Entry::Typed, kStays, kStays},
    {"TooLarge", "1e400", Entry::Typed, kStays, kStays},
    {"TooLargeNegative", "-1e400", Entry::Typed, kStays, kStays},
    {"NotANumber", "nan", Entry::Typed, kStays, kStays},
    {"Infinity", "inf", Entry::Typed, kStays, kStays},
    {"Hexadecimal", "0x1A", Entry::Typed, kStays, kStays},
    {"GroupSeparator", "1,000", Entry::Typed, kStays, kStays},
    {"Currency", "$5", Entry::Typed, kStays, kStays},
    {"ArabicIndicDigits", QString::fromUtf8("\u0661\u0662\u0663"), Entry::Typed, kStays, kStays},
    {"LettersAfter", "12abc", Entry::Typed, kStays, kStays},
    // The score box holds at most 32,767 characters.
    {"LongNumber", QString(32766, u'0') + u'7', Entry::Pasted, "507", "-13"},
    {"LongNumberTooLarge", QString(32767, u'9'), Entry::Pasted, kStays, kStays},
    {"LineBreak", "12\n34", Entry::Pasted, kStays, kStays},
    {"Largest", "1.7976931348623157e308", Entry::Typed, "1.79769313486231E+308",
     "1.79769313486231E+308"},
    {"LargestNegative", "-1.7976931348623157e308", Entry::Typed, "-1.79769313486231E+308",
     "-1.79769313486231E+308"},
    {"SmallestNormal", "2.2250738585072014e-308", Entry::Typed, "500", "-20"},
    {"SmallestSubnormal", "4.9406564584124654e-324", Entry::Pasted, "500", "-20"},
};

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
    {Target::MiddleFigure, 2700, 1200, Qt::MiddleButton, Qt::NoModifier}, // Image1
    {Target::Crate, 3000, 4950, Qt::LeftButton, Qt::ShiftModifier},      // Image9
    {Target::LeftFigure, 600, 3000, Qt::RightButton, Qt::ControlModifier}, // Image4
    {Target::Background, 300, 300, Qt::LeftButton, Qt::AltModifier},
};

class OddScoreTest : public testing::TestWithParam<OddScore> {
protected:
    void SetUp() override {
        m_window = std::make_unique<ui::MainWindow>();
        m_window->start();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        m_window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    }

    game::Scene& scene() { return m_window->scene(); }
    QLineEdit* scoreBox() { return m_window->sceneWidget()->scoreBox(); }

    void enter(const OddScore& c) {
        scoreBox()->setFocus();
        scoreBox()->selectAll();
        QTest::keyClick(scoreBox(), Qt::Key_Delete);
        if (c.entry == Entry::Typed) {
            // keyClicks knows only ASCII keys; other characters come as the
            // text of a key the keyboard does not name, as an input method sends them.
            for (const QChar ch : c.text) {
                if (ch.unicode() < 0x80)
                    QTest::keyClick(scoreBox(), ch.toLatin1());
                else
                    QTest::sendKeyEvent(QTest::Click, scoreBox(), Qt::Key_unknown, QString(ch),
                                        Qt::NoModifier);
            }
        } else {
            QGuiApplication::clipboard()->setText(c.text);
            QTest::keyClick(scoreBox(), Qt::Key_V, Qt::ControlModifier);
        }
    }

    void press(const Press& p) {
        const QPoint pixel(qRound(p.x / game::kTwipsPerPixel), qRound(p.y / game::kTwipsPerPixel));
        const QPoint at = m_window->sceneWidget()->mapTo(m_window.get(), pixel);
        QTest::mouseClick(m_window->windowHandle(), p.button, p.modifiers, at);
    }

private:
    std::unique_ptr<ui::MainWindow> m_window;
};

TEST_P(OddScoreTest, EveryPressThrowsAndTheScoreFollowsTheRule) {
    // A blank box counts as 0, a text that is no number stays exactly as it was
    // entered, a number takes the amount; and the knife is thrown regardless.
    const OddScore& c = GetParam();
    for (const Press& p : kPresses) {
        SCOPED_TRACE(testing::Message() << "target " << static_cast<int>(p.target));
        enter(c);
        // What the player entered is what the game reads.
        ASSERT_EQ(scoreBox()->text(), c.text);
        ASSERT_EQ(scene().element("TxtPoints").text, c.text.toStdString());

        const game::RectF templBefore = scene().element("ImgKnife", 0).rect();
        const std::size_t knivesBefore = scene().thrownKnifeCount();
        press(p);

        std::string expected = c.text.toStdString();
        if (p.target == Target::Background && c.afterGain)
            expected = *c.afterGain;
        if ((p.target == Target::MiddleFigure || p.target == Target::LeftFigure) && c.afterLoss)
            expected = *c.afterLoss;
        EXPECT_EQ(scoreBox()->text().toStdString(), expected);
        EXPECT_EQ(scene().element("TxtPoints").text, expected);

        const game::RectF templ = scene().element("ImgKnife", 0).rect();
        const bool leavesKnife = p.target != Target::MiddleFigure;
        ASSERT_EQ(scene().thrownKnifeCount(), knivesBefore + (leavesKnife ? 1 : 0));
        if (p.target == Target::Background) {
            const game::SceneElement& knife =
                scene().element("ImgKnife", static_cast<int>(knivesBefore) + 2);
            EXPECT_TRUE(knife.visible);
            EXPECT_EQ(knife.left, p.x);
            EXPECT_EQ(knife.top, p.y);
            EXPECT_EQ(templ, templBefore);
        } else {
            EXPECT_EQ(templ.left, p.x);
            EXPECT_EQ(templ.top, p.y);
            if (leavesKnife) {
                const game::SceneElement& knife =
                    scene().element("ImgKnife", static_cast<int>(knivesBefore) + 2);
                EXPECT_TRUE(knife.visible);
                EXPECT_EQ(knife.rect(), templBefore);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, OddScoreTest, testing::ValuesIn(kOddScores),
                         [](const testing::TestParamInfo<OddScore>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
