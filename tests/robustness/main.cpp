#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

// The odd score texts are judged in the C locale, whose decimal separator is
// the point; the platform is Qt's offscreen one unless told otherwise, also
// when started by test discovery, which does not pass the test environment on.
int main(int argc, char* argv[]) {
    setenv("LC_ALL", "C", 1);
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
