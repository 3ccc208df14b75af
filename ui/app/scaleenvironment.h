// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QApplication>
#include <QString>

#include <memory>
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

// Creates the application object. Where the scale settings gave a screen a
// ratio below 1, the program starts again with the settings rewritten (Qt
// reads them once per process), so that no window has a ratio below 1.
std::unique_ptr<QApplication> createApplication(int& argc, char** argv);

} // namespace ui
