// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#pragma once

#include "game/scene.h"
#include "ui/draw/bakedpictures.h"
#include "ui/draw/elementdrawer.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace ui::test {

// Draws the scene's pictures onto the canvas, the bottom of the stack first,
// as the painter does.
inline void drawScenePictures(ElementDrawer& drawer, const game::Scene& scene, QImage& canvas) {
    QPainter p(&canvas);
    for (std::size_t position = scene.elementCount(); position-- > 0;) {
        const game::SceneElement element = scene.elementAt(scene.slotAtStackPosition(position));
        if (element.kind == game::ElementKind::Picture)
            drawer.draw(p, element);
    }
}

// Expects what a drawer scaled to be the baked pictures, pixel for pixel: as
// many, and each baked one among them at its own size.
inline void expectScaledAreBaked(const std::vector<std::pair<game::PictureId, QImage>>& scaled,
                                 const BakedPicture* baked, std::size_t count) {
    ASSERT_EQ(scaled.size(), count);
    for (std::size_t i = 0; i < count; ++i) {
        const BakedPicture& picture = baked[i];
        const QImage image(reinterpret_cast<const uchar*>(picture.pixels), picture.width,
                           picture.height, qsizetype(picture.width) * 4,
                           QImage::Format_ARGB32_Premultiplied);
        const auto made = std::find_if(scaled.begin(), scaled.end(), [&](const auto& candidate) {
            return candidate.first == picture.id && candidate.second.size() == image.size();
        });
        ASSERT_NE(made, scaled.end())
            << "picture " << int(picture.id) << " at " << picture.width << " x " << picture.height;
        EXPECT_EQ(made->second, image) << "picture " << int(picture.id);
    }
}

} // namespace ui::test
