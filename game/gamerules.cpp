// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "gamerules.h"

#include "scene.h"

#include <array>
#include <utility>

namespace game {

GameRules::GameRules(Scene& scene, NumericText numeric)
    : m_scene(scene), m_numeric(std::move(numeric)) {}

void GameRules::Form_MouseDown(MouseButton, ShiftState, float X, float Y) {
    const std::optional<std::int16_t> n = m_numeric.NextKnifeNumber(m_scene);
    if (!n)
        return; // every knife number is used up
    ElementRef knife = m_scene.CreateKnife(*n);
    knife.setVisible(true);
    knife.setLeft(X);
    knife.setTop(Y);
    m_numeric.AddToScore(m_scene, +500);
}

void GameRules::Form_MouseMove(MouseButton, ShiftState, float, float) {}

void GameRules::throwFromTemplate(std::string_view picture, float X, float Y, double scoreChange) {
    const std::optional<std::int16_t> n = m_numeric.NextKnifeNumber(m_scene);
    if (!n)
        return; // every knife number is used up
    // The copy stays where the template stood; the template jumps to the press.
    m_scene.CreateKnife(*n).setVisible(true);
    moveTemplate(picture, X, Y, scoreChange);
}

void GameRules::moveTemplate(std::string_view picture, float X, float Y, double scoreChange) {
    const SceneElement& pressed = m_scene.element(picture);
    ElementRef knife = m_scene.at("ImgKnife", 0);
    knife.setLeft(X + pressed.left);
    knife.setTop(Y + pressed.top);
    // The score changes last, once the knives are placed.
    if (scoreChange != 0)
        m_numeric.AddToScore(m_scene, scoreChange);
}

void GameRules::Image3_MouseDown(MouseButton, ShiftState, float X, float Y) {
    throwFromTemplate("Image3", X, Y, -20);
}
void GameRules::Image4_MouseDown(MouseButton, ShiftState, float X, float Y) {
    throwFromTemplate("Image4", X, Y, -20);
}

void GameRules::Image1_MouseDown(MouseButton, ShiftState, float X, float Y) {
    moveTemplate("Image1", X, Y, -20);
}
void GameRules::Image6_MouseDown(MouseButton, ShiftState, float X, float Y) {
    moveTemplate("Image6", X, Y, -20);
}
void GameRules::Image2_MouseDown(MouseButton, ShiftState, float X, float Y) {
    moveTemplate("Image2", X, Y, -20);
}
void GameRules::Image5_MouseDown(MouseButton, ShiftState, float X, float Y) {
    moveTemplate("Image5", X, Y, -20);
}

void GameRules::Image7_MouseDown(MouseButton, ShiftState, float X, float Y) {
    throwFromTemplate("Image7", X, Y, 0);
}
void GameRules::Image8_MouseDown(MouseButton, ShiftState, float X, float Y) {
    throwFromTemplate("Image8", X, Y, 0);
}
void GameRules::Image9_MouseDown(MouseButton, ShiftState, float X, float Y) {
    throwFromTemplate("Image9", X, Y, 0);
}
void GameRules::Image10_MouseDown(MouseButton, ShiftState, float X, float Y) {
    throwFromTemplate("Image10", X, Y, 0);
}

GameRules::PressHandler GameRules::pressHandlerFor(std::string_view elementName) {
    static constexpr std::array<std::pair<std::string_view, PressHandler>, 10> handlers{{
        {"Image1", &GameRules::Image1_MouseDown},
        {"Image2", &GameRules::Image2_MouseDown},
        {"Image3", &GameRules::Image3_MouseDown},
        {"Image4", &GameRules::Image4_MouseDown},
        {"Image5", &GameRules::Image5_MouseDown},
        {"Image6", &GameRules::Image6_MouseDown},
        {"Image7", &GameRules::Image7_MouseDown},
        {"Image8", &GameRules::Image8_MouseDown},
        {"Image9", &GameRules::Image9_MouseDown},
        {"Image10", &GameRules::Image10_MouseDown},
    }};
    for (const auto& [name, handler] : handlers) {
        if (name == elementName)
            return handler;
    }
    return nullptr;
}

} // namespace game
