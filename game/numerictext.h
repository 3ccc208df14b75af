// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace game {

class Scene;
struct SceneChanges;

// The game keeps its two numbers as text: the score in TxtPoints and the knife
// counter in TxtNum. Every use converts the text afresh, so whatever the player
// typed into the score box is the score from then on.
class NumericText {
public:
    // decimalSeparator is the user's locale's, in UTF-8 ("." or "," mostly).
    explicit NumericText(std::string decimalSeparator = ".");

    const std::string& decimalSeparator() const { return m_separator; }

    // Accepts blanks around, an optional sign, decimal digits with at most one
    // decimal separator, an optional exponent, and nothing else; refuses
    // anything outside the range of a double.
    std::optional<double> TextToNumber(std::string_view text) const;

    // At most 15 significant digits; whole numbers below 1e15 in magnitude as
    // plain digits, others in exponent form such as 1.5E+20; zero as "0".
    std::string NumberToText(double value) const;

    // Advances the counter and gives the number for the next thrown knife.
    // Gives nothing and leaves the counter alone when that number would not fit
    // a knife number (the counter already reads 32767) or the counter is not a
    // number. Notes the counter's change in changes.
    std::optional<std::int16_t> NextKnifeNumber(Scene& scene, SceneChanges& changes) const;

    // The number NextKnifeNumber would give now, changing nothing.
    std::optional<std::int16_t> PeekKnifeNumber(const Scene& scene) const;

    // Adds d to the score. A blank score box counts as 0; any other text that is
    // not a number stays exactly as the player typed it. Notes the score's
    // change in changes.
    void AddToScore(Scene& scene, SceneChanges& changes, double d) const;

private:
    std::string m_separator;
};

} // namespace game
