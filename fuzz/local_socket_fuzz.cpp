// Local-socket messages: what a sender of this user puts on the socket of the splash window or of
// the workstation's main window, through the listener that receives it.
// Checks: a message of up to 4096 bytes arrives as sent (less its trailing line ends); a longer
// one is refused by the sender; the listener keeps listening.
#include "platform/os/LocalSocket.h"

#include "FuzzSupport.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

using fuzz_support::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string name = "vantor fuzz " + std::to_string(::getpid());
    static LocalSocketListener listener;
    static const bool listening = listener.Listen(name);
    Check(listening);

    const std::string message(reinterpret_cast<const char*>(data), size);
    const bool sent = SendLocalMessage(name, message);
    if (size > 4096) {
        Check(!sent);
        return 0;
    }
    Check(sent);
    std::string expected = message;
    while (!expected.empty() && (expected.back() == '\n' || expected.back() == '\r'))
        expected.pop_back();
    const std::optional<std::string> received = listener.Receive(5000);
    Check(received && *received == expected);
    Check(listener.IsListening());
    return 0;
}
