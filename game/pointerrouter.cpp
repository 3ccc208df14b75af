// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "pointerrouter.h"

namespace game {

// The scene picks the element and this only sorts it by kind. Hidden and disabled elements are
// passed over there, so a blindfold panel that has been disabled is never the target and the press
// lands on what lies beneath.
PressTarget PointerRouter::targetAt(float x, float y) const {
    const std::optional<ElementSlot> slot = m_scene.topmostAt(x, y);
    if (!slot)
        return {PressTargetKind::Background, std::nullopt, x, y, &GameRules::Form_MouseDown};
    const SceneElement e = m_scene.elementAt(*slot);
    switch (e.kind) {
    case ElementKind::TextBox:
        return {PressTargetKind::TextBox, slot, x, y};
    case ElementKind::Button:
        return {PressTargetKind::Button, slot, x, y};
    case ElementKind::Label:
    case ElementKind::Picture:
        break;
    }
    const GameRules::PressHandler handler = GameRules::pressHandlerFor(*slot);
    if (!handler)
        return {PressTargetKind::Inert, slot, x, y};
    // A press at x 500 on a picture whose left edge is at 380 reaches the handler as 120.
    return {PressTargetKind::Picture, slot, x - e.rect.left, y - e.rect.top, handler};
}

PressOutcome PointerRouter::press(MouseButton Button, ShiftState Shift, float x, float y) {
    // The target is settled before the handler runs, so it describes the scene as it was pressed.
    PressOutcome outcome{targetAt(x, y), {}};
    if (outcome.target.handler)
        outcome.changes =
            (m_rules.*outcome.target.handler)(Button, Shift, outcome.target.x, outcome.target.y);
    return outcome;
}

} // namespace game
