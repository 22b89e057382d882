// The start section of Launcher.ini ([RUN]: IMAGENAME, COMMANDLINE, CURRENTDIR, DETACHED,
// SAMECONSOLE, PRIORITYCLASS, TITLE, DESKTOP, X/Y sizes, FOREGROUND/BACKGROUND colours,
// SHOWWINDOW, ...) as a user or an update may leave it.
// Input: the file's text; nothing is started.
// Checks: a request is read only with its command line; its flags are only the Windows flags the
// keys choose, the show-window value one of the ten names, a colour within 0..15 and texts within
// their buffers.
#include "launcher/StartProcess.h"

#include "launcher_support.h"

#include <string>

using launcher_fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  const std::string ini = launcher_fuzz::Folder() + "/Launcher.ini";
  fuzz_support::WriteFile(ini, data, size);
  StartupRequest request;
  const bool read = ReadStartupRequest(ini, "RUN", request);
  if (read) {
    Check(!request.commandLine.empty() && request.commandLine.size() < 1024);
    Check(!request.imageName || request.imageName->size() < 256);
    Check(!request.currentDirectory || request.currentDirectory->size() < 256);
  }
  const std::uint32_t creation = kDetachedProcess | kCreateNewConsole | kNormalPriorityClass | kIdlePriorityClass |
                                 kHighPriorityClass | kRealtimePriorityClass | kCreateNewProcessGroup |
                                 kCreateSeparateWowVdm;
  const std::uint32_t start = kStartfUseShowWindow | kStartfUseSize | kStartfUsePosition | kStartfUseCountChars |
                              kStartfUseFillAttribute | kStartfForceOnFeedback | kStartfForceOffFeedback;
  Check((request.creationFlags & ~creation) == 0 && (request.startFlags & ~start) == 0);
  Check(request.showWindow <= 9);
  Check(request.fillAttribute <= 0xFF);

  // The colour and show-window names on their own, from the first line of the text.
  const std::string first(reinterpret_cast<const char*>(data), size);
  const std::string name = first.substr(0, first.find('\n'));
  const int colour = ParseConsoleColor(name);
  Check(colour >= 0 && colour <= 15);
  const int show = ParseShowWindow(name);
  Check(show >= 0 && show <= 9);
  return 0;
}
