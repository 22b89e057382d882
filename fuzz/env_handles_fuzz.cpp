// The descriptor numbers a process finds in its environment (KVZExitEvent, KVZMasterExitEvent:
// hexadecimal numbers of inherited events), which anyone who starts the program can set.
// Input: the variable's value. An eventfd, a pipe and a plain file of this process are open, so
// the number may name each kind.
// Checks: an event is found only for a number that names an eventfd, works on a descriptor of its
// own, and neither finding nor closing it touches the descriptor named.
#include "platform/os/InheritedEvent.h"

#include "FuzzSupport.h"

#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

using fuzz_support::Check;

struct Open {
    InheritedEvent event = InheritedEvent::Create();
    int pipe[2] = {-1, -1};
    int file = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    Open() { Check(::pipe2(pipe, O_CLOEXEC) == 0 && file >= 0); }
};

bool IsOpen(int fd) { return ::fcntl(fd, F_GETFD) >= 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Open open;
    // The variable lives in a buffer of our own (putenv keeps the pointer): setenv would keep
    // every value it was ever given, and the fuzzer gives millions. A value ends at its NUL; one
    // longer than the buffer is cut, which no number of at most eight digits needs.
    static char variable[80] = "VANTOR_FUZZ_EVENT=";
    static const bool put = ::putenv(variable) == 0;
    Check(put);
    constexpr std::size_t kPrefix = sizeof "VANTOR_FUZZ_EVENT=" - 1;
    const std::size_t n = std::min(size, sizeof variable - kPrefix - 1);
    if (n > 0)
        std::memcpy(variable + kPrefix, data, n);
    variable[kPrefix + n] = '\0';
    {
        std::optional<InheritedEvent> found = InheritedEvent::FromEnvironment("VANTOR_FUZZ_EVENT");
        if (found) {
            Check(found->IsOpen() && IsEventFdDescriptor(found->Descriptor()));
            Check(found->Descriptor() != open.event.Descriptor() && found->Descriptor() != open.pipe[0] &&
                  found->Descriptor() != open.pipe[1] && found->Descriptor() != open.file);
            Check(found->Set() && found->IsSet() && found->Reset());
        }
    }
    Check(IsOpen(open.event.Descriptor()) && IsOpen(open.pipe[0]) && IsOpen(open.pipe[1]) && IsOpen(open.file));
    Check(!open.event.IsSet());
    return 0;
}
