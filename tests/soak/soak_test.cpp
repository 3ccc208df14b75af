// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "game/menucommands.h"
#include "game/pointerrouter.h"
#include "support/fakewindowhost.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace game {
namespace {

// Plays random sequences of presses and menu commands against the real scene, router, rules and
// menu, and keeps beside them a small model of what the game should hold. For a press, the router
// is asked for its target, the model checks that answer, the press is made, and the model is then
// moved on by the same rules. After each step the texts, template, panel, menu ticks and newest
// knife are compared with the model; the older knives and their stacking are checked at intervals.
// One test plays from the first knife number, the other runs past the last one.
constexpr int kSteps = 40000;

// What the game should hold, worked out from the rules alone. Only the target
// of each press comes from the router; the knives' rectangles here also check
// that the router found the topmost one.
struct Expected {
    // The defaults must match the scene BuildScene gives, since the first step is already compared
    // with them. The score may go below zero: a first press on a left figure makes it -20, and a
    // background press after that 480.
    long long score = 0;
    int counter = 1;
    RectF templ{1200, 2520, 300, 270};
    PictureId templPicture = PictureId::PicKnife;
    bool violent = true;
    bool blindFold = false;
    bool panelShown = false;
    bool panelEnabled = true;
    RectF panel{3600, 3600, 495, 375};
    struct Knife {
        int number;
        RectF rect;
        PictureId picture;
    };
    // A knife is appended when it is thrown and not altered afterwards, so back() is the newest
    // and a reverse walk goes from the top of the stack downwards.
    std::vector<Knife> knives; // oldest first
    int exits = 0;
};

// The kinds differ in what a press does: Left leaves a knife, moves the template and costs 20;
// Other moves the template and costs 20 but leaves no knife; Crate leaves a knife and moves the
// template for no cost.
enum class Figure { Left, Other, Crate };

struct Handled {
    const char* name;
    Figure figure;
};

constexpr std::array<Handled, 10> kHandled{{
    {"Image1", Figure::Other},
    {"Image2", Figure::Other},
    {"Image3", Figure::Left},
    {"Image4", Figure::Left},
    {"Image5", Figure::Other},
    {"Image6", Figure::Other},
    {"Image7", Figure::Crate},
    {"Image8", Figure::Crate},
    {"Image9", Figure::Crate},
    {"Image10", Figure::Crate},
}};

// Returns null for a name without an entry, such as Label1, which callers take to mean that the
// element has no press rule. The pointer refers into the constant table, so it stays valid.
const Handled* handledNamed(const std::string& name) {
    for (const Handled& h : kHandled) {
        if (name == h.name)
            return &h;
    }
    return nullptr;
}

class Soak {
public:
    // The counter text is set directly, without throwing the knives before it, so the scene starts
    // empty even at 32500. The model's counter has to start at the same number, and m_first is
    // kept to work out how many knives were thrown since.
    explicit Soak(int firstCounter, std::uint32_t seed) : m_random(seed), m_first(firstCounter) {
        SceneChanges setUp;
        m_scene.at("TxtNum", setUp).setText(std::to_string(firstCounter));
        m_expected.counter = firstCounter;
    }

    void run(int steps) {
        for (int step = 0; step < steps; ++step) {
            SCOPED_TRACE(testing::Message() << "step " << step);
            // About one step in fifty is a menu command, so 40000 steps hold some 800 of them.
            if (m_random() % 50 == 0)
                menuCommand();
            else
                press();
            checkAfterStep();
            // Walking all knives on each step would grow too slow as they pile up. With 40000
            // steps this happens 40 times, the last at step 39999, which meets both conditions.
            if (step % 1000 == 999 || step == steps - 1)
                checkEveryKnife();
            // An ASSERT in a helper returns from that helper alone, so the run has to stop here.
            // Otherwise a model that no longer agrees with the scene would fail again on each
            // later step.
            if (testing::Test::HasFailure())
                return;
        }
    }

    int knivesMade() const { return static_cast<int>(m_expected.knives.size()); }
    int refusedPresses() const { return m_refused; }
    int figurePressesWhenExhausted() const { return m_figureWhenExhausted; }

private:
    void menuCommand() {
        const std::set<ElementSlot> expectTouched = {slotOf("ImgKnife", 0), slotOf("CmdBlack")};
        // Of the 41 values, 0 is exit, 1 to 20 switch the picture and 21 to 40 the blindfold,
        // which keeps exits rare.
        const unsigned choice = m_random() % 41;
        SceneChanges changes;
        if (choice == 0) {
            const Scene before = m_scene;
            m_menu.MnuFileExit_Click();
            ++m_expected.exits;
            // Exit is passed to the window host and must leave the scene alone; changes stays
            // empty, so the check below has nothing to look at.
            EXPECT_TRUE(m_scene == before);
        } else if (choice <= 20) {
            changes = m_menu.MnuViolent_Click();
            if (m_expected.violent) {
                m_expected.templPicture = PictureId::PicKiss;
                m_expected.templ.width = 570;
                m_expected.templ.height = 495;
            } else {
                // The size is deliberately not put back: after the first switch the template stays
                // 570 by 495, also when it shows the knife again, and knives thrown later take
                // that size.
                m_expected.templPicture = PictureId::PicKnife;
            }
            m_expected.violent = !m_expected.violent;
        } else {
            changes = m_menu.MnuBlindFold_Click();
            if (!m_expected.blindFold) {
                m_expected.panel = {0, 0, m_window.outerWidth(), m_window.outerHeight()};
                m_expected.panelShown = true;
            } else {
                m_expected.panelShown = false;
                // Nothing sets this back to true. The panel therefore takes presses only during
                // the first blindfold; when shown again it is disabled, and presses reach what
                // lies beneath it.
                m_expected.panelEnabled = false;
            }
            m_expected.blindFold = !m_expected.blindFold;
        }
        checkTouched(changes, expectTouched);
    }

    void press() {
        // Mostly whole pixels, as the window gives them; sometimes any point.
        float x, y;
        if (m_random() % 4 != 0) {
            x = static_cast<float>(m_random() % 367) * kTwipsPerPixel;
            y = static_cast<float>(m_random() % 392) * kTwipsPerPixel;
        } else {
            x = std::uniform_real_distribution<float>(0, 5505)(m_random);
            y = std::uniform_real_distribution<float>(0, 5880)(m_random);
        }
        constexpr std::array buttons{MouseButton::Left, MouseButton::Right, MouseButton::Middle};
        const MouseButton button = buttons[m_random() % 3];
        const auto shift = static_cast<ShiftState>(m_random() % 8);
        SCOPED_TRACE(testing::Message() << "press at " << x << "," << y);

        // This has to come before the press, which may move the template or add a knife at that
        // very point. The target the press itself reports is then compared with this one.
        const PressTarget target = m_router.targetAt(x, y);
        checkTarget(target, x, y);
        const bool exhausted = m_expected.counter >= kHighestKnifeNumber;
        const Handled* handled =
            target.kind == PressTargetKind::Picture ? handledNamed(nameOf(target)) : nullptr;
        // Decides whether the press needs a new knife number. Figures of kind Other do not, so
        // they go on working when the numbers have run out.
        const bool makesKnife = target.kind == PressTargetKind::Background ||
                                (handled && handled->figure != Figure::Other);

        // Filled under the same condition as the refusal branch below, so reading it there is
        // valid.
        std::optional<Scene> before;
        if (exhausted && makesKnife)
            before = m_scene; // the knives are few this near the last number

        const PressOutcome routed = m_router.press(button, shift, x, y);
        EXPECT_EQ(routed.target, target);

        std::set<ElementSlot> touched;
        // A refused press changes neither score nor template, even on a left figure. The touched
        // set stays empty, so a reported change to an existing element fails.
        if (makesKnife && exhausted) {
            ++m_refused;
            EXPECT_TRUE(m_scene == *before) << "a press past the last knife changed the scene";
        } else if (target.kind == PressTargetKind::Background) {
            // A background press puts the knife at the press point in the template's current size,
            // and the template itself stays where it is.
            addKnife({x, y, m_expected.templ.width, m_expected.templ.height});
            m_expected.score += 500;
            touched = {slotOf("TxtPoints"), slotOf("TxtNum")};
        } else if (handled) {
            const SceneElement& pressed = m_pristine.element(handled->name);
            const float localX = x - pressed.rect.left;
            const float localY = y - pressed.rect.top;
            // The knife takes the template's old rectangle, so it must be added before the
            // template is moved below.
            if (handled->figure != Figure::Other)
                addKnife(m_expected.templ);
            else if (exhausted)
                ++m_figureWhenExhausted;
            // The sum is not shortened to x: in float, (x - left) + left can differ from x in the
            // last bit, and the rectangles are compared exactly.
            m_expected.templ.left = localX + pressed.rect.left;
            m_expected.templ.top = localY + pressed.rect.top;
            if (handled->figure != Figure::Crate) {
                m_expected.score -= 20;
                touched.insert(slotOf("TxtPoints"));
            }
            if (handled->figure != Figure::Other)
                touched.insert(slotOf("TxtNum"));
            touched.insert(slotOf("ImgKnife", 0));
        }
        // The newest knife's slot exists only after the press has made it, so it is looked up here
        // and not before.
        if (!m_expected.knives.empty() && makesKnife && !exhausted)
            touched.insert(slotOf("ImgKnife", m_expected.knives.back().number));
        checkTouched(routed.changes, touched);
    }

    void addKnife(const RectF& rect) {
        // The counter goes up first and the knife takes the new value: from a counter of 1, the
        // first knife is number 2. The picture is copied, so a later menu switch leaves thrown
        // knives as they are.
        ++m_expected.counter;
        m_expected.knives.push_back({m_expected.counter, rect, m_expected.templPicture});
    }

    // The target the router gave must be the one the expectation holds.
    void checkTarget(const PressTarget& target, float x, float y) {
        // From here the tests run from front to back, and the first that holds the point decides:
        // text box, enabled panel, Label1, template, newest knife, figures and crates, then
        // background. Changing their order changes the expected target wherever two overlap.
        const RectF box = m_pristine.element("TxtPoints").rect;
        if (box.contains(x, y)) {
            EXPECT_EQ(target.kind, PressTargetKind::TextBox);
            return;
        }
        if (m_expected.panelShown && m_expected.panelEnabled && m_expected.panel.contains(x, y)) {
            EXPECT_EQ(target.kind, PressTargetKind::Button);
            return;
        }
        // Knives lie above every figure and crate, the template above them all.
        const Expected::Knife* topKnife = nullptr;
        for (auto k = m_expected.knives.rbegin(); k != m_expected.knives.rend(); ++k) {
            if (k->rect.contains(x, y)) {
                topKnife = &*k;
                break;
            }
        }
        if (m_pristine.element("Label1").rect.contains(x, y)) {
            EXPECT_EQ(target.kind, PressTargetKind::Inert);
            EXPECT_EQ(nameOf(target), "Label1");
            return;
        }
        if (m_expected.templ.contains(x, y)) {
            EXPECT_EQ(target.kind, PressTargetKind::Inert);
            EXPECT_EQ(target.slot, slotOf("ImgKnife", 0));
            return;
        }
        if (topKnife) {
            EXPECT_EQ(target.kind, PressTargetKind::Inert);
            ASSERT_TRUE(target.slot);
            EXPECT_EQ(m_scene.elementAt(*target.slot).index, topKnife->number);
            return;
        }
        const Handled* hit = nullptr;
        // Where pictures overlap, the one in the lower slot is expected to be hit. The untouched
        // scene can be used because a game step does not move these pictures.
        for (std::size_t position = 0; position < kFixedElementCount && !hit; ++position) {
            const SceneElement& e = m_pristine.elementAt(static_cast<ElementSlot>(position));
            const Handled* h = handledNamed(e.name);
            if (h && e.rect.contains(x, y))
                hit = h;
        }
        if (!hit) {
            EXPECT_EQ(target.kind, PressTargetKind::Background);
            EXPECT_EQ(target.x, x);
            EXPECT_EQ(target.y, y);
            return;
        }
        EXPECT_EQ(target.kind, PressTargetKind::Picture);
        EXPECT_EQ(nameOf(target), hit->name);
        const SceneElement& pressed = m_pristine.element(hit->name);
        // A picture gets the press relative to its own corner, while the background above gets it
        // in window coordinates.
        EXPECT_EQ(target.x, x - pressed.rect.left);
        EXPECT_EQ(target.y, y - pressed.rect.top);
    }

    // Only the elements a step may change appear in what it says it changed.
    void checkTouched(const SceneChanges& changes, const std::set<ElementSlot>& allowed) {
        // The check goes one way: an allowed element need not be reported. A created element must
        // be the newest knife the model holds, so the model has to be updated before this is
        // called.
        for (const SceneChange& change : changes.elements) {
            if (change.created) {
                ASSERT_FALSE(m_expected.knives.empty());
                EXPECT_EQ(change.slot, slotOf("ImgKnife", m_expected.knives.back().number));
                continue;
            }
            EXPECT_TRUE(allowed.contains(change.slot))
                << m_scene.elementAt(change.slot).name << " changed unexpectedly";
        }
    }

    void checkAfterStep() {
        EXPECT_EQ(m_scene.element("TxtPoints").text, std::to_string(m_expected.score));
        EXPECT_EQ(m_scene.element("TxtNum").text, std::to_string(m_expected.counter));
        // Each knife raises the counter by one, so a run begun at 32500 with the counter at 32510
        // must hold ten knives.
        EXPECT_EQ(static_cast<int>(m_scene.thrownKnifeCount()), m_expected.counter - m_first);
        ASSERT_EQ(m_scene.thrownKnifeCount(), m_expected.knives.size());

        const SceneElement& templ = m_scene.element("ImgKnife", 0);
        EXPECT_EQ(templ.rect, m_expected.templ);
        EXPECT_EQ(templ.picture, m_expected.templPicture);
        EXPECT_TRUE(templ.visible);

        EXPECT_EQ(m_scene.isChecked("MnuViolent"), m_expected.violent);
        EXPECT_EQ(m_scene.isChecked("MnuBlindFold"), m_expected.blindFold);
        const SceneElement& panel = m_scene.element("CmdBlack");
        EXPECT_EQ(panel.visible, m_expected.panelShown);
        EXPECT_EQ(panel.enabled, m_expected.panelEnabled);
        EXPECT_EQ(panel.rect, m_expected.panel);
        EXPECT_EQ(m_window.exits, m_expected.exits);

        if (!m_expected.knives.empty())
            checkKnife(m_expected.knives.back());
        for (const Handled& h : kHandled)
            EXPECT_EQ(m_scene.element(h.name), m_pristine.element(h.name));
    }

    void checkKnife(const Expected::Knife& expected) {
        ASSERT_TRUE(m_scene.hasKnife(expected.number));
        const SceneElement& knife = m_scene.element("ImgKnife", expected.number);
        EXPECT_EQ(knife.rect, expected.rect) << "knife " << expected.number;
        EXPECT_EQ(knife.picture, expected.picture) << "knife " << expected.number;
        EXPECT_TRUE(knife.visible) << "knife " << expected.number;
        EXPECT_TRUE(knife.enabled) << "knife " << expected.number;
        EXPECT_TRUE(knife.stretch) << "knife " << expected.number;
    }

    // What each step said it changed already shows no step touched an older
    // knife; this looks at every knife itself, in case one changed unsaid.
    void checkEveryKnife() {
        for (const Expected::Knife& knife : m_expected.knives)
            checkKnife(knife);
        // Knives are stacked newest first, directly beneath the template.
        const ElementSlot templ = slotOf("ImgKnife", 0);
        std::size_t position = 0;
        // Finds the template's place in the stack. The loop below steps on before it reads, so
        // with knives 2, 3 and 4 the three places after the template must hold 4, 3 and 2.
        while (m_scene.slotAtStackPosition(position) != templ)
            ++position;
        for (auto k = m_expected.knives.rbegin(); k != m_expected.knives.rend(); ++k) {
            const SceneElement& e = m_scene.elementAt(m_scene.slotAtStackPosition(++position));
            ASSERT_EQ(e.index, k->number);
        }
    }

    static ElementSlot slotOf(std::string_view name) { return tableSlot(name); }
    // The template's slot, or the newest knife's, which follows every other slot.
    ElementSlot slotOf(std::string_view name, int index) {
        if (index == 0)
            return tableSlot(name);
        // Knife slots follow the fixed ones in the order of throwing, so the first knife has slot
        // kFixedElementCount. The index is only checked against that slot, not searched for:
        // asking for an older knife fails, and at least one must have been thrown.
        const auto newest =
            static_cast<ElementSlot>(kFixedElementCount + m_scene.thrownKnifeCount() - 1);
        EXPECT_EQ(m_scene.elementAt(newest).index, index);
        return newest;
    }
    std::string nameOf(const PressTarget& t) const {
        return t.slot ? m_scene.elementAt(*t.slot).name : "";
    }

    // Fixed seeds make a run repeatable with the same standard library. The fractional press
    // points come from a distribution whose results may differ between libraries.
    std::mt19937 m_random;
    int m_first;
    const Scene m_pristine = BuildScene();
    // Members are built in the order they are declared, so the scene and window must stand before
    // the rules, router and menu that are given them.
    Scene m_scene = BuildScene();
    test::FakeWindowHost m_window;
    GameRules m_rules{m_scene, NumericText(".")};
    PointerRouter m_router{m_scene, m_rules};
    MenuCommands m_menu{m_scene, m_window};
    Expected m_expected;
    int m_refused = 0;
    int m_figureWhenExhausted = 0;
};

// Presses of every button anywhere, with menu commands between them: the
// score is the sum of what the handlers added, the counter counts the
// knives, a thrown knife never changes, the template moves only by the rules.
TEST(SoakTest, RandomPlayFromTheStartKeepsEveryInvariant) {
    Soak soak(1, 20240601);
    soak.run(kSteps);
    RecordProperty("knives", soak.knivesMade());
    std::printf("%d steps from the start, %d knives thrown\n", kSteps, soak.knivesMade());
}

// Started a few hundred knives before the last number, the run passes it:
// from then on a press that would need a knife changes nothing, while the
// middle and right figures still move the template and cost 20.
TEST(SoakTest, PastTheLastKnifeNumberNothingThatNeedsAKnifeHappens) {
    Soak soak(32500, 7);
    soak.run(kSteps);
    // The run must use up the numbers exactly: one knife too many or too few fails. The two counts
    // below make sure that enough presses of both sorts came after that point for the test to mean
    // something.
    EXPECT_EQ(soak.knivesMade(), kHighestKnifeNumber - 32500);
    EXPECT_GT(soak.refusedPresses(), 100);
    EXPECT_GT(soak.figurePressesWhenExhausted(), 100);
    std::printf("%d steps near the last knife: %d knives, %d presses refused, %d figure presses "
                "after it\n",
                kSteps, soak.knivesMade(), soak.refusedPresses(),
                soak.figurePressesWhenExhausted());
}

} // namespace
} // namespace game
