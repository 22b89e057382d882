// Command lines from settings files ([RUN] COMMANDLINE of the launcher, the version command), split
// into arguments as the C run-time of Windows splits them (SplitCommandLine).
// Checks: the split never invents characters (every argument is made of the line's own
// characters); arguments quoted again by the Windows rules split back to the same arguments.
#include "platform/os/Process.h"

#include "FuzzSupport.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

using fuzz_support::Check;

// An argument quoted so that the C run-time gives it back as it is.
std::string Quote(const std::string& arg)
{
    std::string out = "\"";
    std::size_t backslashes = 0;
    for (const char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') {
            out.append(2 * backslashes + 1, '\\');
            out += '"';
        } else {
            out.append(backslashes, '\\');
            out += c;
        }
        backslashes = 0;
    }
    out.append(2 * backslashes, '\\');
    out += '"';
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> args = SplitCommandLine(line);
    std::size_t characters = 0;
    for (const std::string& arg : args) {
        characters += arg.size();
        for (const char c : arg)
            Check(c == '"' || c == '\\' || line.find(c) != std::string_view::npos);
    }
    Check(characters <= size);

    // The program's name has no escapes: it cannot hold a quote, and it is given back as it is.
    if (args.empty() || args[0].find('"') != std::string::npos)
        return 0;
    std::string again = "\"" + args[0] + "\"";
    for (std::size_t i = 1; i < args.size(); ++i)
        again += " " + Quote(args[i]);
    Check(SplitCommandLine(again) == args);
    return 0;
}
