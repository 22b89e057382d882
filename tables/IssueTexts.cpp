/*
 * Turns issue-type and price-rule codes into texts by array position, and a settlement-regime code
 * into its type bit by searching a list of pairs. Issue types count from 1 and price rules from 0,
 * so the entries of those two arrays must keep their places. IssueTypeText reports an unknown code
 * by throwing, and IssueTypeCellText turns that into an empty text.
 */
#include "tables/IssueTexts.h"

#include "link/XHandle.h"

#include <array>
#include <utility>

namespace {

constexpr std::array<std::pair<const char*, std::uint32_t>, 12> kRegimes = {{
    {"", 0x1},
    {"HVN", 0x4},
    {"PVD", 0x8},
    {"T+N", 0x400},
    {"ECL", 0x2000},
    {"BVT", 0x4000},
    {"VEB", 0x8000},
    {"QDZ", 0x20000},
    {"KVZ", 0x40000},
    {"JMP", 0x80000},
    {"CCP", 0x800},
    {"LOA", 0x200000},
}};

constexpr std::array<const char*, 20> kIssueTypes = {"BON", "CER", "CPN", "FMT", "MSC", "OPC", "OPS",
                                                     "PRC", "PRS", "RTE", "KVZ", "SHS", "UNT", "WTS",
                                                     "REP", "ADR", "GDR", "EDR", "RDR", "CMT"};

constexpr std::array<const char*, 11> kPriceRules = {"None ",         "Best price",     "Inside price",
                                                     "Trade price",   "Open price",     "Average price",
                                                     "Previous close", "Market price",  "Official open",
                                                     "Official close", "Official current"};

}  // namespace

std::uint32_t SettlRegimeToFlag(const QString& code)
{
    for (const auto& [text, bit] : kRegimes)
        if (code == QLatin1String(text))
            return bit;
    return 0;
}

QString IssueTypeText(int code)
{
    const int low = code & 0xFF;
    // 0x102 has the low byte 2, index 1, "CER"; a low byte of 0 or above 20 is refused.
    if (low < 1 || low > static_cast<int>(kIssueTypes.size()))
        throw XHandle(1, 16, "");
    return QString::fromLatin1(kIssueTypes[static_cast<std::size_t>(low - 1)]);
}

QString IssueTypeCellText(int code)
{
    try {
        return IssueTypeText(code);
    } catch (const XHandle&) {
        return {};
    }
}

QString PriceRuleText(int code)
{
    // No low byte is taken here: 6 gives "Previous close", but 0x106 gives an empty text.
    if (code < 0 || code >= static_cast<int>(kPriceRules.size()))
        return {};
    return QString::fromLatin1(kPriceRules[static_cast<std::size_t>(code)]);
}
