// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#pragma once

#include "changelog.h"
#include "geometry.h"
#include "pictureid.h"
#include "thrownknives.h"

#include <cstddef>
#include <cstdint>
#include <optional>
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
    float left = 0;
    float top = 0;
    float width = 0;
    float height = 0;
    bool visible = true;
    bool enabled = true;
    bool stretch = false;             // pictures only
    std::optional<PictureId> picture; // pictures only
    std::string text;                 // a text box's text, or a label's caption
    std::optional<Rgb> backColor;     // label and button faces
    std::int16_t tabIndex = -1;       // text boxes, labels and buttons

    RectF rect() const { return {left, top, width, height}; }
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

inline constexpr std::int16_t kHighestKnifeNumber = 32767;

// Slots below this hold the rows of the start-up table (see ElementSlot).
inline constexpr ElementSlot kFixedElementCount = 17;

class Scene;

// A handle to one element; its setters record what changed for the view.
class ElementRef {
public:
    ElementRef(Scene& scene, ElementSlot slot) : m_scene(&scene), m_slot(slot) {}

    SceneElement get() const;
    ElementSlot slot() const { return m_slot; }

    float left() const { return get().left; }
    float top() const { return get().top; }
    float width() const { return get().width; }
    float height() const { return get().height; }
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
    Scene* m_scene;
    ElementSlot m_slot;
};

// The platform-free model of the window: the table of its elements in stacking
// order, the element listed first lying on top, and the menu check marks. The
// start-up rows are kept as whole elements; the thrown knives, which are only
// ever added and each lie directly beneath the template knife, newer above
// older, are kept by ThrownKnives. The scene also holds the record of its edits
// that the view takes after each handler.
class Scene {
public:
    Scene();

    const FormProperties& form() const { return m_form; }

    // Look-up by name, and by name and index for the knife array, which gives
    // a copy like elementAt.
    // @throws std::out_of_range when there is no such element.
    ElementRef at(std::string_view name);
    ElementRef at(std::string_view name, int index);
    const SceneElement& element(std::string_view name) const;
    SceneElement element(std::string_view name, int index) const;
    bool hasKnife(int index) const;

    // Adds knife n as a hidden copy of the template knife as it is now.
    // @throws std::invalid_argument when n is not a possible knife number (1 to 32767)
    // @throws std::logic_error when knife n exists already
    ElementRef CreateKnife(int n);

    std::size_t thrownKnifeCount() const { return m_knives.size(); }
    // The i-th thrown knife in creation order, 0 the oldest.
    // @throws std::out_of_range when fewer knives were thrown
    SceneElement thrownKnife(std::size_t i) const;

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
    SceneElement elementAt(ElementSlot slot) const;
    ElementRef ref(ElementSlot slot) { return ElementRef(*this, slot); }

    // The topmost shown and enabled element whose rectangle contains the point,
    // or nothing when the point lies on the window background.
    std::optional<ElementSlot> topmostAt(float x, float y) const;

    // Menu check marks; the only checkable items are MnuViolent and MnuBlindFold.
    // @throws std::out_of_range for any other item
    bool isChecked(std::string_view menuItem) const;
    void setChecked(std::string_view menuItem, bool checked);

    // What changed since the last call (see ChangeLog).
    using Changes = SceneChanges;
    Changes takeChanges() { return m_changes.take(); }

    // Equal scenes have equal elements, check marks and untaken changes.
    bool operator==(const Scene& other) const = default;

private:
    friend class ElementRef;

    ElementSlot fixedSlot(std::string_view name) const;
    ElementSlot knifeSlot(std::string_view name, int index) const;
    template <typename Edit> void editSlot(ElementSlot slot, Edit edit);
    void recordChange(ElementSlot slot, bool created);

    FormProperties m_form;
    std::vector<SceneElement> m_fixed;
    ThrownKnives m_knives;
    bool m_violentChecked = true;
    bool m_blindFoldChecked = false;
    ChangeLog m_changes;
};

// The window model exactly as the game starts.
Scene BuildScene();

} // namespace game
