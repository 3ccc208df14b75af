// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#pragma once

#include "scene.h"

namespace game {

class WindowHost;

// The commands of the File menu. Each reads its own item's check mark to decide
// what to do and flips it itself. The window is handed in for the two things
// only it knows: its outer size, which the blindfold takes, and how to end.
// The two switches give back what they changed.
class MenuCommands {
public:
    MenuCommands(Scene& scene, WindowHost& window) : m_scene(scene), m_window(window) {}

    // Switches between knives and kisses by changing the template knife.
    SceneChanges MnuViolent_Click();

    // Puts the black panel over the window, or takes it off. Once taken off the
    // panel stays disabled, so later blindfolds let presses through.
    SceneChanges MnuBlindFold_Click();

    // Ends the program through the window.
    void MnuFileExit_Click();

private:
    Scene& m_scene;
    WindowHost& m_window;
};

} // namespace game
