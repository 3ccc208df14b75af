// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace game {

// A rectangle in twips. Contains the left and top edges, not the right and bottom.
struct RectF {
    float left = 0;
    float top = 0;
    float width = 0;
    float height = 0;

    float right() const { return left + width; }
    float bottom() const { return top + height; }
    bool isEmpty() const { return !(width > 0 && height > 0); }
    bool contains(float x, float y) const {
        return x >= left && x < left + width && y >= top && y < top + height;
    }
    bool operator==(const RectF&) const = default;
};

// Knives are numbered 1 to this, 16-bit and signed; the template knife is 0.
inline constexpr std::int16_t kHighestKnifeNumber = 32767;

// The model measures in twips, this many to the inch: fifteen to a pixel at
// 96 dots per inch.
inline constexpr double kTwipsPerInch = 1440.0;
inline constexpr float kTwipsPerPixel = static_cast<float>(kTwipsPerInch / 96.0);

} // namespace game
