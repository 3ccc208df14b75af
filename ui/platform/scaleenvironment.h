// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

namespace ui {

// The settings in the environment by which Qt scales windows. Qt 6.4 lays a
// window out at a device-pixel ratio below 1 (a scale factor below 1 gives
// one) but paints it unscaled, so the menu bar, the controls and the scene
// come out too big for the window. The same size on screen comes from a ratio
// of 1 at a correspondingly lower logical dpi, which Qt paints right; a low
// dpi of the platform's own (Xft.dpi) already comes out that way.
struct ScaleEnvironment {
    std::optional<QString> scaleFactor;        // QT_SCALE_FACTOR
    std::optional<QString> screenScaleFactors; // QT_SCREEN_SCALE_FACTORS
    std::optional<QString> fontDpi;            // QT_FONT_DPI

    static ScaleEnvironment current();

    // The variables among QT_SCALE_FACTOR and QT_SCREEN_SCALE_FACTORS that
    // hold a factor no window can be laid out at: text that is no number, a
    // factor of 0 or less, one that is not finite, or one above 64. Qt takes
    // such a QT_SCALE_FACTOR as it is, and an infinite or huge screen factor,
    // and the window then comes out 1 by 1 pixel or not at all; above 64 the
    // game's window, 411 pixels high at a ratio of 1, outgrows the 32767
    // pixels of an X11 window. Qt itself skips what it cannot read, and the
    // player is told of that too. An empty variable, or an empty entry of the
    // list, is no setting at all.
    QStringList unusableFactors() const;

    // These settings with the variables that unusableFactors() names unset,
    // so that the game comes up at its normal size.
    ScaleEnvironment withoutUnusableFactors() const;

    // Whether any factor is below 1. Without one no screen gets a ratio below
    // 1: Qt never scales a screen below 1 for its dpi, and Wayland's scales
    // are whole numbers.
    bool hasFactorBelowOne() const;

    // The smallest ratio of any screen on a platform that scales nothing by
    // itself (a plain X11 screen at 96 dpi); a screen without a factor of its
    // own has QT_SCALE_FACTOR's alone.
    qreal smallestRatioUnscaled() const;

    // The same physical sizes with every ratio at 1 or more, for settings
    // that gave the screens a smallest ratio of smallestRatio, the platform's
    // own factor included: the shortfall below 1 moves into the logical dpi,
    // taken as 96 where QT_FONT_DPI does not name it, and the screens listed
    // in QT_SCREEN_SCALE_FACTORS keep their sizes relative to each other.
    // Where no ratio falls below 1 the settings come back unchanged.
    ScaleEnvironment withoutRatiosBelowOne(qreal smallestRatio) const;

    // Sets the variables for a QApplication created after this.
    void apply() const;

    bool operator==(const ScaleEnvironment&) const = default;
};

// Sets the scale settings for the application object created next, so that
// no screen gets a ratio below 1, and returns what the player is to be told
// (a line for each setting left out). Where a factor below 1 is asked for,
// the ratio the platform gives is found by a copy of the process that opens
// the platform and ends (Qt reads the settings once per process); should no
// such copy run or answer, the platform is taken to scale nothing itself.
QStringList prepareScaleEnvironment(char* programName);

} // namespace ui
