// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "ui/scenewidget.h"

#include "game/pointerrouter.h"
#include "game/scene.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QTabletEvent>

#include <optional>

namespace ui {

namespace {

std::optional<game::MouseButton> toGameButton(Qt::MouseButton button) {
    switch (button) {
    case Qt::LeftButton:
        return game::MouseButton::Left;
    case Qt::RightButton:
        return game::MouseButton::Right;
    case Qt::MiddleButton:
        return game::MouseButton::Middle;
    default:
        return std::nullopt;
    }
}

game::ShiftState toGameShift(Qt::KeyboardModifiers modifiers) {
    game::ShiftState shift = 0;
    if (modifiers & Qt::ShiftModifier)
        shift |= game::kShiftMask;
    if (modifiers & Qt::ControlModifier)
        shift |= game::kCtrlMask;
    if (modifiers & Qt::AltModifier)
        shift |= game::kAltMask;
    return shift;
}

} // namespace

SceneWidget::SceneWidget(game::Scene& scene, game::PointerRouter& router,
                         const pictures::PictureStore& store, QWidget* parent)
    : QWidget(parent), m_scene(scene), m_router(router), m_painter(scene, store),
      m_cmdBlack(new QPushButton(this)), m_txtPoints(new ScoreBox(this)) {
    m_painter.setScale(TwipScale::forScreen(screen()));
    setAttribute(Qt::WA_OpaquePaintEvent);

    m_cmdBlack->setObjectName(QString::fromStdString(scene.element(game::slot::CmdBlack).name));
    m_cmdBlack->setAccessibleName(tr("Blindfold"));
    m_cmdBlack->setAccessibleDescription(tr("Covers the pictures"));
    // The same black face in every state, so a disabled panel still blinds.
    const game::Rgb face = scene.element(game::slot::CmdBlack).backColor.value_or(game::Rgb{});
    QPalette palette = m_cmdBlack->palette();
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Button, QColor(face.red, face.green, face.blue));
        palette.setColor(group, QPalette::Window, QColor(face.red, face.green, face.blue));
    }
    m_cmdBlack->setPalette(palette);
    m_cmdBlack->setAutoFillBackground(true);

    // The score box lies above the panel, so it is created after it.
    m_txtPoints->setObjectName(QString::fromStdString(scene.element(game::slot::TxtPoints).name));
    m_txtPoints->setAccessibleName(tr("Points:"));
    connect(m_txtPoints, &QLineEdit::textEdited, this, [this](const QString& text) {
        game::SceneChanges typed; // the box shows the text already
        m_scene.at(game::slot::TxtPoints, typed).setText(ScoreBox::toModelText(text));
    });

    syncControls();
}

QSize SceneWidget::sizeHint() const {
    const game::FormProperties& form = m_scene.form();
    return scale().toPixelSize(form.clientWidth, form.clientHeight);
}

QSize SceneWidget::minimumSizeHint() const { return QSize(0, 0); }

bool SceneWidget::event(QEvent* event) {
    // A window moved to a screen of another density, or the density changed.
    if (event->type() == QEvent::ScreenChangeInternal || event->type() == QEvent::Show)
        updateScale();
    return QWidget::event(event);
}

void SceneWidget::updateScale() {
    const TwipScale scale = TwipScale::forScreen(screen());
    if (scale == m_painter.scale())
        return;
    m_painter.setScale(scale);
    syncControls();
    updateGeometry();
    update();
}

void SceneWidget::resizeEvent(QResizeEvent* event) {
    m_painter.setClientSize(size());
    QWidget::resizeEvent(event);
}

void SceneWidget::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    for (const QRect& rect : event->region())
        m_painter.paint(painter, rect);
}

void SceneWidget::mousePressEvent(QMouseEvent* event) {
    // Qt hands a widget its press rounded to whole logical pixels; the
    // window's own position keeps the device pixel the press fell on.
    const QPointF position = event->scenePosition() - QPointF(mapTo(window(), QPoint(0, 0)));
    if (!routePress(event->button(), event->modifiers(), position))
        event->ignore();
}

void SceneWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    // The platform reports the second press of a double-click only as a
    // double-click. The game handles no double-clicks, so the left button's
    // second press throws nothing; the other buttons' count as presses.
    if (event->button() == Qt::LeftButton)
        return;
    mousePressEvent(event);
}

void SceneWidget::tabletEvent(QTabletEvent* event) {
    // Qt makes mouse events of the pen events that no widget takes, but only
    // of those the platform delivers. The scene takes its pen presses itself,
    // the tip as the left button, and so gets each once; it takes the rest of
    // the stroke too, so that Qt makes no stray release of it. A press on the
    // score box or the panel, passed up from them, is left for Qt to make
    // their own mouse press of. The position keeps its fractions.
    switch (event->type()) {
    case QEvent::TabletPress:
        if (!childAt(event->position().toPoint()) &&
            routePress(event->button(), event->modifiers(), event->position())) {
            m_penStroke = true;
            return;
        }
        break;
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
        if (m_penStroke) {
            m_penStroke = event->type() == QEvent::TabletMove || event->buttons() != Qt::NoButton;
            return;
        }
        break;
    default:
        break;
    }
    event->ignore();
}

bool SceneWidget::routePress(Qt::MouseButton qtButton, Qt::KeyboardModifiers modifiers,
                             QPointF position) {
    const std::optional<game::MouseButton> button = toGameButton(qtButton);
    if (!button)
        return false;
    const QPointF twips = scale().toTwips(position);
    const game::PressOutcome outcome =
        m_router.press(*button, toGameShift(modifiers), static_cast<float>(twips.x()),
                       static_cast<float>(twips.y()));
    refresh(outcome.changes);
    emit pressRouted(outcome.target);
    return true;
}

QRegion SceneWidget::refresh(const game::SceneChanges& changes) {
    if (changes.contains(game::slot::TxtPoints))
        syncScoreBox();
    if (changes.contains(game::slot::CmdBlack))
        syncPanel();
    const QRegion dirty = m_painter.noteChanges(changes);
    // After a press the region is mostly one knife's rectangle, which Qt
    // takes more cheaply as a rectangle than as a region.
    if (dirty.rectCount() == 1)
        update(dirty.boundingRect());
    else if (!dirty.isEmpty())
        update(dirty);
    return dirty;
}

void SceneWidget::syncControls() {
    syncScoreBox();
    syncPanel();
}

void SceneWidget::syncScoreBox() {
    const game::SceneElement& points = m_scene.element(game::slot::TxtPoints);
    // Only a handler's change is written back: the box keeps its caret and
    // undo history through presses that score nothing.
    if (ScoreBox::toModelText(m_txtPoints->text()) != points.text)
        m_txtPoints->setText(ScoreBox::fromModelText(points.text));
    m_txtPoints->setGeometry(scale().nearestPixels(points.rect));
    m_txtPoints->setVisible(points.visible);
    m_txtPoints->setEnabled(points.enabled);
}

void SceneWidget::syncPanel() {
    const game::SceneElement& panel = m_scene.element(game::slot::CmdBlack);
    m_cmdBlack->setGeometry(scale().nearestPixels(panel.rect));
    m_cmdBlack->setEnabled(panel.enabled);
    // A disabled button swallows presses; this one lets them through to the
    // scene, which routes them past it.
    m_cmdBlack->setAttribute(Qt::WA_TransparentForMouseEvents, !panel.enabled);
    // Created before the score box, the panel comes before it in tab order.
    const bool takesFocus = panel.visible && panel.enabled;
    m_cmdBlack->setFocusPolicy(takesFocus ? Qt::StrongFocus : Qt::NoFocus);
    m_cmdBlack->setVisible(panel.visible);
}

} // namespace ui
