// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#pragma once

#include "geometry.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace game {

// Finds the topmost thrown knife at a point without looking at every knife.
// A rectangle from the origin is cut into square cells, the cells along its
// edges reaching on without bound, so every point, however far out, has its
// cell. A cell remembers the newest knife that covers it whole and the newer
// knives that cover only part of it, so a look-up checks a handful of knives
// however many were thrown. Knives are only ever added on top, which is what
// lets a covering knife forget those beneath. The rectangle can be grown to
// where the knives lie, up to a bound, so the cells stay small there too.
//
// The index keeps only ids, two bytes each; the knives' rectangles stay with
// their owner, which hands them over on every call that needs them.
class KnifeIndex {
public:
    using Id = std::uint16_t; // knives are numbered upwards: a larger id lies higher
    static constexpr Id kMaxId = 0xfffe;
    // The rectangle of a knife added before.
    using RectOf = std::function<RectF(Id)>;

    // Cells over width x height twips from the origin.
    KnifeIndex(float width, float height);

    // Adds a knife above every knife added before.
    // @pre id is above every id added before and at most kMaxId
    void add(Id id, const RectF& rect, const RectOf& rectOf);

    // The topmost knife containing the point.
    std::optional<Id> topmostAt(float x, float y, const RectOf& rectOf) const;

    // Whether the cells reach right and bottom, or as near as the bound lets
    // them. When they do not, they are made to, forgetting every knife: the
    // caller adds them all again. Gives whether it did.
    bool growTo(float right, float bottom);

    void clear();

private:
    static constexpr Id kNone = 0xffff;
    struct Cell {
        std::vector<Id> parts; // newer knives covering part of it, oldest first
        Id cover = kNone;      // the newest knife covering the whole cell
    };

    static constexpr float kCellSize = 150;
    // How far the cells may reach: some 4,000 pixels at 96 dpi, a few
    // megabytes of cells. Knives farther out share the outermost cells.
    static constexpr float kMaxExtent = 65536;

    int columnAt(float x) const;
    int rowAt(float y) const;

    int m_columns;
    int m_rows;
    std::vector<Cell> m_cells;
};

} // namespace game
