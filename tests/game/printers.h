// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#pragma once

#include "game/thrownknives.h"

#include <ostream>
#include <string>

namespace game {

// How a failing assertion shows a rectangle and a knife, instead of their bytes.
inline void PrintTo(const RectF& r, std::ostream* os) {
    *os << "(" << r.left << ", " << r.top << ", " << r.width << " x " << r.height << ")";
}

inline void PrintTo(const ThrownKnife& k, std::ostream* os) {
    *os << "knife " << k.number << " at ";
    PrintTo(k.rect, os);
    *os << (k.picture ? " picture " + std::to_string(static_cast<int>(*k.picture)) : " no picture")
        << (k.visible ? " shown" : " hidden") << (k.enabled ? " enabled" : " disabled")
        << (k.stretch ? " stretched" : "");
}

} // namespace game
