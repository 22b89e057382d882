/*
 * Obtains an event from the one an environment variable names, or makes a new one when the
 * variable is absent or unusable; a std::system_error during creation is logged and becomes an
 * empty optional.
 */
#include "link/ExitEvents.h"

#include "platform/comm/Larnix.h"
#include "platform/os/SystemServices.h"

#include <string>
#include <system_error>

std::optional<InheritedEvent> OpenEventFromEnvironment(const char* variableName)
{
    if (variableName) {
        if (auto inherited = InheritedEvent::FromEnvironment(variableName))
            return inherited;
        // An unset variable is the ordinary case and goes unlogged; only a value that yielded no
        // event is reported.
        if (const auto value = GetEnvironmentVariable(variableName)) {
            // The log escapes the value's control characters; a long one is cut.
            LarnixPrint("%s=\"%s\" names no event of this process; it is ignored and a new event is used\n",
                        variableName, value->substr(0, 32).c_str());
        }
    }
    try {
        return InheritedEvent::Create();
    } catch (const std::system_error& error) {
        LarnixPrint("%s: no event can be made: %s\n", variableName ? variableName : "(null)", error.what());
        return std::nullopt;
    }
}
