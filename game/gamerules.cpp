// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "gamerules.h"

#include <array>
#include <utility>

namespace game {

// Turns mouse presses into edits of the shared scene and hands back the list of what changed.
// pressHandlerFor maps a pressed element to its handler, and the handlers differ only in whether
// they create a knife and in how they change the score. A press on the form puts a new knife at
// the point, while the picture handlers move the one template knife, some of them creating a copy
// first. A single SceneChanges travels through the steps of a press, so creation, movement and
// score come back together.
GameRules::GameRules(Scene& scene, NumericText numeric)
    : m_scene(scene), m_numeric(std::move(numeric)) {}

std::optional<std::int16_t> GameRules::takeKnifeNumber(SceneChanges& changes) {
    // A press that cannot make its knife changes nothing: every number is
    // used up, or the counter was set back to a knife that exists.
    const std::optional<std::int16_t> n = m_numeric.PeekKnifeNumber(m_scene);
    // Peeking comes first so that a refused press returns before NextKnifeNumber is given the
    // scene and the change list.
    if (!n || m_scene.hasKnife(*n))
        return std::nullopt;
    return m_numeric.NextKnifeNumber(m_scene, changes);
}

// X and Y are used directly as the knife's left and top. Without a free number the press returns
// an empty change list and adds no score.
SceneChanges GameRules::Form_MouseDown(MouseButton, ShiftState, float X, float Y) {
    SceneChanges changes;
    const std::optional<std::int16_t> n = takeKnifeNumber(changes);
    if (!n)
        return changes;
    ElementRef knife = m_scene.CreateKnife(*n, changes);
    knife.setVisible(true);
    knife.setLeft(X);
    knife.setTop(Y);
    m_numeric.AddToScore(m_scene, changes, +500);
    return changes;
}

void GameRules::Form_MouseMove(MouseButton, ShiftState, float, float) {}

// Without a free knife number the whole press is dropped: the template stays put and scoreChange
// is not applied.
SceneChanges GameRules::throwFromTemplate(ElementSlot picture, float X, float Y,
                                          double scoreChange) {
    SceneChanges changes;
    const std::optional<std::int16_t> n = takeKnifeNumber(changes);
    if (!n)
        return changes;
    // The copy stays where the template stood; the template jumps to the press.
    m_scene.CreateKnife(*n, changes).setVisible(true);
    return moveTemplate(picture, X, Y, scoreChange, std::move(changes));
}

// Needs no knife number, so the handlers that call it directly still work when throwFromTemplate
// would refuse. X and Y count from the pressed picture's corner: a press at X 12 on a picture
// whose left is 100 puts the template's left at 112.
SceneChanges GameRules::moveTemplate(ElementSlot picture, float X, float Y, double scoreChange,
                                     SceneChanges changes) {
    const SceneElement& pressed = m_scene.element(picture);
    ElementRef knife = m_scene.at(slot::ImgKnife, changes);
    knife.setLeft(X + pressed.rect.left);
    knife.setTop(Y + pressed.rect.top);
    // The score changes last, once the knives are placed.
    if (scoreChange != 0)
        m_numeric.AddToScore(m_scene, changes, scoreChange);
    return changes;
}

SceneChanges GameRules::Image3_MouseDown(MouseButton, ShiftState, float X, float Y) {
    return throwFromTemplate(slot::Image3, X, Y, -20);
}
SceneChanges GameRules::Image4_MouseDown(MouseButton, ShiftState, float X, float Y) {
    return throwFromTemplate(slot::Image4, X, Y, -20);
}

SceneChanges GameRules::Image1_MouseDown(MouseButton, ShiftState, float X, float Y) {
    return moveTemplate(slot::Image1, X, Y, -20);
}
SceneChanges GameRules::Image6_MouseDown(MouseButton, ShiftState, float X, float Y) {
    return moveTemplate(slot::Image6, X, Y, -20);
}
SceneChanges GameRules::Image2_MouseDown(MouseButton, ShiftState, float X, float Y) {
    return moveTemplate(slot::Image2, X, Y, -20);
}
SceneChanges GameRules::Image5_MouseDown(MouseButton, ShiftState, float X, float Y) {
    return moveTemplate(slot::Image5, X, Y, -20);
}

SceneChanges GameRules::Image7_MouseDown(MouseButton, ShiftState, float X, float Y) {
    return throwFromTemplate(slot::Image7, X, Y, 0);
}
SceneChanges GameRules::Image8_MouseDown(MouseButton, ShiftState, float X, float Y) {
    return throwFromTemplate(slot::Image8, X, Y, 0);
}
SceneChanges GameRules::Image9_MouseDown(MouseButton, ShiftState, float X, float Y) {
    return throwFromTemplate(slot::Image9, X, Y, 0);
}
SceneChanges GameRules::Image10_MouseDown(MouseButton, ShiftState, float X, float Y) {
    return throwFromTemplate(slot::Image10, X, Y, 0);
}

GameRules::PressHandler GameRules::pressHandlerFor(ElementSlot pressed) {
    // One entry per row of the start-up table, in its order.
    static constexpr std::array<PressHandler, kFixedElementCount> handlers = [] {
        // Value-initialised, so a fixed element without a handler below yields null, and callers
        // must check for it.
        std::array<PressHandler, kFixedElementCount> h{};
        h[slot::Image1] = &GameRules::Image1_MouseDown;
        h[slot::Image2] = &GameRules::Image2_MouseDown;
        h[slot::Image3] = &GameRules::Image3_MouseDown;
        h[slot::Image4] = &GameRules::Image4_MouseDown;
        h[slot::Image5] = &GameRules::Image5_MouseDown;
        h[slot::Image6] = &GameRules::Image6_MouseDown;
        h[slot::Image7] = &GameRules::Image7_MouseDown;
        h[slot::Image8] = &GameRules::Image8_MouseDown;
        h[slot::Image9] = &GameRules::Image9_MouseDown;
        h[slot::Image10] = &GameRules::Image10_MouseDown;
        return h;
    }();
    // Checked before the cast below, which would turn a negative slot into a huge index.
    if (pressed < 0 || pressed >= kFixedElementCount)
        return nullptr; // a thrown knife
    return handlers[static_cast<std::size_t>(pressed)];
}

} // namespace game
