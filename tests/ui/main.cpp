#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

// The tests run on Qt's offscreen platform unless told otherwise, also when
// started by test discovery, which does not pass the test environment on.
int main(int argc, char* argv[]) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
