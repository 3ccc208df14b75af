// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "ui/draw/scenepainter.h"

#include "game/gamerules.h"
#include "game/menucommands.h"
#include "game/numerictext.h"
#include "game/pointerrouter.h"
#include "game/scene.h"
#include "pictures/picturestore.h"
#include "support/drawnpictures.h"
#include "support/fakewindowhost.h"
#include "ui/draw/bakedpictures.h"
#include "ui/draw/devicegrid.h"
#include "ui/draw/elementdrawer.h"
#include "ui/draw/twipscale.h"

#include <QPainter>
#include <QtMath>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace ui {
namespace {

using game::MouseButton;

class ScenePainterTest : public ::testing::Test {
protected:
    void SetUp() override { m_store.LoadPictures(); }

    QImage blank(qreal ratio, QSize size = QSize(367, 392)) {
        QImage image((QSizeF(size) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::magenta);
        return image;
    }

    QImage everything(ScenePainter& painter, qreal ratio) {
        QImage image = blank(ratio, painter.clientRect().size());
        QPainter p(&image);
        painter.paintEverything(p);
        return image;
    }

    game::Scene m_scene = game::BuildScene();
    pictures::PictureStore m_store;
    game::GameRules m_rules{m_scene, game::NumericText(".")};
    game::test::FakeWindowHost m_window;
    game::MenuCommands m_commands{m_scene, m_window};
};

// Repainting only the region a handler reports gives the same frame as
// drawing everything afresh.
TEST_F(ScenePainterTest, RepaintingTheDirtyRegionMatchesAFullRepaint) {
    struct Step {
        const char* what;
        std::function<game::SceneChanges()> act;
    };
    const std::vector<Step> steps = {
        {"background", [&] { return m_rules.Form_MouseDown(MouseButton::Left, 0, 1000, 300); }},
        {"left head", [&] { return m_rules.Image3_MouseDown(MouseButton::Left, 0, 700, 500); }},
        {"middle body",
         [&] { return m_rules.Image6_MouseDown(MouseButton::Right, 0, 100.5f, 7.25f); }},
        {"crate", [&] { return m_rules.Image9_MouseDown(MouseButton::Left, 0, 800, 10); }},
        {"kisses", [&] { return m_commands.MnuViolent_Click(); }},
        {"kiss on background",
         [&] { return m_rules.Form_MouseDown(MouseButton::Left, 0, 4000, 5300); }},
        {"knives again", [&] { return m_commands.MnuViolent_Click(); }},
        {"big knife", [&] { return m_rules.Image4_MouseDown(MouseButton::Middle, 0, 20, 2200); }},
        {"off the edge", [&] { return m_rules.Form_MouseDown(MouseButton::Left, 0, 5400, 5800); }},
    };
    struct Screen {
        qreal ratio;
        qreal dotsPerInch;
    };
    for (const Screen screen :
         {Screen{1, 96}, Screen{1.25, 96}, Screen{1.5, 96}, Screen{2, 96}, Screen{1, 120}}) {
        const qreal ratio = screen.ratio;
        m_scene = game::BuildScene();
        ScenePainter painter(m_scene, m_store);
        painter.setScale(TwipScale(screen.dotsPerInch));
        painter.setClientSize(QSize(qRound(5505 * screen.dotsPerInch / 1440),
                                    qRound(5880 * screen.dotsPerInch / 1440)));
        QImage incremental = everything(painter, ratio);
        for (const Step& step : steps) {
            const QRegion dirty = painter.noteChanges(step.act(), {ratio, {}});
            EXPECT_FALSE(dirty.isEmpty()) << step.what;
            {
                QPainter p(&incremental);
                for (const QRect& rect : dirty)
                    painter.paint(p, rect);
            }
            ASSERT_EQ(incremental, everything(painter, ratio))
                << step.what << " at " << ratio << ", " << screen.dotsPerInch << " dpi";
        }
    }
}

// After a long run of random presses and menu commands, with a change beneath
// the template that is not a new knife and the window grown half-way through
// (presses then landing in the new area too), the layered repaint still gives
// exactly the frame that drawing everything afresh gives.
TEST_F(ScenePainterTest, LayeredRepaintMatchesDrawingEverythingAfterLongPlay) {
    game::PointerRouter router(m_scene, m_rules);
    ScenePainter painter(m_scene, m_store);
    QImage incremental = everything(painter, 1.0);
    std::mt19937 random(2024);
    std::uniform_real_distribution<float> x(0, 5505);
    std::uniform_real_distribution<float> y(0, 5880);
    const QSize grown(560, 470);
    std::uniform_int_distribution<int> action(0, 99);
    const MouseButton buttons[] = {MouseButton::Left, MouseButton::Right, MouseButton::Middle};
    for (int step = 0; step < 4000; ++step) {
        const int roll = action(random);
        game::SceneChanges changes;
        if (roll == 0)
            changes = m_commands.MnuViolent_Click();
        else if (roll == 1)
            changes = m_commands.MnuBlindFold_Click();
        else if (step == 2500)
            m_scene.at("Image7", changes).setLeft(60); // a crate moves: the layer must be redrawn
        else if (step == 2000) {
            // The window grows: the toolkit repaints all of it at the new size.
            painter.setClientSize(grown);
            incremental = blank(1.0, grown);
            QPainter p(&incremental);
            painter.paint(p, painter.clientRect());
            x = std::uniform_real_distribution<float>(0, grown.width() * 15.0f);
            y = std::uniform_real_distribution<float>(0, grown.height() * 15.0f);
        } else
            changes = router.press(buttons[step % 3], 0, x(random), y(random)).changes;
        {
            QPainter p(&incremental);
            for (const QRect& rect : painter.noteChanges(changes, {1, {}}))
                painter.paint(p, rect);
        }
        if (step % 250 == 249) {
            ASSERT_EQ(incremental, everything(painter, 1.0)) << "after step " << step;
        }
    }
    EXPECT_GT(m_scene.thrownKnifeCount(), 300u); // the run really piled knives up
    EXPECT_EQ(incremental.size(), grown);
    int beyond = 0; // knives thrown in the new area
    for (std::size_t i = 2; i < m_scene.thrownKnifeCount() + 2; ++i)
        beyond += m_scene.hasKnife(static_cast<int>(i)) &&
                  m_scene.element("ImgKnife", static_cast<int>(i)).rect.left > 5505;
    EXPECT_GT(beyond, 20);
}

// Random presses on random device pixels, whose corners mostly lie between
// logical pixels, at every fractional ratio and at 2, with the widget starting
// on a whole device pixel and part-way into one (below a menu bar 19 pixels
// high at 1.5, say): repainting what each press reports gives exactly the
// frame that drawing everything afresh gives, after every single press.
TEST_F(ScenePainterTest, FractionalPressesRepaintAsAFullRepaintDoes) {
    struct Origin {
        const char* what;
        QPointF device; // where the widget's top-left corner lies on the device
    };
    const Origin origins[] = {{"at the corner", {0, 0}},
                              {"on a whole device pixel", {3, 29}},
                              {"half-way into a device pixel", {0.5, 28.5}},
                              {"a quarter into a device pixel", {1.25, 23.75}}};
    const MouseButton buttons[] = {MouseButton::Left, MouseButton::Right, MouseButton::Middle};
    for (const qreal ratio : {1.25, 1.5, 1.75, 2.0}) {
        int presses = 0;
        for (const Origin& origin : origins) {
            m_scene = game::BuildScene();
            game::PointerRouter router(m_scene, m_rules);
            ScenePainter painter(m_scene, m_store);
            const DeviceGrid grid{ratio, origin.device};
            const QSize client = painter.clientRect().size();
            const QSize device = (QSizeF(client) * ratio).toSize() + QSize(4, 32);
            const auto fresh = [&] {
                QImage image(device, QImage::Format_ARGB32_Premultiplied);
                image.setDevicePixelRatio(ratio);
                image.fill(Qt::magenta);
                return image;
            };
            const auto onGrid = [&](QPainter& p) { p.translate(origin.device / ratio); };
            QImage incremental = fresh();
            {
                QPainter p(&incremental);
                onGrid(p);
                painter.paintEverything(p);
            }
            std::mt19937 random(static_cast<unsigned>(ratio * 100) + presses);
            std::uniform_int_distribution<int> column(0, qFloor(client.width() * ratio) - 1);
            std::uniform_int_distribution<int> row(0, qFloor(client.height() * ratio) - 1);
            for (int step = 0; step < 40; ++step, ++presses) {
                // The platform reports a press on a device pixel at its corner.
                const QPointF at(
                    (column(random) - origin.device.x() + std::ceil(origin.device.x())) / ratio,
                    (row(random) - origin.device.y() + std::ceil(origin.device.y())) / ratio);
                const game::SceneChanges changes =
                    router
                        .press(buttons[step % 3], 0, static_cast<float>(at.x() * 15),
                               static_cast<float>(at.y() * 15))
                        .changes;
                {
                    QPainter p(&incremental);
                    onGrid(p);
                    ASSERT_EQ(DeviceGrid::of(p), grid);
                    for (const QRect& rect : painter.noteChanges(changes, grid))
                        painter.paint(p, rect);
                }
                QImage reference = fresh();
                {
                    QPainter p(&reference);
                    onGrid(p);
                    painter.paintEverything(p);
                }
                int stale = 0;
                for (int y = 0; y < reference.height(); ++y)
                    for (int x = 0; x < reference.width(); ++x)
                        stale += incremental.pixel(x, y) != reference.pixel(x, y);
                ASSERT_EQ(stale, 0)
                    << "stale device pixels after the press at (" << at.x() << ", " << at.y()
                    << ") px, ratio " << ratio << ", origin " << origin.what;
            }
        }
        EXPECT_GE(presses, 150);
    }
}

// Sub-pixel sweeps at each fractional ratio, with the widget's corner on and
// part-way into a device pixel (as the menu bar puts it at 1.25, 1.5 and
// 1.75): the template jumps between the middle and the right head, each jump
// landing one device pixel further right and down than the last one there,
// through every phase a device pixel can have against the logical pixels,
// and a knife is thrown on the background beside each. A jump repaints the
// template's old and new place, two rectangles side by side whose rows
// overlap, so the region splits into bands whose edges cross both places.
// After every press the partial repaint is the full repaint, pixel for pixel.
TEST_F(ScenePainterTest, SubPixelSweepsRepaintAsAFullRepaintDoes) {
    struct Origin {
        const char* what;
        QPointF device;
    };
    const MouseButton buttons[] = {MouseButton::Left, MouseButton::Right, MouseButton::Middle};
    for (const qreal ratio : {1.25, 1.5, 1.75}) {
        const Origin origins[] = {{"at the corner", {0, 0}},
                                  {"below the menu bar", {0, 19 * ratio}},
                                  {"a quarter into a device pixel", {0.25, 19 * ratio + 0.25}},
                                  {"three quarters into a device pixel", {0.75, 19 * ratio + 0.5}}};
        for (const Origin& origin : origins) {
            m_scene = game::BuildScene();
            game::PointerRouter router(m_scene, m_rules);
            ScenePainter painter(m_scene, m_store);
            const DeviceGrid grid{ratio, origin.device};
            const QSize device =
                (QSizeF(painter.clientRect().size()) * ratio).toSize() + QSize(4, 40);
            const auto fresh = [&] {
                QImage image(device, QImage::Format_ARGB32_Premultiplied);
                image.setDevicePixelRatio(ratio);
                image.fill(Qt::magenta);
                QPainter p(&image);
                p.translate(origin.device / ratio);
                painter.paintEverything(p);
                return image;
            };
            QImage incremental = fresh();
            const auto repaint = [&](const game::SceneChanges& changes) {
                QPainter p(&incremental);
                p.translate(origin.device / ratio);
                for (const QRect& rect : painter.noteChanges(changes, grid))
                    painter.paint(p, rect);
            };
            // The platform reports a press on a device pixel at its corner;
            // these are the widget's device pixels, counted from its first
            // whole one.
            const auto press = [&](int column, int row, MouseButton button) {
                const QPointF at((column + std::ceil(origin.device.x()) - origin.device.x()) /
                                     ratio,
                                 (row + std::ceil(origin.device.y()) - origin.device.y()) / ratio);
                repaint(router
                            .press(button, 0, static_cast<float>(at.x() * 15),
                                   static_cast<float>(at.y() * 15))
                            .changes);
                return at;
            };
            const auto expectFresh = [&](const std::string& what) {
                const QImage reference = fresh();
                int stale = 0;
                QRect where;
                for (int y = 0; y < reference.height(); ++y) {
                    for (int x = 0; x < reference.width(); ++x) {
                        if (incremental.pixel(x, y) != reference.pixel(x, y)) {
                            ++stale;
                            where |= QRect(x, y, 1, 1);
                        }
                    }
                }
                EXPECT_EQ(stale, 0) << "stale device pixels in " << where.x() << "," << where.y()
                                    << " " << where.width() << "x" << where.height() << " after "
                                    << what << ", ratio " << ratio << ", origin " << origin.what;
            };
            const auto px = [](QPointF at) {
                return QStringLiteral("(%1, %2) px").arg(at.x()).arg(at.y()).toStdString();
            };
            const int steps = 3 * qCeil(2 * ratio);
            for (int step = 0; step < 2 * steps && !HasFailure(); ++step) {
                const int k = step / 2;
                const bool middle = step % 2 == 0;
                // Middle head from pixel (150, 70), right head from (270, 75).
                const QPointF at = press(qRound((middle ? 150 : 270) * ratio) + k,
                                         qRound((middle ? 70 : 75) * ratio) + k, buttons[step % 3]);
                const QPointF knife =
                    press(qRound((10 + 24 * (step % 14)) * ratio) + k % 3,
                          qRound((step < 14 ? 2 : 24) * ratio) + k % 2, MouseButton::Left);
                expectFresh("the template jumped to " + px(at) + " and a knife was thrown at " +
                            px(knife));
            }
            // Around "Points:", the one element drawn above the template: the
            // template onto the first crate just above the label, and a knife
            // into the gap between the label and the score box, and hidden.
            for (int k = 0; k < steps && !HasFailure(); ++k) {
                const QPointF crate =
                    press(qRound(12 * ratio) + k, qRound(350 * ratio) + k, buttons[k % 3]);
                expectFresh("the template jumped to " + px(crate) + " on the crate");
                const std::size_t knives = m_scene.thrownKnifeCount();
                const QPointF gap =
                    press(qRound(50 * ratio) + k % 4, qRound(371 * ratio) + k, MouseButton::Left);
                ASSERT_EQ(m_scene.thrownKnifeCount(), knives + 1) << px(gap);
                expectFresh("a knife thrown at " + px(gap));
                // Hidden again, so that the next press lands beside it.
                game::SceneChanges hidden;
                m_scene.at("ImgKnife", static_cast<int>(knives) + 2, hidden).setVisible(false);
                repaint(hidden);
                expectFresh("the knife at " + px(gap) + " hidden");
            }
        }
    }
}

// On a screen of twice the density each picture is scaled once, from its
// variant drawn at twice its size straight to the device pixels.
TEST_F(ScenePainterTest, HighDensityScalesFromTheSourceOnce) {
    ScenePainter painter(m_scene, m_store);
    const qreal ratio = 2;
    const QImage frame = everything(painter, ratio);
    EXPECT_EQ(frame.size(), QSize(734, 784));

    // The crate is opaque: its rectangle shows exactly the scaled source.
    const game::SceneElement& crate = m_scene.element("Image8");
    const QRect device = TwipScale().devicePixels(crate.rect, {ratio, {}});
    EXPECT_EQ(device, QRect(160, 608, 194, 114));
    const QImage expected =
        m_store.variant(game::PictureId::PicCrate, 2)
            .scaled(device.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    for (int y = 0; y < device.height(); ++y) {
        for (int x = 0; x < device.width(); ++x) {
            ASSERT_EQ(frame.pixel(device.x() + x, device.y() + y), expected.pixel(x, y))
                << x << "," << y;
        }
    }

    // A head over the window colour: the source scaled once and laid over it,
    // so its cut-out edge blends into the window colour and nothing lighter.
    const game::SceneElement& head = m_scene.element("Image1");
    const QRect headDevice = TwipScale().devicePixels(head.rect, {ratio, {}});
    QImage alone(headDevice.size(), QImage::Format_ARGB32_Premultiplied);
    alone.fill(QColor(192, 192, 255));
    {
        QPainter p(&alone);
        p.drawImage(
            0, 0,
            m_store.variant(game::PictureId::PicHeadMiddle, 2)
                .scaled(headDevice.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    // Rows above the body's top.
    const int bodyTop = TwipScale().devicePixels(m_scene.element("Image6").rect, {ratio, {}}).top();
    int mismatches = 0;
    for (int y = 0; headDevice.y() + y < bodyTop; ++y) {
        for (int x = 0; x < headDevice.width(); ++x)
            mismatches += frame.pixel(headDevice.x() + x, headDevice.y() + y) != alone.pixel(x, y);
    }
    EXPECT_EQ(mismatches, 0);
}

// The template knife's element has the knife picture's own size, so at a ratio
// of 1 its opaque pixels are the picture's own and at a ratio of 2 those of
// the variant drawn at twice its size: no filter softens either.
TEST_F(ScenePainterTest, KnifeAtAWholeMultipleIsDrawnPixelForPixel) {
    for (const int ratio : {1, 2}) {
        const QImage& knife = m_store.variant(game::PictureId::PicKnife, ratio);
        ScenePainter painter(m_scene, m_store);
        const QImage frame = everything(painter, ratio);
        int mismatches = 0;
        for (int y = 0; y < knife.height(); ++y) {
            for (int x = 0; x < knife.width(); ++x) {
                if (qAlpha(knife.pixel(x, y)) != 255)
                    continue;
                mismatches += frame.pixel(80 * ratio + x, 168 * ratio + y) != knife.pixel(x, y);
            }
        }
        EXPECT_EQ(mismatches, 0) << "ratio " << ratio;
    }
}

// At 120 dpi twelve twips make a pixel: the client area is 459 x 490 and the
// crates and the score row sit where those twips put them. The crate's right
// edge at 2655 twips falls a quarter into pixel 221, whose corner (2652) lies
// on the crate, so the crate covers that pixel; so too its bottom edge.
TEST_F(ScenePainterTest, ScaleFromTheScreensDotsPerInch) {
    const TwipScale scale(120);
    EXPECT_EQ(scale.toPixelSize(5505, 5880), QSize(459, 490));
    EXPECT_EQ(scale.devicePixels(m_scene.element("Image8").rect, {1, {}}),
              QRect(100, 380, 122, 72));
    EXPECT_EQ(scale.nearestPixels(m_scene.element("TxtPoints").rect), QRect(70, 460, 371, 24));
    EXPECT_EQ(scale.toTwips(QPointF(100.5, 2)), QPointF(1206, 24));
    EXPECT_EQ(TwipScale(96).twipsPerPixel(), 15.0f);

    ScenePainter painter(m_scene, m_store);
    painter.setScale(scale);
    painter.setClientSize(QSize(459, 490));
    const QImage frame = everything(painter, 1);
    const QImage& crate = m_store.GetPicture(game::PictureId::PicCrate).image();
    const QImage expected = crate.scaled(122, 72, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    EXPECT_EQ(frame.copy(100, 380, 122, 72), expected.convertToFormat(frame.format()));
}

// The pictures scaled at build time are exactly the ones a drawer scales when
// it draws the start-up scene at 96 dpi and a ratio of 1, pixel for pixel, so
// the first frame there neither scales anything nor shows anything else.
TEST_F(ScenePainterTest, PicturesScaledAtBuildTimeAreTheOnesTheDrawerMakes) {
    ElementDrawer drawer(m_scene, m_store);
    QImage canvas = blank(1.0);
    test::drawScenePictures(drawer, m_scene, canvas);
    test::expectScaledAreBaked(drawer.scaledPictures(), kBakedPictures, kBakedPictureCount);
}

// A window resized while knives lie across its edges, grown, shrunk and grown
// again on whole and fractional grids: repainting it whole after each resize
// gives exactly what drawing everything afresh gives, the knives that reach
// into the new room drawn there as on a fresh layer.
TEST_F(ScenePainterTest, ResizedWindowRepaintsAsAFreshOneDoes) {
    const QSize sizes[] = {{367, 392}, {380, 400}, {200, 150}, {367, 392}, {700, 600}};
    const QPointF origins[] = {{0, 0}, {0.5, 28.5}, {1.25, 23.75}};
    for (const qreal ratio : {1.0, 1.25, 1.5, 1.75, 2.0}) {
        for (const QPointF origin : origins) {
            m_scene = game::BuildScene();
            game::PointerRouter router(m_scene, m_rules);
            ScenePainter painter(m_scene, m_store);
            // Knives all over the start-up area, many across its right and bottom edges.
            std::mt19937 random(static_cast<unsigned>(ratio * 8 + origin.x()));
            std::uniform_real_distribution<float> x(0, 5505), y(0, 5880), edge(5200, 5505);
            for (int i = 0; i < 300; ++i) {
                const bool acrossAnEdge = i % 2 == 0;
                const float px = acrossAnEdge && i % 4 == 0 ? edge(random) : x(random);
                const float py = acrossAnEdge && i % 4 == 2 ? edge(random) + 375 : y(random);
                router.press(MouseButton::Left, 0, px, py);
            }
            const auto drawn = [&](QSize client, const std::function<void(QPainter&)>& draw) {
                QImage image(((QSizeF(client) * ratio).toSize() + QSize(4, 32)),
                             QImage::Format_ARGB32_Premultiplied);
                image.setDevicePixelRatio(ratio);
                image.fill(Qt::magenta);
                QPainter p(&image);
                p.translate(origin / ratio);
                draw(p);
                return image;
            };
            for (const QSize size : sizes) {
                painter.setClientSize(size);
                const QImage repainted =
                    drawn(size, [&](QPainter& p) { painter.paint(p, painter.clientRect()); });
                const QImage fresh = drawn(size, [&](QPainter& p) { painter.paintEverything(p); });
                ASSERT_EQ(repainted, fresh)
                    << "at " << size.width() << " x " << size.height() << ", ratio " << ratio
                    << ", origin " << origin.x() << ", " << origin.y();
            }
        }
    }
}

} // namespace
} // namespace ui
