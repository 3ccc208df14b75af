#pragma once

namespace game {

class Scene;

// The commands of the File menu. Each reads its own item's check mark to decide
// what to do and flips it itself.
class MenuCommands {
public:
    explicit MenuCommands(Scene& scene) : m_scene(scene) {}

    // Switches between knives and kisses by changing the template knife.
    void MnuViolent_Click();

    // Puts the black panel over the window, or takes it off. Once taken off the
    // panel stays disabled, so later blindfolds let presses through.
    void MnuBlindFold_Click();

    // Ends the program through the attached window; without one it does nothing.
    void MnuFileExit_Click();

private:
    Scene& m_scene;
};

} // namespace game
