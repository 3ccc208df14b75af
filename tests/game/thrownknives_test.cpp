// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "game/thrownknives.h"

#include "printers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace game {
namespace {

ThrownKnife knifeAt(float left, float top, int number) {
    return {.rect = {left, top, 300, 270},
            .number = static_cast<std::int16_t>(number),
            .picture = PictureId::PicKnife,
            .visible = true};
}

// Changes the knife at the place as the function says.
template <typename Change> void change(ThrownKnives& knives, std::size_t ordinal, Change how) {
    ThrownKnife knife = knives[ordinal];
    how(knife);
    knives.set(ordinal, knife);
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
        change(knives, 1, c.change);
        EXPECT_EQ(knives.topmostAt(1200, 1200), 0u);
        EXPECT_EQ(knives.topmostAt(1350, 1320), std::nullopt); // only the changed knife was there
        change(knives, 0, c.change);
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

// Each knife hands back what it was given and what it was set to, however
// its look, its number and its state differ from its neighbours'; a knife
// changed to a look no knife has had before gets it too.
TEST(ThrownKnivesTest, EachKnifeHandsBackWhatItWasGiven) {
    const ThrownKnife given[] = {
        knifeAt(1000, 1000, 2),
        {.rect = {-4.5f, 1e6f, 570, 495},
         .number = 3,
         .picture = PictureId::PicKiss,
         .visible = false,
         .enabled = true,
         .stretch = true},
        {.rect = {7, 8, 570, 495},
         .number = 9,
         .picture = PictureId::PicKnife,
         .visible = true,
         .enabled = false,
         .stretch = true},
        {.rect = {0, 0, 0, 0}, .number = 32767, .picture = std::nullopt, .visible = true},
        knifeAt(1100, 1100, 1),
    };
    ThrownKnives knives(5505, 5880);
    for (const ThrownKnife& knife : given)
        knives.add(knife);
    ASSERT_EQ(knives.size(), std::size(given));
    for (std::size_t i = 0; i < std::size(given); ++i)
        EXPECT_EQ(knives[i], given[i]) << i;

    ThrownKnife changed = given[1];
    changed.rect = {1, 2, 3, 4};
    changed.picture = PictureId::PicCrate;
    changed.visible = true;
    changed.stretch = false;
    knives.set(1, changed);
    EXPECT_EQ(knives[1], changed);
    EXPECT_EQ(knives[0], given[0]);
    EXPECT_EQ(knives[2], given[2]);
}

// The looks are few in a game; a knife that would make one too many is
// refused, and the knives stay as they were.
TEST(ThrownKnivesTest, RefusesALookTooMany) {
    ThrownKnives knives(5505, 5880);
    for (std::size_t i = 0; i < ThrownKnives::kMostLooks; ++i) {
        ThrownKnife knife = knifeAt(0, 0, static_cast<int>(i) + 1);
        knife.rect.width = static_cast<float>(i + 1);
        knives.add(knife);
    }
    ThrownKnife oneTooMany = knifeAt(0, 0, 100);
    oneTooMany.rect.width = 1000;
    EXPECT_THROW(knives.add(oneTooMany), std::length_error);
    EXPECT_THROW(knives.set(0, oneTooMany), std::length_error);
    EXPECT_EQ(knives.size(), ThrownKnives::kMostLooks);
    EXPECT_EQ(knives[0].rect.width, 1);
    // A look some knife has is no new one.
    ThrownKnife again = knifeAt(5, 5, 101);
    again.rect.width = 7;
    EXPECT_EQ(knives.add(again), ThrownKnives::kMostLooks);
}

} // namespace
} // namespace game
