// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#pragma once

#include "gamerules.h"
#include "scene.h"

#include <optional>

namespace game {

enum class PressTargetKind : std::uint8_t {
    Background, // the bare window: Form_MouseDown
    Picture,    // a figure or crate with a press handler
    Inert,      // a knife or the label, which have no handler: the press stops there
    TextBox,    // the score box: ordinary text entry, no game effect
    Button,     // the enabled blindfold panel: takes the press, no game effect
};

// Where a press lands, the handler it reaches (none for a target that takes
// the press and does nothing) and the coordinates the handler gets: relative to
// the picture for a picture, the client-area point otherwise.
struct PressTarget {
    PressTargetKind kind = PressTargetKind::Background;
    std::optional<ElementSlot> slot;
    float x = 0;
    float y = 0;
    GameRules::PressHandler handler = nullptr;
    bool operator==(const PressTarget&) const = default;
};

// A routed press: where it landed and what the handler it reached changed.
struct PressOutcome {
    PressTarget target;
    SceneChanges changes;
};

// Turns a press in the client area, in twips, into a call of the right handler.
class PointerRouter {
public:
    PointerRouter(Scene& scene, GameRules& rules) : m_scene(scene), m_rules(rules) {}

    PressTarget targetAt(float x, float y) const;

    // Routes the press and calls the handler it reaches, with any button and
    // any modifier keys alike.
    PressOutcome press(MouseButton Button, ShiftState Shift, float x, float y);

private:
    Scene& m_scene;
    GameRules& m_rules;
};

} // namespace game
