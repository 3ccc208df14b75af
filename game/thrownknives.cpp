// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "thrownknives.h"

#include <algorithm>
#include <bit>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>

namespace game {

// Every ordinal fits the runs, the map's entries and the index's ids; the
// looks, one per knife and one more while a knife changes, fit their ids.
static_assert(kHighestKnifeNumber <= std::numeric_limits<std::int16_t>::max());
static_assert(kHighestKnifeNumber <= KnifeIndex::kMaxId);
static_assert(kHighestKnifeNumber + 1 <= std::numeric_limits<std::uint16_t>::max());

ThrownKnives::ThrownKnives(float width, float height) : m_index(width, height) {}

ThrownKnives::Look ThrownKnives::lookOf(const ThrownKnife& knife) {
    return {.width = knife.rect.width,
            .height = knife.rect.height,
            .picture = knife.picture,
            .stretch = knife.stretch,
            .visible = knife.visible,
            .enabled = knife.enabled};
}

// Bit for bit, so that a knife hands back exactly the sizes it was given,
// -0 and NaN among them, and a NaN size is one look however often it is set.
bool ThrownKnives::sameLook(const Look& a, const Look& b) {
    return std::bit_cast<std::uint32_t>(a.width) == std::bit_cast<std::uint32_t>(b.width) &&
           std::bit_cast<std::uint32_t>(a.height) == std::bit_cast<std::uint32_t>(b.height) &&
           a.picture == b.picture && a.stretch == b.stretch && a.visible == b.visible &&
           a.enabled == b.enabled;
}

ThrownKnives::LookId ThrownKnives::takeLook(const Look& look) {
    // A game has a handful of looks; only the scene's interface can make many.
    std::size_t free = m_looks.size();
    for (std::size_t id = 0; id < m_looks.size(); ++id) {
        LookEntry& entry = m_looks[id];
        if (entry.knives == 0) {
            free = std::min(free, id);
        } else if (sameLook(entry.look, look)) {
            ++entry.knives;
            return static_cast<LookId>(id);
        }
    }
    if (free == m_looks.size()) {
        m_looks.push_back({look, 1});
    } else {
        m_looks[free] = {look, 1};
        --m_freeLooks;
    }
    return static_cast<LookId>(free);
}

void ThrownKnives::releaseLook(LookId id) {
    if (--m_looks[id].knives == 0)
        ++m_freeLooks;
}

RectF ThrownKnives::rect(std::size_t ordinal) const {
    const Place& place = m_places[ordinal];
    const Look& look = lookAt(ordinal);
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
    const Look& look = lookAt(ordinal);
    return {.rect = rect(ordinal),
            .number = static_cast<std::int16_t>(numberAt(ordinal)),
            .picture = look.picture,
            .visible = look.visible,
            .enabled = look.enabled,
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
    const std::size_t ordinal = size();
    const int last = empty() ? 0 : numberAt(ordinal - 1);
    // What can fail comes first, each step undone if a later one fails.
    std::vector<std::int16_t> ordinalOfNumber;
    if (m_ordinalOfNumber.empty() && !empty() && knife.number < last) {
        ordinalOfNumber.assign(kHighestKnifeNumber + 1, -1);
        for (std::size_t i = 0; i < ordinal; ++i)
            ordinalOfNumber[static_cast<std::size_t>(numberAt(i))] = static_cast<std::int16_t>(i);
    }
    const bool newRun = empty() || knife.number != last + 1;
    if (newRun && m_runs.size() == m_runs.capacity())
        m_runs.reserve(std::max<std::size_t>(4, 2 * m_runs.capacity()));
    const LookId look = takeLook(lookOf(knife));
    try {
        m_places.push_back({knife.rect.left, knife.rect.top});
        try {
            m_lookOf.push_back(look);
        } catch (...) {
            m_places.pop_back();
            throw;
        }
    } catch (...) {
        releaseLook(look);
        throw;
    }
    // From here on nothing can fail.
    if (newRun)
        m_runs.push_back({static_cast<std::uint16_t>(ordinal), knife.number});
    if (!ordinalOfNumber.empty())
        m_ordinalOfNumber = std::move(ordinalOfNumber);
    if (!m_ordinalOfNumber.empty())
        m_ordinalOfNumber[static_cast<std::size_t>(knife.number)] =
            static_cast<std::int16_t>(ordinal);
    return ordinal;
}

void ThrownKnives::set(std::size_t ordinal, const ThrownKnife& knife) {
    if (ordinal >= size())
        throw std::out_of_range("no thrown knife in place " + std::to_string(ordinal));
    const Look look = lookOf(knife);
    const LookId old = m_lookOf[ordinal];
    // A knife that is only moved keeps its look; one given another takes it
    // before letting go of its own, so that a failure leaves it as it was.
    if (!sameLook(m_looks[old].look, look)) {
        const LookId taken = takeLook(look);
        m_lookOf[ordinal] = taken;
        releaseLook(old);
    }
    if (ordinal < m_indexed)
        m_indexStale = true;
    m_places[ordinal] = {knife.rect.left, knife.rect.top};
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
    for (; m_indexed < size(); ++m_indexed) {
        const Look& look = lookAt(m_indexed);
        if (look.visible && look.enabled)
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
