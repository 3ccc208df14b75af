// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
// The model alone, without Qt: the look-up a press starts with and a whole
// routed press on the background, each at 32,765 knives.
#include "game/gamerules.h"
#include "game/pointerrouter.h"
#include "game/scene.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

namespace {

// A scene with that many knives thrown at random points of the upper scene
// through the rules, and its hit-test index built, as the next press builds it.
game::Scene sceneWith(int knives) {
    game::Scene scene = game::BuildScene();
    game::GameRules rules(scene, game::NumericText("."));
    std::mt19937 random(7);
    std::uniform_int_distribution<int> x(0, 366);
    std::uniform_int_distribution<int> y(0, 300);
    for (int i = 0; i < knives; ++i)
        rules.Form_MouseDown(game::MouseButton::Left, 0, 15.0f * x(random), 15.0f * y(random));
    scene.topmostAt(0, 0);
    return scene;
}

void topmostAt(benchmark::State& state) {
    const game::Scene scene = sceneWith(static_cast<int>(state.range(0)));
    std::mt19937 random(3);
    std::uniform_real_distribution<float> x(0, 5505);
    std::uniform_real_distribution<float> y(0, 5880);
    std::vector<std::pair<float, float>> points(4096);
    for (auto& point : points)
        point = {x(random), y(random)};
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& [px, py] = points[i++ % points.size()];
        benchmark::DoNotOptimize(scene.topmostAt(px, py));
    }
}

// One press on the bare background between the crates and the score row,
// routed and handled: it throws the knife after those already there.
void routedPress(benchmark::State& state) {
    const game::Scene prototype = sceneWith(static_cast<int>(state.range(0)));
    // Copied and dropped while the clock stands, so that only the press counts.
    std::unique_ptr<game::Scene> scene;
    for (auto _ : state) {
        state.PauseTiming();
        scene.reset();
        scene = std::make_unique<game::Scene>(prototype);
        game::GameRules rules(*scene, game::NumericText("."));
        game::PointerRouter router(*scene, rules);
        state.ResumeTiming();
        benchmark::DoNotOptimize(router.press(game::MouseButton::Left, 0, 2700, 5445));
        state.PauseTiming();
        if (scene->thrownKnifeCount() != prototype.thrownKnifeCount() + 1)
            state.SkipWithError("the press threw no knife");
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(topmostAt)->Arg(0)->Arg(32765);
BENCHMARK(routedPress)->Arg(0)->Arg(32764)->Iterations(500);
BENCHMARK_MAIN();
