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
        if (const auto value = GetEnvironmentVariable(variableName)) {
            std::string shown = value->substr(0, 32);
            for (char& c : shown)
                if (static_cast<unsigned char>(c) < 0x20)
                    c = '?';
            LarnixPrint("%s=\"%s\" names no event of this process; it is ignored and a new event is used\n",
                        variableName, shown.c_str());
        }
    }
    try {
        return InheritedEvent::Create();
    } catch (const std::system_error& error) {
        LarnixPrint("%s: no event can be made: %s\n", variableName ? variableName : "(null)", error.what());
        return std::nullopt;
    }
}
