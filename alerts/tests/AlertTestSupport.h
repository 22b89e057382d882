/*
 * Supplies alert tests with sample groups, levels and rules, a field-by-field comparison and a
 * settings file in a temporary folder. Small builders fill the records, and the sample rules are
 * put together from them. The settings class points the program's shared profile writer at its
 * file for as long as it lives. Code under test saves through that writer, while the class's own
 * Write and Read go to the file directly, so a test can plant any text and see exactly what was
 * stored.
 */
#pragma once
// Rules of every kind as a trader sets them up, and a settings file of the test's own.
#include "alerts/AlertRecord.h"

#include "toolkit/GroupSettings.h"
#include "toolkit/ObjectArchive.h"
#include "toolkit/ProfileWriter.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace alert_test {

// In the samples, kind 0 names a single item, kind 1 carries a list of members, and kind 2 goes
// with "No Instr".
inline CItemGroup Selection(const char* name, int kind = 0, std::vector<QString> members = {})
{
    CItemGroup group;
    group.name = QString::fromUtf8(name);
    group.kind = kind;
    group.members = std::move(members);
    return group;
}

// With a percent flag of 1 the value is a share of the reference: Level("5", "USD", "12.50", 0, 1)
// is 5 percent against 12.50.
inline CAlertLevel Level(const char* value, const char* currency, const char* reference = "", int refKind = 0,
                         int percent = 0)
{
    CAlertLevel level;
    level.m_strValue = QString::fromUtf8(value);
    level.m_strCurrency = QString::fromUtf8(currency);
    level.m_strRefValue = QString::fromUtf8(reference);
    level.m_nRefKind = refKind;
    level.m_bPercent = percent;
    return level;
}

// A group as its settings value.
inline QByteArray GroupText(const CItemGroup& group)
{
    ObjectArchiveWriter archive;
    WriteItemGroup(archive, group);
    return ArchivedEntryText(archive.Bytes()).toUtf8();
}

// One rule of each kind 1..6, in kind order.
inline std::vector<CAlertRecord> RulesOfEveryKind()
{
    // Sized before the references below are taken; adding rules with push_back could move the
    // elements and leave those references dangling.
    std::vector<CAlertRecord> rules(6);
    CAlertRecord& change = rules[0];
    change.m_nType = kAlertPriceChange;
    change.m_bEnabled = 1;
    change.m_Issue = Selection("ZBK1");
    change.m_nPriceTypes = kAlertBestBid | kAlertBestAsk;
    change.m_strSound = QStringLiteral("ding.wav");
    change.m_strNote = QStringLiteral("watch the spread");
    change.m_nAction = 1;
    change.m_nAction2 = 2;

    CAlertRecord& target = rules[1];
    target.m_nType = kAlertTargetPrice;
    target.m_bEnabled = 1;
    target.m_Issue = Selection("Banks", 1, {QStringLiteral("ZBK1"), QStringLiteral("ZBK2")});
    target.m_nPriceTypes = kAlertLastTrade;
    target.m_Rise = Level("12.50", "USD");
    target.m_Drop = Level("9.75", "USD");

    CAlertRecord& news = rules[2];
    news.m_nType = kAlertNews;
    news.m_bEnabled = 1;
    news.m_Issue = Selection("No Instr", 2);
    news.m_Firm = Selection("Brokers", 1, {QStringLiteral("ALFA"), QStringLiteral("BETA")});
    news.m_NewsTapes = Selection("", 1, {QStringLiteral("QVL"), QStringLiteral("NWS")});
    news.m_Words = {QStringLiteral("merger"), QString::fromUtf8("слияние")};
    news.m_nAction = 1;

    CAlertRecord& maker = rules[3];
    maker.m_nType = kAlertMarketMakerRule;
    maker.m_bEnabled = 1;
    maker.m_nPriceTypes = 1;
    maker.m_nAction = 1;
    maker.m_nAction2 = 1;

    // The only sample without m_bEnabled set, so the stored form of a switched-off rule is covered
    // as well.
    CAlertRecord& gains = rules[4];
    gains.m_nType = kAlertPriceGainLoss;
    gains.m_Issue = Selection("ZBK2");
    gains.m_nPriceTypes = kAlertLastTrade | kAlertBestAsk;
    gains.m_Rise = Level("5", "USD", "12.50", 0, 1);
    gains.m_Drop = Level("0.75", "USD", "11.90", 5, 0);

    CAlertRecord& firm = rules[5];
    firm.m_nType = kAlertFirmActivity;
    firm.m_bEnabled = 1;
    firm.m_Issue = Selection("ZBK1");
    firm.m_Firm = Selection("ALFA");
    // Three separate bits, stored together as 21.
    firm.m_nActivity = 1 | 4 | 16;
    return rules;
}

// The stored part of two rules is the same.
inline void ExpectSameRule(const CAlertRecord& a, const CAlertRecord& b, const std::string& where)
{
    EXPECT_EQ(a.m_nType, b.m_nType) << where;
    EXPECT_EQ(a.m_bEnabled, b.m_bEnabled) << where;
    EXPECT_EQ(a.m_Issue, b.m_Issue) << where;
    EXPECT_EQ(a.m_Firm, b.m_Firm) << where;
    EXPECT_EQ(a.m_NewsTapes, b.m_NewsTapes) << where;
    EXPECT_EQ(a.m_nPriceTypes, b.m_nPriceTypes) << where;
    EXPECT_EQ(a.m_nActivity, b.m_nActivity) << where;
    EXPECT_EQ(a.m_strSound, b.m_strSound) << where;
    EXPECT_EQ(a.m_strNote, b.m_strNote) << where;
    EXPECT_EQ(a.m_Words, b.m_Words) << where;
    EXPECT_EQ(a.m_nAction, b.m_nAction) << where;
    EXPECT_EQ(a.m_nAction2, b.m_nAction2) << where;
    EXPECT_EQ(a.m_Rise, b.m_Rise) << where;
    EXPECT_EQ(a.m_Drop, b.m_Drop) << where;
}

// USER.ini in a folder of the test's own, written through the program's one writer.
class ScopedUserSettings {
public:
    ScopedUserSettings() { GetProfileWriter().Reset(Path()); }
    // The writer lets go of the path here, before m_dir is destroyed and removes the folder.
    ~ScopedUserSettings() { GetProfileWriter().Reset(QString()); }
    ScopedUserSettings(const ScopedUserSettings&) = delete;
    ScopedUserSettings& operator=(const ScopedUserSettings&) = delete;

    QString Path() const { return m_dir.filePath(QStringLiteral("USER.ini")); }
    // Replaces the whole file without the profile writer. A failed ASSERT only leaves this
    // function; the calling test carries on.
    void Write(const QByteArray& text) const
    {
        QFile file(Path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    // A file that is missing or cannot be opened reads as empty text.
    QByteArray Read() const
    {
        QFile file(Path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QTemporaryDir m_dir;
};

}  // namespace alert_test
