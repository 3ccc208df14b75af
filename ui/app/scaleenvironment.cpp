// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "ui/app/scaleenvironment.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <QtGlobal>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace ui {

namespace {

constexpr char kScaleFactor[] = "QT_SCALE_FACTOR";
constexpr char kScreenScaleFactors[] = "QT_SCREEN_SCALE_FACTORS";
constexpr char kFontDpi[] = "QT_FONT_DPI";
// Set for the second start, which takes the ratios Qt gives as they are.
constexpr char kRestarted[] = "KNIVES_SCALE_RESTARTED";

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

} // namespace

ScaleEnvironment ScaleEnvironment::current() {
    return {variable(kScaleFactor), variable(kScreenScaleFactors), variable(kFontDpi)};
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

std::unique_ptr<QApplication> createApplication(int& argc, char** argv) {
    const ScaleEnvironment given = ScaleEnvironment::current();
    // Qt takes its own options out of the command line; a second start gets
    // it whole.
    const std::vector<std::string> arguments(argv, argv + argc);
    auto application = std::make_unique<QApplication>(argc, argv);
    qreal smallest = 1.0;
    for (const QScreen* screen : QGuiApplication::screens())
        smallest = std::min(smallest, screen->devicePixelRatio());
    const ScaleEnvironment raised = given.withoutRatiosBelowOne(smallest);
    if (raised == given || qEnvironmentVariableIsSet(kRestarted))
        return application;
    // Qt reads the settings once per process, so the program starts afresh
    // with the rewritten ones; no window has been shown yet. Should that
    // fail, it goes on at the ratio Qt gave, the size the settings asked.
    raised.apply();
    qputenv(kRestarted, "1");
    std::vector<char*> restart;
    for (const std::string& argument : arguments)
        restart.push_back(const_cast<char*>(argument.c_str()));
    restart.push_back(nullptr);
    std::fflush(nullptr);
    execv("/proc/self/exe", restart.data());
    given.apply();
    return application;
}

} // namespace ui
