// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#pragma once

class QWidget;

namespace ui {

// Gives the window its icon once the painted widget's first frame is out: the
// icon theme's icon for the desktop id, so that the window matches its desktop
// entry, or where the theme has none the same drawing built in.
//
// Looking the icon up in the theme reads and parses the theme's index,
// searches its folders and decodes its files, which would hold the event loop
// many times longer than handing the pictures over; so that none of it holds
// up the window, a thread of its own does it all while the window is being
// built and shown, and the event loop only hands the finished pictures to the
// platform. The built-in pictures were decoded when the game was built.
void setIconAfterFirstFrame(QWidget* window, QWidget* painted);

} // namespace ui
