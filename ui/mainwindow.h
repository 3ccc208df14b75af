// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#pragma once

#include "game/gamerules.h"
#include "game/menucommands.h"
#include "game/pointerrouter.h"
#include "game/scene.h"
#include "game/windowhost.h"
#include "pictures/picturestore.h"
#include "ui/platform/waylandwindowstates.h"

#include <QMainWindow>

class QAction;
class QMenu;

namespace ui {

class PressSeam;
class SceneWidget;
class WindowPlacement;

// The game's one window, Form1: owns the scene and everything that acts on it,
// and wires the menu bar and the client area to the handlers. The menu's check
// marks are the scene's; the window only shows them.
class MainWindow : public QMainWindow, public game::WindowHost {
    Q_OBJECT

public:
    // Builds the scene, loads the pictures and creates the window, hidden.
    explicit MainWindow(QWidget* parent = nullptr);
    // Takes down everything that refers to the model first, while it is whole.
    ~MainWindow() override;

    // Centres the window on its screen, shows it and puts the focus into the
    // score box.
    void start();

    // The numbers' rules in the system's locale, as the window's score box
    // reads and writes them.
    static game::NumericText systemNumericText();

    game::Scene& scene() { return m_scene; }
    SceneWidget* sceneWidget() const { return m_view; }

    // Brings the window up to date with what a handler changed: the client
    // area, through SceneWidget::refresh, and the File menu's check marks,
    // which are set nowhere else. Runs after every menu command; the check
    // marks are shown again whenever the File menu opens, and the client area
    // refreshes itself after a press.
    void refresh(const game::SceneChanges& changes);

    float outerWidth() const override;
    float outerHeight() const override;
    void exitProgram() override;

protected:
    bool event(QEvent* event) override;

private:
    void createActions();
    void createMenus();
    void runCommand(game::SceneChanges (game::MenuCommands::*command)());
    void showCheckMarks();
    // Hands the platform window, once there is one, to what watches it.
    void watchPlatformWindow();

    // The model. Being members, they end before QWidget's destructor takes
    // the child widgets down, so ~MainWindow takes first whatever refers to
    // them.
    game::Scene m_scene;
    pictures::PictureStore m_store;
    game::GameRules m_rules;
    game::MenuCommands m_commands;
    game::PointerRouter m_router;
    SceneWidget* m_view = nullptr;
    PressSeam* m_presses = nullptr;
    WindowPlacement* m_placement = nullptr;
    WaylandWindowStates m_waylandStates{this};

    QMenu* m_fileMenu = nullptr;
    QMenu* m_gameMenu = nullptr;
    QAction* m_violentAct = nullptr;
    QAction* m_blindFoldAct = nullptr;
    QAction* m_exitAct = nullptr;
    QAction* m_storyAct = nullptr;
    QAction* m_rulesAct = nullptr;
    QAction* m_aboutAct = nullptr;
};

} // namespace ui
