// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "scene.h"

#include <stdexcept>

namespace game {

namespace {

constexpr std::string_view kKnifeArray = "ImgKnife";
constexpr ElementSlot kTemplateSlot = 5;

SceneElement picture(std::string name, float left, float top, float width, float height,
                     bool visible, PictureId id, bool stretch) {
    SceneElement e;
    e.name = std::move(name);
    e.kind = ElementKind::Picture;
    e.left = left;
    e.top = top;
    e.width = width;
    e.height = height;
    e.visible = visible;
    e.picture = id;
    e.stretch = stretch;
    return e;
}

SceneElement control(std::string name, ElementKind kind, float left, float top, float width,
                     float height, bool visible, std::string text, std::int16_t tabIndex) {
    SceneElement e;
    e.name = std::move(name);
    e.kind = kind;
    e.left = left;
    e.top = top;
    e.width = width;
    e.height = height;
    e.visible = visible;
    e.text = std::move(text);
    e.tabIndex = tabIndex;
    return e;
}

std::vector<SceneElement> startupTable(const FormProperties& form) {
    using enum PictureId;
    std::vector<SceneElement> t;
    t.reserve(kFixedElementCount);
    t.push_back(control("TxtPoints", ElementKind::TextBox, 840, 5520, 4455, 285, true, "0", 3));
    SceneElement black =
        control("CmdBlack", ElementKind::Button, 3600, 3600, 495, 375, false, "", 1);
    black.backColor = Rgb{0, 0, 0};
    t.push_back(black);
    t.push_back(control("TxtNum", ElementKind::TextBox, 4680, 120, 615, 285, false, "1", 0));
    SceneElement label =
        control("Label1", ElementKind::Label, 120, 5550, 615, 255, true, "Points:", 2);
    label.backColor = form.backColor;
    t.push_back(label);
    t.push_back(picture("ImgKnifeBackup", 720, 240, 300, 270, false, PicKnife, false));
    SceneElement knife = picture("ImgKnife", 1200, 2520, 300, 270, true, PicKnife, true);
    knife.index = 0;
    t.push_back(knife);
    t.push_back(picture("ImgKiss", 120, 240, 570, 495, false, PicKiss, true));
    t.push_back(picture("Image10", 4440, 4560, 1095, 855, true, PicCrate, true));
    t.push_back(picture("Image9", 2760, 4560, 1575, 855, true, PicCrate, true));
    t.push_back(picture("Image8", 1200, 4560, 1455, 855, true, PicCrate, true));
    t.push_back(picture("Image7", 0, 4560, 1095, 855, true, PicCrate, true));
    t.push_back(picture("Image3", 240, 850, 1530, 1575, true, PicHeadLeft, true));
    t.push_back(picture("Image2", 3840, 850, 1530, 1575, true, PicHeadRight, true));
    t.push_back(picture("Image1", 2040, 850, 1530, 1575, true, PicHeadMiddle, true));
    t.push_back(picture("Image6", 2040, 2280, 1575, 2295, true, PicBodyMiddle, true));
    t.push_back(picture("Image5", 3840, 2280, 1575, 2295, true, PicBodyRight, true));
    t.push_back(picture("Image4", 240, 2280, 1575, 2295, true, PicBodyLeft, true));
    return t;
}

SceneElement knifeElement(const ThrownKnife& knife) {
    SceneElement e;
    e.name = kKnifeArray;
    e.index = knife.number;
    e.kind = ElementKind::Picture;
    e.left = knife.left;
    e.top = knife.top;
    e.width = knife.width;
    e.height = knife.height;
    e.visible = knife.visible;
    e.enabled = knife.enabled;
    e.stretch = knife.stretch;
    e.picture = knife.picture;
    return e;
}

} // namespace

template <typename Edit> void Scene::editSlot(ElementSlot slot, Edit edit) {
    recordChange(slot, false);
    if (slot < kFixedElementCount)
        edit(m_fixed.at(static_cast<std::size_t>(slot)));
    else
        edit(m_knives.edit(static_cast<std::size_t>(slot - kFixedElementCount)));
}

SceneElement ElementRef::get() const { return m_scene->elementAt(m_slot); }

void ElementRef::setLeft(float v) {
    m_scene->editSlot(m_slot, [v](auto& e) { e.left = v; });
}
void ElementRef::setTop(float v) {
    m_scene->editSlot(m_slot, [v](auto& e) { e.top = v; });
}
void ElementRef::setWidth(float v) {
    m_scene->editSlot(m_slot, [v](auto& e) { e.width = v; });
}
void ElementRef::setHeight(float v) {
    m_scene->editSlot(m_slot, [v](auto& e) { e.height = v; });
}
void ElementRef::setVisible(bool v) {
    m_scene->editSlot(m_slot, [v](auto& e) { e.visible = v; });
}
void ElementRef::setEnabled(bool v) {
    m_scene->editSlot(m_slot, [v](auto& e) { e.enabled = v; });
}
void ElementRef::setPicture(std::optional<PictureId> value) {
    m_scene->editSlot(m_slot, [value](auto& e) { e.picture = value; });
}
void ElementRef::setText(std::string value) {
    if (m_scene->isThrownKnife(m_slot))
        throw std::logic_error("a thrown knife holds no text");
    m_scene->recordChange(m_slot, false);
    m_scene->m_fixed.at(static_cast<std::size_t>(m_slot)).text = std::move(value);
}

Scene::Scene() : m_fixed(startupTable(m_form)), m_knives(m_form.clientWidth, m_form.clientHeight) {}

Scene BuildScene() { return Scene(); }

ElementSlot Scene::fixedSlot(std::string_view name) const {
    if (name == kKnifeArray)
        throw std::out_of_range("ImgKnife is an array; give an index");
    for (std::size_t i = 0; i < m_fixed.size(); ++i) {
        if (m_fixed[i].name == name)
            return static_cast<ElementSlot>(i);
    }
    throw std::out_of_range("no element named " + std::string(name));
}

ElementSlot Scene::knifeSlot(std::string_view name, int index) const {
    if (name == kKnifeArray) {
        if (index == 0)
            return kTemplateSlot;
        if (const auto ordinal = m_knives.ordinalOf(index))
            return static_cast<ElementSlot>(kFixedElementCount + *ordinal);
    }
    throw std::out_of_range(std::string(name) + "(" + std::to_string(index) + ") does not exist");
}

ElementRef Scene::at(std::string_view name) { return ElementRef(*this, fixedSlot(name)); }

ElementRef Scene::at(std::string_view name, int index) {
    return ElementRef(*this, knifeSlot(name, index));
}

const SceneElement& Scene::element(std::string_view name) const {
    return m_fixed[static_cast<std::size_t>(fixedSlot(name))];
}

SceneElement Scene::element(std::string_view name, int index) const {
    return elementAt(knifeSlot(name, index));
}

bool Scene::hasKnife(int index) const { return index == 0 || m_knives.ordinalOf(index); }

ElementRef Scene::CreateKnife(int n) {
    if (n < 1 || n > kHighestKnifeNumber)
        throw std::invalid_argument("no knife can be numbered " + std::to_string(n));
    if (hasKnife(n))
        throw std::logic_error("knife " + std::to_string(n) + " exists already");
    const SceneElement& model = m_fixed[kTemplateSlot];
    const ThrownKnife knife{.left = model.left,
                            .top = model.top,
                            .width = model.width,
                            .height = model.height,
                            .number = static_cast<std::int16_t>(n),
                            .picture = model.picture,
                            .visible = false,
                            .enabled = true,
                            .stretch = model.stretch};
    const auto slot = static_cast<ElementSlot>(kFixedElementCount + m_knives.add(knife));
    recordChange(slot, true);
    return ElementRef(*this, slot);
}

SceneElement Scene::thrownKnife(std::size_t i) const {
    if (i >= m_knives.size())
        throw std::out_of_range("only " + std::to_string(m_knives.size()) + " knives were thrown");
    return knifeElement(m_knives[i]);
}

std::size_t Scene::templateStackPosition() const { return kTemplateSlot; }

std::optional<std::size_t> Scene::thrownKnifeOrdinal(ElementSlot slot) const {
    if (slot < kFixedElementCount || static_cast<std::size_t>(slot) >= elementCount())
        return std::nullopt;
    return static_cast<std::size_t>(slot - kFixedElementCount);
}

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

SceneElement Scene::elementAt(ElementSlot slot) const {
    if (slot < kFixedElementCount)
        return m_fixed.at(static_cast<std::size_t>(slot));
    const auto ordinal = static_cast<std::size_t>(slot - kFixedElementCount);
    if (ordinal >= m_knives.size())
        throw std::out_of_range("no element in slot " + std::to_string(slot));
    return knifeElement(m_knives[ordinal]);
}

std::optional<ElementSlot> Scene::topmostAt(float x, float y) const {
    const auto hits = [x, y](const SceneElement& e) {
        return e.visible && e.enabled && e.rect().contains(x, y);
    };
    for (ElementSlot slot = 0; slot <= kTemplateSlot; ++slot) {
        if (hits(m_fixed[static_cast<std::size_t>(slot)]))
            return slot;
    }
    if (const auto knife = m_knives.topmostAt(x, y))
        return static_cast<ElementSlot>(kFixedElementCount + *knife);
    for (ElementSlot slot = kTemplateSlot + 1; slot < kFixedElementCount; ++slot) {
        if (hits(m_fixed[static_cast<std::size_t>(slot)]))
            return slot;
    }
    return std::nullopt;
}

bool Scene::isChecked(std::string_view menuItem) const {
    if (menuItem == "MnuViolent")
        return m_violentChecked;
    if (menuItem == "MnuBlindFold")
        return m_blindFoldChecked;
    throw std::out_of_range("no check mark on " + std::string(menuItem));
}

void Scene::setChecked(std::string_view menuItem, bool checked) {
    if (menuItem == "MnuViolent")
        m_violentChecked = checked;
    else if (menuItem == "MnuBlindFold")
        m_blindFoldChecked = checked;
    else
        throw std::out_of_range("no check mark on " + std::string(menuItem));
}

void Scene::recordChange(ElementSlot slot, bool created) {
    if (!m_changes.wants(slot))
        return;
    SceneChange change;
    change.slot = slot;
    change.created = created;
    if (!created) {
        const auto ordinal = thrownKnifeOrdinal(slot);
        change.shownBefore = ordinal ? m_knives[*ordinal].visible
                                     : m_fixed.at(static_cast<std::size_t>(slot)).visible;
        change.rectBefore =
            ordinal ? m_knives[*ordinal].rect() : m_fixed.at(static_cast<std::size_t>(slot)).rect();
    }
    m_changes.add(change);
}

} // namespace game
