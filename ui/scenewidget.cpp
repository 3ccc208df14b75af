// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "ui/scenewidget.h"

#include "game/pointerrouter.h"
#include "game/scene.h"
#include "ui/draw/rgbcolor.h"
#include "ui/sceneaccessible.h"

#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QWindow>

namespace ui {

SceneWidget::SceneWidget(game::Scene& scene, game::PointerRouter& router,
                         const pictures::PictureStore& store, QWidget* parent)
    : QWidget(parent), m_scene(scene), m_router(router), m_painter(scene, store),
      m_cmdBlack(new QPushButton(this)), m_txtPoints(new ScoreBox(this)) {
    SceneAccessible::install();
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
        palette.setColor(group, QPalette::Button, toColor(face));
        palette.setColor(group, QPalette::Window, toColor(face));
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

QSize SceneWidget::sizeHint() const { return scale().clientSize(m_scene.form()); }

QSize SceneWidget::minimumSizeHint() const { return QSize(0, 0); }

bool SceneWidget::event(QEvent* event) {
    // The platform window exists from the first show on, and may be made anew.
    if (event->type() == QEvent::Show || event->type() == QEvent::WinIdChange) {
        followScreen();
        updateScale();
    }
    return QWidget::event(event);
}

void SceneWidget::followScreen() {
    QWindow* handle = window()->windowHandle();
    if (!handle)
        return;
    // A window moved to a screen of another density, or the density changed.
    const auto onScreen = [this](QScreen* screen) {
        disconnect(m_screenDensity);
        if (screen) {
            m_screenDensity = connect(screen, &QScreen::logicalDotsPerInchChanged, this,
                                      &SceneWidget::updateScale);
        }
        updateScale();
    };
    if (handle == m_screenSource)
        return;
    disconnect(m_screenMoves);
    m_screenSource = handle;
    m_screenMoves = connect(handle, &QWindow::screenChanged, this, onScreen);
    onScreen(handle->screen());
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
    const QRegion& region = event->region();
    // Qt clips the painter to the region, and an element's reach holds every
    // pixel it draws on, so painting the region's bounding rectangle sets the
    // same pixels inside the region as painting its rectangles one by one.
    // After a press the region is a knife's rectangle and the score box
    // beside it, some rectangles that nearly fill their bounds: one copy from
    // the layer and one walk over the elements above it then cost less than
    // one of each per rectangle. A region spread thin is painted rectangle by
    // rectangle, which copies fewer pixels.
    const QRect bounds = region.boundingRect();
    qint64 area = 0;
    for (const QRect& rect : region)
        area += qint64(rect.width()) * rect.height();
    if (region.rectCount() > 1 && qint64(bounds.width()) * bounds.height() <= 2 * area) {
        m_painter.paint(painter, bounds);
        return;
    }
    for (const QRect& rect : region)
        m_painter.paint(painter, rect);
}

void SceneWidget::press(game::MouseButton button, game::ShiftState shift, QPointF position) {
    const QPointF twips = scale().toTwips(position);
    const game::PressOutcome outcome =
        m_router.press(button, shift, static_cast<float>(twips.x()), static_cast<float>(twips.y()));
    refresh(outcome.changes);
    emit pressRouted(outcome.target);
}

DeviceGrid SceneWidget::deviceGrid() const {
    return DeviceGrid::at(devicePixelRatioF(), QPointF(mapTo(window(), QPoint(0, 0))));
}

QRegion SceneWidget::refresh(const game::SceneChanges& changes) {
    if (changes.contains(game::slot::TxtPoints))
        syncScoreBox();
    if (changes.contains(game::slot::CmdBlack))
        syncPanel();
    SceneAccessible::noteChanges(this, changes);
    const QRegion dirty = m_painter.noteChanges(changes, deviceGrid());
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
