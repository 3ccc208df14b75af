// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT

// The one main() of the tests that drive the real window. They run on Qt's
// offscreen platform unless told otherwise, also when started by test
// discovery, which does not pass the test environment on. A suite that must
// judge texts in one locale names it in KNIVES_TEST_LOCALE, and where that
// locale was compiled for the tests, KNIVES_TEST_LOCPATH. The scale settings
// are read as the game reads them.
#include "ui/platform/scaleenvironment.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[]) {
#ifdef KNIVES_TEST_LOCPATH
    setenv("LOCPATH", KNIVES_TEST_LOCPATH, 1);
#endif
#ifdef KNIVES_TEST_LOCALE
    setenv("LC_ALL", KNIVES_TEST_LOCALE, 1);
#endif
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    for (const QString& line : ui::prepareScaleEnvironment(argv[0]))
        std::fprintf(stderr, "knives: %s\n", qPrintable(line));
    const QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
