/*
 * Passes each diagnostic line to the installed sink, or to stderr while the sink is empty; the
 * sink is a function-local static, so it exists from its first use on.
 */
#include "launcher/LauncherLog.h"

#include <cstdio>
#include <utility>

namespace {

LauncherLogSink& Sink()
{
  static LauncherLogSink sink;
  return sink;
}

} // namespace

void LauncherLog(const std::string& line)
{
  if (Sink()) {
    Sink()(line);
    return;
  }
  std::fprintf(stderr, "Launcher: %s\n", line.c_str());
}

LauncherLogSink SetLauncherLogSink(LauncherLogSink sink)
{
  return std::exchange(Sink(), std::move(sink));
}
