// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "thrownknives.h"

#include <algorithm>
#include <limits>

namespace game {

// Every ordinal fits the map's entries and the index's ids.
static_assert(ThrownKnives::kHighestNumber <= std::numeric_limits<std::int16_t>::max());
static_assert(ThrownKnives::kHighestNumber <= KnifeIndex::kMaxId);

ThrownKnives::ThrownKnives(float width, float height) : m_index(width, height) {}

std::optional<std::size_t> ThrownKnives::ordinalOf(int number) const {
    if (number < 1 || number > kHighestNumber)
        return std::nullopt;
    if (!m_ordinalOfNumber.empty()) {
        const std::int16_t ordinal = m_ordinalOfNumber[static_cast<std::size_t>(number)];
        if (ordinal < 0)
            return std::nullopt;
        return static_cast<std::size_t>(ordinal);
    }
    const auto found = std::lower_bound(
        m_knives.begin(), m_knives.end(), number,
        [](const ThrownKnife& knife, int wanted) { return knife.number < wanted; });
    if (found == m_knives.end() || found->number != number)
        return std::nullopt;
    return static_cast<std::size_t>(found - m_knives.begin());
}

std::size_t ThrownKnives::add(const ThrownKnife& knife) {
    if (m_ordinalOfNumber.empty() && !m_knives.empty() && knife.number < m_knives.back().number) {
        m_ordinalOfNumber.assign(kHighestNumber + 1, -1);
        for (std::size_t i = 0; i < m_knives.size(); ++i)
            m_ordinalOfNumber[static_cast<std::size_t>(m_knives[i].number)] =
                static_cast<std::int16_t>(i);
    }
    m_knives.push_back(knife);
    const std::size_t ordinal = m_knives.size() - 1;
    if (!m_ordinalOfNumber.empty())
        m_ordinalOfNumber[static_cast<std::size_t>(knife.number)] =
            static_cast<std::int16_t>(ordinal);
    return ordinal;
}

KnifeIndex::RectOf ThrownKnives::rectOf() const {
    return [this](KnifeIndex::Id id) { return m_knives[id].rect(); };
}

ThrownKnife& ThrownKnives::edit(std::size_t ordinal) {
    if (ordinal < m_indexed)
        m_indexStale = true;
    return m_knives.at(ordinal);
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
    for (std::size_t i = m_indexed; i < m_knives.size(); ++i) {
        right = std::max(right, m_knives[i].rect().right());
        bottom = std::max(bottom, m_knives[i].rect().bottom());
    }
    if (m_index.growTo(right, bottom))
        m_indexed = 0;
    const KnifeIndex::RectOf rects = rectOf();
    for (; m_indexed < m_knives.size(); ++m_indexed) {
        const ThrownKnife& knife = m_knives[m_indexed];
        if (knife.visible && knife.enabled)
            m_index.add(static_cast<KnifeIndex::Id>(m_indexed), knife.rect(), rects);
    }
}

std::optional<std::size_t> ThrownKnives::topmostAt(float x, float y) const {
    if (m_knives.empty())
        return std::nullopt;
    syncIndex();
    if (const auto id = m_index.topmostAt(x, y, rectOf()))
        return static_cast<std::size_t>(*id);
    return std::nullopt;
}

} // namespace game
