// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "ui/sceneaccessible.h"

#include "game/scene.h"
#include "ui/scenewidget.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <limits>

namespace ui {

namespace {

using Piece = SceneAccessible::Piece;

// The answer of pieceOfSlot() for an element that belongs to no piece, such as the blindfold
// panel. Far above any count of thrown knives, it also fails pieceExists().
constexpr std::size_t kNoPiece = std::numeric_limits<std::size_t>::max();
// Pieces are numbered, not pointed to: below kThrown the number is a value of Piece, and kThrown +
// n is the thrown knife with ordinal n, counted from 0. These are not child indexes, since the
// controls come between the fixed pieces and the thrown knives there.
constexpr std::size_t kThrown = static_cast<std::size_t>(Piece::Thrown);

// The context has to match the one in the translation files; where they hold no translation, the
// English text itself comes back.
QString spoken(const char* text) {
    return QCoreApplication::translate("ui::SceneAccessible", text);
}

// An element without a picture is no kiss, as an empty optional equals no value.
bool isKiss(const std::optional<game::PictureId>& picture) {
    return picture == game::PictureId::PicKiss;
}

// One picture of the scene, made when assistive technology first asks for it
// and asking its parent for all it tells.
class PieceAccessible : public QAccessibleInterface {
public:
    PieceAccessible(SceneWidget* widget, std::size_t piece) : m_widget(widget), m_piece(piece) {}

    std::size_t piece() const { return m_piece; }
    const SceneWidget* widget() const { return m_widget; }

    // A thrown knife's interface stays registered when its knife leaves the scene and is merely
    // invalid meanwhile: the one for ordinal 2 is invalid while two knives are thrown and valid
    // again with the third.
    bool isValid() const override { return m_widget && scene() && scene()->pieceExists(m_piece); }
    // With no QObject behind a piece, Qt has no object whose end would remove the interface;
    // ~SceneAccessible() does that.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        return m_widget ? m_widget->window()->windowHandle() : nullptr;
    }

    QAccessibleInterface* parent() const override { return scene(); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }

    QString text(QAccessible::Text t) const override {
        const SceneAccessible* parent = scene();
        if (!parent)
            return {};
        switch (t) {
        case QAccessible::Name:
            return parent->pieceName(m_piece);
        case QAccessible::Description:
            return parent->pieceDescription(m_piece);
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}

    QAccessible::Role role() const override {
        const SceneAccessible* parent = scene();
        return parent ? parent->pieceRole(m_piece) : QAccessible::NoRole;
    }
    QAccessible::State state() const override {
        const SceneAccessible* parent = scene();
        QAccessible::State state;
        if (parent)
            state = parent->pieceState(m_piece);
        else
            state.invalid = true;
        return state;
    }
    QRect rect() const override {
        const SceneAccessible* parent = scene();
        return parent ? parent->pieceRect(m_piece) : QRect();
    }

private:
    // Looked up on each call instead of kept as a pointer, so that a piece never holds on to a
    // parent that is gone. Callers have to expect null, and then give an empty answer or the
    // invalid state.
    SceneAccessible* scene() const {
        return m_widget ? dynamic_cast<SceneAccessible*>(
                              QAccessible::queryAccessibleInterface(m_widget.data()))
                        : nullptr;
    }

    // Becomes null by itself when the widget is destroyed, which is what scene() and isValid()
    // test.
    QPointer<SceneWidget> m_widget;
    std::size_t m_piece;
};

// Null for any other object lets Qt go on to its other factories.
QAccessibleInterface* sceneFactory(const QString&, QObject* object) {
    if (auto* widget = qobject_cast<SceneWidget*>(object))
        return new SceneAccessible(widget);
    return nullptr;
}

// The event finds its target by the interface's registered id, so it works for pieces, which have
// no QObject. It is delivered before updateAccessibility() returns, so it may live on the stack.
void send(QAccessibleInterface* target, QAccessible::Event type) {
    QAccessibleEvent event(target, type);
    QAccessible::updateAccessibility(&event);
}

} // namespace

SceneAccessible::SceneAccessible(SceneWidget* widget)
    : QAccessibleWidget(widget, QAccessible::Canvas) {}

// The pieces were registered by pieceInterface() under ids that only this map keeps, so they have
// to be deleted here.
SceneAccessible::~SceneAccessible() {
    for (const auto& [piece, id] : m_pieces)
        QAccessible::deleteAccessibleInterface(id);
}

// Qt keeps the first interface it makes for an object, so this has to run before anything asks for
// a scene widget's.
void SceneAccessible::install() { QAccessible::installFactory(sceneFactory); }

SceneWidget* SceneAccessible::sceneWidget() const { return static_cast<SceneWidget*>(widget()); }

QAccessible::Role SceneAccessible::role() const { return QAccessible::Canvas; }

QString SceneAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Name)
        return spoken("Scene");
    return QAccessibleWidget::text(t);
}

// The base class is named outright: a plain childCount() would call the override below, which
// calls this method again, without end.
int SceneAccessible::controlCount() const { return QAccessibleWidget::childCount(); }

// Children come in the order fixed pieces, controls, thrown knives. With 2 controls and 3 thrown
// knives the controls are at kFixedPieces + 0 and + 1, the knives at kFixedPieces + 2 to + 4. A
// new knife joins at the end and shifts nothing, but a new control moves every thrown knife up by
// one. child() and indexOfPiece() have to keep to the same order.
int SceneAccessible::childCount() const {
    return kFixedPieces + controlCount() +
           static_cast<int>(sceneWidget()->scene().thrownKnifeCount());
}

QAccessibleInterface* SceneAccessible::child(int index) const {
    if (index < 0)
        return nullptr;
    if (index < kFixedPieces)
        return pieceInterface(static_cast<std::size_t>(index));
    const int controls = controlCount();
    if (index < kFixedPieces + controls)
        return QAccessibleWidget::child(index - kFixedPieces);
    const auto ordinal = static_cast<std::size_t>(index - kFixedPieces - controls);
    // Past the last child. Without this an interface would be made and registered for a knife that
    // is not there.
    if (ordinal >= sceneWidget()->scene().thrownKnifeCount())
        return nullptr;
    return pieceInterface(kThrown + ordinal);
}

int SceneAccessible::indexOfChild(const QAccessibleInterface* child) const {
    if (const auto* piece = dynamic_cast<const PieceAccessible*>(child)) {
        // A piece of another scene widget, or a thrown knife no longer in the scene, is no child
        // of this one.
        if (piece->widget() != widget() || !pieceExists(piece->piece()))
            return -1;
        return indexOfPiece(piece->piece());
    }
    // The base class counts the controls from 0, so its index is shifted past the fixed pieces;
    // its -1 must stay -1 and not become a valid index.
    const int control = QAccessibleWidget::indexOfChild(child);
    return control < 0 ? -1 : kFixedPieces + control;
}

// The reverse of child() for pieces. The two agree only while kFixedPieces equals kThrown.
int SceneAccessible::indexOfPiece(std::size_t piece) const {
    if (piece < kThrown)
        return static_cast<int>(piece);
    return kFixedPieces + controlCount() + static_cast<int>(piece - kThrown);
}

// Takes a position on the screen, as Qt's accessibility does, and goes from there to the widget's
// pixels, to twips, to the topmost element and to its piece.
QAccessibleInterface* SceneAccessible::childAt(int x, int y) const {
    const SceneWidget* view = sceneWidget();
    const QPoint local = view->mapFromGlobal(QPoint(x, y));
    if (!view->rect().contains(local))
        return nullptr;
    // The controls lie above every picture; a panel that lets presses through
    // is passed over here as well.
    if (QWidget* control = view->childAt(local)) {
        // childAt() gives the innermost widget, say a button in a panel, but only direct children
        // of the scene widget are children here. The climb ends because whatever childAt() finds
        // descends from the view.
        while (control->parentWidget() != view)
            control = control->parentWidget();
        return QAccessible::queryAccessibleInterface(control);
    }
    // What a press there would reach.
    const QPointF twips = view->scale().toTwips(QPointF(local));
    const std::optional<game::ElementSlot> slot =
        view->scene().topmostAt(static_cast<float>(twips.x()), static_cast<float>(twips.y()));
    if (!slot)
        return nullptr;
    const std::size_t piece = pieceOfSlot(*slot);
    return piece == kNoPiece ? nullptr : pieceInterface(piece);
}

// The comparison with kThrown comes first, as the unsigned difference would wrap for a fixed
// piece. With two knives thrown, kThrown and kThrown + 1 exist and kThrown + 2 does not.
bool SceneAccessible::pieceExists(std::size_t piece) const {
    return piece < kThrown || piece - kThrown < sceneWidget()->scene().thrownKnifeCount();
}

// The one table of which elements make up a piece; pieceOfSlot() searches it in reverse, so an
// element must be listed under one piece only. The list is never empty, which pieceName() relies
// on when it takes the front.
std::vector<game::ElementSlot> SceneAccessible::slotsOf(std::size_t piece) const {
    namespace slot = game::slot;
    // Numbers above kThrown are no values of Piece, so they are brought down to Thrown before the
    // switch.
    switch (piece < kThrown ? static_cast<Piece>(piece) : Piece::Thrown) {
    case Piece::LeftFigure:
        return {slot::Image3, slot::Image4};
    case Piece::MiddleFigure:
        return {slot::Image1, slot::Image6};
    case Piece::RightFigure:
        return {slot::Image2, slot::Image5};
    case Piece::Crate1:
        return {slot::Image7};
    case Piece::Crate2:
        return {slot::Image8};
    case Piece::Crate3:
        return {slot::Image9};
    case Piece::Crate4:
        return {slot::Image10};
    case Piece::Knife:
        return {slot::ImgKnife};
    case Piece::Label:
        return {slot::Label1};
    case Piece::Thrown:
        break;
    }
    // Thrown knives take the slots after the fixed elements: piece kThrown + 2 is slot
    // kFixedElementCount + 2.
    return {game::kFixedElementCount + static_cast<game::ElementSlot>(piece - kThrown)};
}

std::size_t SceneAccessible::pieceOfSlot(game::ElementSlot slot) const {
    // Thrown knives are asked for first, since the search below covers the fixed pieces alone.
    if (const auto ordinal = sceneWidget()->scene().thrownKnifeOrdinal(slot))
        return kThrown + *ordinal;
    for (std::size_t piece = 0; piece < kThrown; ++piece) {
        const std::vector<game::ElementSlot> parts = slotsOf(piece);
        if (std::find(parts.begin(), parts.end(), slot) != parts.end())
            return piece;
    }
    return kNoPiece;
}

QString SceneAccessible::pieceName(std::size_t piece) const {
    const game::Scene& scene = sceneWidget()->scene();
    if (piece >= kThrown) {
        // Kisses and knives share one count, which starts at 1 for the listener: a knife followed
        // by a kiss gives "Thrown knife 1" and "Thrown kiss 2".
        const bool kiss = isKiss(scene.elementAt(slotsOf(piece).front()).picture);
        return (kiss ? spoken("Thrown kiss %1") : spoken("Thrown knife %1"))
            .arg(piece - kThrown + 1);
    }
    switch (static_cast<Piece>(piece)) {
    case Piece::LeftFigure:
        return spoken("Left figure");
    case Piece::MiddleFigure:
        return spoken("Middle figure");
    case Piece::RightFigure:
        return spoken("Right figure");
    case Piece::Crate1:
        return spoken("Left crate");
    case Piece::Crate2:
        return spoken("Second crate");
    case Piece::Crate3:
        return spoken("Third crate");
    case Piece::Crate4:
        return spoken("Right crate");
    case Piece::Knife:
        // The name follows the picture, which is why noteChanges() reports a new name for this
        // piece.
        return isKiss(scene.element(game::slot::ImgKnife).picture) ? spoken("Kiss")
                                                                   : spoken("Knife");
    case Piece::Label:
        return QString::fromStdString(scene.element(game::slot::Label1).text);
    case Piece::Thrown:
        break;
    }
    return {};
}

QString SceneAccessible::pieceDescription(std::size_t piece) const {
    // Being covered comes before the hint, so a knife under the blindfold does not tell how it
    // moves.
    if (isCovered(piece))
        return spoken("Under the blindfold");
    if (piece == static_cast<std::size_t>(Piece::Knife))
        return spoken("Jumps to wherever a figure or a crate is pressed");
    return {};
}

QAccessible::Role SceneAccessible::pieceRole(std::size_t piece) const {
    return piece == static_cast<std::size_t>(Piece::Label) ? QAccessible::StaticText
                                                           : QAccessible::Graphic;
}

QRect SceneAccessible::pieceRect(std::size_t piece) const {
    const SceneWidget* view = sceneWidget();
    const game::Scene& scene = view->scene();
    const DeviceGrid grid = view->deviceGrid();
    // The device pixels the drawing covers, back in logical pixels: at a
    // fractional ratio they need not fall on whole ones, so each edge goes to
    // the nearest.
    QRectF drawn;
    // Kept apart so that a hidden element does not enlarge a piece that is partly shown. Only when
    // no visible element gives an area does the piece report where its hidden ones lie.
    QRectF hidden;
    for (const game::ElementSlot slot : slotsOf(piece)) {
        const game::SceneElement element = scene.elementAt(slot);
        const QRectF rect = grid.toWidget(view->scale().devicePixels(element.rect, grid));
        (element.visible ? drawn : hidden) |= rect;
    }
    // What lies past the widget's edges is not drawn: a crate reaches past
    // the client area's right edge.
    const QRectF local = (drawn.isNull() ? hidden : drawn) & QRectF(view->rect());
    const QPoint origin = view->mapToGlobal(QPoint(0, 0));
    // Edges are rounded, not the width: 10.4 to 20.6 becomes 10 to 21, 11 pixels wide, where a
    // rounded width of 10.2 would end the piece at 20.
    const int left = qRound(local.left());
    const int top = qRound(local.top());
    return QRect(origin.x() + left, origin.y() + top, qRound(local.right()) - left,
                 qRound(local.bottom()) - top);
}

// True when the panel is visible and contains all that the widget can show of each of the piece's
// elements, whether or not those elements are visible themselves.
bool SceneAccessible::isCovered(std::size_t piece) const {
    const SceneWidget* view = sceneWidget();
    const game::Scene& scene = view->scene();
    const game::SceneElement& panel = scene.element(game::slot::CmdBlack);
    if (!panel.visible)
        return false;
    // Only what the widget shows can be covered: a crate reaches past the
    // client area's right edge, and the window may be smaller than the scene.
    const float twipsPerPixel = view->scale().twipsPerPixel();
    // Elements and panel are measured in twips, so the widget's size is converted too. At 15 twips
    // to the pixel, a widget 400 pixels wide shows up to 6000; a crate from 5500 to 6500 then
    // counts only up to 6000, and a panel reaching that far covers it.
    const float shownRight = static_cast<float>(view->width()) * twipsPerPixel;
    const float shownBottom = static_cast<float>(view->height()) * twipsPerPixel;
    for (const game::ElementSlot slot : slotsOf(piece)) {
        const game::RectF rect = scene.elementAt(slot).rect;
        const float left = std::max(rect.left, 0.0f);
        const float top = std::max(rect.top, 0.0f);
        const float right = std::min(rect.right(), shownRight);
        const float bottom = std::min(rect.bottom(), shownBottom);
        // Nothing of this element is in view, so it has no say.
        if (left >= right || top >= bottom)
            continue;
        // Edges that coincide with the panel's count as covered.
        if (left < panel.rect.left || top < panel.rect.top || right > panel.rect.right() ||
            bottom > panel.rect.bottom())
            return false;
    }
    return true;
}

QAccessible::State SceneAccessible::pieceState(std::size_t piece) const {
    QAccessible::State state;
    // Tested before any slot is looked up, since the slot of a knife that is gone has no element.
    if (!pieceExists(piece)) {
        state.invalid = true;
        return state;
    }
    const game::Scene& scene = sceneWidget()->scene();
    const std::vector<game::ElementSlot> parts = slotsOf(piece);
    // A figure has two elements and is invisible only when both are hidden.
    state.invisible = std::none_of(parts.begin(), parts.end(), [&](game::ElementSlot slot) {
        return scene.elementAt(slot).visible;
    });
    const QRect shown(sceneWidget()->mapToGlobal(QPoint(0, 0)), sceneWidget()->size());
    // A covered piece is reported as offscreen rather than invisible, because the scene still has
    // it visible. A piece wholly past the widget's edges has an empty rectangle, which intersects
    // nothing.
    state.offscreen = isCovered(piece) || !pieceRect(piece).intersects(shown);
    return state;
}

// Never makes an interface, unlike pieceInterface(), so noteChanges() can tell whether anyone has
// asked for the piece.
QAccessibleInterface* SceneAccessible::madePiece(std::size_t piece) const {
    const auto made = m_pieces.find(piece);
    return made == m_pieces.end() ? nullptr : QAccessible::accessibleInterface(made->second);
}

QAccessibleInterface* SceneAccessible::pieceInterface(std::size_t piece) const {
    if (QAccessibleInterface* made = madePiece(piece))
        return made;
    auto* made = new PieceAccessible(sceneWidget(), piece);
    // From here on Qt owns the interface. The id is kept so that later calls return the same
    // interface and the destructor can delete it.
    m_pieces.emplace(piece, QAccessible::registerAccessibleInterface(made));
    return made;
}

// To be called once the scene has changed: the new state is read from the scene itself, and the
// change brings only what was there before.
void SceneAccessible::noteChanges(SceneWidget* widget, const game::SceneChanges& changes) {
    if (!QAccessible::isActive())
        return;
    auto* scene = dynamic_cast<SceneAccessible*>(QAccessible::queryAccessibleInterface(widget));
    if (!scene)
        return;
    const game::Scene& model = widget->scene();
    bool blindfold = false;
    for (const game::SceneChange& change : changes.elements) {
        if (change.slot == game::slot::CmdBlack) {
            // The panel is no piece, but it alters what is covered, so the pieces are told once,
            // after the loop.
            blindfold = true;
            continue;
        }
        const std::size_t piece = scene->pieceOfSlot(change.slot);
        if (piece == kNoPiece)
            continue;
        if (change.created) {
            // A new piece is announced even though nobody can have asked for it yet, so its
            // interface is made here. Its position and name are read on demand and need no events
            // of their own.
            send(scene->pieceInterface(piece), QAccessible::ObjectCreated);
            continue;
        }
        // A piece nobody has asked for has nothing to be told.
        QAccessibleInterface* made = scene->madePiece(piece);
        if (!made)
            continue;
        const game::SceneElement now = model.elementAt(change.slot);
        // Each element is compared with its own past: hidden before and visible now sends
        // ObjectShow, the reverse ObjectHide, no difference nothing.
        if (now.visible != change.shownBefore)
            send(made, now.visible ? QAccessible::ObjectShow : QAccessible::ObjectHide);
        if (now.rect != change.rectBefore)
            send(made, QAccessible::LocationChanged);
        // The change is not examined for a new picture, so the name is announced even when the
        // knife only moved.
        if (piece == static_cast<std::size_t>(Piece::Knife))
            send(made, QAccessible::NameChanged);
    }
    if (!blindfold)
        return;
    // The state in such an event marks which flags changed, not their new values. Offscreen is
    // therefore set both when the blindfold comes and when it goes, and the listener gets the
    // value from pieceState().
    QAccessible::State covered;
    covered.offscreen = true;
    for (const auto& [piece, id] : scene->m_pieces) {
        QAccessibleStateChangeEvent event(QAccessible::accessibleInterface(id), covered);
        QAccessible::updateAccessibility(&event);
        // The description depends on isCovered() as well, so it has to be read anew along with the
        // state.
        send(QAccessible::accessibleInterface(id), QAccessible::DescriptionChanged);
    }
}

} // namespace ui
