// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "game/thrownknives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

namespace game {
namespace {

ThrownKnife knifeAt(float left, float top, int number) {
    return {.left = left,
            .top = top,
            .width = 300,
            .height = 270,
            .number = static_cast<std::int16_t>(number),
            .picture = PictureId::PicKnife,
            .visible = true};
}

// A knife hidden or disabled after it was looked up is no longer hit: the
// press lands on the knife beneath it, or on nothing.
TEST(ThrownKnivesTest, AKnifeHiddenOrDisabledAfterALookUpIsNoLongerHit) {
    struct Case {
        const char* name;
        void (*change)(ThrownKnife&);
    };
    const Case cases[] = {
        {"hidden", [](ThrownKnife& k) { k.visible = false; }},
        {"disabled", [](ThrownKnife& k) { k.enabled = false; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ThrownKnives knives(5505, 5880);
        knives.add(knifeAt(1000, 1000, 2));
        knives.add(knifeAt(1100, 1100, 3));
        ASSERT_EQ(knives.topmostAt(1200, 1200), 1u);
        c.change(knives.edit(1));
        EXPECT_EQ(knives.topmostAt(1200, 1200), 0u);
        EXPECT_EQ(knives.topmostAt(1350, 1320), std::nullopt); // only the changed knife was there
        c.change(knives.edit(0));
        EXPECT_EQ(knives.topmostAt(1200, 1200), std::nullopt);
    }
}

// A knife number is found whether the knives came in increasing number, as
// play throws them, or out of it; a number that no knife can have is nobody's.
TEST(ThrownKnivesTest, FindsEachKnifeByNumberAndNoneOutsideTheRange) {
    struct Case {
        const char* name;
        std::vector<int> numbers; // in the order they are added
    };
    const Case cases[] = {
        {"in play's order", {2, 3, 4, 7, 32767}},
        {"out of order", {5, 2, 32767, 3, 1}},
    };
    const int nobodys[] = {INT_MIN, -1, 0, 6, 32766, 32768, 65536, 65537, INT_MAX};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ThrownKnives knives(5505, 5880);
        for (std::size_t i = 0; i < c.numbers.size(); ++i) {
            EXPECT_EQ(knives.ordinalOf(c.numbers[i]), std::nullopt);
            EXPECT_EQ(knives.add(knifeAt(0, 0, c.numbers[i])), i);
        }
        for (std::size_t i = 0; i < c.numbers.size(); ++i)
            EXPECT_EQ(knives.ordinalOf(c.numbers[i]), i) << c.numbers[i];
        for (const int number : nobodys) {
            if (std::find(c.numbers.begin(), c.numbers.end(), number) == c.numbers.end()) {
                EXPECT_EQ(knives.ordinalOf(number), std::nullopt) << number;
            }
        }
    }
}

} // namespace
} // namespace game
