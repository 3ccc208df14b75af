// SPDX-FileCopyrightText: The Knives developers
// SPDX-License-Identifier: MIT
// Qt's image readers load their format plugins through the application, so
// the tests run inside one; offscreen, because they draw nothing.
#include <QGuiApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
