// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "ui/platform/scaleenvironment.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtGlobal>

#include <fcntl.h>
#include <poll.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace ui {

namespace {

constexpr char kScaleFactor[] = "QT_SCALE_FACTOR";
constexpr char kScreenScaleFactors[] = "QT_SCREEN_SCALE_FACTORS";
constexpr char kFontDpi[] = "QT_FONT_DPI";
constexpr double kLargestFactor = 64;

std::optional<QString> variable(const char* name) {
    if (!qEnvironmentVariableIsSet(name))
        return std::nullopt;
    return qEnvironmentVariable(name);
}

void setVariable(const char* name, const std::optional<QString>& value) {
    if (value)
        qputenv(name, value->toLocal8Bit());
    else
        qunsetenv(name);
}

// A positive number, as Qt reads these variables; nothing otherwise.
std::optional<double> positive(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && value > 0 && std::isfinite(value) ? std::optional(value) : std::nullopt;
}

bool usableFactor(const QString& text) {
    const std::optional<double> value = positive(text);
    return value && *value <= kLargestFactor;
}

// One entry of QT_SCREEN_SCALE_FACTORS: a factor, or a screen's name and
// its factor, "name=factor".
struct ScreenFactor {
    QString name; // with its "=", if it has one
    QString text;
};

ScreenFactor screenFactor(const QString& entry) {
    const qsizetype equals = entry.lastIndexOf(QLatin1Char('='));
    return {entry.left(equals + 1), entry.mid(equals + 1)};
}

QStringList screenEntries(const std::optional<QString>& list) {
    return list ? list->split(QLatin1Char(';'), Qt::SkipEmptyParts) : QStringList();
}

bool isEmpty(const std::optional<QString>& text) { return !text || text->trimmed().isEmpty(); }

} // namespace

ScaleEnvironment ScaleEnvironment::current() {
    return {variable(kScaleFactor), variable(kScreenScaleFactors), variable(kFontDpi)};
}

QStringList ScaleEnvironment::unusableFactors() const {
    QStringList unusable;
    if (!isEmpty(scaleFactor) && !usableFactor(*scaleFactor))
        unusable.append(QLatin1String(kScaleFactor));
    const QStringList screens = screenEntries(screenScaleFactors);
    if (std::any_of(screens.begin(), screens.end(), [](const QString& entry) {
            return !entry.trimmed().isEmpty() && !usableFactor(screenFactor(entry).text);
        }))
        unusable.append(QLatin1String(kScreenScaleFactors));
    return unusable;
}

ScaleEnvironment ScaleEnvironment::withoutUnusableFactors() const {
    ScaleEnvironment usable = *this;
    const QStringList unusable = unusableFactors();
    if (unusable.contains(QLatin1String(kScaleFactor)))
        usable.scaleFactor.reset();
    if (unusable.contains(QLatin1String(kScreenScaleFactors)))
        usable.screenScaleFactors.reset();
    return usable;
}

bool ScaleEnvironment::hasFactorBelowOne() const {
    const auto below = [](const QString& text) { return positive(text).value_or(1.0) < 1.0; };
    if (scaleFactor && below(*scaleFactor))
        return true;
    const QStringList screens = screenEntries(screenScaleFactors);
    return std::any_of(screens.begin(), screens.end(),
                       [&](const QString& entry) { return below(screenFactor(entry).text); });
}

qreal ScaleEnvironment::smallestRatioUnscaled() const {
    const double global = scaleFactor ? positive(*scaleFactor).value_or(1.0) : 1.0;
    double smallest = 1.0;
    for (const QString& entry : screenEntries(screenScaleFactors))
        smallest = std::min(smallest, positive(screenFactor(entry).text).value_or(1.0));
    return global * smallest;
}

ScaleEnvironment ScaleEnvironment::withoutRatiosBelowOne(qreal smallestRatio) const {
    if (!(smallestRatio < 1.0) || !(smallestRatio > 0.0))
        return *this;
    const double global = scaleFactor ? positive(*scaleFactor).value_or(1.0) : 1.0;
    const QStringList screens =
        screenScaleFactors ? screenScaleFactors->split(QLatin1Char(';')) : QStringList();
    // A screen without a factor of its own has the platform's alone.
    double smallestListed = 1.0;
    for (const QString& entry : screens)
        smallestListed = std::min(smallestListed, positive(screenFactor(entry).text).value_or(1.0));
    const double relative = global * smallestListed;

    // Every screen keeps its size relative to the others.
    ScaleEnvironment raised;
    if (screenScaleFactors) {
        QStringList rewritten;
        for (const QString& entry : screens) {
            const ScreenFactor factor = screenFactor(entry);
            const std::optional<double> value = positive(factor.text);
            rewritten.append(value ? factor.name + QString::number(global * *value / relative)
                                   : entry);
        }
        raised.screenScaleFactors = rewritten.join(QLatin1Char(';'));
    }
    // Qt reads the dpi as a whole number.
    const double dpi = (fontDpi ? positive(*fontDpi).value_or(96.0) : 96.0) * smallestRatio;
    raised.fontDpi = QString::number(std::max(1L, std::lround(dpi)));
    return raised;
}

void ScaleEnvironment::apply() const {
    setVariable(kScaleFactor, scaleFactor);
    setVariable(kScreenScaleFactors, screenScaleFactors);
    setVariable(kFontDpi, fontDpi);
}

namespace {

// The child's side of smallestRatioOnThisPlatform(): opens the platform at
// the settings in the environment and writes the smallest ratio of any
// screen to fd. It says nothing: what Qt has to say about the settings, the
// game's own start says once.
[[noreturn]] void measureRatio(char* programName, int fd) {
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null >= 0) {
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
    }
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString&) {
        if (type == QtFatalMsg)
            std::_Exit(1);
    });
    int argc = 1;
    char* argv[] = {programName, nullptr};
    const QGuiApplication platform(argc, argv);
    double smallest = std::numeric_limits<double>::infinity();
    for (const QScreen* screen : QGuiApplication::screens())
        smallest = std::min<double>(smallest, screen->devicePixelRatio());
    const ssize_t written = write(fd, &smallest, sizeof smallest);
    // Without its teardown: the platform's connection closes with the process.
    std::_Exit(written == sizeof smallest ? 0 : 1);
}

// The smallest ratio Qt gives any screen at the settings in the environment,
// as a copy of this process finds it; nothing if the copy cannot be made
// (a sandbox that forbids it), does not answer within ten seconds, or finds
// no screen. The game's own process has not opened the platform yet and so
// still reads the settings as they are set next.
std::optional<double> smallestRatioOnThisPlatform(char* programName) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        return std::nullopt;
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        measureRatio(programName, ends[1]);
    }
    close(ends[1]);
    if (child < 0) {
        close(ends[0]);
        return std::nullopt;
    }
    double smallest = 0;
    ssize_t got = -1;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(10);
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd answer{ends[0], POLLIN, 0};
        const int ready = poll(&answer, 1, static_cast<int>(std::max<long>(0, left.count())));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 1)
            got = read(ends[0], &smallest, sizeof smallest);
        break;
    }
    close(ends[0]);
    if (got != sizeof smallest)
        kill(child, SIGKILL);
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    if (got != sizeof smallest || !(smallest > 0) || !std::isfinite(smallest))
        return std::nullopt;
    return smallest;
}

} // namespace

QStringList prepareScaleEnvironment(char* programName) {
    const ScaleEnvironment given = ScaleEnvironment::current();
    QStringList said;
    for (const QString& name : given.unusableFactors()) {
        said.append(QStringLiteral("%1=\"%2\" is left out, as if it were not set: a scale factor "
                                   "is a number above 0 and at most %3")
                        .arg(name, qEnvironmentVariable(qPrintable(name)))
                        .arg(kLargestFactor));
    }
    const ScaleEnvironment usable = given.withoutUnusableFactors();
    usable.apply();
    if (usable.hasFactorBelowOne()) {
        const double smallest =
            smallestRatioOnThisPlatform(programName).value_or(usable.smallestRatioUnscaled());
        usable.withoutRatiosBelowOne(smallest).apply();
    }
    return said;
}

} // namespace ui
