// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the score box's two conversions, with the three kinds
// of decimal separator a locale may give. Whether a text is a number is decided
// by a regular expression of the grammar, apart from the parser's own code;
// each accepted text is checked against strtod's reading, and every number
// written must read back.

#include "game/numerictext.h"
#include "game/scene.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void fail(const char* what, std::string_view text, std::string_view separator) {
    std::fprintf(stderr, "numerictext_fuzz: %s\n  separator \"%.*s\", text (%zu bytes) \"%.*s\"\n",
                 what, static_cast<int>(separator.size()), separator.data(), text.size(),
                 static_cast<int>(std::min<std::size_t>(text.size(), 200)), text.data());
    std::abort();
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The accepted shape, as a regular expression of its grammar: blanks around,
// a sign, digits with at most one separator and at least one digit, an
// optional exponent with digits. The expression runs over the text with each
// run of digits and of blanks folded into one character, which keeps it free
// of repetition, so a 40,000-byte input cannot run it out of stack.
bool hasNumberShape(std::string_view text, std::string_view separator) {
    static const std::string specials = "\\^$.|?*+()[]{}";
    std::string escaped;
    for (const char c : separator) {
        if (specials.find(c) != std::string::npos)
            escaped += '\\';
        escaped += c;
    }
    const std::string sep = "(?:" + escaped + ")";
    static std::map<std::string, std::regex, std::less<>> grammars;
    auto grammar = grammars.find(separator);
    if (grammar == grammars.end()) {
        const std::regex built("^ ?[+-]?(?:0(?:" + sep + "0?)?|" + sep + "0)(?:[eE][+-]?0)? ?$");
        grammar = grammars.emplace(std::string(separator), built).first;
    }

    std::string folded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool digit = isDigit(text[i]);
        const bool blank = isBlank(text[i]);
        if (!digit && !blank) {
            folded += text[i];
            continue;
        }
        folded += digit ? '0' : ' ';
        while (i + 1 < text.size() && (digit ? isDigit(text[i + 1]) : isBlank(text[i + 1])))
            ++i;
    }
    return std::regex_match(folded, grammar->second);
}

// A text of the number shape, written for strtod in the C locale: without the
// blanks around and with the point for the separator.
std::string plainForm(std::string_view text, std::string_view separator) {
    const std::size_t begin = text.find_first_not_of(" \t");
    const std::size_t end = text.find_last_not_of(" \t");
    std::string plain(text.substr(begin, end + 1 - begin));
    if (const std::size_t at = plain.find(separator); at != std::string::npos)
        plain.replace(at, separator.size(), ".");
    return plain;
}

// The value v rounded to 15 significant digits, by the C library. Rounded up,
// the largest doubles would leave the range, so they are cut instead.
double roundedToFifteenDigits(double v) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15g", v);
    const double rounded = std::strtod(buffer, nullptr);
    if (std::isinf(rounded))
        return std::copysign(1.79769313486231e308, v);
    return rounded;
}

void checkNumberToText(const game::NumericText& numeric, double value, std::string_view origin) {
    const std::string& separator = numeric.decimalSeparator();
    const std::string text = numeric.NumberToText(value);
    if (text.empty() || isBlank(text.front()) || isBlank(text.back()))
        fail("NumberToText gave an empty or padded text", origin, separator);
    const std::optional<double> back = numeric.TextToNumber(text);
    if (!back)
        fail("NumberToText gave a text TextToNumber refuses", text, separator);
    if (*back != roundedToFifteenDigits(value))
        fail("NumberToText does not read back to 15 significant digits", text, separator);
    if (numeric.NumberToText(*back) != text)
        fail("NumberToText of the value read back differs", text, separator);
    if (value == std::trunc(value) && std::fabs(value) < 1e15 &&
        text.find_first_not_of("-0123456789") != std::string::npos)
        fail("a whole number below 1e15 is not written as plain digits", text, separator);
}

void checkText(const game::NumericText& numeric, std::string_view text) {
    const std::string& separator = numeric.decimalSeparator();
    const std::optional<double> value = numeric.TextToNumber(text);

    if (!hasNumberShape(text, separator)) {
        if (value)
            fail("TextToNumber accepts a text outside the number shape", text, separator);
        return;
    }
    const std::string plain = plainForm(text, separator);
    errno = 0;
    char* end = nullptr;
    const double reference = std::strtod(plain.c_str(), &end);
    if (end != plain.c_str() + plain.size())
        fail("strtod did not take the whole plain form", plain, separator);
    const bool tooLarge = std::isinf(reference);
    if (tooLarge) {
        if (value)
            fail("TextToNumber accepts a number beyond the doubles", text, separator);
        return;
    }
    if (!value)
        fail("TextToNumber refuses a number in range", text, separator);
    // Below the smallest subnormal strtod gives zero too; above it both round.
    if (*value != reference)
        fail("TextToNumber and strtod read different values", text, separator);
    checkNumberToText(numeric, *value, text);
}

// The score box as the handlers use it: a blank box counts as 0, a text that is
// not a number stays exactly as it was.
void checkAddToScore(game::Scene& scene, const game::NumericText& numeric, std::string_view text) {
    game::SceneChanges changes;
    scene.at("TxtPoints", changes).setText(std::string(text));
    numeric.AddToScore(scene, changes, -20);
    const std::string& after = scene.element("TxtPoints").text;
    const std::optional<double> typed = numeric.TextToNumber(text);
    const bool blank = text.find_first_not_of(" \t") == std::string_view::npos;
    if (blank) {
        if (after != "-20")
            fail("a blank score box does not count as 0", text, numeric.decimalSeparator());
    } else if (!typed) {
        if (after != text)
            fail("a score that is not a number did not stay as typed", text,
                 numeric.decimalSeparator());
    } else if (after != numeric.NumberToText(*typed - 20)) {
        fail("the score is not the typed number minus 20", text, numeric.decimalSeparator());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const game::NumericText numerics[] = {
        game::NumericText("."), game::NumericText(","),
        game::NumericText("\xd9\xab"), // the Arabic decimal separator, two bytes
    };
    static game::Scene scene = game::BuildScene();

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const game::NumericText& numeric : numerics) {
        checkText(numeric, text);
        checkAddToScore(scene, numeric, text);
    }

    // The same bytes as a raw double: every finite one must write and read back.
    if (size >= sizeof(double)) {
        double value;
        std::memcpy(&value, data, sizeof value);
        for (const game::NumericText& numeric : numerics) {
            if (std::isfinite(value))
                checkNumberToText(numeric, value, text.substr(0, sizeof value));
            else
                (void)numeric.NumberToText(value);
        }
    }
    return 0;
}
