// The trader's order-check rules file (OrderCheck.txt) as the settings dialog and every order check read
// it: any bytes.
// Checks: the file is read (a file that is there is never "unreadable" for its content); every rule has a
// name of 1 to 32 characters and the ids rise with the lines; the rules written back read again as the
// same rules with the same limits, unless a name holds a double quote or a carriage return (a line ending
// in a backslash runs on into the next): those come from a hand-edited file alone.
#include "orders/OrderCheckDSource.h"

#include "FuzzApplication.h"
#include "FuzzSupport.h"

#include "tables/WholeTable.h"

#include <QString>

#include <cstdint>
#include <vector>

using fuzz_support::Check;

namespace {

struct OrderCheckFuzzRule {
    QString name;
    int enabled;
    std::string line;
};

std::vector<OrderCheckFuzzRule> ReadOrderCheckRules(bool& quoted)
{
    WholeTable<COrderCheckDSource> table(COrderCheckDSource::FileErrors::Keep);
    Check(table.IsLoaded(), "a file that is there is read");
    std::vector<OrderCheckFuzzRule> rules;
    int last = -1;
    for (const COrderCheckItem& rule : table.Rows()) {
        Check(!rule.name.isEmpty() && rule.name.size() <= kOrderCheckNameLength, "a name of 1 to 32 characters");
        Check(rule.id > last, "ids rise with the lines");
        last = rule.id;
        quoted = quoted || rule.name.contains(u'"') || rule.name.contains(u'\r');
        // The line without the name's position: the limits and the enabled flag.
        rules.push_back({rule.name, rule.enabled, rule.FormatLine()});
    }
    table.Release();
    return rules;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static FuzzApplication application;
    static fuzz_support::Folder folder("order_check");
    static const std::string path = folder.Path() + "/OrderCheck.txt";
    SetOrderCheckFilePath(QString::fromStdString(path));
    fuzz_support::WriteFile(path, data, size);

    bool quoted = false;
    const std::vector<OrderCheckFuzzRule> first = ReadOrderCheckRules(quoted);
    {
        WholeTable<COrderCheckDSource> table(COrderCheckDSource::FileErrors::Keep);
        Check(table.Save(), "the rules are written");
    }
    const std::vector<OrderCheckFuzzRule> second = ReadOrderCheckRules(quoted);
    if (!quoted) {
        Check(first.size() == second.size(), "as many rules read back");
        for (std::size_t i = 0; i < first.size() && i < second.size(); ++i) {
            Check(first[i].name == second[i].name, "the same name read back");
            Check(first[i].enabled == second[i].enabled, "the same switch read back");
            Check(first[i].line == second[i].line, "the same limits read back");
        }
    }
    return 0;
}
