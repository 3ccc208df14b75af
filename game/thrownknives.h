// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#pragma once

#include "geometry.h"
#include "knifeindex.h"
#include "pictureid.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
#include <optional>
#include <vector>

namespace game {

// A thrown knife as the scene keeps it: only what one knife can differ from
// another in. The rest of a knife element (its name, kind, empty text) is the
// same for every knife, so it is not stored 32,766 times.
struct ThrownKnife {
    float left = 0;
    float top = 0;
    float width = 0;
    float height = 0;
    std::int16_t number = 0;
    std::optional<PictureId> picture;
    bool visible = false;
    bool enabled = true;
    bool stretch = false;

    RectF rect() const { return {left, top, width, height}; }
    bool operator==(const ThrownKnife&) const = default;
};

// Owns the thrown knives, oldest first, which is also their order upwards in
// the stacking order. Beside the records it keeps the cell index that finds
// the topmost knife at a point, anywhere; it only mirrors the records and is
// never compared. The index catches up at the next look-up with the knives
// added since; a change to a knife it already holds, or knives reaching past
// its cells, make it build itself afresh then.
//
// Knives are thrown in increasing number, so the records are sorted by number
// and a number is found by halving; only knives added out of that order make
// it keep a map from number to place, 64 KiB.
class ThrownKnives {
public:
    // Knife numbers are 16-bit and signed.
    static constexpr int kHighestNumber = std::numeric_limits<decltype(ThrownKnife::number)>::max();

    ThrownKnives(float width, float height);

    std::size_t size() const { return m_knives.size(); }
    bool empty() const { return m_knives.empty(); }

    // The knife at a place in creation order, 0 the oldest.
    const ThrownKnife& operator[](std::size_t ordinal) const { return m_knives[ordinal]; }

    // The place in creation order of the knife with that number, if thrown.
    std::optional<std::size_t> ordinalOf(int number) const;

    // Adds a knife above every knife thrown before and returns its place.
    // @pre knife.number is 1 to kHighestNumber and not thrown yet
    std::size_t add(const ThrownKnife& knife);

    // A knife to change; the index learns of it at the next look-up.
    ThrownKnife& edit(std::size_t ordinal);

    // The topmost shown and enabled knife whose rectangle contains the point.
    // Cheap wherever the point lies, in the scene or in a grown window.
    std::optional<std::size_t> topmostAt(float x, float y) const;

    bool operator==(const ThrownKnives& other) const { return m_knives == other.m_knives; }

private:
    void syncIndex() const;
    KnifeIndex::RectOf rectOf() const;

    std::deque<ThrownKnife> m_knives;
    // Empty while every knife came with a higher number than the one before;
    // then -1 where no knife has the number.
    std::vector<std::int16_t> m_ordinalOfNumber;
    // Knives up to m_indexed are in the index as they were then.
    mutable KnifeIndex m_index;
    mutable std::size_t m_indexed = 0;
    mutable bool m_indexStale = false;
};

} // namespace game
