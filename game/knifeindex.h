#pragma once

#include "geometry.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace game {

// Finds the topmost thrown knife at a point without looking at every knife.
// The client area is cut into square cells; a cell remembers the newest knife
// that covers it whole and the newer knives that cover only part of it, so a
// look-up checks a handful of knives however many were thrown. Knives are only
// ever added on top, which is what lets a covering knife forget those beneath.
class KnifeIndex {
public:
    using Id = std::int32_t; // knives are numbered upwards: a larger id lies higher

    KnifeIndex(float width, float height);

    // Adds a knife above every knife added before.
    void add(Id id, const RectF& rect);

    // The topmost knife containing the point.
    // @pre covers(x, y)
    std::optional<Id> topmostAt(float x, float y) const;

    bool covers(float x, float y) const {
        return x >= 0 && y >= 0 && x < m_width && y < m_height;
    }

    void clear();

private:
    struct Part {
        Id id;
        RectF rect; // the part of the cell the knife covers
    };
    struct Cell {
        std::optional<Id> cover;  // the newest knife covering the whole cell
        std::vector<Part> parts;  // newer knives covering part of it, oldest first
    };

    static constexpr float kCellSize = 150;

    float m_width;
    float m_height;
    int m_columns;
    int m_rows;
    std::vector<Cell> m_cells;
};

} // namespace game
