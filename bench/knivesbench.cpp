// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
// The game's speed and memory, measured on the real window: routed presses,
// repaints into the backing store, start-up and resident memory, each beside
// Qt doing the least the same window needs. Prints the figures and their
// ratios against the targets at the end.
#include "floorwindow.h"
#include "game/gamerules.h"
#include "game/scene.h"
#include "ui/mainwindow.h"
#include "ui/scenewidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// Bare background between the crate row and the score row, in widget pixels;
// the knives thrown beforehand all land higher up.
constexpr QPoint kBarePress{180, 363};

class PaintCounter : public QObject {
public:
    explicit PaintCounter(QObject* watched) { watched->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

// Delivers the pending repaint and waits until it has been painted.
bool finishPaint(const PaintCounter& counter, int paintsBefore) {
    QCoreApplication::sendPostedEvents();
    QElapsedTimer waited;
    waited.start();
    while (counter.count == paintsBefore) {
        if (waited.elapsed() > 2000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

void throwKnives(ui::MainWindow& window, int count) {
    game::GameRules rules(window.scene(), game::NumericText("."));
    std::mt19937 random(7);
    std::uniform_int_distribution<int> x(0, 366);
    std::uniform_int_distribution<int> y(0, 300);
    for (int i = 0; i < count; ++i)
        rules.Form_MouseDown(game::MouseButton::Left, 0, 15.0f * x(random), 15.0f * y(random));
}

std::unique_ptr<ui::MainWindow> openWindowWith(int knives) {
    auto window = std::make_unique<ui::MainWindow>();
    throwKnives(*window, knives);
    PaintCounter painted(window->sceneWidget());
    window->start();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return nullptr;
    // Thrown before the window was shown, the knives are news to the whole
    // client area.
    if (knives > 0)
        window->sceneWidget()->update();
    QTest::qWait(1);
    finishPaint(painted, 0);
    // In play each knife joins the hit-test index at the next press; knives
    // thrown here in one go join it now, before anything is timed.
    window->scene().topmostAt(0, 0);
    return window;
}

std::unique_ptr<bench::FloorWindow> openFloorWindow() {
    auto window = std::make_unique<bench::FloorWindow>(new bench::ImageClient);
    PaintCounter painted(window->client());
    window->start();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return nullptr;
    QTest::qWait(1);
    finishPaint(painted, 0);
    return window;
}

// One press on the bare background and the frame it causes, timed from the
// press to the end of the paint. Gives -1 when no frame was painted.
double timePress(QWidget* client) {
    PaintCounter painted(client);
    const auto start = std::chrono::steady_clock::now();
    QTest::mousePress(client, Qt::LeftButton, {}, kBarePress);
    const bool done = finishPaint(painted, 0);
    const auto end = std::chrono::steady_clock::now();
    QTest::mouseRelease(client, Qt::LeftButton, {}, kBarePress);
    return done ? std::chrono::duration<double>(end - start).count() : -1;
}

void pressToFrame(benchmark::State& state) {
    const int knives = static_cast<int>(state.range(0));
    std::vector<double> seconds;
    for (auto _ : state) {
        std::unique_ptr<ui::MainWindow> window = openWindowWith(knives);
        if (!window) {
            state.SkipWithError("the window was never exposed");
            return;
        }
        const std::size_t before = window->scene().thrownKnifeCount();
        const double pressed = timePress(window->sceneWidget());
        seconds.push_back(pressed);
        state.SetIterationTime(std::max(pressed, 0.0));
        if (pressed < 0 || window->scene().thrownKnifeCount() != before + 1) {
            state.SkipWithError("the press threw no knife or never painted");
            return;
        }
    }
    // A fresh window per press makes the odd press slow for reasons of its own
    // (page faults, caches); the median says what a press costs.
    std::sort(seconds.begin(), seconds.end());
    state.counters["median_us"] = seconds[seconds.size() / 2] * 1e6;
}

void fullRepaint(benchmark::State& state) {
    std::unique_ptr<ui::MainWindow> window = openWindowWith(static_cast<int>(state.range(0)));
    if (!window) {
        state.SkipWithError("the window was never exposed");
        return;
    }
    QWidget* client = window->sceneWidget();
    for (auto _ : state)
        client->repaint();
}

long residentBytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

// Run in a process of its own, so that nothing else has touched its heap.
int memoryProbe() {
    constexpr int kKnives = 32766;
    std::unique_ptr<ui::MainWindow> window = openWindowWith(0);
    if (!window)
        return 1;
    const long atStart = residentBytes();
    game::GameRules rules(window->scene(), game::NumericText("."));
    std::mt19937 random(11);
    std::uniform_int_distribution<int> x(0, 366);
    std::uniform_int_distribution<int> y(0, 391);
    for (int i = 0; i < kKnives; ++i) {
        window->refresh(
            rules.Form_MouseDown(game::MouseButton::Left, 0, 15.0f * x(random), 15.0f * y(random)));
        if (i % 64 == 0)
            QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
    const long afterKnives = residentBytes();
    std::printf("%ld %ld %zu\n", atStart, afterKnives, window->scene().thrownKnifeCount());
    return 0;
}

double spawnAndWait(const char* program) {
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    char* argv[] = {const_cast<char*>(program), nullptr};
    if (posix_spawn(&pid, program, nullptr, nullptr, argv, environ) != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A ratio measured many times over: its median, and the least and the most it came to.
struct Spread {
    double median = 0;
    double min = 0;
    double max = 0;
    bool valid = false;
};

Spread spreadOf(std::vector<double> values) {
    if (values.empty())
        return {};
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return {median, values.front(), values.back(), true};
}

double medianOf(std::vector<double> values) { return spreadOf(std::move(values)).median; }

struct StartupFigures {
    std::vector<double> game, floor, bare; // seconds, one per round
};

// Whole processes, in rounds of one game, one floor and one bare window. The
// order turns from round to round, so neither drift of the machine nor the
// caches a predecessor leaves behind favour one program.
bool timeStartups(int rounds, StartupFigures& figures) {
    const char* programs[] = {KNIVES_STARTUP_PROBE, FLOOR_WINDOW_PROBE, BARE_WINDOW_PROBE};
    std::vector<double>* into[] = {&figures.game, &figures.floor, &figures.bare};
    for (const char* program : programs) {
        if (spawnAndWait(program) < 0) // warms the file cache; also proves the probe runs
            return false;
    }
    for (int round = 0; round < rounds; ++round) {
        for (int i = 0; i < 3; ++i) {
            const int which = (round + i) % 3;
            const double seconds = spawnAndWait(programs[which]);
            if (seconds < 0)
                return false;
            into[which]->push_back(seconds);
        }
    }
    return true;
}

std::vector<double> pairRatios(const std::vector<double>& a, const std::vector<double>& b) {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        ratios.push_back(a[i] / b[i]);
    return ratios;
}

// Seconds, one per round, for each knife count measured and for the floor.
struct RoundFigures {
    std::map<int, std::vector<double>> game;
    std::vector<double> floor;
};

// Makes the window the active one, as the window a player clicks in is: the
// score box then has the focus and is drawn with its focus frame and caret.
bool activate(QWidget* window) {
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

// Full repaints of the game's client area at each knife count and of the
// floor's, all windows open in the same process: rounds of a batch of each,
// the order turning each round, each batch in its window made active.
bool timeRepaints(const std::vector<int>& knifeCounts, int rounds, int batch,
                  RoundFigures& figures) {
    std::vector<std::unique_ptr<ui::MainWindow>> games;
    std::vector<QWidget*> clients;
    for (int knives : knifeCounts) {
        games.push_back(openWindowWith(knives));
        if (!games.back())
            return false;
        clients.push_back(games.back()->sceneWidget());
    }
    std::unique_ptr<bench::FloorWindow> floor = openFloorWindow();
    if (!floor)
        return false;
    clients.push_back(floor->client());
    for (QWidget* client : clients) {
        if (!activate(client->window()))
            return false;
        for (int i = 0; i < batch; ++i)
            client->repaint();
    }
    const std::size_t turns = clients.size();
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t i = 0; i < turns; ++i) {
            const std::size_t which = (static_cast<std::size_t>(round) + i) % turns;
            if (!activate(clients[which]->window()))
                return false;
            const auto start = std::chrono::steady_clock::now();
            for (int n = 0; n < batch; ++n)
                clients[which]->repaint();
            const auto end = std::chrono::steady_clock::now();
            const double seconds = std::chrono::duration<double>(end - start).count() / batch;
            if (which < knifeCounts.size())
                figures.game[knifeCounts[which]].push_back(seconds);
            else
                figures.floor.push_back(seconds);
        }
    }
    return true;
}

// Throwing many knives in one go, as opening a window with them does, leaves
// the next press slower even in Qt's own calls (setting the score box's text
// took three times as long), most likely because the throws pushed Qt's code
// and data out of the processor's caches; a window with no knives, opened
// after the same throws, pressed just as slowly. So every timed press,
// whatever window it goes to, comes right after the same throws into a scene
// of its own.
void evictCaches(std::mt19937& random) {
    game::Scene scratch = game::BuildScene();
    game::GameRules rules(scratch, game::NumericText("."));
    std::uniform_int_distribution<int> x(0, 366);
    std::uniform_int_distribution<int> y(0, 300);
    for (int i = 0; i < 32765; ++i)
        rules.Form_MouseDown(game::MouseButton::Left, 0, 15.0f * x(random), 15.0f * y(random));
    scratch.topmostAt(0, 0);
}

// One press on a fresh game window at each knife count and one on a fresh
// floor window per round, all measured alike, the order turning each round.
bool timePresses(const std::vector<int>& knifeCounts, int rounds, RoundFigures& figures) {
    std::mt19937 random(13);
    const std::size_t turns = knifeCounts.size() + 1;
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t i = 0; i < turns; ++i) {
            const std::size_t which = (static_cast<std::size_t>(round) + i) % turns;
            if (which < knifeCounts.size()) {
                std::unique_ptr<ui::MainWindow> window = openWindowWith(knifeCounts[which]);
                if (!window)
                    return false;
                const std::size_t before = window->scene().thrownKnifeCount();
                evictCaches(random);
                const double seconds = timePress(window->sceneWidget());
                if (seconds < 0 || window->scene().thrownKnifeCount() != before + 1)
                    return false;
                figures.game[knifeCounts[which]].push_back(seconds);
            } else {
                std::unique_ptr<bench::FloorWindow> window = openFloorWindow();
                if (!window)
                    return false;
                const QString scoreBefore = window->client()->scoreBox()->text();
                evictCaches(random);
                const double seconds = timePress(window->client());
                if (seconds < 0 || window->client()->scoreBox()->text() == scoreBefore)
                    return false;
                figures.floor.push_back(seconds);
            }
        }
    }
    return true;
}

std::string cpuModel() {
    std::ifstream info("/proc/cpuinfo");
    std::string line;
    while (std::getline(info, line)) {
        if (line.rfind("model name", 0) == 0)
            return line.substr(line.find(':') + 2);
    }
    return "unknown processor";
}

std::string fixed(double value, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// One row of the table. A ratio without a spread is printed without one; a
// row without a target has no verdict.
void printRow(const std::string& what, const std::string& figure, const std::string& against,
              double ratio, const Spread& spread, double target) {
    const std::string range =
        spread.valid ? fixed(spread.min, 2) + " - " + fixed(spread.max, 2) : std::string();
    const std::string ratioText = ratio > 0 ? fixed(ratio, 2) : std::string("-");
    const std::string targetText = target > 0 ? "<= " + fixed(target, 2) : std::string();
    const char* verdict = target <= 0 ? "" : ratio > 0 && ratio <= target ? "met" : "MISS";
    std::printf("| %-46s | %12s | %-28s | %6s | %-11s | %-8s | %-4s |\n", what.c_str(),
                figure.c_str(), against.c_str(), ratioText.c_str(), range.c_str(),
                targetText.c_str(), verdict);
}

void printFailed(const std::string& what) { printRow(what, "failed", "", -1, {}, 1); }

} // namespace

int main(int argc, char* argv[]) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const bool memoryOnly = argc > 1 && std::strcmp(argv[1], "--memory-probe") == 0;
    QApplication app(argc, argv);
    if (memoryOnly)
        return memoryProbe();

    for (int knives : {0, 1000, 32765}) {
        benchmark::RegisterBenchmark(("press_to_frame/" + std::to_string(knives)).c_str(),
                                     pressToFrame)
            ->Arg(knives)
            ->UseManualTime()
            ->Iterations(40)
            ->Unit(benchmark::kMicrosecond);
    }
    for (int knives : {0, 32766}) {
        benchmark::RegisterBenchmark(("full_repaint/" + std::to_string(knives)).c_str(),
                                     fullRepaint)
            ->Arg(knives)
            ->Unit(benchmark::kMicrosecond);
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // The table's figures: each measured in rounds beside what it is compared
    // with, so that drift of the machine falls on both alike.
    constexpr int kStartupRounds = 240;
    StartupFigures startups;
    const bool startupsDone = timeStartups(kStartupRounds, startups);
    RoundFigures repaints;
    const bool repaintsDone = timeRepaints({0, 32766}, 25, 200, repaints);
    RoundFigures presses;
    const bool pressesDone = timePresses({0, 1000, 32765}, 160, presses);

    // Memory, measured in a fresh process of this same program.
    long atStart = 0;
    long afterKnives = 0;
    std::size_t knives = 0;
    const std::string command = std::string("'") + argv[0] + "' --memory-probe";
    if (FILE* probe = popen(command.c_str(), "r")) {
        if (std::fscanf(probe, "%ld %ld %zu", &atStart, &afterKnives, &knives) != 3)
            knives = 0;
        pclose(probe);
    }

    std::printf("\nKnives performance, %u cores, %s\n\n", std::thread::hardware_concurrency(),
                cpuModel().c_str());
    std::printf("| %-46s | %12s | %-28s | %6s | %-11s | %-8s | %-4s |\n", "measure", "figure",
                "against", "ratio", "min - max", "target", "");
    std::printf("|%s|%s|%s|%s|%s|%s|%s|\n", std::string(48, '-').c_str(),
                std::string(14, '-').c_str(), std::string(30, '-').c_str(),
                std::string(8, '-').c_str(), std::string(13, '-').c_str(),
                std::string(10, '-').c_str(), std::string(6, '-').c_str());
    const auto us = [](double micros) { return fixed(micros, 1) + " us"; };
    const auto ms = [](double seconds) { return fixed(seconds * 1e3, 1) + " ms"; };

    // Start-up, whole processes: the median of the round-by-round ratios.
    if (startupsDone) {
        printRow("start-up to first frame, bare window (median)", ms(medianOf(startups.bare)),
                 "itself", 1, {}, 0);
        const Spread floorVsBare = spreadOf(pairRatios(startups.floor, startups.bare));
        printRow("start-up to first frame, floor (median)", ms(medianOf(startups.floor)),
                 "bare window, round by round", floorVsBare.median, floorVsBare, 0);
        const Spread vsFloor = spreadOf(pairRatios(startups.game, startups.floor));
        printRow("start-up to first frame, the game (median)", ms(medianOf(startups.game)),
                 "floor, round by round", vsFloor.median, vsFloor, 1.10);
        const Spread vsBare = spreadOf(pairRatios(startups.game, startups.bare));
        printRow("start-up to first frame, the game (median)", ms(medianOf(startups.game)),
                 "bare window, round by round", vsBare.median, vsBare, 1.5);
    } else {
        printFailed("start-up to first frame");
    }

    // Full repaints, the median of the round-by-round ratios.
    if (repaintsDone) {
        std::vector<double>& none = repaints.game[0];
        std::vector<double>& many = repaints.game[32766];
        printRow("full repaint, 0 knives (median of rounds)", us(medianOf(none) * 1e6), "itself", 1,
                 {}, 0);
        const Spread vsNone = spreadOf(pairRatios(many, none));
        printRow("full repaint, 32,766 knives (median of rounds)", us(medianOf(many) * 1e6),
                 "repaint, 0 knives, by round", vsNone.median, vsNone, 2);
        printRow("full repaint, floor (median of rounds)", us(medianOf(repaints.floor) * 1e6),
                 "itself", 1, {}, 0);
        const Spread vsFloor = spreadOf(pairRatios(many, repaints.floor));
        printRow("full repaint, 32,766 knives (median of rounds)", us(medianOf(many) * 1e6),
                 "floor, round by round", vsFloor.median, vsFloor, 1.25);
    } else {
        printFailed("full repaint");
    }

    // Presses, the median of the round-by-round ratios.
    if (pressesDone) {
        std::vector<double>& none = presses.game[0];
        printRow("press to frame, 0 knives (median)", us(medianOf(none) * 1e6), "itself", 1, {}, 0);
        const Spread thousand = spreadOf(pairRatios(presses.game[1000], none));
        printRow("press to frame, 1,000 knives (median)", us(medianOf(presses.game[1000]) * 1e6),
                 "press, 0 knives, by round", thousand.median, thousand, 1.5);
        std::vector<double>& many = presses.game[32765];
        const Spread vsNone = spreadOf(pairRatios(many, none));
        printRow("press to frame, 32,765 knives (median)", us(medianOf(many) * 1e6),
                 "press, 0 knives, by round", vsNone.median, vsNone, 1.5);
        printRow("press to frame, floor (median)", us(medianOf(presses.floor) * 1e6), "itself", 1,
                 {}, 0);
        const Spread vsFloor = spreadOf(pairRatios(many, presses.floor));
        printRow("press to frame, 32,765 knives (median)", us(medianOf(many) * 1e6),
                 "floor, round by round", vsFloor.median, vsFloor, 1.25);
    } else {
        printFailed("press to frame");
    }

    if (knives > 0) {
        const double perKnife =
            static_cast<double>(afterKnives - atStart) / static_cast<double>(knives);
        const std::string over = std::to_string((afterKnives - atStart) / 1024) + " KiB over start";
        std::printf("| %-46s | %12s | %-28s | %6s | %-11s | %-8s | %-4s |\n",
                    "memory per thrown knife (32,766 knives)", (fixed(perKnife, 1) + " B").c_str(),
                    over.c_str(), "", "", "<= 64 B", perKnife <= 64 ? "met" : "MISS");
    } else {
        printFailed("memory per thrown knife");
    }
    return 0;
}
