// The subsystems' resource tables, entered as start-up enters them: the shell's tests make windows and
// dialogs without running start-up.
#include "shell/frame/SubsystemResources.h"

#include "platform/ui/Resources.h"

namespace {

const ResourceRegistrar kShellTestsProgramResources(&RegisterSubsystemResources);

}  // namespace
