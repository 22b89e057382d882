#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

// One QApplication for every test of the programs; offscreen unless the caller chose a platform (test
// discovery runs the program without the test environment). Each run of this program takes a private
// runtime directory of its own: the workstation it runs in process and the programs its tests start
// hold their single instance and local sockets there, never meeting a real workstation's or those of a
// test running beside it.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::string runtime = (std::filesystem::temp_directory_path() / "vantor-app-tests-XXXXXX").string();
    const bool ownRuntime = ::mkdtemp(runtime.data()) != nullptr;
    if (ownRuntime)
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    // A run folder handed down by whoever started the tests would scope every program they start alike.
    ::unsetenv("VANTOR_RUN_FOLDER");
    ::testing::InitGoogleTest(&argc, argv);
    int rc = 0;
    {
        QApplication app(argc, argv);
        rc = RUN_ALL_TESTS();
    }
    if (ownRuntime) {
        std::error_code ec;
        std::filesystem::remove_all(runtime, ec);
    }
    return rc;
}
