// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
#include "ui/app/scaleenvironment.h"

#include <QStringList>
#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

constexpr char kScaleFactor[] = "QT_SCALE_FACTOR";
constexpr char kScreenScaleFactors[] = "QT_SCREEN_SCALE_FACTORS";
constexpr char kFontDpi[] = "QT_FONT_DPI";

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

ScaleEnvironment ScaleEnvironment::withoutRatiosBelowOne() const {
    const double global = scaleFactor ? positive(*scaleFactor).value_or(1.0) : 1.0;
    const QStringList screens =
        screenScaleFactors ? screenScaleFactors->split(QLatin1Char(';')) : QStringList();
    // A screen without a factor of its own has the platform's, which Qt
    // never lets fall below 1.
    double smallest = 1.0;
    for (const QString& entry : screens)
        smallest = std::min(smallest, positive(screenFactor(entry).text).value_or(1.0));
    const double shortfall = global * smallest;
    if (shortfall >= 1.0)
        return *this;

    // Every screen keeps its size relative to the others.
    ScaleEnvironment raised;
    if (screenScaleFactors) {
        QStringList rewritten;
        for (const QString& entry : screens) {
            const ScreenFactor factor = screenFactor(entry);
            const std::optional<double> value = positive(factor.text);
            rewritten.append(value ? factor.name + QString::number(global * *value / shortfall)
                                   : entry);
        }
        raised.screenScaleFactors = rewritten.join(QLatin1Char(';'));
    }
    // Qt reads the dpi as a whole number.
    const double dpi = (fontDpi ? positive(*fontDpi).value_or(96.0) : 96.0) * shortfall;
    raised.fontDpi = QString::number(std::max(1L, std::lround(dpi)));
    return raised;
}

void ScaleEnvironment::apply() const {
    setVariable(kScaleFactor, scaleFactor);
    setVariable(kScreenScaleFactors, screenScaleFactors);
    setVariable(kFontDpi, fontDpi);
}

void avoidPixelRatiosBelowOne() {
    const ScaleEnvironment given = ScaleEnvironment::current();
    const ScaleEnvironment raised = given.withoutRatiosBelowOne();
    if (!(raised == given))
        raised.apply();
}

} // namespace ui
