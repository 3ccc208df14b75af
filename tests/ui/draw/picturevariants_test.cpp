// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "game/gamerules.h"
#include "game/menucommands.h"
#include "game/numerictext.h"
#include "game/scene.h"
#include "pictures/picturestore.h"
#include "support/drawnpictures.h"
#include "support/fakewindowhost.h"
#include "support/uitestsupport.h"
#include "ui/draw/bakedpictures.h"
#include "ui/draw/devicegrid.h"
#include "ui/draw/elementdrawer.h"
#include "ui/draw/scenepainter.h"
#include "ui/draw/twipscale.h"

#include <QPainter>
#include <QtMath>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace ui {
namespace {

using game::MouseButton;
using game::PictureId;

// Up to a ratio of 1 a picture is drawn from its own pixels; above it from
// the variant of the next whole scale, so it is only ever scaled down, and
// beyond 3 from the largest. A ratio a rounding error off a whole number
// keeps that number's variant.
TEST(VariantScaleTest, EachRatioDrawsFromTheNextVariantAtOrAboveIt) {
    const struct {
        qreal ratio;
        int variant;
    } kCases[] = {{0.5, 1}, {1, 1},        {1 + 1e-9, 1}, {1.25, 2}, {1.5, 2}, {1.75, 2},
                  {2, 2},   {2 + 1e-9, 2}, {2.25, 3},     {2.5, 3},  {3, 3},   {4, 3}};
    for (const auto& c : kCases)
        EXPECT_EQ(ElementDrawer::variantScale(c.ratio), c.variant) << "ratio " << c.ratio;
}

class PictureVariantsTest : public ::testing::Test {
protected:
    void SetUp() override { m_store.LoadPictures(); }

    // The whole scene drawn afresh onto a device of the ratio.
    QImage everything(qreal ratio) {
        ScenePainter painter(m_scene, m_store);
        const QSize client = painter.clientRect().size();
        QImage image((QSizeF(client) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::magenta);
        QPainter p(&image);
        painter.paintEverything(p);
        return image;
    }

    // The same with one element hidden for the moment.
    QImage without(game::ElementRef element, qreal ratio) {
        element.setVisible(false);
        QImage image = everything(ratio);
        element.setVisible(true);
        return image;
    }

    static QRect device(const game::RectF& twips, qreal ratio) {
        return TwipScale().devicePixels(twips, {ratio, {}});
    }

    game::Scene m_scene = game::BuildScene();
    pictures::PictureStore m_store;
    game::GameRules m_rules{m_scene, game::NumericText(".")};
    game::test::FakeWindowHost m_window;
    game::MenuCommands m_commands{m_scene, m_window};
    game::SceneChanges m_edits;
};

// Every stretched picture, the heads, a crate, a thrown kiss and the knife
// made large by switching kisses off and on, is its variant for the ratio
// scaled once to the element's device pixels and laid over what lies
// beneath; at a ratio of 1 that is the picture itself, as it always was.
TEST_F(PictureVariantsTest, StretchedPicturesAreScaledFromTheVariantOfTheRatio) {
    m_commands.MnuViolent_Click();
    m_rules.Form_MouseDown(MouseButton::Left, 0, 300, 300); // a kiss, ImgKnife(2)
    m_commands.MnuViolent_Click();
    m_rules.Form_MouseDown(MouseButton::Left, 0, 4400, 150); // a large knife, ImgKnife(3)
    const struct {
        const char* name;
        int index;
        PictureId picture;
    } kElements[] = {
        {"Image1", -1, PictureId::PicHeadMiddle}, {"Image2", -1, PictureId::PicHeadRight},
        {"Image3", -1, PictureId::PicHeadLeft},   {"Image8", -1, PictureId::PicCrate},
        {"ImgKnife", 2, PictureId::PicKiss},      {"ImgKnife", 3, PictureId::PicKnife}};
    const struct {
        qreal ratio;
        int variant;
    } kRatios[] = {{1, 1}, {1.5, 2}, {2, 2}, {3, 3}};
    for (const auto& r : kRatios) {
        const QImage frame = everything(r.ratio);
        for (const auto& e : kElements) {
            game::ElementRef ref =
                e.index < 0 ? m_scene.at(e.name, m_edits) : m_scene.at(e.name, e.index, m_edits);
            ASSERT_EQ(ref.get().picture, e.picture) << e.name;
            const QRect rect = device(ref.get().rect, r.ratio);
            QImage reference = without(ref, r.ratio);
            reference.setDevicePixelRatio(1);
            {
                QPainter p(&reference);
                p.drawImage(rect.topLeft(), m_store.variant(e.picture, r.variant)
                                                .scaled(rect.size(), Qt::IgnoreAspectRatio,
                                                        Qt::SmoothTransformation));
            }
            int mismatches = 0;
            for (int y = rect.top(); y <= rect.bottom(); ++y)
                for (int x = rect.left(); x <= rect.right(); ++x)
                    mismatches += frame.pixel(x, y) != reference.pixel(x, y);
            EXPECT_EQ(mismatches, 0) << e.name << " " << e.index << " at ratio " << r.ratio;
        }
    }
}

// One painter kept across screen changes, as the window keeps it when it
// moves to a screen of another ratio: each paint there, through the lower
// layer, shows what a painter new to that ratio draws afresh, so every
// change picks the variant again, back to the 1x pictures at 1 included.
TEST_F(PictureVariantsTest, AScreenChangePicksTheVariantAgain) {
    ScenePainter kept(m_scene, m_store);
    for (const qreal ratio : {2.0, 1.5, 3.0, 1.0, 2.0}) {
        const QSize client = kept.clientRect().size();
        QImage image((QSizeF(client) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::magenta);
        {
            QPainter p(&image);
            kept.paint(p, kept.clientRect());
        }
        EXPECT_EQ(image, everything(ratio)) << "ratio " << ratio;
    }
}

// The pictures scaled at build time for a ratio of 2 are exactly the ones a
// drawer scales from the 2x variants when it draws the start-up scene there,
// so the first frame on such a screen scales nothing either.
TEST_F(PictureVariantsTest, PicturesScaledAtBuildTimeForTwiceTheDensityAreTheDrawers) {
    ElementDrawer drawer(m_scene, m_store);
    const QSize client = TwipScale().toPixelSize(5505, 5880);
    QImage canvas(client * 2, QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(2);
    test::drawScenePictures(drawer, m_scene, canvas);
    EXPECT_TRUE(drawer.scaledPictures(1).empty());
    test::expectScaledAreBaked(drawer.scaledPictures(2), kBakedPicturesAtTwice,
                               kBakedPictureAtTwiceCount);
}

// At twice the density a head shows detail of its own. Against the 1x
// picture scaled up to its device pixels, as the game drew it before it had
// variants, it differs by several levels on average, and within each 2 x 2
// block of device pixels its pixels stray from the block's mean clearly more;
// yet each block's mean stays within a few levels of the head as a ratio of
// 1 shows it. (The 1x heads are already 130 to 158 pixels wide for 102 on a
// ratio of 1, so the gain is finer detail, not a new picture.)
TEST_F(PictureVariantsTest, HeadsAtTwiceTheDensityShowMoreDetailThanAnUpscale) {
    const QImage one = everything(1);
    const QImage two = everything(2);
    const int bodyTop = device(m_scene.element("Image4").rect, 1).top();
    const auto channel = [](QRgb c, int i) {
        return i == 0 ? qRed(c) : i == 1 ? qGreen(c) : qBlue(c);
    };
    for (const char* name : {"Image1", "Image2", "Image3"}) {
        const game::SceneElement& head = m_scene.element(name);
        const QRect rect = device(head.rect, 1);
        const QRect rect2 = device(head.rect, 2);
        const QImage& small = m_store.GetPicture(*head.picture).image();
        const QImage shownAtOne =
            small.scaled(rect.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QImage before =
            small.scaled(rect2.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QImage now = two.copy(rect2);
        double fromBefore = 0, detail = 0, beforeDetail = 0, meanError = 0;
        int blocks = 0;
        for (int y = rect.top(); y < bodyTop; ++y) {
            for (int x = rect.left(); x <= rect.right(); ++x) {
                // Only blocks the head covers wholly, at both ratios and before.
                const QPoint block(2 * x - rect2.left(), 2 * y - rect2.top());
                bool covered = qAlpha(shownAtOne.pixel(x - rect.left(), y - rect.top())) == 255;
                for (int d = 0; d < 4 && covered; ++d) {
                    const QPoint in = block + QPoint(d % 2, d / 2);
                    covered = now.rect().contains(in) && qAlpha(before.pixel(in)) == 255 &&
                              now.pixel(in) != qRgb(192, 192, 255);
                }
                if (!covered)
                    continue;
                ++blocks;
                for (int i = 0; i < 3; ++i) {
                    double mean = 0, beforeMean = 0;
                    for (int d = 0; d < 4; ++d) {
                        mean += channel(now.pixel(block + QPoint(d % 2, d / 2)), i) / 4.0;
                        beforeMean += channel(before.pixel(block + QPoint(d % 2, d / 2)), i) / 4.0;
                    }
                    for (int d = 0; d < 4; ++d) {
                        const int shown = channel(now.pixel(block + QPoint(d % 2, d / 2)), i);
                        const int then = channel(before.pixel(block + QPoint(d % 2, d / 2)), i);
                        fromBefore += std::abs(shown - then);
                        detail += std::abs(shown - mean);
                        beforeDetail += std::abs(then - beforeMean);
                    }
                    meanError += std::abs(mean - channel(one.pixel(x, y), i));
                }
            }
        }
        ASSERT_GT(blocks, 3000) << name;
        fromBefore /= blocks * 12.0;
        detail /= blocks * 12.0;
        beforeDetail /= blocks * 12.0;
        meanError /= blocks * 3.0;
        EXPECT_GT(fromBefore, 3.0) << name;
        EXPECT_GT(detail, 1.2 * beforeDetail) << name;
        EXPECT_LT(meanError, 4.0) << name;
        std::printf("%s: %.2f levels from the upscale, detail %.2f against %.2f, "
                    "2 x 2 means %.2f levels from ratio 1, over %d blocks\n",
                    name, fromBefore, detail, beforeDetail, meanError, blocks);
    }
}

// The real window, on whatever ratio the run gives it (the suite runs at 2,
// among others): a press on the transparent part of a cut-out still lands on
// the picture's rectangle, as every press on a picture does, wherever the
// drawing lets the window colour or a picture beneath show through.
class CutOutPresses : public test::WindowTest {
protected:
    // A widget pixel inside the element's rectangle whose every device pixel
    // shows what lies beneath it, the element left out.
    std::optional<QPoint> seeThrough(game::ElementRef element) {
        const QImage shown = frame();
        const QImage beneath = frameWithout(element);
        const qreal ratio = shown.devicePixelRatio();
        const game::RectF twips = element.get().rect;
        const float perPixel = view()->scale().twipsPerPixel();
        for (int y = qCeil(twips.top / perPixel); (y + 1) * perPixel <= twips.bottom(); ++y) {
            for (int x = qCeil(twips.left / perPixel); (x + 1) * perPixel <= twips.right(); ++x) {
                bool clear = true;
                const QRect devicePixels =
                    QRectF(x * ratio, y * ratio, ratio, ratio).toAlignedRect() & shown.rect();
                for (int dy = devicePixels.top(); dy <= devicePixels.bottom() && clear; ++dy)
                    for (int dx = devicePixels.left(); dx <= devicePixels.right() && clear; ++dx)
                        clear = shown.pixel(dx, dy) == beneath.pixel(dx, dy);
                if (clear)
                    return QPoint(x, y);
            }
        }
        return std::nullopt;
    }

    void pressPixel(QPoint widgetPixel) {
        QTest::mouseClick(window().windowHandle(), Qt::LeftButton, {},
                          view()->mapTo(&window(), widgetPixel));
        QCoreApplication::processEvents();
    }
};

TEST_F(CutOutPresses, TransparentCornerOfAHeadCallsTheHeadsHandler) {
    const auto corner = seeThrough(edit("Image1"));
    ASSERT_TRUE(corner) << "the head shows no window colour";
    pressPixel(*corner);
    // A press on a figure costs 20 points; on the window it would earn 500.
    EXPECT_EQ(score(), QStringLiteral("-20"));
}

TEST_F(CutOutPresses, TransparentPartOfTheKnifeTakesThePressFromTheBodyBeneath) {
    const auto clear = seeThrough(edit("ImgKnife", 0));
    ASSERT_TRUE(clear) << "the knife shows nothing of the body";
    pressPixel(*clear);
    // The knife has no handler; the body beneath would have cost 20 points.
    EXPECT_EQ(score(), QStringLiteral("0"));
    EXPECT_FALSE(scene().hasKnife(2));
}

} // namespace
} // namespace ui
