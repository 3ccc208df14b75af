#include "knifeindex.h"

#include <algorithm>
#include <cmath>

namespace game {

KnifeIndex::KnifeIndex(float width, float height)
    : m_width(width), m_height(height),
      m_columns(static_cast<int>(std::ceil(width / kCellSize))),
      m_rows(static_cast<int>(std::ceil(height / kCellSize))),
      m_cells(static_cast<std::size_t>(m_columns) * static_cast<std::size_t>(m_rows)) {}

void KnifeIndex::clear() {
    for (Cell& cell : m_cells)
        cell = Cell{};
}

void KnifeIndex::add(Id id, const RectF& rect) {
    if (rect.isEmpty() || !std::isfinite(rect.left) || !std::isfinite(rect.top))
        return;
    const int firstColumn = std::max(0, static_cast<int>(std::floor(rect.left / kCellSize)));
    const int firstRow = std::max(0, static_cast<int>(std::floor(rect.top / kCellSize)));
    const int lastColumn =
        std::min(m_columns - 1, static_cast<int>(std::floor(rect.right() / kCellSize)));
    const int lastRow = std::min(m_rows - 1, static_cast<int>(std::floor(rect.bottom() / kCellSize)));
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const float cellLeft = static_cast<float>(column) * kCellSize;
            const float cellTop = static_cast<float>(row) * kCellSize;
            const RectF cellRect{cellLeft, cellTop, kCellSize, kCellSize};
            const float left = std::max(rect.left, cellLeft);
            const float top = std::max(rect.top, cellTop);
            const float right = std::min(rect.right(), cellRect.right());
            const float bottom = std::min(rect.bottom(), cellRect.bottom());
            if (!(right > left && bottom > top))
                continue;
            Cell& cell = m_cells[static_cast<std::size_t>(row * m_columns + column)];
            if (left == cellLeft && top == cellTop && right == cellRect.right() &&
                bottom == cellRect.bottom()) {
                cell.cover = id;
                std::vector<Part>().swap(cell.parts);
                continue;
            }
            // A knife covering exactly the part an older one covers hides it here.
            const RectF part{left, top, right - left, bottom - top};
            const auto same = std::find_if(cell.parts.begin(), cell.parts.end(),
                                           [&](const Part& p) { return p.rect == part; });
            if (same != cell.parts.end())
                cell.parts.erase(same);
            cell.parts.push_back({id, part});
        }
    }
}

std::optional<KnifeIndex::Id> KnifeIndex::topmostAt(float x, float y) const {
    const int column = std::min(m_columns - 1, static_cast<int>(x / kCellSize));
    const int row = std::min(m_rows - 1, static_cast<int>(y / kCellSize));
    const Cell& cell = m_cells[static_cast<std::size_t>(row * m_columns + column)];
    for (auto part = cell.parts.rbegin(); part != cell.parts.rend(); ++part) {
        if (part->rect.contains(x, y))
            return part->id;
    }
    return cell.cover;
}

} // namespace game
