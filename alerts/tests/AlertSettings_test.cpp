// The trader's rules and groups in [Alerts] of USER.ini: the archive bytes of each kind, a rule written
// by the old workstation, and the settings keys over a file of the test's own.
#include "alerts/AlertSettings.h"

#include "alerts/tests/AlertTestSupport.h"

#include "toolkit/GroupSettings.h"
#include "toolkit/ObjectArchive.h"

#include "platform/os/Profile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using alert_test::ExpectSameRule;
using alert_test::Level;
using alert_test::RulesOfEveryKind;
using alert_test::ScopedUserSettings;
using alert_test::Selection;
using Bytes = std::vector<std::uint8_t>;

// The archive form spelled out by hand: short strings only (the length forms have their own test).
class Golden {
public:
    Golden& B(std::uint8_t v)
    {
        bytes.push_back(v);
        return *this;
    }
    // Low byte first: 0x1234 becomes 34 12. D builds on this and writes the low word before the
    // high one.
    Golden& W(std::uint16_t v) { return B(std::uint8_t(v)).B(std::uint8_t(v >> 8)); }
    Golden& D(std::uint32_t v) { return W(std::uint16_t(v)).W(std::uint16_t(v >> 16)); }
    // Marker FF FE FF, one length byte counted in UTF-16 units, then each unit low byte first: "5"
    // is FF FE FF 01 35 00. The length is cut to one byte, so the text has to be short.
    Golden& S(const QString& text)
    {
        B(0xFF).B(0xFE).B(0xFF).B(std::uint8_t(text.size()));
        for (const QChar c : text)
            W(c.unicode());
        return *this;
    }
    Golden& S(const char* text) { return S(QString::fromUtf8(text)); }
    // Name, kind byte, 16-bit member count, then the members. An unset group, G("", 0), is thus
    // seven bytes: four for the empty name, one for the kind and two for the count.
    Golden& G(const char* name, std::uint8_t kind, std::vector<const char*> members = {})
    {
        S(name).B(kind).W(std::uint16_t(members.size()));
        for (const char* m : members)
            S(m);
        return *this;
    }
    // Two of these end each record, the rise before the drop. The kind byte says what the
    // reference is and comes before the percent flag.
    Golden& L(const char* value, const char* currency, const char* reference, std::uint8_t kind, std::uint8_t percent)
    {
        return S(value).S(currency).S(reference).B(kind).B(percent);
    }
    Bytes bytes;
};

// The raw archive bytes, before ArchivedEntryText escapes them into the text of a settings value.
Bytes Archived(const CAlertRecord& rule)
{
    ObjectArchiveWriter archive;
    WriteAlertRecord(archive, rule);
    return archive.Bytes();
}

TEST(AlertArchive, WritesARuleOfEachKindFieldAfterField)
{
    const std::vector<CAlertRecord> rules = RulesOfEveryKind();
    // Fields in order: kind, enabled, the issue, firm and tape groups, price types, activity,
    // sound, note, word count and words, two actions, rise, drop. Price types and activity are bit
    // sets in 32 bits: bid and ask give 6, last trade and ask give 5, and the activity 1 | 4 | 16
    // gives 21. The entries pair by index with RulesOfEveryKind, so a change to a sample rule
    // there needs the same change here.
    const Bytes expected[] = {
        Golden().B(1).B(1).G("ZBK1", 0).G("", 0).G("", 0).D(6).D(0).S("ding.wav").S("watch the spread").W(0)
            .B(1).B(2).L("", "", "", 0, 0).L("", "", "", 0, 0).bytes,
        Golden().B(2).B(1).G("Banks", 1, {"ZBK1", "ZBK2"}).G("", 0).G("", 0).D(1).D(0).S("").S("").W(0)
            .B(0).B(0).L("12.50", "USD", "", 0, 0).L("9.75", "USD", "", 0, 0).bytes,
        Golden().B(3).B(1).G("No Instr", 2).G("Brokers", 1, {"ALFA", "BETA"}).G("", 1, {"QVL", "NWS"}).D(0).D(0)
            .S("").S("").W(2).S("merger").S("слияние").B(1).B(0).L("", "", "", 0, 0).L("", "", "", 0, 0).bytes,
        Golden().B(4).B(1).G("", 0).G("", 0).G("", 0).D(1).D(0).S("").S("").W(0)
            .B(1).B(1).L("", "", "", 0, 0).L("", "", "", 0, 0).bytes,
        Golden().B(5).B(0).G("ZBK2", 0).G("", 0).G("", 0).D(5).D(0).S("").S("").W(0)
            .B(0).B(0).L("5", "USD", "12.50", 0, 1).L("0.75", "USD", "11.90", 5, 0).bytes,
        Golden().B(6).B(1).G("ZBK1", 0).G("ALFA", 0).G("", 0).D(0).D(21).S("").S("").W(0)
            .B(0).B(0).L("", "", "", 0, 0).L("", "", "", 0, 0).bytes,
    };
    for (std::size_t i = 0; i < rules.size(); ++i) {
        EXPECT_EQ(Archived(rules[i]), expected[i]) << "kind " << rules[i].m_nType;
        // Reads the bytes spelled out by hand, not the writer's output, so a mistake shared by
        // writer and reader cannot cancel itself out.
        ObjectArchiveReader reader(expected[i]);
        CAlertRecord back;
        ASSERT_TRUE(ReadAlertRecord(reader, back)) << "kind " << rules[i].m_nType;
        ExpectSameRule(back, rules[i], "kind " + std::to_string(rules[i].m_nType));
    }
}

// Alert0 of a USER.ini the old workstation wrote: a Price Gains & Losses rule on a group, with a
// sound, a Cyrillic note and both levels.
constexpr const char* kOldWorkstationRule =
    R"(\05\01~`~\05B.a.n.k.s.\01\02.~`~_Z.B.K.1.~`~_Z.B.K.2.~`~....~`~....\06.......~`~\12C.:.\5c.S.o.u.n.d.s.\5c.)"
    R"(g.a.i.n.\2e.w.a.v.~`~\11\1f_>_7_2_>_=_8_B_L_ .1_@_>_:_5_@_C_..\01\02~`~\015.~`~\03U.S.D.~`~\051.2.\2e.5.0..)"
    R"(\01~`~_0.\2e.7.5.~`~\03U.S.D.~`~\051.1.\2e.9.0.\05.)";

TEST(AlertSettings, ARuleTheOldWorkstationWroteLoadsFieldForField)
{
    ScopedUserSettings settings;
    // Put into the file directly, so the loader meets the entry exactly as given and not as this
    // program's writer would form it.
    settings.Write(QByteArray("[Alerts]\nAlert_N=1\nAlert0=") + kOldWorkstationRule + "\n");
    std::vector<CAlertRecord> rules;
    LoadAlerts(rules);
    ASSERT_EQ(rules.size(), 1u);
    CAlertRecord expected;
    expected.m_nType = kAlertPriceGainLoss;
    expected.m_bEnabled = 1;
    expected.m_Issue = Selection("Banks", 1, {QStringLiteral("ZBK1"), QStringLiteral("ZBK2")});
    expected.m_nPriceTypes = kAlertBestBid | kAlertBestAsk;
    expected.m_strSound = QStringLiteral("C:\\Sounds\\gain.wav");
    expected.m_strNote = QString::fromUtf8("Позвонить брокеру");
    expected.m_nAction = 1;
    expected.m_nAction2 = 2;
    expected.m_Rise = Level("5", "USD", "12.50", 0, 1);
    expected.m_Drop = Level("0.75", "USD", "11.90", 5, 0);
    ExpectSameRule(rules[0], expected, "old rule");

    // Written back, it is the same text.
    SaveAlerts(rules);
    // Compares the stored text itself. A second load would accept any spelling that reads back to
    // the same rule; this demands the same escapes too.
    EXPECT_EQ(QString::fromStdString(GetPrivateProfileString("Alerts", "Alert0", "", settings.Path().toStdString())),
              QString::fromLatin1(kOldWorkstationRule));
}

std::string AlertsValue(const ScopedUserSettings& settings, const char* key)
{
    return GetPrivateProfileString("Alerts", key, "<none>", settings.Path().toStdString());
}

TEST(AlertSettings, LoadSaveLoadGivesEqualRulesAndGroups)
{
    ScopedUserSettings settings;
    std::vector<CAlertRecord> rules = RulesOfEveryKind();
    // SaveAlerts may change the rules it is given, as it does with a market maker rule's
    // instrument, so the comparison needs a copy taken beforehand.
    const std::vector<CAlertRecord> original = rules;
    // Three edge cases in one list: a group with no members, a member of 300 units, too long for a
    // one-byte length, and a last member ending in U+20AC. That character is stored low byte first
    // as AC 20, and members come last in a group's archive, so the whole entry ends in a blank.
    std::vector<CItemGroup> groups = {
        Selection("Banks", 1, {QStringLiteral("ZBK1"), QStringLiteral("ZBK2")}),
        Selection("Empty", 1),
        Selection("Облигации", 1, {QString(300, u'x'), QString::fromUtf8("Ц€")}),
    };
    ASSERT_TRUE(SaveAlerts(rules));
    ASSERT_TRUE(SaveGroups(QStringLiteral("FirmGroup"), groups));
    EXPECT_EQ(AlertsValue(settings, "Alert_N"), "6");
    EXPECT_EQ(AlertsValue(settings, "FirmGroup_N"), "3");
    EXPECT_TRUE(AlertsValue(settings, "FirmGroup2").ends_with("\\20")) << "a last blank is escaped, not trimmed";

    std::vector<CAlertRecord> loaded;
    LoadAlerts(loaded);
    std::vector<CItemGroup> loadedGroups;
    LoadGroups(QStringLiteral("FirmGroup"), loadedGroups);
    ASSERT_EQ(loaded.size(), original.size());
    for (std::size_t i = 0; i < loaded.size(); ++i)
        ExpectSameRule(loaded[i], original[i], "rule " + std::to_string(i));
    EXPECT_EQ(loadedGroups, groups) << "a last member ending in U+20AC keeps its last byte";

    // Loading replaces what the lists held.
    LoadAlerts(loaded);
    // The lists are already full here: a loader that appended would end with twelve rules and six
    // groups.
    LoadGroups(QStringLiteral("FirmGroup"), loadedGroups);
    EXPECT_EQ(loaded.size(), 6u);
    EXPECT_EQ(loadedGroups.size(), 3u);
}

TEST(AlertSettings, SavingFewerRulesLeavesTheOldKeysWhichTheCountKeepsUnread)
{
    ScopedUserSettings settings;
    std::vector<CAlertRecord> five = RulesOfEveryKind();
    // Without the last rule the file holds Alert0 to Alert4. The save of three rewrites the count,
    // and Alert3 and Alert4 remain with nothing in the count that leads to them.
    five.pop_back();
    ASSERT_TRUE(SaveAlerts(five));
    const std::string fourth = AlertsValue(settings, "Alert4");
    std::vector<CAlertRecord> three(five.begin(), five.begin() + 3);
    ASSERT_TRUE(SaveAlerts(three));
    EXPECT_EQ(AlertsValue(settings, "Alert_N"), "3");
    EXPECT_NE(AlertsValue(settings, "Alert3"), "<none>");
    EXPECT_EQ(AlertsValue(settings, "Alert4"), fourth);
    std::vector<CAlertRecord> loaded;
    LoadAlerts(loaded);
    ASSERT_EQ(loaded.size(), 3u);
    EXPECT_EQ(loaded[2].m_nType, kAlertNews);
}

TEST(AlertSettings, EntriesThatDoNotReadAreSkippedAndTheOthersLoad)
{
    ScopedUserSettings settings;
    const std::vector<CAlertRecord> rules = RulesOfEveryKind();
    // The same two steps that make a stored value: archive the rule, then escape the bytes to
    // text. It lets a test put single entries, good or bad, under keys of its choice.
    const auto text = [](const CAlertRecord& rule) { return ArchivedEntryText(Archived(rule)).toUtf8(); };
    // Kinds run from 1 to 6. This rule and the next are copies of one that loads, so the kind
    // alone is what gets them refused.
    CAlertRecord kindNine = rules[0];
    kindNine.m_nType = 9;
    CAlertRecord kindZero = rules[0];
    kindZero.m_nType = 0;
    QByteArray cut = text(rules[1]);
    // Six characters less, and the entry ends before its record does.
    cut.chop(6);
    // The readable entries are the first and the last of the seven, so the loader has to pass five
    // bad ones, an empty value among them, and still arrive at Alert6.
    settings.Write("[Alerts]\nAlert_N=7\n"
                   "Alert0=" + text(rules[0]) + "\n"
                   "Alert1=" + cut + "\n"
                   "Alert2=" + text(kindNine) + "\n"
                   "Alert3=\n"
                   "Alert4=" + text(kindZero) + "\n"
                   "Alert5=\\02\\01~`~\\ff\\ff\\ff\\7f\n"
                   "Alert6=" + text(rules[5]) + "\n");
    std::vector<CAlertRecord> loaded;
    LoadAlerts(loaded);
    // Skipped entries leave no gaps: the rule from Alert6 is now at index 1. An index in the list
    // therefore need not match the key it came from.
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[0].m_nType, kAlertPriceChange);
    EXPECT_EQ(loaded[1].m_nType, kAlertFirmActivity);
}

TEST(AlertSettings, AMarketMakerRuleKeepsNoInstrumentSelection)
{
    ScopedUserSettings settings;
    std::vector<CAlertRecord> rules(1);
    rules[0].m_nType = kAlertMarketMakerRule;
    rules[0].m_Issue = Selection("Marked", 1, {QStringLiteral("ZBK1")});
    ASSERT_TRUE(SaveAlerts(rules));
    EXPECT_EQ(rules[0].m_Issue, CItemGroup()) << "cleared in the rule itself before it is written";

    // A hand-edited file that gives one an instrument: cleared when read.
    CAlertRecord edited = rules[0];
    edited.m_Issue = Selection("ZBK1");
    ObjectArchiveWriter archive;
    // Archived directly, since SaveAlerts would clear the instrument first and the file would
    // never contain one to test the reading side with.
    WriteAlertRecord(archive, edited);
    settings.Write("[Alerts]\nAlert_N=1\nAlert0=" + ArchivedEntryText(archive.Bytes()).toUtf8() + "\n");
    std::vector<CAlertRecord> loaded;
    LoadAlerts(loaded);
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].m_Issue, CItemGroup());
}

TEST(AlertSettings, ACountThatIsNoPositiveNumberGivesEmptyLists)
{
    ScopedUserSettings settings;
    std::vector<CAlertRecord> stored = RulesOfEveryKind();
    ASSERT_TRUE(SaveAlerts(stored));
    ASSERT_TRUE(SaveGroups(QStringLiteral("IssueGroup"), {Selection("Banks", 1, {QStringLiteral("ZBK1")})}));
    const QByteArray saved = settings.Read();
    // The null entry stands for a file that has no count key.
    const char* const counts[] = {"0", "-2", "abc", nullptr};
    for (const char* count : counts) {
        QByteArray text = saved;
        for (const char* key : {"Alert_N=6", "IssueGroup_N=1"}) {
            // Keeps the key with its equals sign: "Alert_N=6" gives "Alert_N=", which with "-2"
            // becomes "Alert_N=-2". For the null case the whole line turns into a comment. The
            // entries themselves stay in the file, so only the count can make the lists empty.
            const QByteArray prefix = QByteArray(key).left(QByteArray(key).indexOf('=') + 1);
            text.replace(key, count ? prefix + count : QByteArray("; no count"));
        }
        settings.Write(text);
        // Both lists start with two elements, so an empty result also shows that old contents are
        // dropped when nothing is read.
        std::vector<CAlertRecord> rules(2);
        std::vector<CItemGroup> groups(2);
        LoadAlerts(rules);
        LoadGroups(QStringLiteral("IssueGroup"), groups);
        EXPECT_TRUE(rules.empty()) << (count ? count : "none");
        EXPECT_TRUE(groups.empty()) << (count ? count : "none");
    }
}

// A hand-edited count far beyond the file reads the entries the section holds, without trying every index.
TEST(AlertSettings, AHugeCountReadsOnlyTheEntriesTheSectionHolds)
{
    ScopedUserSettings settings;
    const std::vector<CAlertRecord> rules = RulesOfEveryKind();
    const auto text = [](const CAlertRecord& rule) { return ArchivedEntryText(Archived(rule)).toUtf8(); };
    // Alert1 stands before Alert0 to show that the list follows the index and not the file. The
    // key's case does not matter, so alert5 loads, but the number must be written plainly: Alert01
    // and Alert-3 are no entries. Indexes 0, 1 and 5 remain.
    settings.Write("[Alerts]\nAlert_N=2000000000\n"
                   "Alert1=" + text(rules[1]) + "\n"
                   "Alert0=" + text(rules[0]) + "\n"
                   "Alert01=" + text(rules[2]) + "\n"
                   "alert5=" + text(rules[5]) + "\n"
                   "Alert-3=" + text(rules[3]) + "\n");
    std::vector<CAlertRecord> loaded;
    LoadAlerts(loaded);
    ASSERT_EQ(loaded.size(), 3u);
    EXPECT_EQ(loaded[0].m_nType, kAlertPriceChange);
    EXPECT_EQ(loaded[1].m_nType, kAlertTargetPrice);
    EXPECT_EQ(loaded[2].m_nType, kAlertFirmActivity);
}

TEST(AlertSettings, ARunThatChangesNoGroupLeavesTheSectionAsItWas)
{
    ScopedUserSettings settings;
    // Holds what a careless save would disturb: an unrelated key at the front, a leftover
    // IssueGroup2 beyond its count of 2, a list with count 0, a group without members, and another
    // section after this one.
    const QByteArray text = QByteArray("[Alerts]\n"
                                       "Order=3\n"
                                       "IssueGroup_N=2\n"
                                       "IssueGroup0=") +
                            alert_test::GroupText(Selection("Banks", 1, {QStringLiteral("ZBK1"), QStringLiteral("ZBK2")})) +
                            "\nIssueGroup1=" + alert_test::GroupText(Selection("Bonds", 1, {QStringLiteral("OBL7")})) +
                            "\nIssueGroup2=left over\n"
                            "CustGroup_N=0\n"
                            "RepoGroup_N=1\n"
                            "RepoGroup0=" + alert_test::GroupText(Selection("Repo", 1)) +
                            "\nAlert_N=1\nAlert0=" + kOldWorkstationRule + "\n[Other]\nKey=1\n";
    settings.Write(text);
    std::vector<CItemGroup> issue;
    std::vector<CItemGroup> cust;
    std::vector<CItemGroup> repo;
    std::vector<CAlertRecord> rules;
    LoadGroups(QStringLiteral("IssueGroup"), issue);
    LoadGroups(QStringLiteral("CustGroup"), cust);
    LoadGroups(QStringLiteral("RepoGroup"), repo);
    LoadAlerts(rules);
    ASSERT_EQ(issue.size(), 2u);
    ASSERT_EQ(repo.size(), 1u);
    ASSERT_EQ(rules.size(), 1u);
    EXPECT_TRUE(SaveGroups(QStringLiteral("IssueGroup"), issue));
    EXPECT_TRUE(SaveGroups(QStringLiteral("CustGroup"), cust));
    EXPECT_TRUE(SaveGroups(QStringLiteral("RepoGroup"), repo));
    EXPECT_TRUE(SaveAlerts(rules));
    // The whole file is compared byte for byte, so a reordered key, a removed leftover or a
    // respelled value would show.
    EXPECT_EQ(settings.Read(), text);
}

TEST(AlertSettings, AFailedWriteStopsTheLaterWritesAndTheListsStayInMemory)
{
    ScopedUserSettings settings;
    std::vector<CAlertRecord> rules = RulesOfEveryKind();
    ASSERT_TRUE(SaveAlerts(rules));
    const QByteArray before = settings.Read();
    // A directory under the settings file's name makes the write fail, because it cannot be opened
    // as a file.
    ASSERT_TRUE(QFile::remove(settings.Path()));
    ASSERT_TRUE(QDir().mkdir(settings.Path()));
    std::vector<CItemGroup> groups = {Selection("Banks", 1, {QStringLiteral("ZBK1")})};
    EXPECT_FALSE(SaveGroups(QStringLiteral("IssueGroup"), groups));
    // The obstacle is removed and the old file put back, so a new attempt could succeed. The
    // failure expected below can then only come from what the writer remembers.
    ASSERT_TRUE(QDir().rmdir(settings.Path()));
    {
        QFile file(settings.Path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(before);
    }
    // The list must differ from the file, since saving unchanged content might have nothing to
    // write. Had this save gone through, Alert_N would have turned from 6 to 5.
    rules.pop_back();
    EXPECT_FALSE(SaveAlerts(rules)) << "the writer stays failed for the rest of the run";
    EXPECT_EQ(settings.Read(), before);
    EXPECT_EQ(rules.size(), 5u);
    EXPECT_EQ(groups.size(), 1u);
}

}  // namespace
