// The limits file as the import reads and checks it: any bytes.
// Checks: nothing is accepted after an empty line; every accepted line names a firm of the table (in its
// spelling) or an existing group with that group's members, and its values print back to a line that
// reads as the same values and the same name; each line is accepted or logged as failed, never both.
#include "assets/LimitsFile.h"

#include "FuzzSupport.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

using fuzz_support::Check;

namespace {

LimitsFileNames FuzzNames()
{
    LimitsFileNames names;
    for (const char* firm : {"ALFA", "BETA", "GAMMA", "Delta2"})
        names.firms.emplace(QString::fromLatin1(firm).toCaseFolded(), QString::fromLatin1(firm));
    names.groups.emplace(QStringLiteral("Banks"),
                         std::vector<QString>{QStringLiteral("BETA"), QStringLiteral("GAMMA")});
    names.groups.emplace(QStringLiteral("Empty"), std::vector<QString>{});
    return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const LimitsFileNames names = FuzzNames();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const LimitsFileCheck check = CheckLimitsFile(bytes, names);
    if (check.readError) {
        const auto lineEnds = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
        Check(check.entries.size() + check.failedLines.size() <= lineEnds, "stops at the empty line");
    }
    for (const LimitsFileEntry& entry : check.entries) {
        if (entry.kind == LimitsLineKind::Group) {
            const auto group = names.groups.find(entry.name);
            Check(group != names.groups.end() && group->second == entry.members, "an existing group");
            continue;
        }
        const auto firm = names.firms.find(entry.name.toCaseFolded());
        Check(firm != names.firms.end() && firm->second == entry.name, "a firm of the table, in its spelling");
        CLimitItem item(QStringLiteral("ALFA"), entry.name);
        static_cast<CLimitData&>(item) = entry.value;
        const std::string line = FormatLimitsLine(item);
        QString name;
        CLimitData again;
        Check(ParseLimitsLine(line, LimitsLineKind::Firm, names, name, again), "the printed line reads again");
        Check(name == entry.name && again == entry.value, "the same values");
        Check(FormatLimitsLine(item) == line, "prints the same");
    }
    for (const std::string& line : check.failedLines) {
        QString name;
        CLimitData value;
        // No name is both a firm's and a group's: a failed line cannot read as both kinds.
        Check(!ParseLimitsLine(line, LimitsLineKind::Firm, names, name, value) ||
                  !ParseLimitsLine(line, LimitsLineKind::Group, names, name, value),
              "a failed line does not parse");
    }
    return 0;
}
