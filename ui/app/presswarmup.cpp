// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "ui/app/presswarmup.h"

#include "game/gamerules.h"
#include "game/pointerrouter.h"
#include "game/scene.h"

#include <QEvent>
#include <QWidget>

#include <utility>

namespace ui {

namespace {

// Presses in twips on the start-up scene: the bare background below the
// crates, the middle figure's head and a crate.
constexpr struct { float x, y; } kRehearsedPresses[] = {{2700, 5445}, {2800, 1500}, {1900, 4900}};

class RehearsalAfterFirstFrame : public QObject {
public:
    RehearsalAfterFirstFrame(QWidget* painted, const game::Scene& scene, game::NumericText numeric)
        : QObject(painted), m_scene(scene), m_numeric(std::move(numeric)) {
        painted->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // Queued, so the paint itself and its flush finish first.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    rehearse();
                    deleteLater();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    void rehearse() const {
        game::Scene copy = m_scene;
        game::GameRules rules(copy, m_numeric);
        game::PointerRouter router(copy, rules);
        for (const auto& at : kRehearsedPresses)
            router.press(game::MouseButton::Left, 0, at.x, at.y);
    }

    const game::Scene& m_scene;
    game::NumericText m_numeric;
};

} // namespace

void rehearsePressesAfterFirstFrame(QWidget* painted, const game::Scene& scene,
                                    game::NumericText numeric) {
    new RehearsalAfterFirstFrame(painted, scene, std::move(numeric));
}

} // namespace ui
