// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "scene.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace game {

namespace {

// The template's row in the start-up table and its index in m_fixed. The thrown knives are stacked
// directly beneath it, so topmostAt and slotAtStackPosition both split the table here.
constexpr ElementSlot kTemplateSlot = slot::ImgKnife;

// Elements are added in table order, which makes an element's slot the number of its row; skipping
// or sorting rows here would break every lookup by slot.
std::vector<SceneElement> startupElements(const FormProperties& form) {
    std::vector<SceneElement> elements;
    elements.reserve(std::size(kStartupTable));
    for (const StartupRow& row : kStartupTable) {
        SceneElement e;
        e.name = row.name;
        if (row.name == kKnifeArray)
            e.index = 0;
        e.kind = row.kind;
        e.rect = row.rect;
        e.visible = row.visible;
        e.picture = row.picture;
        e.stretch = row.stretch;
        e.text = row.text;
        e.tabIndex = row.tabIndex;
        // A colour given in a label's row has no effect.
        e.backColor = row.kind == ElementKind::Label ? form.backColor : row.backColor;
        elements.push_back(std::move(e));
    }
    return elements;
}

// Indexed by the mark's own value, so the rows may stand in any order, but each value must stay
// below the number of rows.
std::array<bool, std::size(kCheckMarkTable)> startupCheckMarks() {
    std::array<bool, std::size(kCheckMarkTable)> checked{};
    for (const CheckMarkRow& row : kCheckMarkTable)
        checked[static_cast<std::size_t>(row.mark)] = row.checked;
    return checked;
}

// An unknown name throws, so a misspelt menu item cannot pass for an unchecked one.
CheckMark checkMarkOn(std::string_view menuItem) {
    for (const CheckMarkRow& row : kCheckMarkTable) {
        if (row.name == menuItem)
            return row.mark;
    }
    throw std::out_of_range("no check mark on " + std::string(menuItem));
}

// Unpacks a thrown knife. Fields not set here keep the defaults of SceneElement, and thrownKnife
// drops them again on the way back.
SceneElement knifeElement(const ThrownKnife& knife) {
    SceneElement e;
    e.name = kKnifeArray;
    e.index = knife.number;
    e.kind = ElementKind::Picture;
    e.rect = knife.rect;
    e.visible = knife.visible;
    e.enabled = knife.enabled;
    e.stretch = knife.stretch;
    e.picture = knife.picture;
    return e;
}

// The thrown knife a knife element describes, numbered as given.
ThrownKnife thrownKnife(const SceneElement& e, std::int16_t number) {
    // Designated initialisers must follow the order in which ThrownKnife declares its fields.
    return {.rect = e.rect,
            .number = number,
            .picture = e.picture,
            .visible = e.visible,
            .enabled = e.enabled,
            .stretch = e.stretch};
}

} // namespace

bool SceneChanges::contains(ElementSlot slot) const {
    return std::any_of(elements.begin(), elements.end(),
                       [slot](const SceneChange& c) { return c.slot == slot; });
}

// Notes the slot before changing it, because noteChange copies the visibility and rectangle as
// they stand at that moment.
template <typename Change> void ElementRef::edit(Change change) {
    m_scene->noteChange(*m_changes, m_slot);
    if (m_slot < kFixedElementCount) {
        change(m_scene->m_fixed.at(static_cast<std::size_t>(m_slot)));
        return;
    }
    // A thrown knife is kept packed: changed as the element it stands for.
    const auto ordinal = static_cast<std::size_t>(m_slot - kFixedElementCount);
    SceneElement knife = m_scene->elementAt(m_slot);
    change(knife);
    // The element is only a copy, so without this write the change would be lost. Its index is
    // set, as knifeElement fills it for every thrown knife.
    m_scene->m_knives.set(ordinal, thrownKnife(knife, *knife.index));
}

// Gives a snapshot: later calls of the setters do not show in it.
SceneElement ElementRef::get() const { return m_scene->elementAt(m_slot); }

template <typename Change> void ElementRef::editRect(Change change) {
    edit([&change](SceneElement& e) { change(e.rect); });
}

// Setting left and then top makes two edits, but the change list gets one entry, with the
// rectangle from before the first.
void ElementRef::setLeft(float v) {
    editRect([v](RectF& r) { r.left = v; });
}
void ElementRef::setTop(float v) {
    editRect([v](RectF& r) { r.top = v; });
}
void ElementRef::setWidth(float v) {
    editRect([v](RectF& r) { r.width = v; });
}
void ElementRef::setHeight(float v) {
    editRect([v](RectF& r) { r.height = v; });
}
void ElementRef::setVisible(bool v) {
    edit([v](auto& e) { e.visible = v; });
}
void ElementRef::setEnabled(bool v) {
    edit([v](auto& e) { e.enabled = v; });
}
void ElementRef::setPicture(std::optional<PictureId> value) {
    edit([value](auto& e) { e.picture = value; });
}
// Does not go through edit, which would lose the text when the knife is packed again. The refusal
// comes before noteChange, so a failed call leaves no entry behind.
void ElementRef::setText(std::string value) {
    if (m_scene->isThrownKnife(m_slot))
        throw std::logic_error("a thrown knife holds no text");
    m_scene->noteChange(*m_changes, m_slot);
    m_scene->m_fixed.at(static_cast<std::size_t>(m_slot)).text = std::move(value);
}

// The initialisers of m_fixed and m_knives read m_form, so m_form must be declared ahead of both:
// members are initialised in order of declaration.
Scene::Scene()
    : m_fixed(startupElements(m_form)), m_knives(m_form.clientWidth, m_form.clientHeight),
      m_checked(startupCheckMarks()) {}

Scene BuildScene() { return Scene(); }

ElementSlot Scene::fixedSlot(std::string_view name) const {
    if (name == kKnifeArray)
        throw std::out_of_range("ImgKnife is an array; give an index");
    return tableSlot(name);
}

// Index 0 is the template among the fixed elements. A thrown knife's slot is the fixed count plus
// its ordinal: with 20 fixed elements, ordinal 2 would be slot 22. Names other than the array's
// throw, even when such an element exists.
ElementSlot Scene::knifeSlot(std::string_view name, int index) const {
    if (name == kKnifeArray) {
        if (index == 0)
            return kTemplateSlot;
        if (const auto ordinal = m_knives.ordinalOf(index))
            return static_cast<ElementSlot>(kFixedElementCount + *ordinal);
    }
    throw std::out_of_range(std::string(name) + "(" + std::to_string(index) + ") does not exist");
}

ElementRef Scene::at(std::string_view name, SceneChanges& changes) {
    return ElementRef(*this, fixedSlot(name), changes);
}

ElementRef Scene::at(std::string_view name, int index, SceneChanges& changes) {
    return ElementRef(*this, knifeSlot(name, index), changes);
}

const SceneElement& Scene::element(std::string_view name) const {
    return m_fixed[static_cast<std::size_t>(fixedSlot(name))];
}

SceneElement Scene::element(std::string_view name, int index) const {
    return elementAt(knifeSlot(name, index));
}

ElementRef Scene::at(ElementSlot slot, SceneChanges& changes) {
    if (slot < 0 || static_cast<std::size_t>(slot) >= elementCount())
        throw std::out_of_range("no element in slot " + std::to_string(slot));
    return ElementRef(*this, slot, changes);
}

// Gives a reference, so it takes fixed slots only: a thrown knife has no stored SceneElement to
// refer to. elementAt serves both by copying.
const SceneElement& Scene::element(ElementSlot slot) const {
    if (slot < 0 || slot >= kFixedElementCount)
        throw std::out_of_range("no row of the start-up table in slot " + std::to_string(slot));
    return m_fixed[static_cast<std::size_t>(slot)];
}

bool Scene::hasKnife(int index) const { return index == 0 || m_knives.ordinalOf(index); }

// The knife copies the template's present rectangle, picture and stretch, but starts hidden and
// enabled whatever the template is; the caller shows it through the reference returned. Both
// checks come before anything changes, and the first also keeps the narrowing to 16 bits exact.
ElementRef Scene::CreateKnife(int n, SceneChanges& changes) {
    if (n < 1 || n > kHighestKnifeNumber)
        throw std::invalid_argument("no knife can be numbered " + std::to_string(n));
    if (hasKnife(n))
        throw std::logic_error("knife " + std::to_string(n) + " exists already");
    const SceneElement& model = m_fixed[kTemplateSlot];
    ThrownKnife knife = thrownKnife(model, static_cast<std::int16_t>(n));
    knife.visible = false;
    knife.enabled = true;
    const auto slot = static_cast<ElementSlot>(kFixedElementCount + m_knives.add(knife));
    // Entered by hand because noteChange does not mark a slot as created. Later edits through the
    // returned reference find this entry and add no other, so the knife still counts as not shown
    // before.
    changes.elements.push_back(
        {.slot = slot, .created = true, .shownBefore = false, .rectBefore = {}});
    return ElementRef(*this, slot, changes);
}

std::size_t Scene::templateStackPosition() const { return kTemplateSlot; }

std::optional<std::size_t> Scene::thrownKnifeOrdinal(ElementSlot slot) const {
    if (slot < kFixedElementCount || static_cast<std::size_t>(slot) >= elementCount())
        return std::nullopt;
    return static_cast<std::size_t>(slot - kFixedElementCount);
}

// With the template in slot 4, 10 fixed elements and 3 thrown knives, positions 0 to 4 are slots 0
// to 4, positions 5, 6 and 7 are slots 12, 11 and 10, and position 8 is slot 5. @pre position is
// below elementCount()
ElementSlot Scene::slotAtStackPosition(std::size_t position) const {
    // Table rows down to the template, then the thrown knives newest first,
    // then the rest of the table.
    const auto aboveKnives = static_cast<std::size_t>(kTemplateSlot) + 1;
    if (position < aboveKnives)
        return static_cast<ElementSlot>(position);
    const std::size_t thrown = m_knives.size();
    if (position < aboveKnives + thrown)
        return static_cast<ElementSlot>(kFixedElementCount + thrown - 1 - (position - aboveKnives));
    return static_cast<ElementSlot>(position - thrown);
}

// A negative slot takes the first branch, where the cast makes it huge and at() throws, so both
// ends of the range end in std::out_of_range.
SceneElement Scene::elementAt(ElementSlot slot) const {
    if (slot < kFixedElementCount)
        return m_fixed.at(static_cast<std::size_t>(slot));
    const auto ordinal = static_cast<std::size_t>(slot - kFixedElementCount);
    if (ordinal >= m_knives.size())
        throw std::out_of_range("no element in slot " + std::to_string(slot));
    return knifeElement(m_knives[ordinal]);
}

// Goes through the stack from the top and stops at the first hit, so among fixed elements the
// lower slot wins.
std::optional<ElementSlot> Scene::topmostAt(float x, float y) const {
    const auto hits = [x, y](const SceneElement& e) {
        return e.visible && e.enabled && e.rect.contains(x, y);
    };
    for (ElementSlot slot = 0; slot <= kTemplateSlot; ++slot) {
        if (hits(m_fixed[static_cast<std::size_t>(slot)]))
            return slot;
    }
    // Has to stand between the two loops: asked later, a knife would lose the press to an element
    // it lies on. The answer is an ordinal and still needs the fixed count added.
    if (const auto knife = m_knives.topmostAt(x, y))
        return static_cast<ElementSlot>(kFixedElementCount + *knife);
    for (ElementSlot slot = kTemplateSlot + 1; slot < kFixedElementCount; ++slot) {
        if (hits(m_fixed[static_cast<std::size_t>(slot)]))
            return slot;
    }
    return std::nullopt;
}

bool Scene::isChecked(std::string_view menuItem) const { return isChecked(checkMarkOn(menuItem)); }

void Scene::setChecked(std::string_view menuItem, bool checked) {
    setChecked(checkMarkOn(menuItem), checked);
}

// Only the first call for a slot records anything. If a width goes from 300 to 400 and then to 500
// under one change list, the entry keeps 300.
void Scene::noteChange(SceneChanges& changes, ElementSlot slot) const {
    if (changes.contains(slot))
        return;
    SceneChange change;
    change.slot = slot;
    if (const auto ordinal = thrownKnifeOrdinal(slot)) {
        change.shownBefore = m_knives.visible(*ordinal);
        change.rectBefore = m_knives.rect(*ordinal);
    } else {
        // A slot beyond the last thrown knife also comes here, since it has no ordinal, and at()
        // then throws.
        const SceneElement& e = m_fixed.at(static_cast<std::size_t>(slot));
        change.shownBefore = e.visible;
        change.rectBefore = e.rect;
    }
    changes.elements.push_back(change);
}

} // namespace game
