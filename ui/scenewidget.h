// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#pragma once

#include "game/pointerrouter.h"
#include "ui/draw/devicegrid.h"
#include "ui/draw/scenepainter.h"
#include "ui/scorebox.h"

#include <QPointer>
#include <QRegion>
#include <QWidget>
#include <QWindow>

class QPushButton;

namespace game {
class Scene;
struct SceneChanges;
} // namespace game

namespace pictures {
class PictureStore;
}

namespace ui {

// The client area of Form1: paints the scene through its ScenePainter, routes
// the presses the window's PressSeam hands it, and holds the score box and
// the blindfold panel, which it keeps in step with their elements. It follows
// its window's screen, taking the scale of each screen the window moves to.
class SceneWidget : public QWidget {
    Q_OBJECT

public:
    SceneWidget(game::Scene& scene, game::PointerRouter& router,
                const pictures::PictureStore& store, QWidget* parent = nullptr);

    const game::Scene& scene() const { return m_scene; }
    QLineEdit* scoreBox() const { return m_txtPoints; }
    QPushButton* blindfoldPanel() const { return m_cmdBlack; }
    const TwipScale& scale() const { return m_painter.scale(); }

    // The scene's client area at the screen's scale; the widget itself may be
    // made larger or smaller.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Routes a press at a position in the widget, in logical pixels with
    // their fractions, and brings the widget up to date with what its handler
    // did.
    void press(game::MouseButton button, game::ShiftState shift, QPointF position);

    // The device grid the widget is painted on in its window.
    DeviceGrid deviceGrid() const;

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

private:
    // Follows the window's platform window to whichever screen it is on.
    void followScreen();
    void syncControls();
    void syncScoreBox();
    void syncPanel();
    void updateScale();

    game::Scene& m_scene;
    game::PointerRouter& m_router;
    ScenePainter m_painter;
    QPushButton* m_cmdBlack;
    ScoreBox* m_txtPoints;
    // The platform window followed, and the connections to it and its screen.
    QPointer<QWindow> m_screenSource;
    QMetaObject::Connection m_screenMoves;
    QMetaObject::Connection m_screenDensity;
};

} // namespace ui
