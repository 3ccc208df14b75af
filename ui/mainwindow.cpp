// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "ui/mainwindow.h"

#include "ui/presswarmup.h"
#include "ui/scenewidget.h"
#include "ui/windowicon.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>

#include <algorithm>

namespace ui {

namespace {

pictures::PictureStore loadedPictures() {
    pictures::PictureStore store;
    store.LoadPictures();
    return store;
}

// The menu item's name is its check mark's.
QString checkMarkItemName(game::CheckMark mark) {
    const std::string_view name = game::checkMarkName(mark);
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

game::NumericText systemNumericText() {
    return game::NumericText(QLocale::system().decimalPoint().toStdString());
}

} // namespace

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent), m_scene(game::BuildScene()), m_store(loadedPictures()),
      m_rules(m_scene, systemNumericText()), m_commands(m_scene, *this),
      m_router(m_scene, m_rules) {
    const game::FormProperties& form = m_scene.form();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QString::fromStdString(form.caption));
    setAccessibleName(QString::fromStdString(form.caption));

    createActions();
    createMenus();

    m_view = new SceneWidget(m_scene, m_router, m_store, this);
    setCentralWidget(m_view);
    setIconAfterFirstFrame(this, m_view);
    rehearsePressesAfterFirstFrame(m_view, m_scene, systemNumericText());
    showCheckMarks();
}

void MainWindow::start() {
    // The window opens at the scene's size but may be resized and maximised,
    // as every compositor, tiling ones included, may demand: the elements stay
    // where they are and the window colour fills the rest.
    ensurePolished();
    resize(sizeHint());
    centreOnScreen();
    show();
    // The frame is known only once the window is shown, where the platform
    // tells it at all; a window manager may tell it later still, and then
    // the window is centred once more within it.
    centreOnScreen();
    m_centring = (frameGeometry().size() - size()).isNull();
    activateWindow();
    m_view->scoreBox()->setFocus(Qt::OtherFocusReason);
}

bool MainWindow::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowActivate:
        // A window manager framed the window after it was placed. Without
        // one no frame is ever reported, and the window stays where it is.
        if (m_centring && !(frameGeometry().size() - size()).isNull()) {
            m_centring = false;
            centreOnScreen();
        }
        break;
    case QEvent::WindowStateChange:
        m_centring = m_centring && windowState() == Qt::WindowNoState;
        keepFullScreenSized(*static_cast<QWindowStateChangeEvent*>(event));
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // Qt hands a press to the widget under its position rounded to whole
        // logical pixels, so a press on the last device pixels along the
        // client area's right or bottom edge comes here instead.
        if (forwardToScene(static_cast<QMouseEvent*>(event)))
            return true;
        break;
    default:
        break;
    }
    return QMainWindow::event(event);
}

bool MainWindow::forwardToScene(QMouseEvent* event) {
    const QPointF local = event->scenePosition() - QPointF(m_view->mapTo(this, QPoint(0, 0)));
    if (!QRectF(m_view->rect()).contains(local))
        return false;
    QMouseEvent forwarded(event->type(), local, event->scenePosition(), event->globalPosition(),
                          event->button(), event->buttons(), event->modifiers(),
                          event->pointingDevice());
    QCoreApplication::sendEvent(m_view, &forwarded);
    event->setAccepted(forwarded.isAccepted());
    return true;
}

void MainWindow::keepFullScreenSized(const QWindowStateChangeEvent& event) {
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return;
    const Qt::WindowStates now = windowState();
    if (m_refullscreen) {
        // Whatever the compositor configured since, it gave a size, and the
        // window may show itself again.
        m_refullscreen = false;
        setUpdatesEnabled(true);
        if (!(now & Qt::WindowFullScreen))
            windowHandle()->setWindowStates(now | Qt::WindowFullScreen);
        return;
    }
    // Weston (10 at least) answers the end of maximised while fullscreen with
    // a fullscreen state of size 0 x 0, and ends the connection at the next
    // frame of any size, which Qt commits as soon as it acknowledged the state.
    // So the frame is held back, and the window leaves fullscreen, which keeps
    // the connection, and enters it again, which brings the output's size.
    const Qt::WindowStates was = event.oldState();
    if ((was & Qt::WindowMaximized) && (was & Qt::WindowFullScreen) &&
        (now & Qt::WindowFullScreen) && !(now & Qt::WindowMaximized)) {
        m_refullscreen = true;
        setUpdatesEnabled(false);
        windowHandle()->setWindowStates(Qt::WindowNoState);
    }
}

void MainWindow::centreOnScreen() {
    // On Wayland the compositor places windows, and a client cannot move them.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return;
    const QScreen* screen = this->screen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    QRect frame = frameGeometry();
    frame.moveCenter(available.center());
    // Larger than the screen, the window keeps its title bar and menu bar on it.
    frame.moveLeft(std::max(frame.left(), available.left()));
    frame.moveTop(std::max(frame.top(), available.top()));
    if (frame.topLeft() != frameGeometry().topLeft())
        move(frame.topLeft());
}

void MainWindow::createActions() {
    m_violentAct = new QAction(tr("&Violent Mode"), this);
    m_violentAct->setObjectName(checkMarkItemName(game::CheckMark::MnuViolent));
    m_violentAct->setCheckable(true);
    connect(m_violentAct, &QAction::triggered, this,
            [this] { runCommand(&game::MenuCommands::MnuViolent_Click); });

    m_blindFoldAct = new QAction(tr("&Use Blindfold"), this);
    m_blindFoldAct->setObjectName(checkMarkItemName(game::CheckMark::MnuBlindFold));
    m_blindFoldAct->setCheckable(true);
    connect(m_blindFoldAct, &QAction::triggered, this,
            [this] { runCommand(&game::MenuCommands::MnuBlindFold_Click); });

    m_exitAct = new QAction(tr("&Exit"), this);
    m_exitAct->setObjectName(QStringLiteral("MnuFileExit"));
    connect(m_exitAct, &QAction::triggered, this, [this] { m_commands.MnuFileExit_Click(); });

    // The Game menu's items have no handler.
    m_storyAct = new QAction(tr("&Story"), this);
    m_storyAct->setObjectName(QStringLiteral("MnuStory"));
    m_rulesAct = new QAction(tr("&Rules"), this);
    m_rulesAct->setObjectName(QStringLiteral("MnuRules"));
    m_aboutAct = new QAction(tr("&About"), this);
    m_aboutAct->setObjectName(QStringLiteral("MnuAbout"));
}

void MainWindow::createMenus() {
    m_fileMenu = menuBar()->addMenu(tr("&File"));
    m_fileMenu->setObjectName(QStringLiteral("MnuFile"));
    m_fileMenu->addAction(m_violentAct);
    m_fileMenu->addAction(m_blindFoldAct);
    m_fileMenu->addAction(m_exitAct);
    // The scene may have changed by other means since the last command.
    connect(m_fileMenu, &QMenu::aboutToShow, this, &MainWindow::showCheckMarks);

    m_gameMenu = menuBar()->addMenu(tr("&Game"));
    m_gameMenu->setObjectName(QStringLiteral("MnuGame"));
    m_gameMenu->addAction(m_storyAct);
    m_gameMenu->addAction(m_rulesAct);
    m_gameMenu->addAction(m_aboutAct);
}

void MainWindow::runCommand(game::SceneChanges (game::MenuCommands::*command)()) {
    refresh((m_commands.*command)());
}

void MainWindow::refresh(const game::SceneChanges& changes) {
    m_view->refresh(changes);
    showCheckMarks();
}

void MainWindow::showCheckMarks() {
    // Qt flips a checkable item itself when it is chosen, before the command
    // flips the scene's mark; whatever Qt did, the item shows the scene's mark
    // from here on.
    m_violentAct->setChecked(m_scene.isChecked(game::CheckMark::MnuViolent));
    m_blindFoldAct->setChecked(m_scene.isChecked(game::CheckMark::MnuBlindFold));
}

float MainWindow::outerWidth() const { return m_view->scale().toTwips(frameGeometry().width()); }

float MainWindow::outerHeight() const { return m_view->scale().toTwips(frameGeometry().height()); }

void MainWindow::exitProgram() {
    close();
    QCoreApplication::exit(0);
}

} // namespace ui
