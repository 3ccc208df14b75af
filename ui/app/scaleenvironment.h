// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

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

    // The same physical sizes with every ratio the settings give at 1 or
    // more: the smallest factor's shortfall below 1 moves into the logical
    // dpi, taken as 96 where QT_FONT_DPI does not name it. Where no factor
    // falls below 1 the settings come back unchanged. The platform's own dpi
    // is not known before the application exists, so on a screen that Qt
    // would scale up by itself (Xft.dpi 192, say) a factor below 1 makes the
    // window smaller than Qt would have.
    ScaleEnvironment withoutRatiosBelowOne() const;

    // Sets the variables for a QApplication created after this.
    void apply() const;

    bool operator==(const ScaleEnvironment&) const = default;
};

// Rewrites the environment's scale settings before the application object is
// created, so that no window has a ratio below 1.
void avoidPixelRatiosBelowOne();

} // namespace ui
