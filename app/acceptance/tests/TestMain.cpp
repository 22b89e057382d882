#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

// One QApplication for the whole suite, on the offscreen platform with a screen of a trader's desktop
// (the platform's own is 800 pixels wide, narrower than the main window's panes need). Each run of this
// program takes a private runtime directory: the workstation it runs holds its single instance and local
// sockets there, never meeting a real workstation's or those of a test running beside it.
int main(int argc, char** argv)
{
    std::string runtime = (std::filesystem::temp_directory_path() / "vantor-acceptance-XXXXXX").string();
    const bool ownRuntime = ::mkdtemp(runtime.data()) != nullptr;
    if (ownRuntime)
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (ownRuntime && (platform.isEmpty() || platform == "offscreen")) {
        const std::string screens = runtime + "/screens.json";
        std::ofstream(screens) << R"({"screens": [{"name": "desktop", "x": 0, "y": 0, "width": 1600, "height": 1000,)"
                                  R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + screens.c_str());
    } else if (platform.isEmpty()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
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
