// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "thrownknives.h"

#include <limits>

namespace game {

ThrownKnives::ThrownKnives(float width, float height)
    : m_ordinalOfNumber(std::numeric_limits<std::int16_t>::max() + 1, -1),
      m_index(width, height) {}

std::optional<std::size_t> ThrownKnives::ordinalOf(int number) const {
    if (number < 0 || static_cast<std::size_t>(number) >= m_ordinalOfNumber.size())
        return std::nullopt;
    const std::int32_t ordinal = m_ordinalOfNumber[static_cast<std::size_t>(number)];
    if (ordinal < 0)
        return std::nullopt;
    return static_cast<std::size_t>(ordinal);
}

std::size_t ThrownKnives::add(const ThrownKnife& knife) {
    m_knives.push_back(knife);
    const std::size_t ordinal = m_knives.size() - 1;
    m_ordinalOfNumber[static_cast<std::size_t>(knife.number)] = static_cast<std::int32_t>(ordinal);
    return ordinal;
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
    for (; m_indexed < m_knives.size(); ++m_indexed) {
        const ThrownKnife& knife = m_knives[m_indexed];
        if (knife.visible && knife.enabled)
            m_index.add(static_cast<KnifeIndex::Id>(m_indexed), knife.rect());
    }
}

std::optional<std::size_t> ThrownKnives::topmostAt(float x, float y) const {
    if (m_knives.empty())
        return std::nullopt;
    if (m_index.covers(x, y)) {
        syncIndex();
        if (const auto id = m_index.topmostAt(x, y))
            return static_cast<std::size_t>(*id);
        return std::nullopt;
    }
    // The index covers the client area only; presses never land outside it,
    // so there the knives are walked one by one.
    for (std::size_t i = m_knives.size(); i-- > 0;) {
        const ThrownKnife& knife = m_knives[i];
        if (knife.visible && knife.enabled && knife.rect().contains(x, y))
            return i;
    }
    return std::nullopt;
}

} // namespace game
