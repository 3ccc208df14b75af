// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#pragma once

#include "game/pointerrouter.h"
#include "ui/draw/scenepainter.h"
#include "ui/scorebox.h"

#include <QRegion>
#include <QWidget>

class QPushButton;

namespace game {
class Scene;
struct SceneChanges;
} // namespace game

namespace pictures {
class PictureStore;
}

namespace ui {

// The client area of Form1: paints the scene through its ScenePainter, turns
// mouse presses into routed presses in twips, and holds the score box and the
// blindfold panel, which it keeps in step with their elements.
class SceneWidget : public QWidget {
    Q_OBJECT

public:
    SceneWidget(game::Scene& scene, game::PointerRouter& router,
                const pictures::PictureStore& store, QWidget* parent = nullptr);

    QLineEdit* scoreBox() const { return m_txtPoints; }
    QPushButton* blindfoldPanel() const { return m_cmdBlack; }
    const TwipScale& scale() const { return m_painter.scale(); }

    // The scene's client area at the screen's scale; the widget itself may be
    // made larger or smaller.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Brings the widget up to date with what a handler changed: repaints it
    // and updates the score box and the panel where their elements changed.
    // Gives the region it scheduled for repainting.
    QRegion refresh(const game::SceneChanges& changes);

signals:
    // A press in the client area reached its target and the widget is up to
    // date with what its handler did.
    void pressRouted(const game::PressTarget& target);

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void tabletEvent(QTabletEvent* event) override;

private:
    // Routes a press at a position in the widget, in logical pixels with
    // their fractions. Returns whether it was a press the game handles.
    bool routePress(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPointF position);
    void syncControls();
    void syncScoreBox();
    void syncPanel();
    void updateScale();

    game::Scene& m_scene;
    game::PointerRouter& m_router;
    ScenePainter m_painter;
    QPushButton* m_cmdBlack;
    ScoreBox* m_txtPoints;
    // A pen press went to the scene, and the pen has not yet left the surface.
    bool m_penStroke = false;
};

} // namespace ui
