// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#pragma once

#include "geometry.h"
#include "pictureid.h"
#include "thrownknives.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace game {

enum class ElementKind : std::uint8_t { Picture, TextBox, Label, Button };

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool operator==(const Rgb&) const = default;
};

// One element of the window. Positions and sizes are single-precision twips.
struct SceneElement {
    std::string name;
    std::optional<std::int16_t> index; // only elements of the knife array have one
    ElementKind kind = ElementKind::Picture;
    RectF rect;
    bool visible = true;
    bool enabled = true;
    bool stretch = false;             // pictures only
    std::optional<PictureId> picture; // pictures only
    std::string text;                 // a text box's text, or a label's caption
    std::optional<Rgb> backColor;     // label and button faces
    std::int16_t tabIndex = -1;       // text boxes, labels and buttons

    bool operator==(const SceneElement&) const = default;
};

// The window itself.
struct FormProperties {
    std::string caption = "Form1";
    float clientWidth = 5505;
    float clientHeight = 5880;
    Rgb backColor{192, 192, 255};
    Rgb foreColor{0, 0, 0};
    bool operator==(const FormProperties&) const = default;
};

inline constexpr std::string_view kLabelFontFamily = "MS Sans Serif";
inline constexpr float kLabelFontPointSize = 9.75f;

// The name of the knife array; its element 0, the template knife, is a row of
// the start-up table.
inline constexpr std::string_view kKnifeArray = "ImgKnife";

// One row of the window as it opens. Every element starts enabled; a label is
// filled with the window's colour.
struct StartupRow {
    std::string_view name;
    ElementKind kind;
    RectF rect;
    bool visible;
    std::optional<PictureId> picture; // pictures only
    bool stretch;                     // pictures only
    std::string_view text;            // a text box's text, or a label's caption
    std::int16_t tabIndex;            // text boxes, labels and buttons; -1 for pictures
    std::optional<Rgb> backColor;     // the button's face
};

// The window as it opens, top of the stacking order first.
inline constexpr StartupRow kStartupTable[] = {
    // clang-format off
    //  name          kind                   left  top   width height  shown picture                   stretch text      tab  back
    {"TxtPoints",      ElementKind::TextBox, {840,  5520, 4455, 285},  true,  {},                        false, "0",      3,  {}},
    {"CmdBlack",       ElementKind::Button,  {3600, 3600, 495,  375},  false, {},                        false, "",       1,  Rgb{0, 0, 0}},
    {"TxtNum",         ElementKind::TextBox, {4680, 120,  615,  285},  false, {},                        false, "1",      0,  {}},
    {"Label1",         ElementKind::Label,   {120,  5550, 615,  255},  true,  {},                        false, "Points:", 2, {}},
    {"ImgKnifeBackup", ElementKind::Picture, {720,  240,  300,  270},  false, PictureId::PicKnife,       false, "",      -1,  {}},
    {kKnifeArray,      ElementKind::Picture, {1200, 2520, 300,  270},  true,  PictureId::PicKnife,       true,  "",      -1,  {}},
    {"ImgKiss",        ElementKind::Picture, {120,  240,  570,  495},  false, PictureId::PicKiss,        true,  "",      -1,  {}},
    {"Image10",        ElementKind::Picture, {4440, 4560, 1095, 855},  true,  PictureId::PicCrate,       true,  "",      -1,  {}},
    {"Image9",         ElementKind::Picture, {2760, 4560, 1575, 855},  true,  PictureId::PicCrate,       true,  "",      -1,  {}},
    {"Image8",         ElementKind::Picture, {1200, 4560, 1455, 855},  true,  PictureId::PicCrate,       true,  "",      -1,  {}},
    {"Image7",         ElementKind::Picture, {0,    4560, 1095, 855},  true,  PictureId::PicCrate,       true,  "",      -1,  {}},
    {"Image3",         ElementKind::Picture, {240,  850,  1530, 1575}, true,  PictureId::PicHeadLeft,    true,  "",      -1,  {}},
    {"Image2",         ElementKind::Picture, {3840, 850,  1530, 1575}, true,  PictureId::PicHeadRight,   true,  "",      -1,  {}},
    {"Image1",         ElementKind::Picture, {2040, 850,  1530, 1575}, true,  PictureId::PicHeadMiddle,  true,  "",      -1,  {}},
    {"Image6",         ElementKind::Picture, {2040, 2280, 1575, 2295}, true,  PictureId::PicBodyMiddle,  true,  "",      -1,  {}},
    {"Image5",         ElementKind::Picture, {3840, 2280, 1575, 2295}, true,  PictureId::PicBodyRight,   true,  "",      -1,  {}},
    {"Image4",         ElementKind::Picture, {240,  2280, 1575, 2295}, true,  PictureId::PicBodyLeft,    true,  "",      -1,  {}},
    // clang-format on
};

// Identifies an element for the whole run: below kFixedElementCount the rows
// of kStartupTable in its order, from there on the thrown knives in creation
// order.
using ElementSlot = std::int32_t;

inline constexpr auto kFixedElementCount = static_cast<ElementSlot>(std::size(kStartupTable));

// The slot of a row of the start-up table; kKnifeArray gives the template
// knife's. A name not in the table is a compile-time error where the name is a
// constant, and std::out_of_range otherwise.
constexpr ElementSlot tableSlot(std::string_view name) {
    for (ElementSlot slot = 0; slot < kFixedElementCount; ++slot) {
        if (kStartupTable[slot].name == name)
            return slot;
    }
    throw std::out_of_range("no element named " + std::string(name));
}

// The slot of every row of the start-up table, under the row's name. The
// template knife is element 0 of the knife array, ImgKnife(0); the thrown
// knives have no fixed slot.
namespace slot {
inline constexpr ElementSlot TxtPoints = tableSlot("TxtPoints");
inline constexpr ElementSlot CmdBlack = tableSlot("CmdBlack");
inline constexpr ElementSlot TxtNum = tableSlot("TxtNum");
inline constexpr ElementSlot Label1 = tableSlot("Label1");
inline constexpr ElementSlot ImgKnifeBackup = tableSlot("ImgKnifeBackup");
inline constexpr ElementSlot ImgKnife = tableSlot(kKnifeArray);
inline constexpr ElementSlot ImgKiss = tableSlot("ImgKiss");
inline constexpr ElementSlot Image10 = tableSlot("Image10");
inline constexpr ElementSlot Image9 = tableSlot("Image9");
inline constexpr ElementSlot Image8 = tableSlot("Image8");
inline constexpr ElementSlot Image7 = tableSlot("Image7");
inline constexpr ElementSlot Image3 = tableSlot("Image3");
inline constexpr ElementSlot Image2 = tableSlot("Image2");
inline constexpr ElementSlot Image1 = tableSlot("Image1");
inline constexpr ElementSlot Image6 = tableSlot("Image6");
inline constexpr ElementSlot Image5 = tableSlot("Image5");
inline constexpr ElementSlot Image4 = tableSlot("Image4");
} // namespace slot

// The menu items that carry a check mark, the only record of violent mode and
// of the blindfold.
enum class CheckMark : std::uint8_t { MnuViolent, MnuBlindFold };

struct CheckMarkRow {
    CheckMark mark;
    std::string_view name; // the menu item's
    bool checked;          // as the window opens
};

// One row per check mark, in the order of CheckMark.
inline constexpr CheckMarkRow kCheckMarkTable[] = {
    {CheckMark::MnuViolent, "MnuViolent", true},
    {CheckMark::MnuBlindFold, "MnuBlindFold", false},
};

static_assert([] {
    for (std::size_t i = 0; i < std::size(kCheckMarkTable); ++i) {
        if (static_cast<std::size_t>(kCheckMarkTable[i].mark) != i)
            return false;
    }
    return true;
}());

constexpr std::string_view checkMarkName(CheckMark mark) {
    return kCheckMarkTable[static_cast<std::size_t>(mark)].name;
}

// What one element looked like before a handler first changed it.
struct SceneChange {
    ElementSlot slot = 0;
    bool created = false; // the element did not exist before
    bool shownBefore = false;
    RectF rectBefore;
    bool operator==(const SceneChange&) const = default;
};

// What a handler changed, one entry per touched element in the order first
// touched. Handlers hand it back, so the view repaints only that.
struct SceneChanges {
    std::vector<SceneChange> elements;

    bool contains(ElementSlot slot) const;
    bool operator==(const SceneChanges&) const = default;
};

class Scene;

// A handle for changing one element; each setter first notes in the given
// record what the element was before, unless the record holds it already.
class ElementRef {
public:
    ElementRef(Scene& scene, ElementSlot slot, SceneChanges& changes)
        : m_scene(&scene), m_slot(slot), m_changes(&changes) {}

    SceneElement get() const;
    ElementSlot slot() const { return m_slot; }

    float left() const { return get().rect.left; }
    float top() const { return get().rect.top; }
    float width() const { return get().rect.width; }
    float height() const { return get().rect.height; }
    bool visible() const { return get().visible; }
    bool enabled() const { return get().enabled; }
    std::optional<PictureId> picture() const { return get().picture; }
    std::string text() const { return get().text; }

    void setLeft(float value);
    void setTop(float value);
    void setWidth(float value);
    void setHeight(float value);
    void setVisible(bool value);
    void setEnabled(bool value);
    void setPicture(std::optional<PictureId> value);
    // @throws std::logic_error on a thrown knife, which holds no text
    void setText(std::string value);

private:
    template <typename Change> void edit(Change change);
    template <typename Change> void editRect(Change change);

    Scene* m_scene;
    ElementSlot m_slot;
    SceneChanges* m_changes;
};

// The platform-free model of the window, a plain value: the table of its
// elements in stacking order, the element listed first lying on top, and the
// menu check marks. The start-up rows are kept as whole elements; the thrown
// knives, which are only ever added and each lie directly beneath the template
// knife, newer above older, are kept by ThrownKnives.
class Scene {
public:
    Scene();

    const FormProperties& form() const { return m_form; }

    // Look-up by slot, the way the game finds its elements. at() gives a handle
    // that notes its changes in the given record and takes any slot that holds
    // an element; element() reads a row of the start-up table.
    // @throws std::out_of_range for any other slot
    ElementRef at(ElementSlot slot, SceneChanges& changes);
    const SceneElement& element(ElementSlot slot) const;

    // Look-up by name, and by name and index for the knife array; the tests
    // read the scene this way.
    // @throws std::out_of_range when there is no such element.
    ElementRef at(std::string_view name, SceneChanges& changes);
    ElementRef at(std::string_view name, int index, SceneChanges& changes);
    const SceneElement& element(std::string_view name) const;
    SceneElement element(std::string_view name, int index) const;
    bool hasKnife(int index) const;

    // Adds knife n as a hidden copy of the template knife as it is now.
    // @throws std::invalid_argument when n is not a possible knife number (1 to 32767)
    // @throws std::logic_error when knife n exists already
    ElementRef CreateKnife(int n, SceneChanges& changes);

    // Thrown knives hold the slots from kFixedElementCount on, oldest first.
    std::size_t thrownKnifeCount() const { return m_knives.size(); }

    // Elements in stacking order: position 0 is the top.
    std::size_t elementCount() const { return kFixedElementCount + m_knives.size(); }
    ElementSlot slotAtStackPosition(std::size_t position) const;
    // The template knife's place in the stacking order; every thrown knife
    // lies directly beneath it.
    std::size_t templateStackPosition() const;
    // A thrown knife's place in creation order, or nothing for any other slot.
    std::optional<std::size_t> thrownKnifeOrdinal(ElementSlot slot) const;
    bool isThrownKnife(ElementSlot slot) const { return thrownKnifeOrdinal(slot).has_value(); }
    // A copy: thrown knives are not kept as whole elements.
    // @throws std::out_of_range for a slot that holds no element
    SceneElement elementAt(ElementSlot slot) const;

    // The topmost shown and enabled element whose rectangle contains the point,
    // or nothing when the point lies on the window background.
    std::optional<ElementSlot> topmostAt(float x, float y) const;

    // Menu check marks, by mark or by the menu item's name.
    // @throws std::out_of_range for a name that carries no check mark
    bool isChecked(CheckMark mark) const { return m_checked[static_cast<std::size_t>(mark)]; }
    void setChecked(CheckMark mark, bool checked) {
        m_checked[static_cast<std::size_t>(mark)] = checked;
    }
    bool isChecked(std::string_view menuItem) const;
    void setChecked(std::string_view menuItem, bool checked);

    // Equal scenes have equal elements and check marks.
    bool operator==(const Scene& other) const = default;

private:
    friend class ElementRef;

    ElementSlot fixedSlot(std::string_view name) const;
    ElementSlot knifeSlot(std::string_view name, int index) const;
    void noteChange(SceneChanges& changes, ElementSlot slot) const;

    FormProperties m_form;
    std::vector<SceneElement> m_fixed;
    ThrownKnives m_knives;
    std::array<bool, std::size(kCheckMarkTable)> m_checked;
};

// The window model exactly as the game starts.
Scene BuildScene();

} // namespace game
