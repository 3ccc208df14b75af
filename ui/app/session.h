// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QApplication>

#include <memory>

namespace ui {

/// The game's graphical session: Qt's application object on a display the game
/// can paint on, from the first check of the environment to the moment the
/// process leaves.
///
/// Where no such display can be had (no session at all, no server or compositor
/// where the environment points, no runtime folder to find a compositor in, an X
/// server that refuses the game, a platform plugin that is not installed, a
/// screen of too few colours) the player gets one line on stderr that names what
/// is missing and how to get it, and status 1; never Qt's own advice, what the X
/// or Wayland library writes by itself, or a core. Once the platform is open,
/// all that was said meanwhile is passed on.
class Session {
public:
    /// Takes only the program's name for Qt: the game has no command line, so
    /// none of Qt's options apply, while its environment variables still do.
    explicit Session(char* programName);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    /// Opens the platform and creates the application object. Returns false
    /// after writing the refusal line; if Qt itself gives up while opening the
    /// platform, writes the line and ends the process with status 1.
    bool open();

    /// The status the process leaves with. Under Wayland it leaves at once,
    /// without returning (see session.cpp).
    int leave(int status);

private:
    int m_argc = 1;
    char* m_argv[2];
    std::unique_ptr<QApplication> m_application;
};

} // namespace ui
