// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "menucommands.h"

#include "windowhost.h"

namespace game {

SceneChanges MenuCommands::MnuViolent_Click() {
    SceneChanges changes;
    ElementRef knife = m_scene.at(slot::ImgKnife, changes);
    if (m_scene.isChecked(CheckMark::MnuViolent)) {
        m_scene.setChecked(CheckMark::MnuViolent, false);
        const SceneElement& kiss = m_scene.element(slot::ImgKiss);
        knife.setPicture(kiss.picture);
        knife.setWidth(kiss.rect.width);
        knife.setHeight(kiss.rect.height);
    } else {
        m_scene.setChecked(CheckMark::MnuViolent, true);
        // Only the picture comes back: the knife keeps the kiss's size.
        knife.setPicture(m_scene.element(slot::ImgKnifeBackup).picture);
    }
    return changes;
}

SceneChanges MenuCommands::MnuBlindFold_Click() {
    SceneChanges changes;
    ElementRef panel = m_scene.at(slot::CmdBlack, changes);
    if (!m_scene.isChecked(CheckMark::MnuBlindFold)) {
        m_scene.setChecked(CheckMark::MnuBlindFold, true);
        panel.setWidth(m_window.outerWidth());
        panel.setHeight(m_window.outerHeight());
        panel.setLeft(0);
        panel.setTop(0);
        panel.setVisible(true);
    } else {
        panel.setVisible(false);
        // Never enabled again: from now on presses pass through the panel.
        panel.setEnabled(false);
        m_scene.setChecked(CheckMark::MnuBlindFold, false);
    }
    return changes;
}

void MenuCommands::MnuFileExit_Click() { m_window.exitProgram(); }

} // namespace game
