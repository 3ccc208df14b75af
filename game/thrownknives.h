// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#pragma once

#include "geometry.h"
#include "knifeindex.h"
#include "pictureid.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace game {

// A thrown knife as the scene hands it out: only what one knife can differ
// from another in. The rest of a knife element (its name, kind, empty text)
// is the same for every knife.
struct ThrownKnife {
    RectF rect;
    std::int16_t number = 0;
    std::optional<PictureId> picture;
    bool visible = false;
    bool enabled = true;
    bool stretch = false;

    bool operator==(const ThrownKnife&) const = default;
};

// Owns the thrown knives, oldest first, which is also their order upwards in
// the stacking order, and keeps each in as few bytes as it must: its place,
// two floats, and two bytes naming its look (size, picture, stretch, whether
// it shows and answers presses). Knives are thrown with the template's look,
// and the template has only a few in a game, so the looks are kept once each
// in a table. A look is shared by every knife that has it, bit for bit, and
// freed once no knife has it, so the table never holds more looks than there
// are knives, however often a knife is changed. Knife numbers are kept as
// runs of consecutive numbers, one run in play, which throws knife after
// knife in increasing number without a gap; only knives added out of that
// order make it keep a map from number to place, 64 KiB.
//
// Beside the knives it keeps the cell index that finds the topmost knife at
// a point, anywhere; it only mirrors the knives and is never compared. The
// index catches up at the next look-up with the knives added since; a change
// to a knife it already holds, or knives reaching past its cells, make it
// build itself afresh then.
//
// Adding or changing a knife either happens whole or, when it throws, leaves
// the knives as they were.
class ThrownKnives {
public:
    // What a knife takes in the deques above the index: its place and its look.
    static constexpr std::size_t kBytesPerKnife = 2 * sizeof(float) + sizeof(std::uint16_t);

    ThrownKnives(float width, float height);

    std::size_t size() const { return m_places.size(); }
    bool empty() const { return m_places.empty(); }

    // The knife at a place in creation order, 0 the oldest.
    ThrownKnife operator[](std::size_t ordinal) const;
    RectF rect(std::size_t ordinal) const;
    bool visible(std::size_t ordinal) const { return lookAt(ordinal).visible; }

    // How many different looks the knives have between them.
    std::size_t lookCount() const { return m_looks.size() - m_freeLooks; }

    // The place in creation order of the knife with that number, if thrown.
    std::optional<std::size_t> ordinalOf(int number) const;

    // Adds a knife above every knife thrown before and returns its place.
    // @pre knife.number is 1 to kHighestKnifeNumber and not thrown yet
    std::size_t add(const ThrownKnife& knife);

    // Changes the knife at the place to the one given, its number aside; the
    // index learns of it at the next look-up.
    // @throws std::out_of_range when no knife is there
    void set(std::size_t ordinal, const ThrownKnife& knife);

    // The topmost shown and enabled knife whose rectangle contains the point.
    // Cheap wherever the point lies, in the scene or in a grown window.
    std::optional<std::size_t> topmostAt(float x, float y) const;

    bool operator==(const ThrownKnives& other) const;

private:
    struct Place {
        float left;
        float top;
    };
    struct Look {
        float width;
        float height;
        std::optional<PictureId> picture;
        bool stretch;
        bool visible;
        bool enabled;
    };
    struct LookEntry {
        Look look;
        std::uint32_t knives; // how many have it; none makes the entry free
    };
    // Each knife has one look, so the knives' looks fit 16 bits.
    using LookId = std::uint16_t;
    // Knives from firstOrdinal on are numbered from firstNumber upwards.
    struct NumberRun {
        std::uint16_t firstOrdinal;
        std::int16_t firstNumber;
    };

    static Look lookOf(const ThrownKnife& knife);
    static bool sameLook(const Look& a, const Look& b);
    // The id of a look some knife is to have, the table's own if it holds
    // it; the caller gives the knife that look, or releases it.
    LookId takeLook(const Look& look);
    void releaseLook(LookId id);
    const Look& lookAt(std::size_t ordinal) const { return m_looks[m_lookOf[ordinal]].look; }
    int numberAt(std::size_t ordinal) const;
    void syncIndex() const;
    KnifeIndex::RectOf rectOf() const;

    std::deque<Place> m_places;
    std::deque<LookId> m_lookOf;
    std::vector<LookEntry> m_looks;
    std::size_t m_freeLooks = 0;
    std::vector<NumberRun> m_runs;
    // Empty while every knife came with a higher number than the one before;
    // then -1 where no knife has the number.
    std::vector<std::int16_t> m_ordinalOfNumber;
    // Knives up to m_indexed are in the index as they were then.
    mutable KnifeIndex m_index;
    mutable std::size_t m_indexed = 0;
    mutable bool m_indexStale = false;
};

} // namespace game
