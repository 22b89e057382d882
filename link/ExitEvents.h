#pragma once
// The two process-wide events through which the program that started the workstation (the
// launcher) asks it to close and learns that it has closed. The starter hands each event down as an
// inherited eventfd whose descriptor number it puts, in hexadecimal, into an environment variable.
#include "platform/os/InheritedEvent.h"

#include <optional>

inline constexpr const char* kExitEventVariable = "KVZExitEvent";
inline constexpr const char* kMasterExitEventVariable = "KVZMasterExitEvent";

// The inherited event named by the variable; otherwise a new event, manual reset, not set. A value
// that does not name an eventfd of this process is ignored with a log line: that descriptor is
// never closed, set or waited on. nullopt only when no new event can be made (logged).
std::optional<InheritedEvent> OpenEventFromEnvironment(const char* variableName);
