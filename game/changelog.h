// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#pragma once

#include "geometry.h"

#include <cstdint>
#include <vector>

namespace game {

// Identifies an element for the whole run: 0 to 16 are the elements of the
// start-up table in its order, 17 and up the thrown knives in creation order.
using ElementSlot = std::int32_t;

// What one element looked like before the changes since the last take().
struct SceneChange {
    ElementSlot slot = 0;
    bool created = false; // the element did not exist before
    bool shownBefore = false;
    RectF rectBefore;
    bool operator==(const SceneChange&) const = default;
};

// What changed, one entry per touched element in the order first touched.
// Overflowed means too much changed to list and the view should redraw
// everything.
struct SceneChanges {
    std::vector<SceneChange> elements;
    bool overflowed = false;
    bool operator==(const SceneChanges&) const = default;
};

// The record of the scene's edits that the view has not taken yet. It keeps
// the first state of each touched element only, and past a bound it stops
// listing and says "everything", so a scene driven without a view never piles
// up a log.
class ChangeLog {
public:
    // Whether a change to the slot still needs an entry.
    bool wants(ElementSlot slot) const;

    // @pre wants(change.slot)
    void add(const SceneChange& change);

    SceneChanges take();

    bool operator==(const ChangeLog&) const = default;

private:
    static constexpr std::size_t kMaxListed = 64;

    SceneChanges m_changes;
};

} // namespace game
