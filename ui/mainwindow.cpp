// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "ui/mainwindow.h"

#include "ui/platform/brokeninvariant.h"
#include "ui/platform/pressseam.h"
#include "ui/platform/windowplacement.h"
#include "ui/scenewidget.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QWindow>

#include <algorithm>
#include <exception>
#include <initializer_list>
#include <iterator>
#include <utility>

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

// The controls that take the focus follow their elements' tab indices, from
// the scene itself on, so the lowest index is also the first a Tab reaches.
void followTabIndices(const game::Scene& scene, SceneWidget& view) {
    std::pair<std::int16_t, QWidget*> controls[] = {
        {-1, &view},
        {scene.element(game::slot::CmdBlack).tabIndex, view.blindfoldPanel()},
        {scene.element(game::slot::TxtPoints).tabIndex, view.scoreBox()},
    };
    std::sort(std::begin(controls) + 1, std::end(controls),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    // Qt moves only widgets that take the focus, and leaves alone an order
    // that is the same round the ring, so each takes it for the moment.
    Qt::FocusPolicy policies[std::size(controls)];
    for (std::size_t i = 0; i < std::size(controls); ++i) {
        policies[i] = controls[i].second->focusPolicy();
        controls[i].second->setFocusPolicy(Qt::StrongFocus);
    }
    for (std::size_t i = 1; i < std::size(controls); ++i)
        QWidget::setTabOrder(controls[i - 1].second, controls[i].second);
    for (std::size_t i = 0; i < std::size(controls); ++i)
        controls[i].second->setFocusPolicy(policies[i]);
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
    followTabIndices(m_scene, *m_view);
    m_presses =
        new PressSeam(this, m_view,
                      [view = m_view](game::MouseButton button, game::ShiftState shift,
                                      QPointF position) { view->press(button, shift, position); });
    m_placement = new WindowPlacement(this);
    showCheckMarks();
}

MainWindow::~MainWindow() {
    // Hidden first, so that the score box hears of its focus leaving (and
    // types what an input method was composing) while the scene is whole;
    // left to QWidget's destructor, that would come after the members ended.
    // Then what refers to the model goes: the seam presses the client area,
    // and the menu's items run commands.
    hide();
    delete m_presses;
    m_presses = nullptr;
    delete m_view;
    m_view = nullptr;
    for (QObject* sender :
         std::initializer_list<QObject*>{m_violentAct, m_blindFoldAct, m_exitAct, m_fileMenu})
        sender->disconnect(this);
}

game::NumericText MainWindow::systemNumericText() {
    return game::NumericText(QLocale::system().decimalPoint().toStdString());
}

void MainWindow::start() {
    // The window opens at the scene's size but may be resized and maximised,
    // as every compositor, tiling ones included, may demand: the elements stay
    // where they are and the window colour fills the rest.
    ensurePolished();
    resize(sizeHint());
    m_placement->beforeShow();
    m_waylandStates.beforeShow();
    show();
    watchPlatformWindow();
    m_placement->afterShow();
    activateWindow();
    m_view->scoreBox()->setFocus(Qt::OtherFocusReason);
}

void MainWindow::watchPlatformWindow() {
    m_presses->watch(windowHandle());
    m_placement->watch(windowHandle());
}

bool MainWindow::event(QEvent* event) {
    // Events come while the constructor is still making the window's parts.
    if (m_placement) {
        if (event->type() == QEvent::WinIdChange)
            watchPlatformWindow();
        m_placement->windowEvent(event);
        m_waylandStates.windowEvent(event);
    }
    return QMainWindow::event(event);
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
    // The model throws only on an invariant it broke itself, and Qt cannot
    // carry the exception out of the menu's signal; the game ends here.
    try {
        refresh((m_commands.*command)());
    } catch (const std::exception& error) {
        endOnBrokenInvariant(error);
    }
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
