#include "scene.h"

#include "windowhost.h"

#include <algorithm>
#include <stdexcept>

namespace game {

namespace {

constexpr std::string_view kKnifeArray = "ImgKnife";
constexpr ElementSlot kTemplateSlot = 5;
// Past this many touched elements the change list stops growing and says
// "everything", so a model driven without a view never piles up a log.
constexpr std::size_t kMaxListedChanges = 64;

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
    SceneElement black = control("CmdBlack", ElementKind::Button, 3600, 3600, 495, 375, false, "", 1);
    black.backColor = Rgb{0, 0, 0};
    t.push_back(black);
    t.push_back(control("TxtNum", ElementKind::TextBox, 4680, 120, 615, 285, false, "1", 0));
    SceneElement label = control("Label1", ElementKind::Label, 120, 5550, 615, 255, true, "Points:", 2);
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

} // namespace

const SceneElement& ElementRef::get() const { return m_scene->elementAt(m_slot); }

SceneElement& ElementRef::edit() const {
    m_scene->recordChange(m_slot, false);
    return m_scene->editSlot(m_slot);
}

void ElementRef::setLeft(float value) { edit().left = value; }
void ElementRef::setTop(float value) { edit().top = value; }
void ElementRef::setWidth(float value) { edit().width = value; }
void ElementRef::setHeight(float value) { edit().height = value; }
void ElementRef::setVisible(bool value) { edit().visible = value; }
void ElementRef::setEnabled(bool value) { edit().enabled = value; }
void ElementRef::setPicture(std::optional<PictureId> value) { edit().picture = value; }
void ElementRef::setText(std::string value) { edit().text = std::move(value); }

Scene::Scene()
    : m_fixed(startupTable(m_form)), m_slotOfKnife(kHighestKnifeNumber + 1, -1),
      m_knifeIndex(m_form.clientWidth, m_form.clientHeight) {
    m_slotOfKnife[0] = kTemplateSlot;
}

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

ElementRef Scene::at(std::string_view name) { return ElementRef(*this, fixedSlot(name)); }

ElementRef Scene::at(std::string_view name, int index) {
    if (name != kKnifeArray || !hasKnife(index))
        throw std::out_of_range(std::string(name) + "(" + std::to_string(index) + ") does not exist");
    return ElementRef(*this, m_slotOfKnife[static_cast<std::size_t>(index)]);
}

const SceneElement& Scene::element(std::string_view name) const {
    return m_fixed[static_cast<std::size_t>(fixedSlot(name))];
}

const SceneElement& Scene::element(std::string_view name, int index) const {
    if (name != kKnifeArray || !hasKnife(index))
        throw std::out_of_range(std::string(name) + "(" + std::to_string(index) + ") does not exist");
    return elementAt(m_slotOfKnife[static_cast<std::size_t>(index)]);
}

bool Scene::hasKnife(int index) const {
    return index >= 0 && index <= kHighestKnifeNumber &&
           m_slotOfKnife[static_cast<std::size_t>(index)] >= 0;
}

ElementRef Scene::CreateKnife(int n) {
    if (n < 1 || n > kHighestKnifeNumber)
        throw std::invalid_argument("no knife can be numbered " + std::to_string(n));
    if (hasKnife(n))
        throw std::logic_error("knife " + std::to_string(n) + " exists already");
    const SceneElement& model = m_fixed[kTemplateSlot];
    SceneElement knife;
    knife.name = model.name;
    knife.index = static_cast<std::int16_t>(n);
    knife.kind = ElementKind::Picture;
    knife.picture = model.picture;
    knife.width = model.width;
    knife.height = model.height;
    knife.left = model.left;
    knife.top = model.top;
    knife.stretch = model.stretch;
    knife.visible = false;
    m_thrown.push_back(std::move(knife));
    const auto slot = static_cast<ElementSlot>(kFixedElementCount + m_thrown.size() - 1);
    m_slotOfKnife[static_cast<std::size_t>(n)] = slot;
    recordChange(slot, true);
    return ElementRef(*this, slot);
}

ElementSlot Scene::slotAtStackPosition(std::size_t position) const {
    // Table rows down to the template, then the thrown knives newest first,
    // then the rest of the table.
    const auto aboveKnives = static_cast<std::size_t>(kTemplateSlot) + 1;
    if (position < aboveKnives)
        return static_cast<ElementSlot>(position);
    const std::size_t thrown = m_thrown.size();
    if (position < aboveKnives + thrown)
        return static_cast<ElementSlot>(kFixedElementCount + thrown - 1 - (position - aboveKnives));
    return static_cast<ElementSlot>(position - thrown);
}

const SceneElement& Scene::elementAt(ElementSlot slot) const {
    if (slot < kFixedElementCount)
        return m_fixed.at(static_cast<std::size_t>(slot));
    return m_thrown.at(static_cast<std::size_t>(slot - kFixedElementCount));
}

SceneElement& Scene::editSlot(ElementSlot slot) {
    if (slot < kFixedElementCount)
        return m_fixed.at(static_cast<std::size_t>(slot));
    const auto ordinal = static_cast<std::size_t>(slot - kFixedElementCount);
    if (ordinal < m_indexedKnives)
        m_knifeIndexStale = true;
    return m_thrown.at(ordinal);
}

void Scene::syncKnifeIndex() const {
    if (m_knifeIndexStale) {
        m_knifeIndex.clear();
        m_indexedKnives = 0;
        m_knifeIndexStale = false;
    }
    for (; m_indexedKnives < m_thrown.size(); ++m_indexedKnives) {
        const SceneElement& knife = m_thrown[m_indexedKnives];
        if (knife.visible && knife.enabled)
            m_knifeIndex.add(static_cast<KnifeIndex::Id>(m_indexedKnives), knife.rect());
    }
}

std::optional<ElementSlot> Scene::topmostAt(float x, float y) const {
    const auto hits = [x, y](const SceneElement& e) {
        return e.visible && e.enabled && e.rect().contains(x, y);
    };
    for (ElementSlot slot = 0; slot <= kTemplateSlot; ++slot) {
        if (hits(m_fixed[static_cast<std::size_t>(slot)]))
            return slot;
    }
    if (!m_thrown.empty()) {
        if (m_knifeIndex.covers(x, y)) {
            syncKnifeIndex();
            if (const auto knife = m_knifeIndex.topmostAt(x, y))
                return kFixedElementCount + *knife;
        } else {
            for (std::size_t i = m_thrown.size(); i-- > 0;) {
                if (hits(m_thrown[i]))
                    return static_cast<ElementSlot>(kFixedElementCount + i);
            }
        }
    }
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

float Scene::outerWidth() const { return m_host ? m_host->outerWidth() : m_form.clientWidth; }

float Scene::outerHeight() const { return m_host ? m_host->outerHeight() : m_form.clientHeight; }

void Scene::recordChange(ElementSlot slot, bool created) {
    if (m_changes.overflowed)
        return;
    auto& list = m_changes.elements;
    if (std::any_of(list.begin(), list.end(), [slot](const SceneChange& c) { return c.slot == slot; }))
        return;
    if (list.size() == kMaxListedChanges) {
        list.clear();
        m_changes.overflowed = true;
        return;
    }
    SceneChange change;
    change.slot = slot;
    change.created = created;
    if (!created) {
        const SceneElement& e = elementAt(slot);
        change.shownBefore = e.visible;
        change.rectBefore = e.rect();
        change.pictureBefore = e.picture;
    }
    list.push_back(change);
}

Scene::Changes Scene::takeChanges() {
    Changes taken = std::move(m_changes);
    m_changes = Changes{};
    return taken;
}

bool Scene::operator==(const Scene& other) const {
    return m_form.caption == other.m_form.caption && m_fixed == other.m_fixed &&
           m_thrown == other.m_thrown && m_violentChecked == other.m_violentChecked &&
           m_blindFoldChecked == other.m_blindFoldChecked;
}

} // namespace game
