// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
// The game's speed and memory on the platform Qt runs on (QT_QPA_PLATFORM),
// each figure beside a floor that does what the game's window does the plain
// way (floorwindow.h), measured in interleaved rounds so that a busy machine
// weighs on both alike.
//
// usage: knives_bench [--quick] [--startup-only]
//            measures and writes one line per figure: key, then numbers
//        knives_bench --table LABEL=FILE...
//            prints the figures of each platform's file as one table, a
//            column per platform, each ratio with its verdict; fails when
//            a measurement failed
//        knives_bench --memory-probe KNIVES
//            the memory figures, in a process of their own (see memoryProbe)
#include "floorwindow.h"
#include "game/gamerules.h"
#include "game/scene.h"
#include "presstiming.h"
#include "ui/mainwindow.h"
#include "ui/scenewidget.h"

#include <QApplication>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <map>
#include <memory>
#include <random>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// The most knives a scene holds: numbers 2 to 32767.
constexpr int kMostKnives = 32766;

// ---------------------------------------------------------------- figures

// Per-round values: their median and the quartiles around it.
struct Spread {
    double median = 0;
    double q1 = 0;
    double q3 = 0;
    std::size_t n = 0;
};

double quantile(const std::vector<double>& sorted, double q) {
    const double place = q * static_cast<double>(sorted.size() - 1);
    const auto below = static_cast<std::size_t>(place);
    const std::size_t above = std::min(below + 1, sorted.size() - 1);
    return sorted[below] + (sorted[above] - sorted[below]) * (place - static_cast<double>(below));
}

Spread spreadOf(std::vector<double> values) {
    if (values.empty())
        return {};
    std::sort(values.begin(), values.end());
    return {quantile(values, 0.5), quantile(values, 0.25), quantile(values, 0.75), values.size()};
}

std::vector<double> ratios(const std::vector<double>& game, const std::vector<double>& floor) {
    std::vector<double> result;
    for (std::size_t i = 0; i < game.size() && i < floor.size(); ++i)
        result.push_back(game[i] / floor[i]);
    return result;
}

// Writes one measured line: the key, then the median, quartiles and count.
void report(const std::string& key, const std::vector<double>& values) {
    const Spread s = spreadOf(values);
    std::printf("%s %.9g %.9g %.9g %zu\n", key.c_str(), s.median, s.q1, s.q3, s.n);
    std::fflush(stdout);
}

void reportFailed(const std::string& key) {
    std::printf("%s failed\n", key.c_str());
    std::fflush(stdout);
}

// ---------------------------------------------------------------- start-up

// Starts a probe and reads what it writes; gives false unless it ran to the end.
bool runProbe(const char* program, bool firstPress, double& toFrame, double& press) {
    int out[2];
    if (pipe(out) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    char flag[] = "--first-press";
    char* argv[] = {const_cast<char*>(program), firstPress ? flag : nullptr, nullptr};
    pid_t pid = 0;
    const long long started = bench::steadyNanoseconds();
    const int spawned = posix_spawn(&pid, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return false;
    }
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    std::istringstream lines(text);
    std::string word;
    long long frameAt = 0;
    press = -1;
    while (lines >> word) {
        if (word == "frame")
            lines >> frameAt;
        else if (word == "press")
            lines >> press;
    }
    toFrame = static_cast<double>(frameAt - started) * 1e-9;
    return frameAt > started && (!firstPress || press > 0);
}

// Whole processes, the game and the floor in pairs whose order turns from
// pair to pair, so that neither drift of the machine nor the caches one
// leaves to the next favour either.
void measureStartups(int pairs, int firstPressPairs) {
    const char* programs[] = {KNIVES_STARTUP_PROBE, FLOOR_WINDOW_PROBE};
    double frame = 0;
    double press = 0;
    for (const char* program : programs) {
        // Warms the file cache; also proves the probe runs.
        if (!runProbe(program, false, frame, press)) {
            reportFailed("startup");
            return;
        }
    }
    std::vector<double> frames[2];
    std::vector<double> presses[2];
    bool ok = true;
    for (int pair = 0; ok && pair < pairs; ++pair) {
        for (int i = 0; ok && i < 2; ++i) {
            const int which = (pair + i) % 2;
            ok = runProbe(programs[which], false, frame, press);
            frames[which].push_back(frame);
        }
    }
    if (!ok) {
        reportFailed("startup");
        return;
    }
    report("startup.ratio", ratios(frames[0], frames[1]));
    report("startup.game", frames[0]);
    report("startup.floor", frames[1]);
    for (int pair = 0; ok && pair < firstPressPairs; ++pair) {
        for (int i = 0; ok && i < 2; ++i) {
            const int which = (pair + i) % 2;
            ok = runProbe(programs[which], true, frame, press);
            presses[which].push_back(press);
        }
    }
    if (firstPressPairs == 0)
        return;
    if (!ok) {
        reportFailed("firstpress");
        return;
    }
    report("firstpress.ratio", ratios(presses[0], presses[1]));
    report("firstpress.game", presses[0]);
    report("firstpress.floor", presses[1]);
}

// ---------------------------------------------------------------- windows

// Throws knives straight through the rules, as many as asked, at random
// points of the upper scene; the presses the bench times go below them.
void throwKnives(ui::MainWindow& window, int count) {
    game::GameRules rules(window.scene(), game::NumericText("."));
    std::mt19937 random(7);
    std::uniform_int_distribution<int> x(0, 366);
    std::uniform_int_distribution<int> y(0, 300);
    for (int i = 0; i < count; ++i)
        rules.Form_MouseDown(game::MouseButton::Left, 0, 15.0f * x(random), 15.0f * y(random));
}

// Makes the window the active one, as the window a player clicks in is: the
// score box then has the focus and is drawn with its focus frame and caret.
bool activate(QWidget* window) {
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

// Shows the window at the place given, apart from any other, and waits for
// its first frame.
bool showAt(QWidget* window, QWidget* client, QPoint place) {
    bench::PaintCounter painted(client);
    window->move(place);
    if (!QTest::qWaitForWindowExposed(window))
        return false;
    window->move(place);
    return activate(window) && (painted.count > 0 || bench::finishPaint(painted, 0));
}

std::unique_ptr<ui::MainWindow> openGameWindow(int knives, QPoint place = {0, 0}) {
    auto window = std::make_unique<ui::MainWindow>();
    throwKnives(*window, knives);
    window->start();
    if (!showAt(window.get(), window->sceneWidget(), place))
        return nullptr;
    // Thrown before the window was shown, the knives are news to the whole
    // client area.
    if (knives > 0) {
        bench::PaintCounter painted(window->sceneWidget());
        window->sceneWidget()->update();
        bench::finishPaint(painted, 0);
    }
    QTest::qWait(1);
    // In play each knife joins the hit-test index at the next press; knives
    // thrown here in one go join it now, before anything is timed.
    window->scene().topmostAt(0, 0);
    return window;
}

std::unique_ptr<bench::FloorWindow> openFloorWindow(QPoint place = {0, 0}) {
    auto window = std::make_unique<bench::FloorWindow>();
    window->start();
    if (!showAt(window.get(), window->client(), place))
        return nullptr;
    QTest::qWait(1);
    return window;
}

// ---------------------------------------------------------------- presses

// Rounds of three fresh windows, opened together and apart on the screen: the
// game's at 32,765 knives and at none, and the floor's, whose score box shows
// what the game's with the many knives does (a longer number costs more to
// draw). In an order that turns from round to round, each window is made
// active and given the same untimed presses, which warm the press path,
// right before the one press that is timed.
void measurePresses(int rounds) {
    constexpr int kWarming = static_cast<int>(std::size(bench::kWarmingPresses));
    const int manyBefore = kMostKnives - 1 - kWarming;
    std::vector<double> seconds[3];
    for (int round = 0; round < rounds; ++round) {
        std::unique_ptr<ui::MainWindow> games[] = {openGameWindow(manyBefore, {0, 0}),
                                                   openGameWindow(0, {400, 0})};
        std::unique_ptr<bench::FloorWindow> floorWindow = openFloorWindow({800, 0});
        if (!games[0] || !games[1] || !floorWindow) {
            reportFailed("press");
            return;
        }
        floorWindow->client()->setPoints(500 * manyBefore);
        for (int i = 0; i < 3; ++i) {
            const int which = (round + i) % 3;
            ui::MainWindow* game = which < 2 ? games[which].get() : nullptr;
            QWidget* client =
                game ? static_cast<QWidget*>(game->sceneWidget()) : floorWindow->client();
            const QLineEdit* score =
                game ? game->sceneWidget()->scoreBox() : floorWindow->client()->scoreBox();
            bool ok = activate(client->window());
            for (QPoint at : bench::kWarmingPresses)
                ok = ok && bench::timePress(client, at) > 0;
            const std::size_t knivesBefore = game ? game->scene().thrownKnifeCount() : 0;
            const QString scoreBefore = score->text();
            const double timed = bench::timePress(client, bench::kTimedPress);
            // The timed press threw a knife and scored, as in play.
            ok = ok && timed > 0 && score->text() != scoreBefore &&
                 (!game || game->scene().thrownKnifeCount() == knivesBefore + 1) &&
                 (which != 0 || knivesBefore == kMostKnives - 1);
            if (!ok) {
                reportFailed("press");
                return;
            }
            seconds[which].push_back(timed);
        }
    }
    report("press.ratio", ratios(seconds[0], seconds[2]));
    report("press.game", seconds[0]);
    report("press.floor", seconds[2]);
    report("press0.ratio", ratios(seconds[1], seconds[2]));
}

// ---------------------------------------------------------------- repaints

// Full repaints of the client area: the game's at 32,766 knives and at none,
// and the floor's, each window on its own part of the screen so that none
// hides another. Rounds of a batch in each, the window made active first, the
// order turning from round to round.
void measureRepaints(int rounds, int batch) {
    std::vector<std::unique_ptr<ui::MainWindow>> games;
    games.push_back(openGameWindow(kMostKnives, {0, 0}));
    games.push_back(openGameWindow(0, {400, 0}));
    std::unique_ptr<bench::FloorWindow> floorWindow = openFloorWindow({800, 0});
    if (!games[0] || !games[1] || !floorWindow) {
        reportFailed("repaint");
        return;
    }
    QWidget* clients[] = {games[0]->sceneWidget(), games[1]->sceneWidget(), floorWindow->client()};
    std::vector<double> seconds[3];
    for (int round = -1; round < rounds; ++round) { // round -1 only warms
        for (int i = 0; i < 3; ++i) {
            const int which = (round + 3 + i) % 3;
            if (!activate(clients[which]->window())) {
                reportFailed("repaint");
                return;
            }
            const auto start = std::chrono::steady_clock::now();
            for (int n = 0; n < batch; ++n)
                clients[which]->repaint();
            const auto end = std::chrono::steady_clock::now();
            if (round >= 0)
                seconds[which].push_back(std::chrono::duration<double>(end - start).count() /
                                         batch);
        }
    }
    report("repaint.ratio", ratios(seconds[0], seconds[2]));
    report("repaint.game", seconds[0]);
    report("repaint.floor", seconds[2]);
    report("repaint0.ratio", ratios(seconds[1], seconds[2]));
}

// ---------------------------------------------------------------- memory

long residentBytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

long heapBytes() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long>(info.uordblks + info.hblkhd);
}

// What thrown knives cost, in a process of its own so that nothing else has
// touched its heap. The fixed part is what a scene with no knife costs; the
// rest is what the knives add when thrown through the real press path, a
// mouse press on the window that reaches the rules through PointerRouter and
// its look-up, so that the hit-test index grows as in play. The presses go to
// random points taken bottom row first and right to left, so that none lands
// on a knife thrown before it; presses on a figure, a crate or the score box
// do what they do in play, and the presses go on until the knives are thrown.
int memoryProbe(int knives) {
    // A first scene touches the code and the heap's first pages; the second
    // one's cost is what every scene costs.
    const game::Scene first = game::BuildScene();
    const long heapAtStart = heapBytes();
    const long residentAtStart = residentBytes();
    const game::Scene scene = game::BuildScene();
    const long fixedHeap = heapBytes() - heapAtStart;
    const long fixedResident = residentBytes() - residentAtStart;

    // A first window takes a first few presses: the code and data that any
    // first press pages in are no knife's. It stays open, so that the knives
    // cannot reuse memory it would give back.
    std::unique_ptr<ui::MainWindow> warming = openGameWindow(0);
    if (!warming)
        return 1;
    for (QPoint at : bench::kWarmingPresses)
        bench::timePress(warming->sceneWidget(), at);
    std::unique_ptr<ui::MainWindow> window = openGameWindow(0);
    if (!window)
        return 1;
    QWidget* client = window->sceneWidget();
    std::mt19937 random(11);
    std::uniform_int_distribution<int> x(0, 366);
    std::uniform_int_distribution<int> y(0, 391);
    std::vector<QPoint> points(static_cast<std::size_t>(knives) * 3);
    for (QPoint& p : points)
        p = {x(random), y(random)};
    std::sort(points.begin(), points.end(),
              [](QPoint a, QPoint b) { return a.y() != b.y() ? a.y() > b.y() : a.x() > b.x(); });
    QCoreApplication::processEvents();
    // Gives the free memory the process has touched back to the system, so
    // that knives landing in it count as resident memory too.
    malloc_trim(0);
    const long heapBefore = heapBytes();
    const long residentBefore = residentBytes();
    std::size_t pressed = 0;
    for (QPoint p : points) {
        if (window->scene().thrownKnifeCount() >= static_cast<std::size_t>(knives))
            break;
        QTest::mousePress(client, Qt::LeftButton, {}, p);
        QTest::mouseRelease(client, Qt::LeftButton, {}, p);
        if (++pressed % 64 == 0)
            QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
    const long heapAfter = heapBytes();
    const long residentAfter = residentBytes();
    std::printf("%ld %ld %ld %ld %zu\n", fixedResident, residentAfter - residentBefore, fixedHeap,
                heapAfter - heapBefore, window->scene().thrownKnifeCount());
    return first == scene ? 0 : 1;
}

void measureMemory(const char* self, int knives) {
    const std::string command =
        std::string("'") + self + "' --memory-probe " + std::to_string(knives);
    long fixedResident = 0, resident = 0, fixedHeap = 0, heap = 0;
    std::size_t thrown = 0;
    FILE* probe = popen(command.c_str(), "r");
    const bool read = probe && std::fscanf(probe, "%ld %ld %ld %ld %zu", &fixedResident, &resident,
                                           &fixedHeap, &heap, &thrown) == 5;
    if (probe)
        pclose(probe);
    if (!read || thrown != static_cast<std::size_t>(knives)) {
        reportFailed("memory");
        return;
    }
    const auto perKnife = [&](long fixed, long thrownCost) {
        return std::vector<double>{static_cast<double>(fixed + thrownCost) /
                                   static_cast<double>(thrown)};
    };
    report("memory.resident", perKnife(fixedResident, resident));
    report("memory.heap", perKnife(fixedHeap, heap));
    report("memory.fixed_resident", {static_cast<double>(fixedResident)});
    report("memory.fixed_heap", {static_cast<double>(fixedHeap)});
    report("memory.knives", {static_cast<double>(thrown)});
}

// ---------------------------------------------------------------- the table

enum class Unit { Ratio, Seconds, Bytes, KiB, Count };

struct Row {
    const char* key;
    const char* what;
    Unit unit;
    double target; // 0: no target, the row informs
};

const Row kRows[] = {
    {"startup.ratio", "start-up to first frame: game / floor", Unit::Ratio, 1.05},
    {"startup.game", "  the game (median)", Unit::Seconds, 0},
    {"startup.floor", "  the floor (median)", Unit::Seconds, 0},
    {"firstpress.ratio", "first press after start-up: game / floor", Unit::Ratio, 0},
    {"firstpress.game", "  the game (median)", Unit::Seconds, 0},
    {"firstpress.floor", "  the floor (median)", Unit::Seconds, 0},
    {"press.ratio", "press to frame, 32,765 knives: game / floor", Unit::Ratio, 1.10},
    {"press.game", "  the game (median)", Unit::Seconds, 0},
    {"press.floor", "  the floor (median)", Unit::Seconds, 0},
    {"press0.ratio", "press to frame, no knives: game / floor", Unit::Ratio, 0},
    {"repaint.ratio", "full repaint, 32,766 knives: game / floor", Unit::Ratio, 1.10},
    {"repaint.game", "  the game (median)", Unit::Seconds, 0},
    {"repaint.floor", "  the floor (median)", Unit::Seconds, 0},
    {"repaint0.ratio", "full repaint, no knives: game / floor", Unit::Ratio, 0},
    {"memory.resident", "memory per thrown knife, resident, all in", Unit::Bytes, 48},
    {"memory.heap", "memory per thrown knife, heap, all in", Unit::Bytes, 48},
    {"memory.fixed_resident", "  of it fixed per scene, resident", Unit::KiB, 0},
    {"memory.fixed_heap", "  of it fixed per scene, heap", Unit::KiB, 0},
    {"memory.knives", "  knives thrown by presses", Unit::Count, 0},
};

std::string format(const char* pattern, double value) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

std::string cellText(const Row& row, const std::vector<std::string>& fields) {
    if (fields.empty())
        return "-";
    if (fields[0] == "failed")
        return "failed";
    const Spread s{std::atof(fields[0].c_str()), std::atof(fields[1].c_str()),
                   std::atof(fields[2].c_str()), std::strtoul(fields[3].c_str(), nullptr, 10)};
    switch (row.unit) {
    case Unit::Ratio: {
        std::string text = format("%.2f", s.median) + " [" + format("%.2f", s.q1) + "-" +
                           format("%.2f", s.q3) + "]";
        if (row.target > 0)
            text += s.median <= row.target ? " met" : " MISS";
        return text;
    }
    case Unit::Seconds:
        return s.median < 1e-3 ? format("%.1f us", s.median * 1e6)
                               : format("%.1f ms", s.median * 1e3);
    case Unit::Bytes:
        return format("%.1f B", s.median) +
               (row.target > 0 ? (s.median <= row.target ? " met" : " MISS") : "");
    case Unit::KiB:
        return format("%.0f KiB", s.median / 1024);
    case Unit::Count:
        return format("%.0f", s.median);
    }
    return "-";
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

int printTable(int argc, char* argv[]) {
    std::vector<std::string> labels;
    std::vector<std::map<std::string, std::vector<std::string>>> columns;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        const std::size_t equals = arg.find('=');
        if (equals == std::string::npos)
            return 2;
        labels.push_back(arg.substr(0, equals));
        std::map<std::string, std::vector<std::string>> column;
        std::ifstream file(arg.substr(equals + 1));
        std::string line;
        while (std::getline(file, line)) {
            std::istringstream words(line);
            std::string key, word;
            words >> key;
            while (words >> word)
                column[key].push_back(word);
        }
        columns.push_back(std::move(column));
    }
    const std::time_t now = std::time(nullptr);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%d %H:%M UTC", std::gmtime(&now));
    std::printf("\nKnives performance, %s, %u cores, %s\n\n", date,
                std::thread::hardware_concurrency(), cpuModel().c_str());
    std::printf("| %-44s | %-8s |", "measure", "target");
    for (const std::string& label : labels)
        std::printf(" %-24s |", label.c_str());
    std::printf("\n|%s|%s|", std::string(46, '-').c_str(), std::string(10, '-').c_str());
    for (std::size_t i = 0; i < labels.size(); ++i)
        std::printf("%s|", std::string(26, '-').c_str());
    std::printf("\n");
    bool met = true;
    bool failed = false; // a measurement that did not run to its end
    for (const Row& row : kRows) {
        bool any = false;
        for (const auto& column : columns)
            any = any || column.count(row.key) ||
                  column.count(std::string(row.key).substr(0, std::string(row.key).find('.')));
        if (!any)
            continue;
        const std::string target = row.target > 0
                                       ? (row.unit == Unit::Bytes ? format("<= %.0f B", row.target)
                                                                  : format("<= %.2f", row.target))
                                       : std::string();
        std::printf("| %-44s | %-8s |", row.what, target.c_str());
        for (const auto& column : columns) {
            const std::string key = row.key;
            const auto found = column.find(key);
            const auto failedRows = column.find(key.substr(0, key.find('.')));
            const std::string cell = found != column.end()        ? cellText(row, found->second)
                                     : failedRows != column.end() ? std::string("failed")
                                                                  : std::string("-");
            met = met && cell.find("MISS") == std::string::npos && cell != "failed";
            failed = failed || cell == "failed";
            std::printf(" %-24s |", cell.c_str());
        }
        std::printf("\n");
    }
    std::printf("\nRatios: the median of the round-by-round ratios, [the quartiles around it].\n");
    std::printf("%s\n", met ? "Every target met." : "Not every target met.");
    return failed ? 1 : 0;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc > 1 && std::strcmp(argv[1], "--table") == 0)
        return printTable(argc, argv);
    bool quick = false;
    std::string rows = "startup,press,repaint,memory";
    for (int i = 1; i < argc; ++i) {
        quick = quick || std::strcmp(argv[i], "--quick") == 0;
        if (std::strcmp(argv[i], "--rows") == 0 && i + 1 < argc)
            rows = argv[++i];
    }
    const auto wanted = [&](const char* row) { return rows.find(row) != std::string::npos; };
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const bool memoryOnly = argc > 2 && std::strcmp(argv[1], "--memory-probe") == 0;
    if (!memoryOnly && wanted("startup"))
        measureStartups(quick ? 2 : 100, quick ? 1 : 30);
    if (!memoryOnly && !wanted("press") && !wanted("repaint") && !wanted("memory"))
        return 0;
    QApplication app(argc, argv);
    if (memoryOnly)
        return memoryProbe(std::atoi(argv[2]));
    if (wanted("press"))
        measurePresses(quick ? 2 : 200);
    if (wanted("repaint"))
        measureRepaints(quick ? 2 : 25, quick ? 5 : 200);
    if (wanted("memory"))
        measureMemory(argv[0], quick ? 2000 : kMostKnives);
    return 0;
}
