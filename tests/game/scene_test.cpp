// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "game/scene.h"

#include "printers.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <stdexcept>
#include <utility>

namespace game {
namespace {

using enum PictureId;

struct Row {
    const char* name;
    ElementKind kind;
    float left, top, width, height;
    bool visible;
    std::optional<PictureId> picture;
    bool stretch;
};

// The window as it opens, top of the stacking order first.
const Row kStartTable[] = {
    {"TxtPoints", ElementKind::TextBox, 840, 5520, 4455, 285, true, {}, false},
    {"CmdBlack", ElementKind::Button, 3600, 3600, 495, 375, false, {}, false},
    {"TxtNum", ElementKind::TextBox, 4680, 120, 615, 285, false, {}, false},
    {"Label1", ElementKind::Label, 120, 5550, 615, 255, true, {}, false},
    {"ImgKnifeBackup", ElementKind::Picture, 720, 240, 300, 270, false, PicKnife, false},
    {"ImgKnife", ElementKind::Picture, 1200, 2520, 300, 270, true, PicKnife, true},
    {"ImgKiss", ElementKind::Picture, 120, 240, 570, 495, false, PicKiss, true},
    {"Image10", ElementKind::Picture, 4440, 4560, 1095, 855, true, PicCrate, true},
    {"Image9", ElementKind::Picture, 2760, 4560, 1575, 855, true, PicCrate, true},
    {"Image8", ElementKind::Picture, 1200, 4560, 1455, 855, true, PicCrate, true},
    {"Image7", ElementKind::Picture, 0, 4560, 1095, 855, true, PicCrate, true},
    {"Image3", ElementKind::Picture, 240, 850, 1530, 1575, true, PicHeadLeft, true},
    {"Image2", ElementKind::Picture, 3840, 850, 1530, 1575, true, PicHeadRight, true},
    {"Image1", ElementKind::Picture, 2040, 850, 1530, 1575, true, PicHeadMiddle, true},
    {"Image6", ElementKind::Picture, 2040, 2280, 1575, 2295, true, PicBodyMiddle, true},
    {"Image5", ElementKind::Picture, 3840, 2280, 1575, 2295, true, PicBodyRight, true},
    {"Image4", ElementKind::Picture, 240, 2280, 1575, 2295, true, PicBodyLeft, true},
};

// The scene opens with exactly these rows, in this order, all enabled.
TEST(SceneTest, StartsWithTheSeventeenElementsOfTheWindowInStackingOrder) {
    const Scene scene = BuildScene();
    ASSERT_EQ(scene.elementCount(), std::size(kStartTable));
    for (std::size_t i = 0; i < std::size(kStartTable); ++i) {
        const Row& row = kStartTable[i];
        const SceneElement& e = scene.elementAt(scene.slotAtStackPosition(i));
        SCOPED_TRACE(row.name);
        EXPECT_EQ(e.name, row.name);
        EXPECT_EQ(e.kind, row.kind);
        EXPECT_EQ(e.rect, (RectF{row.left, row.top, row.width, row.height}));
        EXPECT_EQ(e.visible, row.visible);
        EXPECT_TRUE(e.enabled);
        EXPECT_EQ(e.picture, row.picture);
        EXPECT_EQ(e.stretch, row.stretch);
    }
}

// Score 0, counter 1, only the template knife, violent mode on, no blindfold.
TEST(SceneTest, StartStateOfTheTextsMarksAndKnifeArray) {
    const Scene scene = BuildScene();
    EXPECT_EQ(scene.element("TxtPoints").text, "0");
    EXPECT_EQ(scene.element("TxtNum").text, "1");
    EXPECT_EQ(scene.element("Label1").text, "Points:");
    EXPECT_EQ(scene.element("ImgKnife", 0).index, std::optional<std::int16_t>(0));
    EXPECT_TRUE(scene.hasKnife(0));
    EXPECT_FALSE(scene.hasKnife(1));
    EXPECT_FALSE(scene.hasKnife(2));
    EXPECT_EQ(scene.thrownKnifeCount(), 0u);
    EXPECT_TRUE(scene.isChecked("MnuViolent"));
    EXPECT_FALSE(scene.isChecked("MnuBlindFold"));
    EXPECT_EQ(scene.element("CmdBlack").backColor, (Rgb{0, 0, 0}));
    EXPECT_EQ(scene.element("Label1").backColor, scene.form().backColor);
    EXPECT_EQ(scene.form().caption, "Form1");
    EXPECT_EQ(scene.form().backColor, (Rgb{192, 192, 255}));
    EXPECT_EQ(scene.form().clientWidth, 5505);
    EXPECT_EQ(scene.form().clientHeight, 5880);
    // The focus order: the hidden counter, the panel, the label, the score box.
    const std::pair<const char*, int> tabIndices[] = {
        {"TxtNum", 0}, {"CmdBlack", 1}, {"Label1", 2}, {"TxtPoints", 3}};
    for (const auto& [name, tabIndex] : tabIndices)
        EXPECT_EQ(scene.element(name).tabIndex, tabIndex) << name;
}

// Looking up what does not exist is an error, never a made-up element.
TEST(SceneTest, UnknownNamesAreRefused) {
    Scene scene = BuildScene();
    SceneChanges changes;
    EXPECT_THROW(scene.at("Image11", changes), std::out_of_range);
    EXPECT_THROW(scene.at("ImgKnife", changes), std::out_of_range);
    EXPECT_THROW(scene.at("ImgKnife", 1, changes), std::out_of_range);
    EXPECT_THROW(scene.at("Image1", 0, changes), std::out_of_range);
    EXPECT_THROW(scene.isChecked("MnuFileExit"), std::out_of_range);
}

// Past the elements there is nothing to change, and a thrown knife's slot
// holds no row of the start-up table.
TEST(SceneTest, SlotsThatHoldNoElementAreRefused) {
    Scene scene = BuildScene();
    SceneChanges changes;
    EXPECT_THROW(scene.at(kFixedElementCount, changes), std::out_of_range);
    EXPECT_THROW(scene.at(-1, changes), std::out_of_range);
    scene.CreateKnife(2, changes);
    EXPECT_EQ(scene.at(kFixedElementCount, changes).get().index, std::optional<std::int16_t>(2));
    EXPECT_THROW(scene.element(kFixedElementCount), std::out_of_range);
    EXPECT_THROW(scene.element(-1), std::out_of_range);
}

// A knife made after the template moved and took the kiss starts where the
// template is now, with its picture and size, and hidden.
TEST(SceneTest, CreateKnifeCopiesTheTemplateAsItIsNow) {
    Scene scene = BuildScene();
    SceneChanges changes;
    ElementRef templ = scene.at("ImgKnife", 0, changes);
    templ.setLeft(77);
    templ.setTop(88);
    templ.setPicture(PicKiss);
    templ.setWidth(570);
    templ.setHeight(495);

    const SceneElement& knife = scene.CreateKnife(2, changes).get();
    EXPECT_EQ(knife.name, "ImgKnife");
    EXPECT_EQ(knife.index, std::optional<std::int16_t>(2));
    EXPECT_EQ(knife.rect, (RectF{77, 88, 570, 495}));
    EXPECT_EQ(knife.picture, PicKiss);
    EXPECT_TRUE(knife.stretch);
    EXPECT_FALSE(knife.visible);
    EXPECT_EQ(scene.element("ImgKnife", 2), knife);
}

// A duplicate knife is a programming error and must not pass silently.
TEST(SceneTest, CreateKnifeRefusesNumbersThatExistOrCannotBe) {
    Scene scene = BuildScene();
    SceneChanges changes;
    scene.CreateKnife(2, changes);
    EXPECT_THROW(scene.CreateKnife(2, changes), std::logic_error);
    EXPECT_THROW(scene.CreateKnife(0, changes), std::invalid_argument);
    EXPECT_THROW(scene.CreateKnife(32768, changes), std::invalid_argument);
    EXPECT_THROW(scene.CreateKnife(-5, changes), std::invalid_argument);
    EXPECT_EQ(scene.thrownKnifeCount(), 1u);
    EXPECT_NO_THROW(scene.CreateKnife(32767, changes));
}

// Every thrown knife lies above every figure and crate and beneath the
// template; a newer knife lies above an older one.
TEST(SceneTest, ThrownKnivesLieJustBeneathTheTemplateNewestFirst) {
    Scene scene = BuildScene();
    SceneChanges changes;
    scene.CreateKnife(2, changes);
    scene.CreateKnife(3, changes);
    std::vector<std::string> order;
    for (std::size_t i = 0; i < scene.elementCount(); ++i) {
        const SceneElement& e = scene.elementAt(scene.slotAtStackPosition(i));
        order.push_back(e.index ? e.name + std::to_string(*e.index) : e.name);
    }
    const std::vector<std::string> expected = {
        "TxtPoints", "CmdBlack", "TxtNum",  "Label1", "ImgKnifeBackup", "ImgKnife0", "ImgKnife3",
        "ImgKnife2", "ImgKiss",  "Image10", "Image9", "Image8",         "Image7",    "Image3",
        "Image2",    "Image1",   "Image6",  "Image5", "Image4"};
    EXPECT_EQ(order, expected);
}

// The template's stacking position, which slots are thrown knives and the
// knives in creation order agree with what the stacking order holds.
TEST(SceneTest, AnswersWhereTheTemplateAndTheThrownKnivesLie) {
    Scene scene = BuildScene();
    SceneChanges changes;
    for (const int n : {2, 3, 7})
        scene.CreateKnife(n, changes);
    scene.at("ImgKnife", 3, changes).setLeft(4000);

    ASSERT_EQ(scene.slotAtStackPosition(scene.templateStackPosition()),
              scene.at("ImgKnife", 0, changes).slot());
    const std::size_t count = scene.thrownKnifeCount();
    ASSERT_EQ(count, 3u);
    for (std::size_t i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        // Knife i of creation order lies above the older ones, just beneath the template.
        const ElementSlot slot =
            scene.slotAtStackPosition(scene.templateStackPosition() + count - i);
        EXPECT_EQ(scene.thrownKnifeOrdinal(slot), i);
        EXPECT_EQ(slot, kFixedElementCount + static_cast<ElementSlot>(i));
    }
    EXPECT_EQ(scene.elementAt(kFixedElementCount).index, std::optional<std::int16_t>(2));
    EXPECT_EQ(scene.elementAt(kFixedElementCount + 1).rect.left, 4000);
    EXPECT_EQ(scene.elementAt(kFixedElementCount + 2), scene.element("ImgKnife", 7));

    for (std::size_t position = 0; position < scene.elementCount(); ++position) {
        const ElementSlot slot = scene.slotAtStackPosition(position);
        const SceneElement e = scene.elementAt(slot);
        EXPECT_EQ(scene.isThrownKnife(slot), e.name == "ImgKnife" && e.index != 0) << e.name;
    }
    EXPECT_FALSE(scene.isThrownKnife(static_cast<ElementSlot>(scene.elementCount())));
    EXPECT_FALSE(scene.isThrownKnife(-1));
    EXPECT_THROW(scene.elementAt(static_cast<ElementSlot>(scene.elementCount())),
                 std::out_of_range);
}

// A knife keeps what its setters give it, as any picture does; it has no
// text, and giving it one is refused rather than lost.
TEST(SceneTest, AThrownKnifeTakesEveryPictureSetterButNoText) {
    Scene scene = BuildScene();
    SceneChanges changes;
    ElementRef knife = scene.CreateKnife(2, changes);
    knife.setPicture(std::nullopt);
    knife.setEnabled(false);
    knife.setWidth(1);
    knife.setHeight(2);
    const SceneElement e = scene.element("ImgKnife", 2);
    EXPECT_EQ(e.picture, std::nullopt);
    EXPECT_FALSE(e.enabled);
    EXPECT_EQ(e.rect, (RectF{1200, 2520, 1, 2}));
    EXPECT_EQ(e.kind, ElementKind::Picture);
    EXPECT_THROW(knife.setText("x"), std::logic_error);
    EXPECT_EQ(scene.element("ImgKnife", 2), e);
}

// Hit-testing looks top-first at shown, enabled elements by their whole
// rectangle, and finds nothing on the bare background.
TEST(SceneTest, TopmostAtSkipsHiddenAndDisabledElements) {
    Scene scene = BuildScene();
    SceneChanges changes;
    struct Case {
        float x, y;
        const char* expected; // nullptr: the background
    };
    const Case cases[] = {
        {1250, 2600, "ImgKnife"}, // the template over the left body
        {300, 2300, "Image3"},    // where the head covers the top of the body
        {300, 4565, "Image7"},    // where the crate covers the feet
        {3605, 3700, "Image6"},   // under the hidden panel: the middle body
        {100, 100, nullptr},      // bare corner
        {100, 5450, nullptr},     // between the crates and the score row
        {200, 5600, "Label1"},        {1000, 5600, "TxtPoints"},
        {5504, 5879, nullptr},        // the last twip of the client area
        {4440 + 1095, 4600, nullptr}, // right edges are outside the rectangle
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        const auto hit = scene.topmostAt(c.x, c.y);
        if (!c.expected) {
            EXPECT_FALSE(hit.has_value());
        } else {
            ASSERT_TRUE(hit.has_value());
            EXPECT_EQ(scene.elementAt(*hit).name, c.expected);
        }
    }

    ElementRef panel = scene.at("CmdBlack", changes);
    panel.setVisible(true);
    EXPECT_EQ(scene.elementAt(*scene.topmostAt(3605, 3700)).name, "CmdBlack");
    panel.setEnabled(false);
    EXPECT_EQ(scene.elementAt(*scene.topmostAt(3605, 3700)).name, "Image6");
}

// The plain definition of a hit: walk down the stacking order.
std::optional<ElementSlot> walkDown(const Scene& scene, float x, float y) {
    for (std::size_t i = 0; i < scene.elementCount(); ++i) {
        const ElementSlot slot = scene.slotAtStackPosition(i);
        const SceneElement& e = scene.elementAt(slot);
        if (e.visible && e.enabled && e.rect.contains(x, y))
            return slot;
    }
    return std::nullopt;
}

// However knives pile up, repeat, move, hide or reach past the window, or
// land in a window grown far beyond the scene, the look-up finds what
// walking down the whole stacking order finds, at any point.
TEST(SceneTest, TopmostAtAgreesWithAWalkDownTheStackingOrder) {
    Scene scene = BuildScene();
    SceneChanges changes;
    std::mt19937 random(12345);
    std::uniform_real_distribution<float> coordinate(-400, 6000);
    std::uniform_real_distribution<float> grown(-400, 40000);
    std::uniform_int_distribution<int> pixel(0, 400);
    std::uniform_int_distribution<int> grownPixel(0, 2500);
    std::uniform_int_distribution<int> action(0, 19);
    // Beyond any window, where the index's cells stop growing, and no point at all.
    const float far[] = {-1e9f,
                         65535,
                         65536,
                         70000,
                         1e9f,
                         std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(),
                         std::numeric_limits<float>::quiet_NaN()};
    std::uniform_int_distribution<std::size_t> farOne(0, std::size(far) - 1);
    for (int n = 2; n < 3000; ++n) {
        // The first thousand knives in the scene, the rest in a grown window too.
        const bool inGrownWindow = n > 1000;
        const auto anywhere = [&](int probe) {
            if (probe == 4)
                return far[farOne(random)];
            if (inGrownWindow && probe >= 2)
                return probe % 2 ? 15.0f * grownPixel(random) : grown(random);
            return probe % 2 ? 15.0f * pixel(random) : coordinate(random);
        };
        ElementRef templ = scene.at("ImgKnife", 0, changes);
        switch (action(random)) {
        case 0: // the kiss size
            templ.setWidth(570);
            templ.setHeight(495);
            break;
        case 1: // an earlier knife changes after it was looked up
            if (scene.thrownKnifeCount() > 0) {
                const std::size_t ordinal = n % scene.thrownKnifeCount();
                ElementRef old = scene.at(
                    "ImgKnife",
                    *scene.elementAt(kFixedElementCount + static_cast<ElementSlot>(ordinal)).index,
                    changes);
                old.setLeft(old.left() + 15);
                old.setVisible(n % 3 != 0);
            }
            break;
        case 2: // the same spot again
            break;
        case 3: // a knife across a whole grown window
            templ.setWidth(30000);
            break;
        case 4: // a knife beyond any window
            templ.setLeft(far[farOne(random)]);
            templ.setTop(anywhere(0));
            break;
        default: // on the pixel grid, as presses are, or anywhere
            templ.setLeft(anywhere(n % 4));
            templ.setTop(anywhere((n + 1) % 4));
        }
        scene.CreateKnife(n, changes).setVisible(true);
        for (int probe = 0; probe < 6; ++probe) {
            const float x = anywhere(probe % 5);
            const float y = anywhere((probe + 1) % 5);
            ASSERT_EQ(scene.topmostAt(x, y), walkDown(scene, x, y)) << n << ": " << x << "," << y;
        }
    }
}

// The view learns which elements changed and where they were before: each
// touched element once, as it was before its first change, in the order
// first touched.
TEST(SceneTest, ChangesListWhatEachElementWasBefore) {
    Scene scene = BuildScene();
    SceneChanges changes;
    ElementRef templ = scene.at("ImgKnife", 0, changes);
    templ.setLeft(10);
    templ.setTop(20);
    scene.CreateKnife(2, changes).setVisible(true);
    scene.at("ImgKnife", 2, changes).setLeft(30);
    templ.setVisible(false);

    ASSERT_EQ(changes.elements.size(), 2u);
    EXPECT_EQ(changes.elements[0].slot, templ.slot());
    EXPECT_FALSE(changes.elements[0].created);
    EXPECT_TRUE(changes.elements[0].shownBefore);
    EXPECT_EQ(changes.elements[0].rectBefore, (RectF{1200, 2520, 300, 270}));
    EXPECT_TRUE(changes.elements[1].created);
    EXPECT_EQ(scene.elementAt(changes.elements[1].slot).index, std::optional<std::int16_t>(2));
    EXPECT_TRUE(changes.contains(templ.slot()));
    EXPECT_FALSE(changes.contains(tableSlot("TxtPoints")));
}

// A record has no bound: knives made in one go are each listed, oldest first.
TEST(SceneTest, ChangesListEveryTouchedElementHoweverMany) {
    Scene scene = BuildScene();
    SceneChanges changes;
    for (int n = 2; n < 1000; ++n)
        scene.CreateKnife(n, changes);
    ASSERT_EQ(changes.elements.size(), 998u);
    for (std::size_t i = 0; i < changes.elements.size(); ++i) {
        EXPECT_TRUE(changes.elements[i].created) << i;
        EXPECT_EQ(scene.elementAt(changes.elements[i].slot).index, static_cast<int>(i) + 2);
    }
}

// A copy is equal until one side changes; the elements and the check marks
// count, not the edits that led to them.
TEST(SceneTest, ScenesCompareByValue) {
    Scene a = BuildScene();
    Scene b = a;
    EXPECT_EQ(a, b);
    SceneChanges changes;
    b.at("TxtPoints", changes).setText("5");
    EXPECT_NE(a, b);
    b.at("TxtPoints", changes).setText("0");
    EXPECT_EQ(a, b);
    b.setChecked("MnuBlindFold", true);
    EXPECT_NE(a, b);
}

} // namespace
} // namespace game
