// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "thrownknives.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <string>

namespace game {

// Every ordinal fits the runs, the map's entries and the index's ids.
static_assert(kHighestKnifeNumber <= std::numeric_limits<std::int16_t>::max());
// The index is given ordinals as ids, and ordinals stay below the count of knife numbers, so the
// largest number bounds both.
static_assert(kHighestKnifeNumber <= KnifeIndex::kMaxId);

ThrownKnives::ThrownKnives(float width, float height) : m_index(width, height) {}

// Packs a knife's flags and look number into one byte: shown, enabled and with look 3 gives 0x80 |
// 0x40 | 3 = 0xC3. A look not met before is appended to the table, and looks are never removed or
// reordered, because the bytes already stored refer to them by position.
std::uint8_t ThrownKnives::stateOf(const ThrownKnife& knife) {
    const Look look{knife.rect.width, knife.rect.height, knife.picture, knife.stretch};
    auto found = std::find(m_looks.begin(), m_looks.end(), look);
    if (found == m_looks.end()) {
        if (m_looks.size() == kMostLooks)
            throw std::length_error("thrown knives have more than 64 different looks");
        // Inserting may move the vector's storage, so the iterator is taken anew before the
        // subtraction below uses it.
        found = m_looks.insert(m_looks.end(), look);
    }
    return static_cast<std::uint8_t>((knife.visible ? kShown : 0) | (knife.enabled ? kAnswers : 0) |
                                     (found - m_looks.begin()));
}

// The ordinal is not checked here; callers must pass one below size().
RectF ThrownKnives::rect(std::size_t ordinal) const {
    const Place& place = m_places[ordinal];
    const Look& look = m_looks[m_states[ordinal] & kLookBits];
    return {place.left, place.top, look.width, look.height};
}

// With knives 1, 2, 5 the runs are {0, 1} and {2, 5} as {firstOrdinal, firstNumber}; ordinal 1
// falls in the first and gives 1 + (1 - 0) = 2. The first run starts at ordinal 0, so std::prev is
// valid whenever a knife exists.
int ThrownKnives::numberAt(std::size_t ordinal) const {
    // The last run that starts at or before the knife.
    const auto run = std::prev(std::upper_bound(
        m_runs.begin(), m_runs.end(), ordinal,
        [](std::size_t wanted, const NumberRun& r) { return wanted < r.firstOrdinal; }));
    return run->firstNumber + static_cast<int>(ordinal - run->firstOrdinal);
}

ThrownKnife ThrownKnives::operator[](std::size_t ordinal) const {
    const std::uint8_t state = m_states[ordinal];
    const Look& look = m_looks[state & kLookBits];
    return {.rect = rect(ordinal),
            .number = static_cast<std::int16_t>(numberAt(ordinal)),
            .picture = look.picture,
            .visible = (state & kShown) != 0,
            .enabled = (state & kAnswers) != 0,
            .stretch = look.stretch};
}

std::optional<std::size_t> ThrownKnives::ordinalOf(int number) const {
    if (number < 1 || number > kHighestKnifeNumber)
        return std::nullopt;
    if (!m_ordinalOfNumber.empty()) {
        const std::int16_t ordinal = m_ordinalOfNumber[static_cast<std::size_t>(number)];
        if (ordinal < 0)
            return std::nullopt;
        return static_cast<std::size_t>(ordinal);
    }
    // Without the map every run's numbers lie above the run's before it: the
    // last run that starts at or below the number holds it, if anything does.
    const auto after =
        std::upper_bound(m_runs.begin(), m_runs.end(), number,
                         [](int wanted, const NumberRun& r) { return wanted < r.firstNumber; });
    if (after == m_runs.begin())
        return std::nullopt;
    const NumberRun& run = *std::prev(after);
    // A run stores no length: it ends where the next begins, or at the last knife. With knives 1,
    // 2, 5, number 3 lands in the first run as ordinal 0 + (3 - 1) = 2, which is not below the end
    // 2, so no knife has it.
    const std::size_t end = after == m_runs.end() ? size() : after->firstOrdinal;
    const auto ordinal = run.firstOrdinal + static_cast<std::size_t>(number - run.firstNumber);
    if (ordinal >= end)
        return std::nullopt;
    return ordinal;
}

std::size_t ThrownKnives::add(const ThrownKnife& knife) {
    // This comes first because it can throw, and at this point no place, run or map entry has been
    // written yet.
    const std::uint8_t state = stateOf(knife);
    const std::size_t ordinal = size();
    const int last = empty() ? 0 : numberAt(ordinal - 1);
    // The first number below its predecessor breaks the ascending order that the search through
    // the runs relies on. Adding 3 after 1, 2, 5 fills the map with the three earlier knives here;
    // knife 3 gets its own entry at the end, as does each later one.
    if (m_ordinalOfNumber.empty() && !empty() && knife.number < last) {
        m_ordinalOfNumber.assign(kHighestKnifeNumber + 1, -1);
        for (std::size_t i = 0; i < ordinal; ++i)
            m_ordinalOfNumber[static_cast<std::size_t>(numberAt(i))] = static_cast<std::int16_t>(i);
    }
    if (empty() || knife.number != last + 1)
        m_runs.push_back({static_cast<std::uint16_t>(ordinal), knife.number});
    m_places.push_back({knife.rect.left, knife.rect.top});
    m_states.push_back(state);
    if (!m_ordinalOfNumber.empty())
        m_ordinalOfNumber[static_cast<std::size_t>(knife.number)] =
            static_cast<std::int16_t>(ordinal);
    return ordinal;
}

void ThrownKnives::set(std::size_t ordinal, const ThrownKnife& knife) {
    if (ordinal >= size())
        throw std::out_of_range("no thrown knife in place " + std::to_string(ordinal));
    const std::uint8_t state = stateOf(knife);
    // Knives at or past m_indexed are read at the next look-up anyway, so only those already
    // passed force a rebuild. That includes hidden ones, which were counted but not put in the
    // index.
    if (ordinal < m_indexed)
        m_indexStale = true;
    m_places[ordinal] = {knife.rect.left, knife.rect.top};
    m_states[ordinal] = state;
}

bool ThrownKnives::operator==(const ThrownKnives& other) const {
    if (size() != other.size())
        return false;
    for (std::size_t i = 0; i < size(); ++i) {
        // Whole knives are compared rather than state bytes, since two objects may have met the
        // same looks in a different order and numbered them differently.
        if ((*this)[i] != other[i])
            return false;
    }
    return true;
}

KnifeIndex::RectOf ThrownKnives::rectOf() const {
    return [this](KnifeIndex::Id id) { return rect(id); };
}

// Must run before each query of the index. It is const because it changes only the mutable index
// members, not the knives.
void ThrownKnives::syncIndex() const {
    if (m_indexStale) {
        m_index.clear();
        m_indexed = 0;
        m_indexStale = false;
    }
    // Knives reaching past the index's cells, thrown into a grown window, make
    // it grow first and take every knife afresh.
    float right = 0;
    float bottom = 0;
    for (std::size_t i = m_indexed; i < size(); ++i) {
        const RectF r = rect(i);
        right = std::max(right, r.right());
        bottom = std::max(bottom, r.bottom());
    }
    if (m_index.growTo(right, bottom))
        m_indexed = 0;
    const KnifeIndex::RectOf rects = rectOf();
    constexpr std::uint8_t kHittable = kShown | kAnswers;
    // Hidden or disabled knives are skipped but still counted in m_indexed; showing one later goes
    // through set(), which marks the index stale.
    for (; m_indexed < size(); ++m_indexed) {
        if ((m_states[m_indexed] & kHittable) == kHittable)
            m_index.add(static_cast<KnifeIndex::Id>(m_indexed), rect(m_indexed), rects);
    }
}

std::optional<std::size_t> ThrownKnives::topmostAt(float x, float y) const {
    if (empty())
        return std::nullopt;
    syncIndex();
    if (const auto id = m_index.topmostAt(x, y, rectOf()))
        return static_cast<std::size_t>(*id);
    return std::nullopt;
}

} // namespace game
