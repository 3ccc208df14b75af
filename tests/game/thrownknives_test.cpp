// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "game/thrownknives.h"

#include "printers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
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

// A game has a few looks, but the scene's interface can give each knife its
// own: every knife keeps its own, and a look some knife has is no new one.
TEST(ThrownKnivesTest, KeepsAsManyLooksAsTheKnivesHave) {
    ThrownKnives knives(5505, 5880);
    constexpr int kLooks = 200;
    for (int i = 0; i < kLooks; ++i) {
        ThrownKnife knife = knifeAt(0, 0, i + 1);
        knife.rect.width = static_cast<float>(i + 1);
        ASSERT_EQ(knives.add(knife), static_cast<std::size_t>(i));
    }
    EXPECT_EQ(knives.lookCount(), static_cast<std::size_t>(kLooks));
    for (int i = 0; i < kLooks; ++i)
        EXPECT_EQ(knives[static_cast<std::size_t>(i)].rect.width, i + 1) << i;
    ThrownKnife again = knifeAt(5, 5, kLooks + 1);
    again.rect.width = 7;
    knives.add(again);
    EXPECT_EQ(knives.lookCount(), static_cast<std::size_t>(kLooks));
    EXPECT_EQ(knives.topmostAt(10, 10), static_cast<std::size_t>(kLooks));
}

// A knife resized again and again, to sizes no knife had or to a NaN, lets
// go of the looks it leaves: the knives hold no more looks than before.
TEST(ThrownKnivesTest, ALookNoKnifeHasIsLetGo) {
    ThrownKnives knives(5505, 5880);
    knives.add(knifeAt(0, 0, 2));
    knives.add(knifeAt(400, 0, 3));
    ASSERT_EQ(knives.lookCount(), 1u);
    for (int i = 0; i < 100000; ++i)
        change(knives, 1, [i](ThrownKnife& k) { k.rect.width = static_cast<float>(i) + 0.5f; });
    EXPECT_EQ(knives.lookCount(), 2u);
    EXPECT_EQ(knives[1].rect.width, 99999.5f);
    change(knives, 1, [](ThrownKnife& k) { k.rect.width = 300; });
    EXPECT_EQ(knives.lookCount(), 1u);

    change(knives, 1, [](ThrownKnife& k) { k.rect.height = std::nanf(""); });
    for (int i = 0; i < 1000; ++i) {
        change(knives, 1, [i](ThrownKnife& k) { k.rect.left = static_cast<float>(i); });
        change(knives, 1, [i](ThrownKnife& k) { k.visible = i % 2 == 0; });
    }
    EXPECT_EQ(knives.lookCount(), 2u);
    EXPECT_TRUE(std::isnan(knives[1].rect.height));
    EXPECT_EQ(knives[1].rect.left, 999);
    EXPECT_FALSE(knives[1].visible);
}

// Sizes come back bit for bit: -0 as -0 beside a knife of size +0, NaN as
// NaN; and none of these knives covers a point.
TEST(ThrownKnivesTest, NegativeZeroAndNaNSizesComeBackAsGiven) {
    const float nan = std::nanf("");
    const float sizes[][2] = {{-0.0f, 270}, {0.0f, 270}, {nan, 270},
                              {300, -0.0f}, {300, 0.0f}, {300, nan}};
    ThrownKnives knives(5505, 5880);
    for (std::size_t i = 0; i < std::size(sizes); ++i) {
        ThrownKnife knife = knifeAt(100, 100, static_cast<int>(i) + 2);
        knife.rect.width = sizes[i][0];
        knife.rect.height = sizes[i][1];
        knives.add(knife);
    }
    EXPECT_EQ(knives.lookCount(), std::size(sizes));
    const auto bits = [](float f) { return std::bit_cast<std::uint32_t>(f); };
    for (std::size_t i = 0; i < std::size(sizes); ++i) {
        EXPECT_EQ(bits(knives[i].rect.width), bits(sizes[i][0])) << i;
        EXPECT_EQ(bits(knives[i].rect.height), bits(sizes[i][1])) << i;
    }
    EXPECT_EQ(knives.topmostAt(100, 100), std::nullopt);
    EXPECT_EQ(knives.topmostAt(250, 250), std::nullopt);
}

// There is no knife past the last: changing one throws and changes nothing.
TEST(ThrownKnivesTest, SettingAKnifePastTheLastThrowsAndChangesNothing) {
    ThrownKnives knives(5505, 5880);
    knives.add(knifeAt(0, 0, 2));
    knives.add(knifeAt(10, 10, 3));
    const ThrownKnives before = knives;
    ThrownKnife other = knifeAt(50, 50, 4);
    other.rect.width = 77;
    for (const std::size_t ordinal : {std::size_t{2}, std::size_t{3}, SIZE_MAX}) {
        EXPECT_THROW(knives.set(ordinal, other), std::out_of_range) << ordinal;
    }
    EXPECT_EQ(knives.size(), 2u);
    EXPECT_EQ(knives[0], before[0]);
    EXPECT_EQ(knives[1], before[1]);
    EXPECT_EQ(knives.lookCount(), 1u);
}

// Two sets of knives are equal when every knife holds the same in the same
// order: any one thing a knife holds told apart makes them differ.
TEST(ThrownKnivesTest, KnivesCompareByEverythingAKnifeHolds) {
    struct Case {
        const char* name;
        void (*change)(ThrownKnife&);
    };
    const Case cases[] = {
        {"left", [](ThrownKnife& k) { k.rect.left += 1; }},
        {"top", [](ThrownKnife& k) { k.rect.top += 1; }},
        {"width", [](ThrownKnife& k) { k.rect.width += 1; }},
        {"height", [](ThrownKnife& k) { k.rect.height += 1; }},
        {"number", [](ThrownKnife& k) { k.number = 9; }},
        {"picture", [](ThrownKnife& k) { k.picture = PictureId::PicKiss; }},
        {"no picture", [](ThrownKnife& k) { k.picture = std::nullopt; }},
        {"hidden", [](ThrownKnife& k) { k.visible = false; }},
        {"disabled", [](ThrownKnife& k) { k.enabled = false; }},
        {"stretched", [](ThrownKnife& k) { k.stretch = true; }},
    };
    const auto knivesWith = [](void (*change)(ThrownKnife&)) {
        ThrownKnives knives(5505, 5880);
        knives.add(knifeAt(0, 0, 2));
        ThrownKnife second = knifeAt(10, 10, 3);
        if (change)
            change(second);
        knives.add(second);
        return knives;
    };
    const ThrownKnives plain = knivesWith(nullptr);
    EXPECT_TRUE(plain == knivesWith(nullptr));
    for (const Case& c : cases) {
        EXPECT_FALSE(plain == knivesWith(c.change)) << c.name;
        EXPECT_FALSE(knivesWith(c.change) == plain) << c.name;
    }
    ThrownKnives shorter(5505, 5880);
    shorter.add(knifeAt(0, 0, 2));
    EXPECT_FALSE(plain == shorter);
    EXPECT_FALSE(shorter == plain);
}

} // namespace
} // namespace game
