// Bilateral limits: the volume and permission texts, the firm filters of the global table, and
// lookups by the pair of firms over the sandbox.
#include "tables/Limit.h"

#include "tables/WholeTable.h"
#include "tables/tests/RegistryTestSupport.h"
#include "tables/tests/TableTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Fills any of the volume fields in the one format they share. A text that does not parse fails
// the test but ends only this helper.
void SetVolume(std::uint8_t* volume, const char* text)
{
    ASSERT_EQ(BcdFromTextA(volume, kLimitVolumeFormat, text), kResultOk) << text;
}

TEST(LimitTexts, VolumesShowUnlimitedZeroOrTheAmount)
{
    struct Case {
        std::uint8_t unlimited;
        const char* volume;
        const char* text;
    };
    // Zero is shown as a bare "0", while other amounts get two decimals and no grouping of
    // thousands: 1234567.5 reads "1234567.50".
    const Case cases[] = {
        {1, "1000000", "U"},  // the flag wins over whatever the volume holds
        {1, "0", "U"},
        {0, "0", "0"},
        {0, "1234567.5", "1234567.50"},
        {0, "-20", "-20.00"},
    };
    for (const Case& c : cases) {
        CLimitItem r;
        r.total_unlimited = c.unlimited;
        SetVolume(r.total_vol, c.volume);
        EXPECT_EQ(r.GetCellText(2), QString::fromLatin1(c.text)) << c.volume;
        // Column 8 repeats the total of column 2, so both must follow the same flag and volume.
        EXPECT_EQ(r.GetCellText(8), QString::fromLatin1(c.text)) << c.volume;
    }
}

TEST(LimitTexts, EachColumnShowsItsField)
{
    CLimitItem r(QStringLiteral("ALFA"), QStringLiteral("BETA"));
    r.shs_bid = 1;
    r.shs_dvp = 1;
    r.repo_ask = 1;
    SetVolume(r.shs_vol, "500");
    r.bon_unlimited = 1;
    SetVolume(r.repo_vol, "7.25");
    // A set permission shows as plus and an unset one as minus: shs_bid and shs_dvp with nothing
    // between them give "+-+". Volumes left alone read "0", and column 9, past the last one, is
    // empty.
    const char* expected[] = {"ALFA", "BETA", "0", "500.00", "+-+", "U", "7.25", "-+", "0", ""};
    for (int column = 0; column < 10; ++column)
        EXPECT_EQ(r.GetCellText(column), QString::fromLatin1(expected[column])) << column;
}

class LimitSandboxTest : public registry_test::RegistrySandboxTest {};

// Narrows the global table: the filters are set under its lock, then its stream is opened again.
void Narrow(CAdminLimitDataObject& limits, const char* myFirm, const char* contraFirm)
{
    ASSERT_TRUE(limits.WaitSynchronized(20000));
    {
        // The inner braces release the lock before Reopen, so the stream is not opened again while
        // this thread still holds the rows. An empty filter lets every firm through.
        TableLock lock = limits.LockRows();
        limits.m_strMyFirmFilter = QString::fromLatin1(myFirm);
        limits.m_strContraFirmFilter = QString::fromLatin1(contraFirm);
    }
    limits.Reopen();
}

QStringList Pairs(const CAdminLimitDataObject& limits)
{
    QStringList pairs;
    for (const auto& r : limits.Rows())
        pairs << r.my_firm + u'>' + r.contra_firm;
    return pairs;
}

TEST_F(LimitSandboxTest, OpensItselfAndFindsByTheTwoFirms)
{
    WholeTable<CAdminLimitDataObject> limits(registry);
    ASSERT_TRUE(limits.WaitSynchronized(20000));
    EXPECT_EQ(Pairs(limits), (QStringList{"ALFA>BETA", "ALFA>GAMMA", "BETA>ALFA"}));

    // The key holds just the two firms; on success Find fills the same object with the rest of the
    // row.
    CLimitItem found(QStringLiteral("BETA"), QStringLiteral("ALFA"));
    ASSERT_TRUE(limits.Find(found));
    EXPECT_EQ(found.GetCellText(2), QStringLiteral("750000.00"));
    EXPECT_EQ(found.GetCellText(4), QStringLiteral("++-"));
    EXPECT_EQ(found.GetCellText(5), QStringLiteral("100000.00"));
    CLimitItem unlimited(QStringLiteral("ALFA"), QStringLiteral("GAMMA"));
    ASSERT_TRUE(limits.Find(unlimited));
    EXPECT_EQ(unlimited.GetCellText(2), QStringLiteral("U"));
    EXPECT_EQ(unlimited.GetCellText(7), QStringLiteral("++"));

    CLimitItem missing(QStringLiteral("GAMMA"), QStringLiteral("ALFA"));
    missing.shs_bid = 1;
    EXPECT_FALSE(limits.Find(missing));
    EXPECT_EQ(missing.shs_bid, 1) << "a failed lookup leaves the key as it was";
    // Find respects case, whereas the prefix search below takes "be" for BETA.
    CLimitItem otherCase(QStringLiteral("alfa"), QStringLiteral("BETA"));
    EXPECT_FALSE(limits.Find(otherCase));

    // Rows are numbered from 0 in sorted order, so "be" finds BETA>ALFA at 2. The search includes
    // its start row: "al" from 1 stays at 1.
    EXPECT_EQ(limits.FindByPrefix(QStringLiteral("be"), 0), 2);
    EXPECT_EQ(limits.FindByPrefix(QStringLiteral("al"), 1), 1);
    EXPECT_EQ(limits.FindByName(QStringLiteral("alfa"), 0), -1);
    EXPECT_EQ(limits.GetTableName(), QStringLiteral("Limit"));
    EXPECT_EQ(limits.GetColorFolder(), 73);
}

TEST_F(LimitSandboxTest, FiltersKeepOnlyTheirFirmsAndAnUpdateLeavingThemRemovesTheRow)
{
    WholeTable<CAdminLimitDataObject> limits(registry);
    Narrow(limits, "", "BETA");
    ASSERT_TRUE(limits.WaitSynchronized(20000));
    EXPECT_EQ(Pairs(limits), (QStringList{"ALFA>BETA"}));

    table_test::RecordingListener listener(limits);
    listener.Attach();
    std::uint32_t id = 0;
    std::string error;
    // This row fails the filter and goes in before the matching one. By the time the single
    // expected insert is reported, a wrongly accepted DELTA row would show up in the pairs.
    ASSERT_TRUE(Exchange().InsertRow("Limit", {{"my_firm", "GAMMA"}, {"contra_firm", "DELTA"}}, &id, &error)) << error;
    ASSERT_TRUE(Exchange().InsertRow("Limit", {{"my_firm", "GAMMA"}, {"contra_firm", "BETA"}}, &id, &error)) << error;
    ASSERT_TRUE(listener.WaitCount("ins", 1));
    EXPECT_EQ(Pairs(limits), (QStringList{"ALFA>BETA", "GAMMA>BETA"}));

    // Row 1 is ALFA>BETA. Its new contra firm no longer passes the filter, so the listener gets a
    // removal instead of a change.
    ASSERT_TRUE(Exchange().ChangeRow("Limit", 1, {{"contra_firm", "GAMMA"}}, &error)) << error;
    ASSERT_TRUE(listener.WaitCount("del", 1));
    EXPECT_EQ(Pairs(limits), (QStringList{"GAMMA>BETA"}));
    EXPECT_TRUE(listener.Faults().empty());

    // A second table on the same registry starts with filters of its own, so BETA as contra firm
    // does not carry over.
    WholeTable<CAdminLimitDataObject> mine(registry);
    Narrow(mine, "BETA", "");
    ASSERT_TRUE(mine.WaitSynchronized(20000));
    EXPECT_EQ(Pairs(mine), (QStringList{"BETA>ALFA"}));
}

}  // namespace
