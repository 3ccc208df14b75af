#pragma once

#include "geometry.h"
#include "knifeindex.h"
#include "pictureid.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

class WindowHost;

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
    bool stretch = false;                // pictures only
    std::optional<PictureId> picture;    // pictures only
    std::string text;                    // a text box's text, or a label's caption
    std::optional<Rgb> backColor;        // label and button faces
    std::int16_t tabIndex = -1;          // text boxes, labels and buttons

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
};

inline constexpr std::string_view kLabelFontFamily = "MS Sans Serif";
inline constexpr float kLabelFontPointSize = 9.75f;

inline constexpr std::int16_t kHighestKnifeNumber = 32767;

// Identifies an element for the whole run: 0 to 16 are the elements of the
// start-up table in its order, 17 and up the thrown knives in creation order.
using ElementSlot = std::int32_t;
inline constexpr ElementSlot kFixedElementCount = 17;

// What one element looked like before the changes since the last takeChanges().
struct SceneChange {
    ElementSlot slot = 0;
    bool created = false; // the element did not exist before
    bool shownBefore = false;
    RectF rectBefore;
    std::optional<PictureId> pictureBefore;
};

class Scene;

// A handle to one element; its setters record what changed for the view.
class ElementRef {
public:
    ElementRef(Scene& scene, ElementSlot slot) : m_scene(&scene), m_slot(slot) {}

    const SceneElement& get() const;
    ElementSlot slot() const { return m_slot; }

    float left() const { return get().left; }
    float top() const { return get().top; }
    float width() const { return get().width; }
    float height() const { return get().height; }
    bool visible() const { return get().visible; }
    bool enabled() const { return get().enabled; }
    std::optional<PictureId> picture() const { return get().picture; }
    const std::string& text() const { return get().text; }

    void setLeft(float value);
    void setTop(float value);
    void setWidth(float value);
    void setHeight(float value);
    void setVisible(bool value);
    void setEnabled(bool value);
    void setPicture(std::optional<PictureId> value);
    void setText(std::string value);

private:
    SceneElement& edit() const;

    Scene* m_scene;
    ElementSlot m_slot;
};

// The platform-free model of the window: every element in stacking order, the
// element listed first lying on top. Knives are only ever added; each thrown
// knife lies directly beneath the template knife, newer knives above older ones.
class Scene {
public:
    Scene();

    const FormProperties& form() const { return m_form; }

    // Look-up by name, and by name and index for the knife array.
    // @throws std::out_of_range when there is no such element.
    ElementRef at(std::string_view name);
    ElementRef at(std::string_view name, int index);
    const SceneElement& element(std::string_view name) const;
    const SceneElement& element(std::string_view name, int index) const;
    bool hasKnife(int index) const;

    // Adds knife n as a hidden copy of the template knife as it is now.
    // @throws std::invalid_argument when n is not a possible knife number (1 to 32767)
    // @throws std::logic_error when knife n exists already
    ElementRef CreateKnife(int n);

    std::size_t thrownKnifeCount() const { return m_thrown.size(); }

    // Elements in stacking order: position 0 is the top.
    std::size_t elementCount() const { return kFixedElementCount + m_thrown.size(); }
    ElementSlot slotAtStackPosition(std::size_t position) const;
    const SceneElement& elementAt(ElementSlot slot) const;
    ElementRef ref(ElementSlot slot) { return ElementRef(*this, slot); }

    // The topmost shown and enabled element whose rectangle contains the point,
    // or nothing when the point lies on the window background.
    std::optional<ElementSlot> topmostAt(float x, float y) const;

    // Menu check marks; the only checkable items are MnuViolent and MnuBlindFold.
    // @throws std::out_of_range for any other item
    bool isChecked(std::string_view menuItem) const;
    void setChecked(std::string_view menuItem, bool checked);

    // The window's outer size in twips; the client area until a window is attached.
    void attachWindow(WindowHost* host) { m_host = host; }
    WindowHost* window() const { return m_host; }
    float outerWidth() const;
    float outerHeight() const;

    // What changed since the last call, one entry per touched element in the
    // order first touched. Overflowed means too much changed to list and the
    // view should redraw everything.
    struct Changes {
        std::vector<SceneChange> elements;
        bool overflowed = false;
    };
    Changes takeChanges();

    // Equal scenes have equal elements and check marks; the change log and the
    // attached window do not count.
    bool operator==(const Scene& other) const;

private:
    friend class ElementRef;

    ElementSlot fixedSlot(std::string_view name) const;
    SceneElement& editSlot(ElementSlot slot);
    void recordChange(ElementSlot slot, bool created);
    void syncKnifeIndex() const;

    FormProperties m_form;
    std::vector<SceneElement> m_fixed;
    std::deque<SceneElement> m_thrown;
    std::vector<ElementSlot> m_slotOfKnife; // by knife number; -1 when absent
    bool m_violentChecked = true;
    bool m_blindFoldChecked = false;
    WindowHost* m_host = nullptr;
    Changes m_changes;
    // Thrown knives up to m_indexedKnives are in the index as they were then;
    // a later change to one of them means building it afresh.
    mutable KnifeIndex m_knifeIndex;
    mutable std::size_t m_indexedKnives = 0;
    mutable bool m_knifeIndexStale = false;
};

// The window model exactly as the game starts.
Scene BuildScene();

} // namespace game
