// Firms: only live firms are held, the firms list's texts with the limits between the user's firm
// and each firm, the row colours, the property test, the own firm and the export.
#include "tables/Firm.h"

#include "link/Link.h"
#include "tables/Limit.h"
#include "tables/TableServices.h"
#include "tables/WholeTable.h"
#include "tables/tests/RegistryTestSupport.h"
#include "tables/tests/TableTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Tells colours apart: folder * 1000 + colour.
class FirmColours : public TableServices {
public:
    // Lets an expected colour be read back: 46015 is folder 46, colour 15, and 46005 is folder 46,
    // colour 5.
    COLORREF GetAppColor(int folder, int colour) override { return static_cast<COLORREF>(folder * 1000 + colour); }
};

// The export turns the deletion mark into 1 or 0, and only '*' gives 1. A firm marked 'D' exports
// 0, although the firms table does not hold it as live.
TEST(FirmItems, ExportMarksOnlyAStarAsDeletedAndSearchesSevenTexts)
{
    for (char deleted : {'*', ' ', 'D'}) {
        CParticipantItem r(QStringLiteral("ALFA"));
        r.id = 3;
        r.full_name = QStringLiteral("Alfa Zürich");
        r.deleted = deleted;
        CDataDriver c;
        r.ExportRecord(c, 0);
        EXPECT_EQ(c.TableName(), QStringLiteral("Firm"));
        ASSERT_EQ(c.GetColumnCount(), 9);
        // Starts at a value that neither outcome expects, so a read that left it untouched would
        // fail for every mark.
        std::int32_t value = -1;
        c.GetInt(0, 8, value);
        EXPECT_EQ(value, deleted == '*' ? 1 : 0) << deleted;
        EXPECT_EQ(c.GetCellText(0, 1), QStringLiteral("ALFA"));
        EXPECT_EQ(c.GetCellText(0, 4), QStringLiteral("Alfa Zürich"));
    }
    CParticipantItem r(QStringLiteral("N"));
    r.properties = QStringLiteral("P");
    r.full_name = QStringLiteral("F");
    r.phone = QStringLiteral("1");
    r.city = QStringLiteral("C");
    r.connect_addresses = QStringLiteral("A");
    r.inn = QStringLiteral("9");
    EXPECT_EQ(r.GetSearchText(), QStringLiteral("N P F 1 C A 9"));
}

// Names are ordered by character code, so all capitals come before the small letters: 'Z' (90)
// before 'a' (97). This is why "alfa" comes last in the list expected further down, after "RAW".
TEST(FirmItems, NamesDifferingInCaseAreDifferentFirmsUpperCaseFirst)
{
    const CParticipantItem upper(QStringLiteral("ALFA"));
    const CParticipantItem lower(QStringLiteral("alfa"));
    EXPECT_TRUE(upper < lower);
    EXPECT_FALSE(lower < upper);
    EXPECT_TRUE(CParticipantItem(QStringLiteral("Z")) < CParticipantItem(QStringLiteral("a")));
}

class FirmSandboxTest : public registry_test::RegistrySandboxTest {
protected:
    // The login name makes ALFA the user's firm. The own firm lookup and the limit columns both
    // depend on it, so it is set before a test creates its tables.
    void SetUp() override
    {
        RegistrySandboxTest::SetUp();
        SetTableServices(&colours);
        g_strLoginName1.Set(QStringLiteral("ALFA"));
    }
    // The table pointers refer to locals of the test body, which are already destroyed when this
    // runs. They are cleared, and the services taken back, before the base class closes the
    // sandbox.
    void TearDown() override
    {
        g_pParticipantsDataObject = nullptr;
        g_pAdminLimitDataObject = nullptr;
        g_strLoginName1.Clear();
        SetTableServices(nullptr);
        RegistrySandboxTest::TearDown();
    }
    // The trading flag is passed as the number of a character: "49" is '1' and "48" is '0'. The
    // default deletion mark, a blank, makes a live firm.
    std::uint32_t InsertFirm(const char* name, const char* properties, const char* trade, const char* deleted = " ")
    {
        std::uint32_t id = 0;
        std::string error;
        EXPECT_TRUE(Exchange().InsertRow("Firm",
                                         {{"name", name},
                                          {"properties", properties},
                                          {"trade_on_off", trade},
                                          {"full_name", "Full"},
                                          {"deleted", deleted}},
                                         &id, &error))
            << error;
        return id;
    }
    QStringList Names(const std::vector<CParticipantItem>& rows)
    {
        QStringList names;
        for (const auto& r : rows)
            names << r.name;
        return names;
    }
    QString Cell(CFEDataObject& firms, const char* name, int column)
    {
        const int row = firms.FindByName(QString::fromLatin1(name), 0);
        EXPECT_GE(row, 0) << name;
        if (row < 0 || !firms.SelectItem(row))
            return QStringLiteral("<none>");
        QString text;
        firms.GetDisplayText(column, text);
        return text;
    }

    FirmColours colours;
};

// Opens itself on construction, with m_bWaitable set before Open, so a test can go straight on to
// WaitSynchronized.
class WaitableFirms : public CParticipantsDataObject {
public:
    explicit WaitableFirms(StreamRegistry& registry) : CParticipantsDataObject(false, registry)
    {
        m_bWaitable = 1;
        Open(1);
    }
};

TEST_F(FirmSandboxTest, HoldsLiveFirmsOnlyAndShowsTheirTexts)
{
    InsertFirm("ON", "T,MM,X", "49");
    InsertFirm("OFF", "T", "48");
    InsertFirm("GONE", "T", "49", "*");
    InsertFirm("alfa", "T", "49");
    // The number 1 is not the character '1', which is 49. This firm trades neither on nor off, and
    // its column 6 stays empty.
    InsertFirm("RAW", "T", "1");
    WholeTable<WaitableFirms> firms(registry);
    ASSERT_TRUE(firms.WaitSynchronized(20000));
    // FirmHasProperty and FindOwnFirm are given no table; they go by this pointer, so it is set
    // before they are called.
    g_pParticipantsDataObject = &firms;
    // DELTA is marked 'D' and GONE '*': neither is live.
    EXPECT_EQ(Names(firms.Rows()), (QStringList{"ALFA", "BETA", "GAMMA", "OFF", "ON", "RAW", "alfa"}));

    EXPECT_EQ(Cell(firms, "GAMMA", 0), QStringLiteral("GAMMA"));
    EXPECT_EQ(Cell(firms, "GAMMA", 1), QStringLiteral("+41 44 555 0103"));
    EXPECT_EQ(Cell(firms, "GAMMA", 2), QStringLiteral("Zürich"));
    EXPECT_EQ(Cell(firms, "GAMMA", 3), QStringLiteral("TM"));
    EXPECT_EQ(Cell(firms, "GAMMA", 4), QStringLiteral("Gamma Brokerage AG"));
    EXPECT_EQ(Cell(firms, "GAMMA", 5), QStringLiteral("3333333333"));
    EXPECT_EQ(Cell(firms, "GAMMA", 15), QString());
    // The trading flag is the characters '1' and '0'; any other value shows nothing.
    EXPECT_EQ(Cell(firms, "ON", 6), QStringLiteral("On"));
    EXPECT_EQ(Cell(firms, "OFF", 6), QStringLiteral("Off"));
    EXPECT_EQ(Cell(firms, "RAW", 6), QString());
    EXPECT_EQ(Cell(firms, "ALFA", 6), QStringLiteral("On")) << "the data set's firms trade";

    struct Case {
        const char* token;
        const char* firm;
        bool has;
    };
    // A token must be a whole item of the properties: "M" is found neither in "MM" nor in "TM".
    // GONE does have "T" on the exchange, but a firm the table does not hold has no properties at
    // all.
    const Case cases[] = {
        {"MM", "ON", true}, {"X", "ON", true}, {"M", "ON", false}, {"TM", "GAMMA", true},
        {"M", "GAMMA", false}, {"T", "GONE", false}, {"T", "DELTA", false}, {"T", "NOBODY", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FirmHasProperty(QString::fromLatin1(c.token), QString::fromLatin1(c.firm)), c.has)
            << c.token << " " << c.firm;

    CParticipantItem own;
    ASSERT_TRUE(FindOwnFirm(own));
    EXPECT_EQ(own.full_name, QStringLiteral("Alfa Securities Ltd"));
    // DELTA exists on the exchange but is not live, so a user of that firm gets no own firm
    // record.
    g_strLoginName1.Set(QStringLiteral("DELTA"));
    EXPECT_FALSE(FindOwnFirm(own));
    EXPECT_EQ(firms.GetDefaultCommand(), 5286);
    // The prefix is matched without case and the first hit in table order is returned: ALFA 0,
    // BETA 1, GAMMA 2, OFF 3, ahead of ON at 4.
    EXPECT_EQ(firms.FindByPrefix(QStringLiteral("o"), 0), 3);
}

// Columns 7 to 10 show what the row's firm grants the user's firm, columns 11 to 14 what the
// user's firm grants it. A direction with no limit row reads "0", "0", "---", "0", and an
// unlimited one shows "U" and "+++". For GAMMA the first half is empty and the second unlimited.
TEST_F(FirmSandboxTest, LimitColumnsReadBothDirectionsBetweenTheFirmAndTheUsersFirm)
{
    WholeTable<CAdminLimitDataObject> limits(registry);
    ASSERT_TRUE(limits.WaitSynchronized(20000));
    // The firms table finds the limits through this pointer. The limits are synchronized first, so
    // the cells are not read while rows are still arriving.
    g_pAdminLimitDataObject = &limits;
    WholeTable<WaitableFirms> firms(registry);
    ASSERT_TRUE(firms.WaitSynchronized(20000));

    struct Case {
        const char* firm;
        std::vector<const char*> columns;  // 7 to 14
    };
    const Case cases[] = {
        // BETA grants ALFA (BETA>ALFA); ALFA grants BETA (ALFA>BETA).
        {"BETA", {"750000.00", "400000.00", "++-", "100000.00", "1000000.00", "500000.00", "++-", "U"}},
        // No GAMMA>ALFA row; ALFA>GAMMA is unlimited.
        {"GAMMA", {"0", "0", "---", "0", "U", "U", "+++", "U"}},
        {"ALFA", {"0", "0", "---", "0", "0", "0", "---", "0"}},
    };
    for (const Case& c : cases)
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(Cell(firms, c.firm, 7 + i), QString::fromLatin1(c.columns[static_cast<std::size_t>(i)]))
                << c.firm << " column " << 7 + i;

    // Without a limits table the cells read as they do for a missing limit row. BETA's column 9
    // goes from "++-" to "---" and column 11 from "1000000.00" to "0".
    g_pAdminLimitDataObject = nullptr;
    EXPECT_EQ(Cell(firms, "BETA", 9), QStringLiteral("---"));
    EXPECT_EQ(Cell(firms, "BETA", 11), QStringLiteral("0"));
}

// To the table, an update that marks a firm as deleted is a removal. Listeners hear "del", and the
// filtered list loses the row as well.
TEST_F(FirmSandboxTest, AFirmUpdatedToDeletedLeavesTheTableAndTheFilteredList)
{
    WholeTable<WaitableFirms> firms(registry);
    WholeTable<CSParticipantsDataObject> list(registry);
    firms.SetFilteredChild(&list);
    ASSERT_TRUE(firms.WaitSynchronized(20000));
    firms.ApplyFilter();
    firms.SetFilterText(QStringLiteral("t"));
    EXPECT_EQ(Names(list.Rows()), (QStringList{"ALFA", "BETA", "GAMMA"}));

    // Attached only after synchronization, so the counts waited for below do not include events of
    // the first load.
    table_test::RecordingListener listener(firms);
    listener.Attach();
    std::string error;
    ASSERT_TRUE(Exchange().ChangeRow("Firm", 2, {{"deleted", "*"}}, &error)) << error;
    // The change comes back over the stream at some later moment, so the rows may be compared only
    // after its event has arrived.
    ASSERT_TRUE(listener.WaitCount("del", 1));
    EXPECT_EQ(Names(firms.Rows()), (QStringList{"ALFA", "GAMMA"}));
    EXPECT_EQ(Names(list.Rows()), (QStringList{"ALFA", "GAMMA"}));

    // Modified firms are drawn in the "Active" colour; others in the text colour.
    ASSERT_TRUE(Exchange().ChangeRow("Firm", 3, {{"modified", "*"}}, &error)) << error;
    ASSERT_TRUE(listener.WaitCount("chg", 1));
    // The colour belongs to the selected row. The same argument 0 gives 46015 for the modified
    // GAMMA and 46005 for ALFA, so the selection must come first.
    ASSERT_TRUE(firms.SelectItem(firms.FindByName(QStringLiteral("GAMMA"), 0)));
    EXPECT_EQ(firms.GetRowTextColor(0), 46015u);
    ASSERT_TRUE(firms.SelectItem(firms.FindByName(QStringLiteral("ALFA"), 0)));
    EXPECT_EQ(firms.GetRowTextColor(0), 46005u);
    EXPECT_TRUE(listener.Faults().empty());
    // The list was declared after the firms table and is destroyed before it. Detaching it keeps a
    // late stream event from being forwarded to a destroyed child.
    firms.SetFilteredChild(nullptr);
}

}  // namespace
