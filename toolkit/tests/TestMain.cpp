#include <QApplication>

#include <gtest/gtest.h>

// One QApplication for every test of the toolkit; offscreen unless the caller chose a platform (test
// discovery runs the program without the test environment).
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
