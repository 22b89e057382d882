// Stands in for the workstation and for programs of an update in the launcher's tests.
//   report FILE [quit]       writes "cwd=", "arg=", "env=" and "fd=" lines to FILE; with "quit", then
//                            sends the splash window its quit
//   quit-splash NAME         sends the quit to the splash window listening as NAME
//   listen NAME READY GOT    listens as the workstation's window NAME; writes READY once listening
//                            and the first message received to GOT, then ends
//   sleep MS                 sleeps
//   write FILE TEXT          writes TEXT to FILE
#include "platform/os/LocalSocket.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

int Report(const char* file, int argc, char** argv)
{
  // The descriptors first, before the report file itself is open.
  std::vector<std::string> fds;
  DIR* dir = ::opendir("/proc/self/fd");
  int own = dir ? ::dirfd(dir) : -1;
  while (dir) {
    dirent* d = ::readdir(dir);
    if (!d)
      break;
    if (d->d_name[0] == '.')
      continue;
    int fd = std::atoi(d->d_name);
    if (fd == own)
      continue;
    char target[512] = {};
    std::string link = std::string("/proc/self/fd/") + d->d_name;
    ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
    fds.push_back("fd=" + std::to_string(fd) + " " + (n > 0 ? target : "?"));
  }
  if (dir)
    ::closedir(dir);
  std::ofstream out(file, std::ios::trunc);
  char cwd[4096];
  out << "cwd=" << (::getcwd(cwd, sizeof cwd) ? cwd : "?") << "\n";
  for (int i = 0; i < argc; ++i)
    out << "arg=" << argv[i] << "\n";
  for (char** e = environ; *e; ++e)
    out << "env=" << *e << "\n";
  for (const std::string& line : fds)
    out << line << "\n";
  out << "end\n";
  return out ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
  if (argc >= 3 && std::strcmp(argv[1], "report") == 0) {
    int rc = Report(argv[2], argc, argv);
    if (argc >= 4 && std::strcmp(argv[3], "quit") == 0 &&
        !SendLocalMessage("Karvel Client-Server Subsystem Starter", kLocalMessageQuit))
      return 3;
    return rc;
  }
  if (argc >= 3 && std::strcmp(argv[1], "quit-splash") == 0)
    return SendLocalMessage(argv[2], "QUIT") ? 0 : 1;
  if (argc >= 5 && std::strcmp(argv[1], "listen") == 0) {
    LocalSocketListener listener;
    if (!listener.Listen(argv[2]))
      return 1;
    std::ofstream(argv[3]) << "ready\n";
    auto message = listener.Receive(60000);
    std::ofstream(argv[4]) << (message ? *message : std::string("none")) << "\n";
    return message ? 0 : 1;
  }
  if (argc >= 3 && std::strcmp(argv[1], "sleep") == 0) {
    ::usleep(useconds_t(std::atoi(argv[2])) * 1000);
    return 0;
  }
  if (argc >= 4 && std::strcmp(argv[1], "write") == 0) {
    std::ofstream(argv[2]) << argv[3];
    return 0;
  }
  return 2;
}
