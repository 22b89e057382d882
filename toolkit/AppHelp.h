#pragma once

#include "platform/ui/post/WinTypes.h"

#include <cstdint>
#include <functional>

// The application's help routine: every help request of the toolkit's windows, dialogs and tab controls
// reaches it with a command code and its data (a help context id for HELP_CONTEXT). The shell installs the
// routine at start-up; until then, and in tests that install none, requests go nowhere. UI thread only.
inline constexpr UINT HELP_CONTEXT = 0x0001;
inline constexpr UINT HELP_HELPONHELP = 0x0004;
inline constexpr UINT HELP_FINDER = 0x000B;

using AppHelpRoutine = std::function<void(std::uintptr_t data, UINT command)>;
// Replaces the routine; an empty one removes it.
void SetAppHelpRoutine(AppHelpRoutine routine);
void AppWinHelp(std::uintptr_t data, UINT command);

// A toolkit window's answer to WM_HELP: help context -1 opens the help contents (HELP_FINDER), any other
// the topic of the context (HELP_CONTEXT). Returns 1 (the request is taken).
LRESULT OpenHelpForContext(int helpContext);
