#include "TestSupport.h"

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

// One QApplication for the splash and dialog tests; offscreen unless the caller chose a platform.
// Each test program gets a private runtime directory of its own, so that its locks and local sockets
// (and those of the launchers it starts) never meet a real launcher's or another test's.
int main(int argc, char** argv)
{
  if (argc == 3 && std::string(argv[1]) == kUpdateUnderMemoryLimit)
    return RunUpdateUnderMemoryLimit(argv[2]);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  std::string runtime = (std::filesystem::temp_directory_path() / "launcher-runtime-XXXXXX").string();
  if (::mkdtemp(runtime.data()))
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  ::unsetenv("KVZPARENTHANDLE");
  ::testing::InitGoogleTest(&argc, argv);
  int rc = 0;
  {
    QApplication app(argc, argv);
    rc = RUN_ALL_TESTS();
  }
  std::error_code ec;
  std::filesystem::remove_all(runtime, ec);
  return rc;
}
