// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>

class QWidget;

namespace ui {

// The icon theme's icon for the desktop id, so that the window matches its
// desktop entry; the same drawing built in where the theme has none.
QIcon knifeIcon();

// Gives the window its icon once the painted widget's first frame is out.
// Looking the icon up in the theme reads the theme's index and searches its
// folders, and the window manager then asks for every size, which decodes the
// built-in pictures; the first frame shows none of that, so it need not wait.
void setIconAfterFirstFrame(QWidget* window, QWidget* painted);

} // namespace ui
