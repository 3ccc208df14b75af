// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QAccessible>
#include <QAccessibleWidget>
#include <QRect>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace game {
struct SceneChanges;
}

namespace ui {

class SceneWidget;

// What assistive technology finds in the client area: the pictures the
// player sees, named as a player would say them, beside the score box and
// the blindfold panel. Its children, in this order:
//   the left, middle and right figure (each a head on a body);
//   the four crates from left to right;
//   the knife in hand, the template that every thrown knife copies;
//   the label "Points:";
//   the widget's own controls, the blindfold panel and the score box;
//   the thrown knives, oldest first.
// The pictures are not objects of their own: each child is made only when
// asked for, from the scene, and kept for the rest of the run, so a scene
// with thousands of knives costs only the children someone looked at.
//
// While the blindfold panel is shown, what it covers stays in the tree with
// its name but is not showing, and says it is covered, as a sighted player
// sees only the black panel and the score box then.
class SceneAccessible : public QAccessibleWidget {
public:
    // Which picture of the scene a child stands for. Thrown knives follow
    // the fixed pieces; the number of a thrown one is its place in creation
    // order added to Piece::Thrown.
    enum class Piece : std::uint8_t {
        LeftFigure,
        MiddleFigure,
        RightFigure,
        Crate1,
        Crate2,
        Crate3,
        Crate4,
        Knife,
        Label,
        Thrown,
    };
    static constexpr int kFixedPieces = static_cast<int>(Piece::Thrown);

    explicit SceneAccessible(SceneWidget* widget);
    ~SceneAccessible() override;
    SceneAccessible(const SceneAccessible&) = delete;
    SceneAccessible& operator=(const SceneAccessible&) = delete;

    // Makes every SceneWidget answer with this interface. Call before the
    // first widget is asked for its interface; calling again does nothing.
    static void install();

    // Tells assistive technology what a handler changed, when any listens.
    static void noteChanges(SceneWidget* widget, const game::SceneChanges& changes);

    QAccessible::Role role() const override;
    QString text(QAccessible::Text t) const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

    // What the children ask of the scene; a piece is a number as above.
    SceneWidget* sceneWidget() const;
    bool pieceExists(std::size_t piece) const;
    QString pieceName(std::size_t piece) const;
    QString pieceDescription(std::size_t piece) const;
    QAccessible::Role pieceRole(std::size_t piece) const;
    QRect pieceRect(std::size_t piece) const;
    QAccessible::State pieceState(std::size_t piece) const;
    int indexOfPiece(std::size_t piece) const;

private:
    // The elements a piece is drawn as: one, or a figure's head and body.
    std::vector<std::int32_t> slotsOf(std::size_t piece) const;
    std::size_t pieceOfSlot(std::int32_t slot) const;
    bool isCovered(std::size_t piece) const;
    // The child for a piece, made the first time it is asked for.
    QAccessibleInterface* pieceInterface(std::size_t piece) const;
    // The child for a piece if someone has asked for it already.
    QAccessibleInterface* madePiece(std::size_t piece) const;
    int controlCount() const;

    mutable std::unordered_map<std::size_t, QAccessible::Id> m_pieces;
};

} // namespace ui
