// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#pragma once

#include "numerictext.h"
#include "scene.h"

#include <cstdint>
#include <optional>

namespace game {

enum class MouseButton : std::uint8_t { Left = 1, Right = 2, Middle = 4 };

// Modifier keys held during a press, as a bit set.
using ShiftState = std::uint8_t;
inline constexpr ShiftState kShiftMask = 1;
inline constexpr ShiftState kCtrlMask = 2;
inline constexpr ShiftState kAltMask = 4;

// The press handlers. X and Y are twips, relative to the client area for the
// background and relative to the pressed picture for a picture. No handler looks
// at Button or Shift: every press acts alike. Each press handler gives back what
// it changed.
class GameRules {
public:
    GameRules(Scene& scene, NumericText numeric);

    SceneChanges Form_MouseDown(MouseButton Button, ShiftState Shift, float X, float Y);
    void Form_MouseMove(MouseButton Button, ShiftState Shift, float X, float Y);

    // Figures: left Image3 (head) and Image4 (body), middle Image1 and Image6,
    // right Image2 and Image5. Crates: Image7 to Image10.
    SceneChanges Image1_MouseDown(MouseButton Button, ShiftState Shift, float X, float Y);
    SceneChanges Image2_MouseDown(MouseButton Button, ShiftState Shift, float X, float Y);
    SceneChanges Image3_MouseDown(MouseButton Button, ShiftState Shift, float X, float Y);
    SceneChanges Image4_MouseDown(MouseButton Button, ShiftState Shift, float X, float Y);
    SceneChanges Image5_MouseDown(MouseButton Button, ShiftState Shift, float X, float Y);
    SceneChanges Image6_MouseDown(MouseButton Button, ShiftState Shift, float X, float Y);
    SceneChanges Image7_MouseDown(MouseButton Button, ShiftState Shift, float X, float Y);
    SceneChanges Image8_MouseDown(MouseButton Button, ShiftState Shift, float X, float Y);
    SceneChanges Image9_MouseDown(MouseButton Button, ShiftState Shift, float X, float Y);
    SceneChanges Image10_MouseDown(MouseButton Button, ShiftState Shift, float X, float Y);

    using PressHandler = SceneChanges (GameRules::*)(MouseButton, ShiftState, float, float);

    // The press handler of the element in the slot, or nullptr when it has
    // none: every element but the figures and crates, thrown knives included.
    static PressHandler pressHandlerFor(ElementSlot pressed);

private:
    // Advances the counter and gives the new knife's number, or changes
    // nothing and gives nothing when that knife cannot be made.
    std::optional<std::int16_t> takeKnifeNumber(SceneChanges& changes);
    // A press that leaves a knife at the template's place and moves the template.
    SceneChanges throwFromTemplate(ElementSlot picture, float X, float Y, double scoreChange);
    // A press that moves the template to the press point, then scores.
    // Adds its changes to those given.
    SceneChanges moveTemplate(ElementSlot picture, float X, float Y, double scoreChange,
                              SceneChanges changes = {});

    Scene& m_scene;
    NumericText m_numeric;
};

} // namespace game
