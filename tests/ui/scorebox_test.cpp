// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "support/uitestsupport.h"

#include "ui/scorebox.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QStyle>
#include <QStyleFactory>

#include <string>

namespace ui::test {
namespace {

using ScoreBoxTyping = WindowTest;

// A key pressed with Alt that no menu takes types nothing; the menus' own
// access keys still open them.
TEST_F(ScoreBoxTyping, AltWithAKeyNoMenuTakesTypesNothing) {
    for (const Qt::Key key : {Qt::Key_V, Qt::Key_X, Qt::Key_1, Qt::Key_Space})
        QTest::keyClick(scoreBox(), key, Qt::AltModifier);
    QTest::keyClick(scoreBox(), Qt::Key_Z, Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_EQ(score(), QStringLiteral("0"));
    press({300, 300});
    EXPECT_EQ(score(), QStringLiteral("500"));
    // Without Alt the box still takes typing.
    QTest::keyClick(scoreBox(), Qt::Key_5);
    EXPECT_EQ(score(), QStringLiteral("5005"));
    auto* file = window().findChild<QMenu*>(QStringLiteral("MnuFile"));
    QTest::keyClick(&window(), Qt::Key_F, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return file->isVisible(); }));
    file->close();
}

// A press that scores nothing leaves the box as the player left it: its text,
// caret and undo history; a press that scores writes the new score.
TEST_F(ScoreBoxTyping, PressThatScoresNothingLeavesTheBoxAlone) {
    QTest::keyClicks(scoreBox(), QStringLiteral("12"));
    QTest::keyClick(scoreBox(), Qt::Key_Home);
    press({4950, 4950}); // a crate
    EXPECT_EQ(score(), QStringLiteral("012"));
    EXPECT_EQ(scoreBox()->cursorPosition(), 0);
    EXPECT_TRUE(scoreBox()->isUndoAvailable());
    press({300, 300});
    EXPECT_EQ(score(), QStringLiteral("512"));
}

// Text the box holds reaches the model without loss, a lone surrogate left by
// a cut-short paste included, so presses do not corrupt it.
TEST_F(ScoreBoxTyping, TextSurvivesTheModelsCopy) {
    const QString pasted = QStringLiteral("7 ") + QChar(0xD83D);
    scoreBox()->selectAll();
    QGuiApplication::clipboard()->setText(pasted);
    scoreBox()->paste();
    ASSERT_EQ(score(), pasted);
    press({300, 300});   // not a number: the score stays
    press({4950, 4950}); // a crate
    EXPECT_EQ(score(), pasted);
    EXPECT_EQ(ScoreBox::fromModelText(scene().element("TxtPoints").text), pasted);
}

// The box is drawn by the style as any line edit is, at every ratio the
// suite runs at, frame after frame: in the application's style, under a style
// sheet set while it is shown, and in a style chosen while it runs.
TEST(ScoreBoxLook, DrawsPixelForPixelAsAPlainLineEdit) {
    ScoreBox box;
    QLineEdit plain;
    for (QLineEdit* each : {static_cast<QLineEdit*>(&box), &plain}) {
        each->setText(QStringLiteral("-1234,5"));
        each->resize(97, 21);
    }
    const auto expectSame = [&](const char* how) {
        for (const bool enabled : {true, false}) {
            box.setEnabled(enabled);
            plain.setEnabled(enabled);
            // Twice: a box might draw a look again otherwise than the first time.
            for (const int frame : {1, 2})
                EXPECT_EQ(box.grab().toImage(), plain.grab().toImage())
                    << how << (enabled ? "" : ", disabled") << ", frame " << frame;
        }
        box.setEnabled(true);
        return box.grab().toImage();
    };
    const QImage inTheStyle = expectSame("in the application's style");

    const QString sheet = qApp->styleSheet();
    qApp->setStyleSheet(QStringLiteral("QLineEdit { border: 2px solid #c04000; }"));
    EXPECT_NE(expectSame("under a style sheet"), inTheStyle);
    qApp->setStyleSheet(sheet);

    const QString styleName = QApplication::style()->name();
    const QString other = styleName.compare(QLatin1String("windows"), Qt::CaseInsensitive) == 0
                              ? QStringLiteral("Fusion")
                              : QStringLiteral("Windows");
    QApplication::setStyle(QStyleFactory::create(other));
    EXPECT_NE(expectSame("in a style set while running"), inTheStyle);
    QApplication::setStyle(QStyleFactory::create(styleName));
}

TEST(ScoreBoxText, RoundTripsEveryUtf16String) {
    const QChar high(0xD83D), low(0xDE00);
    const QString cases[] = {
        QString(),
        QStringLiteral("0"),
        QStringLiteral("-12,5 e3"),
        QString::fromUtf8("\xc3\xa4\xe2\x82\xac\xf0\x9f\x98\x80"), // a-umlaut, euro, an emoji
        QString(high),
        QString(low),
        QStringLiteral("1") + high + QStringLiteral("2"),
        QString(low) + high,
        QString(low) + low,
        QString(high) + high + low,
        QString(QChar(0xFFFF)) + QChar(0),
    };
    for (const QString& text : cases) {
        const std::string model = ScoreBox::toModelText(text);
        EXPECT_EQ(ScoreBox::fromModelText(model), text) << text.size();
    }
    // Valid text becomes ordinary UTF-8, so the rules read the digits as they are.
    EXPECT_EQ(ScoreBox::toModelText(cases[3]), std::string("\xc3\xa4\xe2\x82\xac\xf0\x9f\x98\x80"));
    EXPECT_EQ(ScoreBox::toModelText(QStringLiteral("-12,5 e3")), "-12,5 e3");
    // Bytes that are not UTF-8 at all read as replacement characters, one each.
    EXPECT_EQ(ScoreBox::fromModelText("a\xff"
                                      "b"),
              QStringLiteral("a") + QChar(0xFFFD) + "b");
}

// The first and last character of each sequence length, and a lone
// surrogate of either kind, become exactly these bytes and come back.
TEST(ScoreBoxText, EncodesEachLengthOfUtf8UpToItsLastCharacter) {
    struct Case {
        const char* name;
        QString text;
        std::string model;
    };
    const Case cases[] = {
        {"last of one byte", QString(QChar(0x7F)), "\x7f"},
        {"first of two bytes", QString(QChar(0x80)), "\xc2\x80"},
        {"last of two bytes", QString(QChar(0x7FF)), "\xdf\xbf"},
        {"first of three bytes", QString(QChar(0x800)), "\xe0\xa0\x80"},
        {"last of three bytes", QString(QChar(0xFFFF)), "\xef\xbf\xbf"},
        {"first of four bytes", QString(QChar(0xD800)) + QChar(0xDC00), "\xf0\x90\x80\x80"},
        {"last of four bytes", QString(QChar(0xDBFF)) + QChar(0xDFFF), "\xf4\x8f\xbf\xbf"},
        {"lone first high surrogate", QString(QChar(0xD800)), "\xed\xa0\x80"},
        {"lone last high surrogate", QString(QChar(0xDBFF)), "\xed\xaf\xbf"},
        {"lone first low surrogate", QString(QChar(0xDC00)), "\xed\xb0\x80"},
        {"lone last low surrogate", QString(QChar(0xDFFF)), "\xed\xbf\xbf"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScoreBox::toModelText(c.text), c.model) << c.name;
        EXPECT_EQ(ScoreBox::fromModelText(c.model), c.text) << c.name;
    }
}

} // namespace
} // namespace ui::test
