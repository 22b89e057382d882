// The trader's alert rules and groups are escaped archive bytes in [Alerts] of USER.ini, a file the
// user may edit. Input: NUL-separated values, stored as both "AlertN" and "IssueGroupN" entries.
// Checks: nothing crashes, every loaded rule has a kind 1..6 and a market-maker rule no instrument,
// and what was loaded, saved and loaded again is the same.
#include "alerts/AlertRecord.h"
#include "alerts/AlertSettings.h"

#include "toolkit/ByteEscaping.h"
#include "toolkit/GroupSettings.h"
#include "toolkit/ObjectArchive.h"
#include "toolkit/ProfileWriter.h"

#include "FuzzSupport.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

using fuzz_support::Check;

std::vector<std::uint8_t> RuleBytes(const CAlertRecord& rule)
{
    ObjectArchiveWriter archive;
    WriteAlertRecord(archive, rule);
    return archive.Bytes();
}

std::vector<std::uint8_t> GroupBytes(const CItemGroup& group)
{
    ObjectArchiveWriter archive;
    WriteItemGroup(archive, group);
    return archive.Bytes();
}

void CheckRule(const CAlertRecord& rule)
{
    Check(IsAlertKind(rule.m_nType), "a loaded rule has a kind outside 1..6");
    Check(rule.m_nType != kAlertMarketMakerRule || rule.m_Issue == CItemGroup(),
          "a market-maker rule kept an instrument selection");
}

// One value alone through the escaping and the archive reader: what reads writes and reads back the same.
void CheckOneValue(const std::string& value)
{
    std::vector<std::uint8_t> bytes;
    UnescapeTextToBytes(bytes, QString::fromUtf8(value.data(), qsizetype(value.size())));
    {
        ObjectArchiveReader archive(bytes);
        CAlertRecord rule;
        if (ReadAlertRecord(archive, rule)) {
            CheckRule(rule);
            const std::vector<std::uint8_t> written = RuleBytes(rule);
            ObjectArchiveReader again(written);
            CAlertRecord back;
            Check(ReadAlertRecord(again, back) && again.Remaining() == 0, "a written rule does not read back");
            Check(RuleBytes(back) == written, "a rule read back differs");
        }
    }
    ObjectArchiveReader archive(bytes);
    CItemGroup group;
    if (ReadItemGroup(archive, group)) {
        const std::vector<std::uint8_t> written = GroupBytes(group);
        ObjectArchiveReader again(written);
        CItemGroup back;
        Check(ReadItemGroup(again, back) && back == group, "a written group does not read back");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static fuzz_support::Folder folder("alert_settings");
    const std::string path = folder.Path() + "/USER.ini";
    std::vector<std::string> values;
    for (std::size_t at = 0; at < size && values.size() < 16;)
        values.push_back(fuzz_support::Field(data, size, at));

    std::string text = "[Alerts]\nAlert_N=" + std::to_string(values.size()) +
                       "\nIssueGroup_N=" + std::to_string(values.size()) + "\n";
    for (std::size_t i = 0; i < values.size(); ++i) {
        CheckOneValue(values[i]);
        text += "Alert" + std::to_string(i) + "=" + values[i] + "\n";
        text += "IssueGroup" + std::to_string(i) + "=" + values[i] + "\n";
    }
    fuzz_support::WriteFile(path, text.data(), text.size());
    GetProfileWriter().Reset(QString::fromStdString(path));

    std::vector<CAlertRecord> rules;
    std::vector<CItemGroup> groups;
    LoadAlerts(rules);
    LoadGroups(QStringLiteral("IssueGroup"), groups);
    Check(rules.size() <= values.size() && groups.size() <= values.size(), "more entries than values");
    for (const CAlertRecord& rule : rules)
        CheckRule(rule);

    Check(SaveAlerts(rules) && SaveGroups(QStringLiteral("IssueGroup"), groups), "the lists were not saved");
    std::vector<CAlertRecord> rulesBack;
    std::vector<CItemGroup> groupsBack;
    LoadAlerts(rulesBack);
    LoadGroups(QStringLiteral("IssueGroup"), groupsBack);
    Check(rulesBack.size() == rules.size(), "saved rules load a different number");
    for (std::size_t i = 0; i < rules.size(); ++i)
        Check(RuleBytes(rulesBack[i]) == RuleBytes(rules[i]), "a saved rule loads different");
    Check(groupsBack == groups, "saved groups load different");
    return 0;
}
