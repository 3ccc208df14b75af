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

// A factor that would give a ratio below 1 becomes a lower dpi at a ratio of
// 1, every screen keeping its size on the device; settings that give no ratio
// below 1, or that Qt would not read, are left as they are.
TEST(ScaleEnvironmentTest, RatiosBelowOneBecomeALowerDpi) {
    using S = ScaleEnvironment;
    const auto text = [](const char* value) { return std::optional<QString>(value); };
    const std::optional<QString> unset;
    struct Case {
        const char* name;
        S given, expected;
    };
    const Case cases[] = {
        {"nothing set", {}, {}},
        {"twice the size", {text("2"), unset, unset}, {text("2"), unset, unset}},
        {"half the size", {text("0.5"), unset, unset}, {unset, unset, text("48")}},
        {"three quarters", {text("0.75"), unset, unset}, {unset, unset, text("72")}},
        {"three quarters of 120 dpi",
         {text("0.75"), unset, text("120")},
         {unset, unset, text("90")}},
        {"one screen at half", {unset, text("0.5;1"), unset}, {unset, text("1;2"), text("48")}},
        {"named screens, doubled",
         {text("2"), text("HDMI-1=0.25;DP-1=1"), unset},
         {unset, text("HDMI-1=1;DP-1=4"), text("48")}},
        // An unlisted screen would have a ratio of one half.
        {"half on a listed screen of 2",
         {text("0.5"), text("2"), unset},
         {unset, text("2"), text("48")}},
        {"unreadable factors",
         {text("small"), text("x;-1"), unset},
         {text("small"), text("x;-1"), unset}},
    };
    for (const Case& c : cases) {
        const S raised = c.given.withoutRatiosBelowOne();
        EXPECT_EQ(shown(raised.scaleFactor), shown(c.expected.scaleFactor)) << c.name;
        EXPECT_EQ(shown(raised.screenScaleFactors), shown(c.expected.screenScaleFactors)) << c.name;
        EXPECT_EQ(shown(raised.fontDpi), shown(c.expected.fontDpi)) << c.name;
    }
}

} // namespace
} // namespace ui
