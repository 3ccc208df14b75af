// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "game/numerictext.h"
#include "game/scene.h"
#include "support/oddscores.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <ostream>

namespace game {
namespace {

struct ParseCase {
    const char* name;
    const char* separator;
    const char* text;
    std::optional<double> expected;
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class TextToNumberTest : public testing::TestWithParam<ParseCase> {};

// Blanks around, a sign, digits with one locale separator and an exponent;
// nothing else, and nothing beyond the range of a double.
TEST_P(TextToNumberTest, ReadsOnlyPlainDecimalNumbers) {
    const ParseCase& c = GetParam();
    const NumericText numeric(c.separator);
    EXPECT_EQ(numeric.TextToNumber(c.text), c.expected) << '"' << c.text << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TextToNumberTest,
    testing::Values(ParseCase{"TabsAround", ".", "\t-20\t", -20.0},
                    ParseCase{"PlusSign", ".", "+7", 7.0}, ParseCase{"Fraction", ".", "2.5", 2.5},
                    ParseCase{"NoWholeDigits", ".", ".5", 0.5},
                    ParseCase{"NoFractionDigits", ".", "5.", 5.0},
                    ParseCase{"Exponent", ".", "1e3", 1000.0},
                    ParseCase{"NegativeExponent", ".", "-2e-3", -0.002},
                    ParseCase{"CommaFraction", ",", "2,5", 2.5},
                    ParseCase{"CommaAndExponent", ",", "-0,25e1", -2.5},
                    ParseCase{"ExponentWithoutDigits", ".", "1e+", std::nullopt},
                    ParseCase{"ExponentWithoutMantissa", ".", "e5", std::nullopt},
                    ParseCase{"SeparatorAlone", ".", ".", std::nullopt},
                    ParseCase{"SignAndSeparatorOnly", ".", "-.e5", std::nullopt},
                    ParseCase{"BlankInside", ".", "1 2", std::nullopt},
                    ParseCase{"NewlineAfter", ".", "1\n", std::nullopt},
                    ParseCase{"PointInACommaLocale", ",", "2.5", std::nullopt},
                    ParseCase{"ArabicIndicDigit", ".", "\xd9\xa1", std::nullopt}),
    [](const testing::TestParamInfo<ParseCase>& info) { return info.param.name; });

// The scene as the game opens, and the rules for its two numbers with the
// point as the decimal separator.
class NumericTextTest : public testing::Test {
protected:
    Scene scene = BuildScene();
    SceneChanges changes;
    const NumericText numeric{"."};

    std::optional<std::int16_t> nextKnifeNumber() {
        return numeric.NextKnifeNumber(scene, changes);
    }
    void addToScore(double d) { numeric.AddToScore(scene, changes, d); }
    const std::string& counter() const { return scene.element("TxtNum").text; }
    void setCounter(const char* text) { scene.at("TxtNum", changes).setText(text); }
    const std::string& score() const { return scene.element("TxtPoints").text; }
    void setScore(const std::string& text) { scene.at("TxtPoints", changes).setText(text); }
};

// A number of thousands of digits is read like any other.
TEST_F(NumericTextTest, ReadsAVeryLongNumber) {
    EXPECT_EQ(numeric.TextToNumber(std::string(300, '9')), 1e300);
    EXPECT_EQ(numeric.TextToNumber(std::string(400, '9')), std::nullopt);
    EXPECT_EQ(numeric.TextToNumber("0." + std::string(32000, '0') + "1"), 0.0);
    EXPECT_EQ(numeric.TextToNumber(std::string(32000, '0') + "7"), 7.0);
}

struct FormatCase {
    const char* name;
    const char* separator;
    double value;
    const char* expected;
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

class NumberToTextTest : public testing::TestWithParam<FormatCase> {};

// Whole numbers below 1e15 come out as plain digits, the rest in exponent form.
TEST_P(NumberToTextTest, WritesAtMostFifteenSignificantDigits) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(NumericText(c.separator).NumberToText(c.value), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Values, NumberToTextTest,
    testing::Values(FormatCase{"Zero", ".", 0.0, "0"}, FormatCase{"NegativeZero", ".", -0.0, "0"},
                    FormatCase{"FiveHundred", ".", 500, "500"},
                    FormatCase{"MinusTwenty", ".", -20, "-20"},
                    FormatCase{"Fraction", ".", -17.5, "-17.5"},
                    FormatCase{"CommaFraction", ",", -17.5, "-17,5"},
                    FormatCase{"RoundedToFifteenDigits", ".", 0.1 + 0.2, "0.3"},
                    FormatCase{"LargestPlainWhole", ".", 999999999999999.0, "999999999999999"},
                    FormatCase{"SmallestWithExponent", ".", 1e15, "1E+15"},
                    FormatCase{"LargeWithFraction", ".", 1.5e20, "1.5E+20"},
                    FormatCase{"LargeWithComma", ",", 1.5e20, "1,5E+20"},
                    FormatCase{"SmallPlain", ".", 0.0001, "0.0001"},
                    FormatCase{"SmallWithExponent", ".", 0.00001, "1E-05"},
                    FormatCase{"LargestDouble", ".", DBL_MAX, "1.79769313486231E+308"},
                    FormatCase{"LowestDouble", ".", -DBL_MAX, "-1.79769313486231E+308"}),
    [](const testing::TestParamInfo<FormatCase>& info) { return info.param.name; });

// The counter starts at 1 and is advanced before use, so the first knife is 2.
TEST_F(NumericTextTest, NextKnifeNumberAdvancesTheCounterFirst) {
    EXPECT_EQ(nextKnifeNumber(), std::optional<std::int16_t>(2));
    EXPECT_EQ(counter(), "2");
    EXPECT_EQ(nextKnifeNumber(), std::optional<std::int16_t>(3));
    EXPECT_EQ(counter(), "3");
}

// A counter of 1.5 gives 2.5 and knife 2; 2.5 gives 3.5 and knife 4.
TEST_F(NumericTextTest, NextKnifeNumberRoundsHalvesToEven) {
    setCounter("1.5");
    EXPECT_EQ(nextKnifeNumber(), std::optional<std::int16_t>(2));
    EXPECT_EQ(counter(), "2.5");
    EXPECT_EQ(nextKnifeNumber(), std::optional<std::int16_t>(4));
}

// Past 32767 there is no knife number: nothing is given, the counter stays.
TEST_F(NumericTextTest, NextKnifeNumberStopsAtTheLastKnife) {
    setCounter("32766");
    EXPECT_EQ(nextKnifeNumber(), std::optional<std::int16_t>(32767));
    EXPECT_EQ(nextKnifeNumber(), std::nullopt);
    EXPECT_EQ(counter(), "32767");

    // Nor is there a knife numbered 0 or below, whatever the counter held.
    setCounter("-1");
    EXPECT_EQ(nextKnifeNumber(), std::nullopt);
    EXPECT_EQ(counter(), "-1");
}

// Whatever the player typed is the score; blank counts as zero; a text that
// is not a number is left exactly as typed.
TEST_F(NumericTextTest, AddToScoreReadsWhatTheBoxHolds) {
    struct Case {
        const char* typed;
        double amount;
        const char* expected;
    };
    const Case cases[] = {
        {" 12 ", 500, "512"},
        {"2.5", -20, "-17.5"},
    };
    for (const Case& c : cases) {
        setScore(c.typed);
        addToScore(c.amount);
        EXPECT_EQ(score(), c.expected) << '"' << c.typed << '"';
    }
}

// Each odd text reads as the table's value, or as no number; +500 and -20
// give the table's score, or leave the text exactly as it was.
TEST_F(NumericTextTest, OddScoreTextsReadAndScoreAsTheTableSays) {
    for (const test::OddScore& c : test::oddScores()) {
        SCOPED_TRACE(c.name);
        const NumericText numeric(c.separator);
        EXPECT_EQ(numeric.TextToNumber(c.text), c.value);
        setScore(c.text);
        numeric.AddToScore(scene, changes, 500);
        EXPECT_EQ(score(), c.afterGain.value_or(c.text));
        setScore(c.text);
        numeric.AddToScore(scene, changes, -20);
        EXPECT_EQ(score(), c.afterLoss.value_or(c.text));
    }
}

// The largest double absorbs +500 and stays readable; nothing becomes infinite.
TEST_F(NumericTextTest, AddToScoreAtTheEdgeOfTheDoubles) {
    setScore("1.7976931348623157e308");
    addToScore(500);
    const auto back = numeric.TextToNumber(score());
    ASSERT_TRUE(back.has_value());
    EXPECT_TRUE(std::isfinite(*back));
}

} // namespace
} // namespace game
