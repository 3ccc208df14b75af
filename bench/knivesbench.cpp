// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
// The game's speed and memory on the platform Qt runs on (QT_QPA_PLATFORM),
// each figure beside a floor that does what the game's window does the plain
// way (floorwindow.h), measured in interleaved rounds so that a busy machine
// weighs on both alike.
//
// usage: knives_bench [--quick] [--rows startup,startup2,press,repaint,memory]
//            (startup2: start-up again at a device pixel ratio of 2)
//            measures (every row unless told) and writes one line per
//            figure: its key, then numbers
//        knives_bench --table LABEL=FILE...
//            prints the figures of each platform's file as one table, a
//            column per platform, each ratio with its verdict; fails when
//            a measurement failed
//        knives_bench --memory-probe KNIVES
//            the memory figures, in a process of their own (see memoryProbe)
#include "floorwindow.h"
#include "game/gamerules.h"
#include "game/scene.h"
#include "game/thrownknives.h"
#include "pictures/picturestore.h"
#include "presstiming.h"
#include "ui/app/gamewindow.h"
#include "ui/draw/scenepainter.h"
#include "ui/scenewidget.h"

#include <QApplication>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <map>
#include <memory>
#include <mutex>
#include <poll.h>
#include <random>
#include <signal.h>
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

// The counts on the way to the most knives at which the memory row tells
// what the knives cost.
constexpr int kMemoryCounts[] = {1000, 8000};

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

// How long a start-up probe, and the memory probe, may take before it is
// killed and its row reported failed.
constexpr int kStartupProbeSeconds = 15;
constexpr int kMemoryProbeSeconds = 30;

// Starts a program with the arguments and reads what it writes, for at most
// the seconds given; gives false unless it ended of itself with status 0.
// Sets started to the steady clock right before the process was started.
bool runLimited(std::vector<std::string> args, int seconds, std::string& text, long long& started) {
    int out[2];
    if (pipe(out) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    // In a process group of its own, so that a kill takes whatever it started too.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = 0;
    started = bench::steadyNanoseconds();
    const int spawned = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return false;
    }
    text.clear();
    const long long deadline = started + seconds * 1'000'000'000LL;
    bool timedOut = false;
    for (;;) {
        const long long left = deadline - bench::steadyNanoseconds();
        if (left <= 0) {
            timedOut = true;
            break;
        }
        pollfd readable{out[0], POLLIN, 0};
        const int ready = poll(&readable, 1, static_cast<int>(left / 1'000'000 + 1));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            continue;
        char buffer[256];
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    close(out[0]);
    if (timedOut)
        kill(-pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    if (timedOut)
        std::fprintf(stderr, "%s killed after %d s\n", args[0].c_str(), seconds);
    return !timedOut && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// What one run of a start-up probe reported; times in seconds, from the start
// of the process for frame and ready.
struct ProbeRun {
    double frame = -1, ready = -1, icon = -1, busiest = -1, press1 = -1, press2 = -1, late = -1;
    double resident = -1; // bytes, at ready
};

// Starts a probe, with --presses or --late-press or neither, and reads what it
// writes; gives false unless it ran to the end and wrote what it was asked.
bool runProbe(const char* program, const char* mode, ProbeRun& run) {
    std::vector<std::string> args{program};
    if (mode)
        args.emplace_back(mode);
    std::string text;
    long long started = 0;
    if (!runLimited(args, kStartupProbeSeconds, text, started))
        return false;
    std::istringstream lines(text);
    std::string word;
    long long frameAt = 0, readyAt = 0;
    run = {};
    while (lines >> word) {
        if (word == "frame")
            lines >> frameAt;
        else if (word == "ready")
            lines >> readyAt;
        else if (word == "icon")
            lines >> run.icon;
        else if (word == "busiest")
            lines >> run.busiest;
        else if (word == "press1")
            lines >> run.press1;
        else if (word == "press2")
            lines >> run.press2;
        else if (word == "late")
            lines >> run.late;
        else if (word == "resident")
            lines >> run.resident;
    }
    run.frame = static_cast<double>(frameAt - started) * 1e-9;
    run.ready = static_cast<double>(readyAt - started) * 1e-9;
    const bool early = mode && std::strcmp(mode, "--presses") == 0;
    const bool late = mode && std::strcmp(mode, "--late-press") == 0;
    return frameAt > started && readyAt >= frameAt &&
           (!early || (run.press1 > 0 && run.press2 > 0)) && (!late || run.late > 0);
}

// Runs pairs of the game's probe and the floor's, in an order that turns from
// pair to pair, so that neither drift of the machine nor the caches one
// leaves to the next favour either. Gives false at the first run that fails.
bool probePairs(int pairs, const char* mode, std::vector<ProbeRun> (&runs)[2]) {
    const char* programs[] = {KNIVES_STARTUP_PROBE, FLOOR_WINDOW_PROBE};
    for (int pair = 0; pair < pairs; ++pair) {
        for (int i = 0; i < 2; ++i) {
            const int which = (pair + i) % 2;
            ProbeRun run;
            if (!runProbe(programs[which], mode, run))
                return false;
            runs[which].push_back(run);
        }
    }
    return true;
}

std::vector<double> field(const std::vector<ProbeRun>& runs, double ProbeRun::*member) {
    std::vector<double> values;
    for (const ProbeRun& run : runs)
        values.push_back(run.*member);
    return values;
}

// Reports a figure of the game's runs against the floor's: the ratios, and
// each side's own values.
void reportPairs(const std::string& row, const std::vector<ProbeRun> (&runs)[2],
                 double ProbeRun::*member) {
    report(row + ".ratio", ratios(field(runs[0], member), field(runs[1], member)));
    report(row + ".game", field(runs[0], member));
    report(row + ".floor", field(runs[1], member));
}

// Whole processes, the game and the floor in pairs (see probePairs), after
// one untimed run of each, which warms the file cache and proves the probe
// runs: to the first frame and to ready, and in runs of their own the first
// two presses and a press seconds after ready. A row of no pairs is skipped.
void measureStartups(int pairs, int pressPairs, int latePairs) {
    ProbeRun warm;
    const bool runs = runProbe(KNIVES_STARTUP_PROBE, nullptr, warm) &&
                      runProbe(FLOOR_WINDOW_PROBE, nullptr, warm);
    if (pairs > 0) {
        std::vector<ProbeRun> found[2];
        if (runs && probePairs(pairs, nullptr, found)) {
            reportPairs("startup", found, &ProbeRun::frame);
            reportPairs("ready", found, &ProbeRun::ready);
            report("ready.icon", field(found[0], &ProbeRun::icon));
            report("ready.busiest_game", field(found[0], &ProbeRun::busiest));
            report("ready.busiest_floor", field(found[1], &ProbeRun::busiest));
            report("resident.game", field(found[0], &ProbeRun::resident));
            report("resident.floor", field(found[1], &ProbeRun::resident));
        } else {
            reportFailed("startup");
            reportFailed("ready");
            reportFailed("resident");
        }
    }
    if (pressPairs > 0) {
        std::vector<ProbeRun> found[2];
        if (runs && probePairs(pressPairs, "--presses", found)) {
            reportPairs("firstpress", found, &ProbeRun::press1);
            reportPairs("secondpress", found, &ProbeRun::press2);
        } else {
            reportFailed("firstpress");
            reportFailed("secondpress");
        }
    }
    if (latePairs > 0) {
        std::vector<ProbeRun> found[2];
        if (runs && probePairs(latePairs, "--late-press", found))
            reportPairs("latepress", found, &ProbeRun::late);
        else
            reportFailed("latepress");
    }
}

// Start-up again on a screen of twice the density, where the game draws its
// pictures from their 2x variants, each probe given QT_SCALE_FACTOR=2.
void measureStartupsAtTwice(int pairs) {
    setenv("QT_SCALE_FACTOR", "2", 1);
    ProbeRun warm;
    std::vector<ProbeRun> found[2];
    if (runProbe(KNIVES_STARTUP_PROBE, nullptr, warm) &&
        runProbe(FLOOR_WINDOW_PROBE, nullptr, warm) && probePairs(pairs, nullptr, found)) {
        reportPairs("startup2", found, &ProbeRun::frame);
        reportPairs("ready2", found, &ProbeRun::ready);
        report("resident2.game", field(found[0], &ProbeRun::resident));
        report("resident2.floor", field(found[1], &ProbeRun::resident));
    } else {
        reportFailed("startup2");
        reportFailed("ready2");
        reportFailed("resident2");
    }
    unsetenv("QT_SCALE_FACTOR");
}

// A row measured in this process reports itself failed, and the process
// ends, when a round of it has not come to its end within 30 s: whatever
// waits for ever, the table goes on with the next row, run by a process of
// its own.
class Watchdog {
public:
    explicit Watchdog(std::string row) : m_row(std::move(row)) {
        m_thread = std::thread([this] {
            std::unique_lock lock(m_mutex);
            while (!m_stop) {
                const auto seen = m_beats;
                if (m_woken.wait_for(lock, std::chrono::seconds(30),
                                     [&] { return m_stop || m_beats != seen; }))
                    continue;
                std::printf("%s failed\n", m_row.c_str());
                std::fflush(stdout);
                std::fprintf(stderr, "%s: a round took more than 30 s\n", m_row.c_str());
                std::_Exit(3);
            }
        });
    }
    ~Watchdog() {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_woken.notify_all();
        m_thread.join();
    }
    // A round came to its end.
    void beat() {
        {
            std::lock_guard lock(m_mutex);
            ++m_beats;
        }
        m_woken.notify_all();
    }

private:
    std::string m_row;
    std::mutex m_mutex;
    std::condition_variable m_woken;
    unsigned long m_beats = 0;
    bool m_stop = false;
    std::thread m_thread;
};

// ---------------------------------------------------------------- windows

// Throws knives straight through the rules, as many as asked, at random
// points of the upper scene; the presses the bench times go below them.
// Gives what the last throw changed, which includes the score.
game::SceneChanges throwKnives(ui::MainWindow& window, int count) {
    game::GameRules rules(window.scene(), game::NumericText("."));
    std::mt19937 random(7);
    std::uniform_int_distribution<int> x(0, 366);
    std::uniform_int_distribution<int> y(0, 300);
    game::SceneChanges last;
    for (int i = 0; i < count; ++i)
        last =
            rules.Form_MouseDown(game::MouseButton::Left, 0, 15.0f * x(random), 15.0f * y(random));
    return last;
}

// Makes the window the active one, as the window a player clicks in is: the
// score box then has the focus and is drawn with its focus frame and caret.
// A Wayland compositor activates a window of its own accord: there the
// window is waited for until it is.
bool activate(QWidget* window) {
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return QTest::qWaitFor([window] { return window->isActiveWindow(); }, 5000);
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
    auto window = std::make_unique<ui::GameWindow>();
    const game::SceneChanges thrown = throwKnives(*window, knives);
    window->start();
    if (!showAt(window.get(), window->sceneWidget(), place))
        return nullptr;
    // Thrown before the window was shown, the knives are news to the whole
    // client area, and the score box shows the score they made.
    if (knives > 0) {
        bench::PaintCounter painted(window->sceneWidget());
        window->refresh(thrown);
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
// active and given one untimed press, as a player's first press of a session
// would be, right before the one press that is timed.
void measurePresses(int rounds) {
    const QPoint warming = bench::kWarmingPresses[0];
    const int manyBefore = kMostKnives - 1 - 1;
    std::vector<double> seconds[3];
    Watchdog watchdog("press");
    for (int round = 0; round < rounds; ++round) {
        watchdog.beat();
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
            bool ok = activate(client->window()) && bench::timePress(client, warming) > 0;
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
    Watchdog watchdog("repaint");
    for (int round = -1; round < rounds; ++round) { // round -1 only warms
        watchdog.beat();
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

// Redraws that a player brings about without a press. A resize: rounds in
// which the game's window with 32,766 knives and the game's with none each
// grow by a few pixels, as in a drag, in an order that turns, each timed from
// the resize to the end of the paint it causes. A change of pixel ratio, as
// when the window moves to a screen of another density: the scene painted
// whole at 1.5 and 2 in turn, with 32,766 knives and with none.
void measureRedraws(int rounds) {
    std::unique_ptr<ui::MainWindow> games[] = {openGameWindow(kMostKnives, {0, 0}),
                                               openGameWindow(0, {700, 0})};
    if (!games[0] || !games[1]) {
        reportFailed("redraw");
        return;
    }
    std::vector<double> resized[2];
    Watchdog watchdog("redraw");
    const QSize start = games[0]->size();
    for (int round = -1; round < rounds; ++round) { // round -1 only warms
        watchdog.beat();
        const QSize size = start + QSize(4, 3) * (round + 2);
        for (int i = 0; i < 2; ++i) {
            ui::MainWindow& window = *games[(round + 2 + i) % 2];
            bench::PaintCounter painted(window.sceneWidget());
            const auto begin = std::chrono::steady_clock::now();
            window.resize(size);
            if (!bench::finishPaint(painted, 0)) {
                reportFailed("redraw");
                return;
            }
            if (round >= 0)
                resized[&window == games[0].get() ? 0 : 1].push_back(
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - begin)
                        .count());
        }
    }
    report("redraw.resize_ratio", ratios(resized[0], resized[1]));
    report("redraw.resize_many", resized[0]);
    report("redraw.resize_none", resized[1]);

    pictures::PictureStore store;
    store.LoadPictures();
    std::vector<double> rescaled[2];
    for (int which = 0; which < 2; ++which) {
        ui::ScenePainter painter(games[which]->scene(), store);
        for (int round = -1; round < rounds; ++round) {
            watchdog.beat();
            const qreal ratio = round % 2 == 0 ? 1.5 : 2;
            QImage image((QSizeF(painter.clientRect().size()) * ratio).toSize(),
                         QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(ratio);
            QPainter p(&image);
            const auto begin = std::chrono::steady_clock::now();
            painter.paint(p, painter.clientRect());
            if (round >= 0)
                rescaled[which].push_back(
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - begin)
                        .count());
        }
    }
    report("redraw.ratio_many", rescaled[0]);
    report("redraw.ratio_none", rescaled[1]);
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
    bench::PaintCounter warmingBoxPainted(warming->sceneWidget()->scoreBox());
    std::unique_ptr<ui::MainWindow> window = openGameWindow(0);
    if (!window)
        return 1;
    // The first window, no longer the active one, draws its score box as an
    // inactive window's, a look of the box no knife is to be charged with.
    if (!QTest::qWaitFor([&] { return warmingBoxPainted.count > 0; }, 2000))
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
    std::printf("%ld %ld\n", fixedResident, fixedHeap);
    // What the knives thrown so far added, at each count on the way.
    std::vector<std::size_t> counts;
    for (const int count : kMemoryCounts)
        if (count < knives)
            counts.push_back(static_cast<std::size_t>(count));
    counts.push_back(static_cast<std::size_t>(knives));
    const auto tell = [&] {
        QCoreApplication::processEvents();
        std::printf("%zu %ld %ld\n", window->scene().thrownKnifeCount(),
                    residentBytes() - residentBefore, heapBytes() - heapBefore);
    };
    std::size_t pressed = 0, next = 0;
    for (QPoint p : points) {
        if (next == counts.size())
            break;
        bench::press(client, p);
        bench::release(client, p);
        if (window->scene().thrownKnifeCount() >= counts[next]) {
            tell();
            ++next;
        } else if (++pressed % 64 == 0) {
            QCoreApplication::processEvents();
        }
    }
    std::fflush(stdout);
    return first == scene && next == counts.size() ? 0 : 1;
}

void measureMemory(const char* self, int knives) {
    long fixedResident = 0, fixedHeap = 0;
    struct Step {
        std::size_t thrown = 0;
        long resident = 0, heap = 0;
    };
    std::vector<Step> steps;
    std::string text;
    long long started = 0;
    const bool ran = runLimited({self, "--memory-probe", std::to_string(knives)},
                                kMemoryProbeSeconds, text, started);
    std::istringstream lines(text);
    bool read = ran && static_cast<bool>(lines >> fixedResident >> fixedHeap);
    for (Step step; read && lines >> step.thrown >> step.resident >> step.heap;)
        steps.push_back(step);
    if (!read || steps.empty() || steps.back().thrown != static_cast<std::size_t>(knives)) {
        reportFailed("memory");
        return;
    }
    const Step& all = steps.back();
    const auto perKnife = [](double bytes, std::size_t count) {
        return std::vector<double>{bytes / static_cast<double>(count)};
    };
    report("memory.resident",
           perKnife(static_cast<double>(fixedResident + all.resident), all.thrown));
    report("memory.heap", perKnife(static_cast<double>(fixedHeap + all.heap), all.thrown));
    // All in at each count on the way, and what each knife between two counts added.
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        const std::string at = std::to_string(step.thrown);
        if (i + 1 < steps.size()) {
            report("memory.heap_at_" + at,
                   perKnife(static_cast<double>(fixedHeap + step.heap), step.thrown));
            report("memory.resident_at_" + at,
                   perKnife(static_cast<double>(fixedResident + step.resident), step.thrown));
        }
        if (i > 0) {
            const Step& before = steps[i - 1];
            const std::string span = std::to_string(before.thrown) + "_" + at;
            report("memory.heap_" + span, perKnife(static_cast<double>(step.heap - before.heap),
                                                   step.thrown - before.thrown));
            report("memory.resident_" + span,
                   perKnife(static_cast<double>(step.resident - before.resident),
                            step.thrown - before.thrown));
        }
    }
    report("memory.fixed_resident", {static_cast<double>(fixedResident)});
    report("memory.fixed_heap", {static_cast<double>(fixedHeap)});
    report("memory.knives", {static_cast<double>(all.thrown)});
    report("memory.record", {static_cast<double>(game::ThrownKnives::kBytesPerKnife)});
    // Its place, two floats, and four bits: whether it shows, whether it
    // answers presses, and which of the three looks a game gives knives (the
    // knife's, the kiss's, the knife's picture at the kiss's size).
    report("memory.must_hold", {2 * sizeof(float) + 4 / 8.0});
}

// ---------------------------------------------------------------- on the screen

// The least a Qt window does for a press: the game's client size in the
// window's colour, a layer that takes the knife's picture where it is
// pressed, and that rectangle repainted. No menus, no score box.
class MinimalQtWindow : public QWidget {
public:
    MinimalQtWindow() {
        setWindowTitle(QStringLiteral("Form1"));
        setFixedSize(bench::kClientSize);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        painter.drawImage(event->rect(), layer(), event->rect());
    }
    void mousePressEvent(QMouseEvent* event) override {
        const QRect knife(event->position().toPoint(), bench::kKnifeSize);
        QPainter(&layer()).drawImage(knife, m_knife);
        update(knife);
    }

private:
    QImage& layer() {
        if (m_layer.isNull()) {
            m_layer = QImage(size(), QImage::Format_ARGB32_Premultiplied);
            m_layer.fill(bench::kWindowColour);
        }
        return m_layer;
    }

    QImage m_knife = bench::knifePicture();
    QImage m_layer;
};

// Writes where the window hears the pointer move, in its own pixels, for
// knives_screen_press to aim by under a Wayland compositor.
class PointerTeller : public QObject {
public:
    explicit PointerTeller(qreal ratio) : m_ratio(ratio) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseMove) {
            const QPointF at = static_cast<QMouseEvent*>(event)->position() * m_ratio;
            std::printf("pointer %d %d\n", qRound(at.x()), qRound(at.y()));
            std::fflush(stdout);
        }
        return false;
    }

private:
    qreal m_ratio;
};

// A window for knives_screen_press to press: "game <knives>", "floor" or
// "qt". Tells its X window and the points to press on the root window, then
// waits for the presses until it is ended.
int screenWindow(const std::string& kind, int knives) {
    std::unique_ptr<QWidget> window;
    QWidget* client = nullptr;
    if (kind == "game") {
        auto game = openGameWindow(knives);
        client = game ? game->sceneWidget() : nullptr;
        window = std::move(game);
    } else if (kind == "floor") {
        auto floor = openFloorWindow();
        client = floor ? floor->client() : nullptr;
        window = std::move(floor);
    } else if (kind == "qt") {
        window = std::make_unique<MinimalQtWindow>();
        client = window.get();
        window->show();
        if (!showAt(window.get(), client, {0, 0}))
            client = nullptr;
    }
    if (!client)
        return 1;
    std::printf("window %llu\n", static_cast<unsigned long long>(window->winId()));
    const qreal ratio = client->devicePixelRatioF();
    // A Wayland client does not know where its window lies: it tells its
    // points in the window's own pixels and where it hears the pointer.
    const bool wayland = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    PointerTeller teller(ratio);
    if (wayland)
        window->windowHandle()->installEventFilter(&teller);
    for (const QPoint at : bench::kScreenPresses) {
        const QPoint onScreen = wayland ? client->mapTo(window.get(), at) : client->mapToGlobal(at);
        std::printf("at %d %d\n", qRound(onScreen.x() * ratio), qRound(onScreen.y() * ratio));
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return QApplication::exec();
}

#ifdef KNIVES_SCREEN_PRESS
// Rounds of presses sent from outside through the X server, each timed to the
// moment the server reports the window changed: the game at no knives and
// near the most, its floor, a minimal Qt window and a plain Xlib one, in an
// order that turns from round to round, each in a fresh process. A round's
// figure for a program is the median of its presses.
void measureScreenPresses(const char* self, int rounds, int presses) {
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    const bool wayland = platform == QLatin1String("wayland");
    if (platform != QLatin1String("xcb") && !wayland)
        return;
    presses = std::min<int>(presses, std::size(bench::kScreenPresses));
    const std::string many = std::to_string(kMostKnives - 1 - presses);
    std::vector<std::vector<std::string>> windows = {
        {self, "--screen-window", "game", "0"},
        {self, "--screen-window", "game", many},
        {self, "--screen-window", "floor"},
        {self, "--screen-window", "qt"},
    };
    // Under a Wayland compositor, the game's window and the others are its
    // clients, and what is watched is the compositor's output on the X
    // server; a plain Xlib window would not be its client.
    if (wayland) {
        for (std::vector<std::string>& window : windows)
            window.insert(window.begin(), "--compositor");
    } else {
        windows.push_back({"--xlib"});
    }
    std::vector<std::vector<double>> medians(windows.size()), firsts(windows.size());
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t turn = 0; turn < windows.size(); ++turn) {
            const std::size_t which = (turn + static_cast<std::size_t>(round)) % windows.size();
            std::vector<std::string> args = {KNIVES_SCREEN_PRESS, std::to_string(presses)};
            args.insert(args.end(), windows[which].begin(), windows[which].end());
            std::string text;
            long long started = 0;
            std::vector<double> times;
            if (runLimited(args, 60, text, started)) {
                std::istringstream lines(text);
                std::string word;
                double seconds = 0;
                while (lines >> word >> seconds)
                    times.push_back(seconds);
            }
            if (times.size() != static_cast<std::size_t>(presses)) {
                reportFailed("screen");
                return;
            }
            medians[which].push_back(spreadOf(times).median);
            firsts[which].push_back(times.front());
        }
    }
    report("screen.ratio", ratios(medians[0], medians[2]));
    report("screen.game", medians[0]);
    report("screen.floor", medians[2]);
    // A process's first press is the first a player makes in a session:
    // the window at no knives has had none before it.
    report("screen.first_ratio", ratios(firsts[0], firsts[2]));
    report("screen.first_game", firsts[0]);
    report("screen.first_floor", firsts[2]);
    report("screen.many_ratio", ratios(medians[1], medians[2]));
    report("screen.many_game", medians[1]);
    report("screen.qt_ratio", ratios(medians[3], medians[2]));
    report("screen.qt", medians[3]);
    if (!wayland) {
        report("screen.xlib_ratio", ratios(medians[4], medians[2]));
        report("screen.xlib", medians[4]);
    }
}
#endif

// ---------------------------------------------------------------- the table

enum class Unit { Ratio, Seconds, Bytes, KiB, Count };

struct Row {
    const char* key;
    const char* what;
    Unit unit;
    double target;                   // 0: no target, the row informs
    const char* informsIn = nullptr; // a column where the target does not bind
};

const Row kRows[] = {
    {"startup.ratio", "start-up to first frame: game / floor", Unit::Ratio, 1.05},
    {"startup.game", "  the game (median)", Unit::Seconds, 0},
    {"startup.floor", "  the floor (median)", Unit::Seconds, 0},
    {"ready.ratio", "start-up to ready: game / floor", Unit::Ratio, 1.05},
    {"ready.game", "  the game (median)", Unit::Seconds, 0},
    {"ready.floor", "  the floor (median)", Unit::Seconds, 0},
    {"ready.icon", "  loop held by handing over the icon", Unit::Seconds, 0.001},
    {"ready.busiest_game", "  longest event, frame to ready: game", Unit::Seconds, 0},
    {"ready.busiest_floor", "  longest event, frame to ready: floor", Unit::Seconds, 0},
    {"resident.game", "  resident memory at ready: the game", Unit::KiB, 0},
    {"resident.floor", "  resident memory at ready: the floor", Unit::KiB, 0},
    {"startup2.ratio", "at ratio 2, start-up to first frame: g / f", Unit::Ratio, 0},
    {"ready2.ratio", "at ratio 2, start-up to ready: game / floor", Unit::Ratio, 0},
    {"ready2.game", "  the game (median)", Unit::Seconds, 0},
    {"ready2.floor", "  the floor (median)", Unit::Seconds, 0},
    {"resident2.game", "  resident memory at ready: the game", Unit::KiB, 0},
    {"resident2.floor", "  resident memory at ready: the floor", Unit::KiB, 0},
    // Presses synthesized in the process and timed to the end of their
    // paint inform: what a player feels is the press to the screen, whose
    // rows below bind.
    {"firstpress.ratio", "first press after start-up: game / floor", Unit::Ratio, 0},
    {"firstpress.game", "  the game (median)", Unit::Seconds, 0},
    {"firstpress.floor", "  the floor (median)", Unit::Seconds, 0},
    {"secondpress.ratio", "second press after start-up: game / floor", Unit::Ratio, 0},
    {"secondpress.game", "  the game (median)", Unit::Seconds, 0},
    {"secondpress.floor", "  the floor (median)", Unit::Seconds, 0},
    {"latepress.ratio", "press 2 s after ready: game / floor", Unit::Ratio, 0},
    {"latepress.game", "  the game (median)", Unit::Seconds, 0},
    {"latepress.floor", "  the floor (median)", Unit::Seconds, 0},
    // Under weston the frame a press shows in is the compositor's: see
    // docs/performance.md.
    {"screen.ratio", "press to screen, no knives: game / floor", Unit::Ratio, 1.05, "Wayland"},
    {"screen.game", "  the game (median)", Unit::Seconds, 0},
    {"screen.floor", "  the floor (median)", Unit::Seconds, 0},
    {"screen.first_ratio", "  the first press of each: game / floor", Unit::Ratio, 0},
    {"screen.first_game", "  the game's first press (median)", Unit::Seconds, 0},
    {"screen.first_floor", "  the floor's first press (median)", Unit::Seconds, 0},
    {"screen.many_ratio", "press to screen, 32,765 knives: game / floor", Unit::Ratio, 1.05,
     "Wayland"},
    {"screen.many_game", "  the game (median)", Unit::Seconds, 0},
    {"screen.qt_ratio", "  a minimal Qt window / floor", Unit::Ratio, 0},
    {"screen.qt", "  a minimal Qt window (median)", Unit::Seconds, 0},
    {"screen.xlib_ratio", "  a plain Xlib window / floor", Unit::Ratio, 0},
    {"screen.xlib", "  a plain Xlib window (median)", Unit::Seconds, 0},
    {"press.ratio", "press to frame, 32,765 knives: game / floor", Unit::Ratio, 0},
    {"press.game", "  the game (median)", Unit::Seconds, 0},
    {"press.floor", "  the floor (median)", Unit::Seconds, 0},
    {"press0.ratio", "press to frame, no knives: game / floor", Unit::Ratio, 0},
    {"redraw.resize_ratio", "resize redraw: 32,766 knives / none", Unit::Ratio, 1.2},
    {"redraw.resize_many", "  with 32,766 knives (median)", Unit::Seconds, 0},
    {"redraw.resize_none", "  with none (median)", Unit::Seconds, 0},
    {"redraw.ratio_many", "ratio change redraw, 32,766 knives", Unit::Seconds, 0},
    {"redraw.ratio_none", "  with none (median)", Unit::Seconds, 0},
    {"repaint.ratio", "repaint from the layer, 32,766 knives: game / floor", Unit::Ratio, 1.10},
    {"repaint.game", "  the game (median)", Unit::Seconds, 0},
    {"repaint.floor", "  the floor (median)", Unit::Seconds, 0},
    {"repaint0.ratio", "repaint from the layer, no knives: game / floor", Unit::Ratio, 0},
    {"memory.heap", "memory per thrown knife, heap, all in", Unit::Bytes, 20},
    {"memory.resident", "memory per thrown knife, resident, all in", Unit::Bytes, 0},
    {"memory.heap_1000_8000", "  heap per knife, knives 1,001 to 8,000", Unit::Bytes, 20},
    {"memory.heap_8000_32766", "  heap per knife, knives 8,001 to 32,766", Unit::Bytes, 20},
    {"memory.resident_1000_8000", "  resident per knife, knives 1,001 to 8,000", Unit::Bytes, 0},
    {"memory.resident_8000_32766", "  resident per knife, knives 8,001 to 32,766", Unit::Bytes, 0},
    {"memory.heap_at_1000", "  heap per knife all in at 1,000", Unit::Bytes, 0},
    {"memory.heap_at_8000", "  heap per knife all in at 8,000", Unit::Bytes, 0},
    {"memory.resident_at_1000", "  resident per knife all in at 1,000", Unit::Bytes, 0},
    {"memory.resident_at_8000", "  resident per knife all in at 8,000", Unit::Bytes, 0},
    {"memory.fixed_heap", "  of it fixed per scene, heap", Unit::KiB, 0},
    {"memory.fixed_resident", "  of it fixed per scene, resident", Unit::KiB, 0},
    {"memory.knives", "  knives thrown by presses", Unit::Count, 0},
    {"memory.record", "  bytes a knife's record takes", Unit::Bytes, 0},
    {"memory.must_hold", "  bytes a knife must hold", Unit::Bytes, 0},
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
        return (s.median < 1e-3 ? format("%.1f us", s.median * 1e6)
                                : format("%.2f ms", s.median * 1e3)) +
               (row.target > 0 ? (s.median <= row.target ? " met" : " MISS") : "");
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
        const std::string target = row.target <= 0           ? std::string()
                                   : row.unit == Unit::Bytes ? format("<= %.0f B", row.target)
                                   : row.unit == Unit::Seconds
                                       ? format("<= %.0f ms", row.target * 1e3)
                                       : format("<= %.2f", row.target);
        std::printf("| %-44s | %-8s |", row.what, target.c_str());
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const auto& column = columns[c];
            const std::string key = row.key;
            const auto found = column.find(key);
            const auto failedRows = column.find(key.substr(0, key.find('.')));
            Row bound = row;
            if (row.informsIn && labels[c] == row.informsIn)
                bound.target = 0;
            const std::string cell = found != column.end()        ? cellText(bound, found->second)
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
    // A row that did not run is a fault of the suite; a missed target is a
    // result, told apart so that a quick run, whose figures mean nothing, can
    // let it pass.
    return failed ? 1 : met ? 0 : 3;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc > 1 && std::strcmp(argv[1], "--table") == 0)
        return printTable(argc, argv);
    bool quick = false;
    std::string rows = "startup,startup2,presses,late,screen,press,repaint,redraw,memory";
    for (int i = 1; i < argc; ++i) {
        quick = quick || std::strcmp(argv[i], "--quick") == 0;
        if (std::strcmp(argv[i], "--rows") == 0 && i + 1 < argc)
            rows = argv[++i];
    }
    const auto wanted = [&](const std::string& row) {
        return ("," + rows + ",").find("," + row + ",") != std::string::npos;
    };
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const bool memoryOnly = argc > 2 && std::strcmp(argv[1], "--memory-probe") == 0;
    const bool screenOnly = argc > 2 && std::strcmp(argv[1], "--screen-window") == 0;
#ifdef KNIVES_SCREEN_PRESS
    if (!memoryOnly && !screenOnly && wanted("screen"))
        measureScreenPresses(argv[0], quick ? 1 : 40, quick ? 3 : 9);
#endif
    if (!memoryOnly && !screenOnly && (wanted("startup") || wanted("presses") || wanted("late")))
        measureStartups(wanted("startup") ? (quick ? 2 : 100) : 0,
                        wanted("presses") ? (quick ? 1 : 60) : 0,
                        wanted("late") ? (quick ? 1 : 15) : 0);
    if (!memoryOnly && !screenOnly && wanted("startup2"))
        measureStartupsAtTwice(quick ? 2 : 100);
    if (!memoryOnly && !screenOnly && !wanted("press") && !wanted("repaint") && !wanted("redraw") &&
        !wanted("memory"))
        return 0;
    QApplication app(argc, argv);
    if (memoryOnly)
        return memoryProbe(std::atoi(argv[2]));
    if (screenOnly)
        return screenWindow(argv[2], argc > 3 ? std::atoi(argv[3]) : 0);
    if (wanted("press"))
        measurePresses(quick ? 2 : 400);
    if (wanted("repaint"))
        measureRepaints(quick ? 2 : 25, quick ? 5 : 200);
    if (wanted("redraw"))
        measureRedraws(quick ? 2 : 25);
    if (wanted("memory"))
        measureMemory(argv[0], kMostKnives);
    return 0;
}
