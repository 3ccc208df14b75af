// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "ui/platform/scaleenvironment.h"

#include <QStringList>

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

// Factors no window can be laid out at are left out, each variable whole, and
// the rest is kept; an empty variable or entry is no setting at all.
TEST(ScaleEnvironmentTest, UnusableFactorsAreLeftOut) {
    using S = ScaleEnvironment;
    const auto text = [](const char* value) { return std::optional<QString>(value); };
    const std::optional<QString> unset;
    struct Case {
        S given;
        QStringList leftOut;
    };
    const QStringList global{"QT_SCALE_FACTOR"}, screens{"QT_SCREEN_SCALE_FACTORS"};
    const Case cases[] = {
        {{}, {}},
        {{text("0.5"), text("2;HDMI-1=0.25"), text("48")}, {}},
        {{text(" 64 "), text("64;;"), unset}, {}},
        {{text(""), text(""), unset}, {}},
        {{text("0"), unset, unset}, global},
        {{text("-0.5"), unset, unset}, global},
        {{text("nan"), unset, unset}, global},
        {{text("inf"), unset, unset}, global},
        {{text("-inf"), unset, unset}, global},
        {{text("1e9"), unset, unset}, global},
        {{text("64.5"), unset, unset}, global},
        {{text("small"), unset, unset}, global},
        {{unset, text("0"), unset}, screens},
        {{unset, text("2;-1"), unset}, screens},
        {{unset, text("DP-1=nan"), unset}, screens},
        {{unset, text("0.5;inf"), unset}, screens},
        {{unset, text("HDMI-1=1e9;DP-1=1"), unset}, screens},
        {{text("0"), text("inf"), text("48")}, {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS"}},
    };
    for (const Case& c : cases) {
        const std::string name =
            shown(c.given.scaleFactor) + " " + shown(c.given.screenScaleFactors);
        EXPECT_EQ(c.given.unusableFactors(), c.leftOut) << name;
        const S usable = c.given.withoutUnusableFactors();
        EXPECT_EQ(shown(usable.scaleFactor),
                  shown(c.leftOut.contains("QT_SCALE_FACTOR") ? unset : c.given.scaleFactor))
            << name;
        EXPECT_EQ(shown(usable.screenScaleFactors),
                  shown(c.leftOut.contains("QT_SCREEN_SCALE_FACTORS") ? unset
                                                                      : c.given.screenScaleFactors))
            << name;
        EXPECT_EQ(shown(usable.fontDpi), shown(c.given.fontDpi)) << name;
    }
}

// Only a factor below 1 can give a ratio below 1; on a platform that scales
// nothing by itself the smallest ratio is QT_SCALE_FACTOR's times the smallest
// listed factor, or QT_SCALE_FACTOR's alone for screens not listed.
TEST(ScaleEnvironmentTest, FactorsBelowOneAndTheRatioTheyGiveUnscaled) {
    using S = ScaleEnvironment;
    const auto text = [](const char* value) { return std::optional<QString>(value); };
    const std::optional<QString> unset;
    struct Case {
        S given;
        bool belowOne;
        qreal smallest;
    };
    const Case cases[] = {
        {{}, false, 1},
        {{text("2"), unset, text("48")}, false, 2},
        {{text("1"), text("1;1.5"), unset}, false, 1},
        {{text("0.5"), unset, unset}, true, 0.5},
        {{unset, text("0.75"), unset}, true, 0.75},
        {{unset, text("2;DP-1=0.25"), unset}, true, 0.25},
        {{text("2"), text("0.25;1"), unset}, true, 0.5},
        {{text("0.5"), text("4"), unset}, true, 0.5},
        {{text("4"), text("2"), unset}, false, 4},
    };
    for (const Case& c : cases) {
        const std::string name =
            shown(c.given.scaleFactor) + " " + shown(c.given.screenScaleFactors);
        EXPECT_EQ(c.given.hasFactorBelowOne(), c.belowOne) << name;
        EXPECT_DOUBLE_EQ(c.given.smallestRatioUnscaled(), c.smallest) << name;
    }
}

} // namespace
} // namespace ui
