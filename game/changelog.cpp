// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "changelog.h"

#include <algorithm>
#include <utility>

namespace game {

bool ChangeLog::wants(ElementSlot slot) const {
    if (m_changes.overflowed)
        return false;
    const auto& list = m_changes.elements;
    return std::none_of(list.begin(), list.end(),
                        [slot](const SceneChange& c) { return c.slot == slot; });
}

void ChangeLog::add(const SceneChange& change) {
    // With 64 entries listed, a 65th is not stored: the list is emptied and the flag set, after
    // which wants() is false for every slot until take().
    if (m_changes.elements.size() == kMaxListed) {
        m_changes.elements.clear();
        m_changes.overflowed = true;
        return;
    }
    m_changes.elements.push_back(change);
}

// Leaves an empty log with the flag cleared, so listing starts afresh.
SceneChanges ChangeLog::take() { return std::exchange(m_changes, SceneChanges{}); }

} // namespace game
