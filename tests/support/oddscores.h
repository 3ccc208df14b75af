// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace game::test {

// A text the player may leave in the score box, and what the game makes of it
// where the locale's decimal separator is the given one, the point mostly.
struct OddScore {
    const char* name;
    std::string text;            // UTF-8
    std::optional<double> value; // what the text reads as, if it is a number
    // The score after +500 and after -20; nothing when the text must stay as it was.
    std::optional<std::string> afterGain;
    std::optional<std::string> afterLoss;
    std::string separator = "."; // UTF-8
};

// The separator of Persian, Pashto and Arabic locales, two bytes in UTF-8.
inline constexpr char kMomayyez[] = "\u066b";

// Names a case in test listings instead of dumping a text of 32,767 characters.
inline void PrintTo(const OddScore& c, std::ostream* os) { *os << c.name; }

// The one table of odd score texts: the model's tests, the window's tests and
// the fuzz target's seed corpus (written from it at build time) all read it.
inline const std::vector<OddScore>& oddScores() {
    const std::optional<std::string> stays;
    const std::optional<double> none;
    static const std::vector<OddScore> table = {
        {"Empty", "", none, "500", "-20"},
        {"Blanks", "   ", none, "500", "-20"},
        {"BlanksWithTab", "   \t ", none, "500", "-20"},
        {"Padded", "  12  ", 12.0, "512", "-8"},
        {"Zero", "0", 0.0, "500", "-20"},
        {"Score", "500", 500.0, "1000", "480"},
        {"Fraction", "-17.5", -17.5, "482.5", "-37.5"},
        {"ExponentForm", "1.5E+20", 1.5e20, "1.5E+20", "1.5E+20"},
        {"Minus", "-", none, stays, stays},
        {"Plus", "+", none, stays, stays},
        {"Point", ".", none, stays, stays},
        {"SignTwice", "--1", none, stays, stays},
        {"TwoPoints", "1.2.3", none, stays, stays},
        {"ExponentWithoutDigits", "1e", none, stays, stays},
        {"Tiny", "1e-400", 0.0, "500", "-20"},
        {"TooLarge", "1e400", none, stays, stays},
        {"TooLargeNegative", "-1e400", none, stays, stays},
        {"NotANumber", "nan", none, stays, stays},
        {"Inf", "inf", none, stays, stays},
        {"Infinity", "Infinity", none, stays, stays},
        {"Hexadecimal", "0x1A", none, stays, stays},
        {"Comma", ",", none, stays, stays},
        {"FractionComma", "2,5", none, stays, stays},
        {"GroupSeparator", "1,000", none, stays, stays},
        {"Currency", "$5", none, stays, stays},
        {"ArabicIndicDigits", "\u0661\u0662\u0663", none, stays, stays},
        {"ArabicDecimalSeparator", "2\u066b5", none, stays, stays},
        {"LettersAfter", "12abc", none, stays, stays},
        {"LineBreak", "12\n34", none, stays, stays},
        // The score box holds at most 32,767 characters.
        {"LongNumber", std::string(32766, '0') + "7", 7.0, "507", "-13"},
        {"LongNumberTooLarge", std::string(32767, '9'), none, stays, stays},
        {"LongFraction", "0." + std::string(32764, '0') + "1", 0.0, "500", "-20"},
        {"Largest", "1.7976931348623157e308", 1.7976931348623157e308, "1.79769313486231E+308",
         "1.79769313486231E+308"},
        {"LargestNegative", "-1.7976931348623157E+308", -1.7976931348623157e308,
         "-1.79769313486231E+308", "-1.79769313486231E+308"},
        {"SmallestNormal", "2.2250738585072014e-308", 2.2250738585072014e-308, "500", "-20"},
        {"SmallestSubnormal", "4.9406564584124654e-324", 4.9406564584124654e-324, "500", "-20"},
        // Where the separator takes two bytes: read whole, and written back.
        {"TwoByteSeparator", "2\u066b5", 2.5, "502\u066b5", "-17\u066b5", kMomayyez},
        {"TwoByteSeparatorAndExponent", "-0\u066b25e1", -2.5, "497\u066b5", "-22\u066b5",
         kMomayyez},
        {"PointWhereTheSeparatorIsTwoBytes", "2.5", none, stays, stays, kMomayyez},
        {"FirstByteOfTheSeparatorOnly",
         "2\xd9"
         "5",
         none, stays, stays, kMomayyez},
    };
    return table;
}

} // namespace game::test
