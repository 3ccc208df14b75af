// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "ui/app/scaleenvironment.h"

#include <gtest/gtest.h>

#include <string>

namespace ui {
namespace {

std::string shown(const std::optional<QString>& value) {
    return value ? '"' + value->toStdString() + '"' : std::string("unset");
}

// Settings that gave a screen a ratio below 1, the platform's own factor
// included, become a lower dpi at a ratio of 1, every screen keeping its size
// on the device; settings that gave no ratio below 1, or that Qt would not
// read, are left as they are.
TEST(ScaleEnvironmentTest, RatiosBelowOneBecomeALowerDpi) {
    using S = ScaleEnvironment;
    const auto text = [](const char* value) { return std::optional<QString>(value); };
    const std::optional<QString> unset;
    struct Case {
        const char* name;
        S given;
        qreal smallestRatio; // what Qt made of the settings
        S expected;
    };
    const Case cases[] = {
        {"nothing set", {}, 1, {}},
        {"twice the size", {text("2"), unset, unset}, 2, {text("2"), unset, unset}},
        {"half the size", {text("0.5"), unset, unset}, 0.5, {unset, unset, text("48")}},
        // Xft.dpi 192: Qt doubles everything by itself, and half of it is 1.
        {"half on a screen Qt doubles",
         {text("0.5"), unset, unset},
         1,
         {text("0.5"), unset, unset}},
        // Xft.dpi 144: 1.5 by itself, three quarters with the factor.
        {"half on a screen Qt scales by 1.5",
         {text("0.5"), unset, unset},
         0.75,
         {unset, unset, text("72")}},
        {"three quarters", {text("0.75"), unset, unset}, 0.75, {unset, unset, text("72")}},
        {"three quarters of 120 dpi",
         {text("0.75"), unset, text("120")},
         0.75,
         {unset, unset, text("90")}},
        {"one screen at half",
         {unset, text("0.5;1"), unset},
         0.5,
         {unset, text("1;2"), text("48")}},
        {"named screens, doubled",
         {text("2"), text("HDMI-1=0.25;DP-1=1"), unset},
         0.5,
         {unset, text("HDMI-1=1;DP-1=4"), text("48")}},
        // An unlisted screen has a ratio of one half.
        {"half on a listed screen of 2",
         {text("0.5"), text("2"), unset},
         0.5,
         {unset, text("2"), text("48")}},
        {"unreadable factors",
         {text("small"), text("x;-1"), unset},
         1,
         {text("small"), text("x;-1"), unset}},
    };
    for (const Case& c : cases) {
        const S raised = c.given.withoutRatiosBelowOne(c.smallestRatio);
        EXPECT_EQ(shown(raised.scaleFactor), shown(c.expected.scaleFactor)) << c.name;
        EXPECT_EQ(shown(raised.screenScaleFactors), shown(c.expected.screenScaleFactors)) << c.name;
        EXPECT_EQ(shown(raised.fontDpi), shown(c.expected.fontDpi)) << c.name;
    }
}

} // namespace
} // namespace ui
