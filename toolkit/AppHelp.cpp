/*
 * Keeps one replaceable help routine and passes each help request to it, or drops the request when
 * none is set.
 */
#include "toolkit/AppHelp.h"

#include <utility>

namespace {

// Constructed on the first call, so the order of static initialisation across files does not
// matter.
AppHelpRoutine& Routine()
{
    static AppHelpRoutine routine;
    return routine;
}

}  // namespace

void SetAppHelpRoutine(AppHelpRoutine routine)
{
    Routine() = std::move(routine);
}

void AppWinHelp(std::uintptr_t data, UINT command)
{
    // A copy: the routine may replace itself.
    const AppHelpRoutine routine = Routine();
    if (routine)
        routine(data, command);
}

LRESULT OpenHelpForContext(int helpContext)
{
    if (helpContext == -1)
        AppWinHelp(0, HELP_FINDER);
    else
        AppWinHelp(static_cast<std::uintptr_t>(static_cast<unsigned>(helpContext)), HELP_CONTEXT);
    return 1;
}
