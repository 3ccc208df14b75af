// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "numerictext.h"

#include "scene.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace game {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The power of ten of the leading digit of a number in from_chars' plain form,
// saturated far beyond the range of a double.
long decimalMagnitude(std::string_view plain) {
    const std::size_t e = plain.find('e');
    const std::string_view mantissa = plain.substr(0, e);
    long exponent = 0;
    if (e != std::string_view::npos) {
        std::string_view digits = plain.substr(e + 1);
        const bool negative = !digits.empty() && digits.front() == '-';
        if (!digits.empty() && (digits.front() == '-' || digits.front() == '+'))
            digits.remove_prefix(1);
        for (char c : digits) {
            exponent = exponent * 10 + (c - '0');
            if (exponent > 100000)
                break;
        }
        if (negative)
            exponent = -exponent;
    }
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t firstNonZero = mantissa.find_first_of("123456789");
    if (firstNonZero == std::string_view::npos)
        return -100000; // zero
    const long place = firstNonZero < point ? static_cast<long>(point - firstNonZero) - 1
                                            : -static_cast<long>(firstNonZero - point);
    return place + exponent;
}

} // namespace

NumericText::NumericText(std::string decimalSeparator) : m_separator(std::move(decimalSeparator)) {
    if (m_separator.empty())
        m_separator.push_back('.'); // an empty separator would make every number ambiguous
}

std::optional<double> NumericText::TextToNumber(std::string_view text) const {
    text = trimBlanks(text);

    // Rewrite the number in the one form from_chars reads, checking the shape as
    // we go: from_chars alone would take "inf" and "nan", and refuse a leading
    // "+" and any separator but ".". A mantissa without digits is left for
    // from_chars to refuse.
    std::string plain;
    plain.reserve(text.size() + 1);
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-')
            plain.push_back('-');
        ++i;
    }
    for (; i < text.size() && isDigit(text[i]); ++i)
        plain.push_back(text[i]);
    if (text.substr(i).starts_with(m_separator)) {
        i += m_separator.size();
        plain.push_back('.');
        for (; i < text.size() && isDigit(text[i]); ++i)
            plain.push_back(text[i]);
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        plain.push_back('e');
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            plain.push_back(text[i++]);
        std::size_t exponentDigits = 0;
        for (; i < text.size() && isDigit(text[i]); ++i, ++exponentDigits)
            plain.push_back(text[i]);
        if (exponentDigits == 0)
            return std::nullopt;
    }
    if (i != text.size())
        return std::nullopt;

    double value = 0;
    const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    if (end != plain.data() + plain.size())
        return std::nullopt;
    if (error == std::errc::result_out_of_range) {
        // Too small to represent is zero; too large is refused.
        if (decimalMagnitude(plain) >= 0)
            return std::nullopt;
        return plain.front() == '-' ? -0.0 : 0.0;
    }
    if (error != std::errc() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::string NumericText::NumberToText(double value) const {
    if (value == 0)
        return "0";
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    // Rounded to 15 digits the largest doubles would read back as too large, so
    // they are cut to the largest 15-digit number that still fits.
    constexpr double kLargestFifteenDigits = 1.79769313486231e308;
    if (std::fabs(value) > kLargestFifteenDigits)
        value = std::copysign(kLargestFifteenDigits, value);
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    std::string text;
    for (const char* p = buffer; p != result.ptr; ++p) {
        if (*p == '.')
            text += m_separator;
        else if (*p == 'e')
            text += 'E';
        else
            text += *p;
    }
    return text;
}

namespace {

// The counter advanced, and the knife number it gives, if it gives one.
struct NextCount {
    double counter;
    std::int16_t knife;
};

std::optional<NextCount> nextCount(const NumericText& numeric, const std::string& counter) {
    const std::optional<double> current = numeric.TextToNumber(counter);
    if (!current)
        return std::nullopt;
    const double next = *current + 1;
    // nearbyint rounds halves to the even neighbour in the default rounding mode.
    const double rounded = std::nearbyint(next);
    if (!(rounded >= 1 && rounded <= kHighestKnifeNumber))
        return std::nullopt;
    return NextCount{next, static_cast<std::int16_t>(rounded)};
}

} // namespace

std::optional<std::int16_t> NumericText::NextKnifeNumber(Scene& scene,
                                                         SceneChanges& changes) const {
    ElementRef counter = scene.at(slot::TxtNum, changes);
    const std::optional<NextCount> next = nextCount(*this, counter.text());
    if (!next)
        return std::nullopt;
    counter.setText(NumberToText(next->counter));
    return next->knife;
}

std::optional<std::int16_t> NumericText::PeekKnifeNumber(const Scene& scene) const {
    const std::optional<NextCount> next = nextCount(*this, scene.element(slot::TxtNum).text);
    if (!next)
        return std::nullopt;
    return next->knife;
}

void NumericText::AddToScore(Scene& scene, SceneChanges& changes, double d) const {
    ElementRef points = scene.at(slot::TxtPoints, changes);
    double score = 0;
    if (!trimBlanks(points.text()).empty()) {
        const std::optional<double> typed = TextToNumber(points.text());
        if (!typed)
            return;
        score = *typed;
    }
    points.setText(NumberToText(score + d));
}

} // namespace game
