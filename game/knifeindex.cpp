// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "knifeindex.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace game {

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();

int cellsFor(float length, float cellSize) {
    return std::max(1, static_cast<int>(std::ceil(length / cellSize)));
}

// The place among count cells of the given size from zero whose bounds hold
// the coordinate, the first and last reaching on without bound. Divides only
// for a guess, then compares with the very bounds that cellRect gives.
// @pre the coordinate is not NaN
int cellAt(float coordinate, float cellSize, int count) {
    const float guess = std::floor(coordinate / cellSize);
    int cell = guess <= 0                               ? 0
               : guess >= static_cast<float>(count - 1) ? count - 1
                                                        : static_cast<int>(guess);
    if (cell > 0 && coordinate < static_cast<float>(cell) * cellSize)
        --cell;
    else if (cell < count - 1 && coordinate >= static_cast<float>(cell + 1) * cellSize)
        ++cell;
    return cell;
}

// A rectangle by its edges, which may lie at infinity as a rectangle's width
// could not say.
struct Edges {
    float left, top, right, bottom;
    bool isEmpty() const { return !(right > left && bottom > top); }
    bool operator==(const Edges&) const = default;
};

Edges edgesOf(const RectF& rect) { return {rect.left, rect.top, rect.right(), rect.bottom()}; }

Edges intersected(const Edges& a, const Edges& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

bool contains(const Edges& outer, const Edges& inner) {
    return outer.left <= inner.left && outer.top <= inner.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// The bounds of the place-th of count cells along one axis.
std::pair<float, float> cellBounds(int place, int count, float cellSize) {
    return {place == 0 ? -kInfinity : static_cast<float>(place) * cellSize,
            place == count - 1 ? kInfinity : static_cast<float>(place + 1) * cellSize};
}

} // namespace

KnifeIndex::KnifeIndex(float width, float height)
    : m_columns(cellsFor(std::min(width, kMaxExtent), kCellSize)),
      m_rows(cellsFor(std::min(height, kMaxExtent), kCellSize)),
      m_cells(static_cast<std::size_t>(m_columns) * static_cast<std::size_t>(m_rows)) {}

void KnifeIndex::clear() {
    for (Cell& cell : m_cells)
        cell = Cell{};
}

bool KnifeIndex::growTo(float right, float bottom) {
    const auto grown = [](int cells, float reach) {
        const float extent = static_cast<float>(cells) * kCellSize;
        if (!(reach > extent) || extent >= kMaxExtent)
            return cells;
        // Half as much again at least, so knives creeping outwards grow the
        // cells only a few times.
        return cellsFor(std::min(kMaxExtent, std::max(reach, extent * 1.5f)), kCellSize);
    };
    const int columns = grown(m_columns, right);
    const int rows = grown(m_rows, bottom);
    if (columns == m_columns && rows == m_rows)
        return false;
    m_columns = columns;
    m_rows = rows;
    m_cells.assign(static_cast<std::size_t>(m_columns) * static_cast<std::size_t>(m_rows), Cell{});
    return true;
}

int KnifeIndex::columnAt(float x) const { return cellAt(x, kCellSize, m_columns); }
int KnifeIndex::rowAt(float y) const { return cellAt(y, kCellSize, m_rows); }

void KnifeIndex::add(Id id, const RectF& rect, const RectOf& rectOf) {
    const Edges knife = edgesOf(rect);
    if (knife.isEmpty()) // also when a NaN is in it: it contains no point
        return;
    const int firstColumn = columnAt(knife.left);
    const int firstRow = rowAt(knife.top);
    const int lastColumn = columnAt(knife.right);
    const int lastRow = rowAt(knife.bottom);
    for (int row = firstRow; row <= lastRow; ++row) {
        const auto [cellTop, cellBottom] = cellBounds(row, m_rows, kCellSize);
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const auto [cellLeft, cellRight] = cellBounds(column, m_columns, kCellSize);
            const Edges bounds{cellLeft, cellTop, cellRight, cellBottom};
            const Edges part = intersected(knife, bounds);
            if (part.isEmpty())
                continue;
            Cell& cell = m_cells[static_cast<std::size_t>(row * m_columns + column)];
            if (part == bounds) {
                cell.cover = id;
                std::vector<Id>().swap(cell.parts);
                continue;
            }
            // A knife covering all of the part an older one covers hides it here.
            std::erase_if(cell.parts, [&](Id older) {
                return contains(part, intersected(edgesOf(rectOf(older)), bounds));
            });
            cell.parts.push_back(id);
        }
    }
}

std::optional<KnifeIndex::Id> KnifeIndex::topmostAt(float x, float y, const RectOf& rectOf) const {
    if (std::isnan(x) || std::isnan(y))
        return std::nullopt;
    const Cell& cell = m_cells[static_cast<std::size_t>(rowAt(y) * m_columns + columnAt(x))];
    for (auto part = cell.parts.rbegin(); part != cell.parts.rend(); ++part) {
        if (rectOf(*part).contains(x, y))
            return *part;
    }
    if (cell.cover == kNone)
        return std::nullopt;
    return cell.cover;
}

} // namespace game
