// The game's speed and memory, measured on the real window: routed presses,
// repaints into the backing store, start-up and resident memory. Prints the
// figures and their ratios against the targets at the end.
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
#include <vector>
#include <unistd.h>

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
    window->refresh();
    QTest::qWait(1);
    finishPaint(painted, 0);
    // In play each knife joins the hit-test index at the next press; knives
    // thrown here in one go join it now, before anything is timed.
    window->scene().topmostAt(0, 0);
    return window;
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
        QWidget* client = window->sceneWidget();
        PaintCounter painted(client);
        const std::size_t before = window->scene().thrownKnifeCount();

        const auto start = std::chrono::steady_clock::now();
        QTest::mousePress(client, Qt::LeftButton, {}, kBarePress);
        const bool done = finishPaint(painted, 0);
        const auto end = std::chrono::steady_clock::now();

        seconds.push_back(std::chrono::duration<double>(end - start).count());
        state.SetIterationTime(seconds.back());
        QTest::mouseRelease(client, Qt::LeftButton, {}, kBarePress);
        if (!done || window->scene().thrownKnifeCount() != before + 1) {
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
        rules.Form_MouseDown(game::MouseButton::Left, 0, 15.0f * x(random), 15.0f * y(random));
        window->refresh();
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

void startup(benchmark::State& state, const char* program) {
    for (auto _ : state) {
        const double seconds = spawnAndWait(program);
        if (seconds < 0) {
            state.SkipWithError("the probe failed");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

// Keeps each result's time in microseconds by name, besides the usual console output.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> micros;

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const auto median = run.counters.find("median_us");
            micros[run.run_name.function_name] =
                median != run.counters.end()
                    ? static_cast<double>(median->second)
                    : run.GetAdjustedRealTime() * 1e6 / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

std::string cpuModel() {
    std::ifstream info("/proc/cpuinfo");
    std::string line;
    while (std::getline(info, line)) {
        if (line.rfind("model name", 0) == 0)
            return line.substr(line.find(':') + 2);
    }
    return "unknown processor";
}

void printRow(const char* what, double value, const char* unit, double ratio, double target,
              const char* against) {
    std::printf("| %-44s | %12.1f %-3s | %-24s | %6.2f | <= %-5.2f | %-4s |\n", what, value, unit,
                against, ratio, target, ratio <= target ? "met" : "MISS");
}

} // namespace

int main(int argc, char* argv[]) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const bool memoryOnly = argc > 1 && std::strcmp(argv[1], "--memory-probe") == 0;
    QApplication app(argc, argv);
    if (memoryOnly)
        return memoryProbe();

    for (int knives : {0, 1000, 32765}) {
        benchmark::RegisterBenchmark(("press_to_frame/" + std::to_string(knives)).c_str(), pressToFrame)
            ->Arg(knives)
            ->UseManualTime()
            ->Iterations(40)
            ->Unit(benchmark::kMicrosecond);
    }
    for (int knives : {0, 32766}) {
        benchmark::RegisterBenchmark(("full_repaint/" + std::to_string(knives)).c_str(), fullRepaint)
            ->Arg(knives)
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RegisterBenchmark("startup/game", startup, KNIVES_STARTUP_PROBE)
        ->UseManualTime()
        ->Iterations(15)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("startup/bare_window", startup, BARE_WINDOW_PROBE)
        ->UseManualTime()
        ->Iterations(15)
        ->Unit(benchmark::kMillisecond);

    benchmark::Initialize(&argc, argv);
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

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

    auto& t = reporter.micros;
    std::printf("\nKnives performance, %u cores, %s\n\n", std::thread::hardware_concurrency(),
                cpuModel().c_str());
    std::printf("| %-44s | %16s | %-24s | %6s | %-8s | %-4s |\n", "measure", "figure", "against",
                "ratio", "target", "");
    std::printf("|%s|%s|%s|%s|%s|%s|\n", std::string(46, '-').c_str(), std::string(18, '-').c_str(),
                std::string(26, '-').c_str(), std::string(8, '-').c_str(),
                std::string(10, '-').c_str(), std::string(6, '-').c_str());
    printRow("press to frame, 0 knives (median)", t["press_to_frame/0"], "us", 1, 1, "itself");
    printRow("press to frame, 1,000 knives (median)", t["press_to_frame/1000"], "us",
             t["press_to_frame/1000"] / t["press_to_frame/0"], 1.5, "press, 0 knives");
    printRow("press to frame, 32,765 knives (median)", t["press_to_frame/32765"], "us",
             t["press_to_frame/32765"] / t["press_to_frame/0"], 1.5, "press, 0 knives");
    printRow("full repaint, 0 knives", t["full_repaint/0"], "us", 1, 1, "itself");
    printRow("full repaint, 32,766 knives", t["full_repaint/32766"], "us",
             t["full_repaint/32766"] / t["full_repaint/0"], 2, "repaint, 0 knives");
    printRow("start-up to first frame, bare window", t["startup/bare_window"] / 1000, "ms", 1, 1,
             "itself");
    printRow("start-up to first frame, the game", t["startup/game"] / 1000, "ms",
             t["startup/game"] / t["startup/bare_window"], 1.5, "bare window");
    if (knives > 0) {
        const double perKnife = static_cast<double>(afterKnives - atStart) / static_cast<double>(knives);
        std::printf("| %-44s | %12.1f %-3s | %-24s | %6s | <= %-5s | %-4s |\n",
                    "memory per thrown knife (32,766 knives)", perKnife, "B",
                    (std::to_string((afterKnives - atStart) / 1024) + " KiB over start").c_str(), "",
                    "256 B", perKnife <= 256 ? "met" : "MISS");
    } else {
        std::printf("memory probe failed\n");
    }
    return 0;
}
