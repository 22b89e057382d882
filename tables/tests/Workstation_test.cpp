// Workstations: the per-column filter, the order by firm then name, the own workstation found from
// the login, and a table that never holds or shows the passwords.
#include "tables/WholeTable.h"
#include "tables/Workstation.h"

#include "link/Link.h"
#include "tables/tests/RegistryTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// Checks workstation rows from the filter on a single row up to a filter object that feeds a list
// from the sandbox stream. Wks builds rows by hand, with a fixed version and firm id, for the
// tests that need no stream. The sandbox tests make their tables through WholeTable, let the rows
// arrive, and compare them as "firm/name" texts in table order. The search for the own workstation
// takes its input from globals, the table pointer and two login names, so these must be set before
// the call.
CWorkstationItem Wks(const char* firm, const char* name, std::uint32_t language = 0, const char* properties = "T")
{
    CWorkstationItem r(QString::fromLatin1(firm), QString::fromLatin1(name));
    r.properties = QString::fromLatin1(properties);
    r.versions = QStringLiteral("1.0.0");
    r.language_id = language;
    r.firmID = 7;
    return r;
}

TEST(WorkstationFilter, EachPartFiltersItsOwnColumn)
{
    struct Case {
        const char* filter;
        CWorkstationItem item;
        bool passes;
    };
    // Parts are split at semicolons in column order, and a row passes when every part that is not
    // empty occurs somewhere in its column: "1" is found inside F1RM and "2" inside 12. Each part
    // looks at its own column only, so BETA with the name "alf" fails "ALF;".
    const Case cases[] = {
        {"", Wks("ALFA", "trader1"), true},
        {";TRADER", Wks("BETA", "trader2"), true},      // the empty first part filters nothing
        {";TRADER", Wks("TRADER", "admin"), false},     // only the name is filtered
        {"ALF;", Wks("ALFA", "admin"), true},           // only the firm
        {"ALF;", Wks("BETA", "alf"), false},
        {"1;;;;2", Wks("F1RM", "x", 2), true},          // firm by the first digit, language by the second
        {"1;;;;2", Wks("F1RM", "x", 12), true},
        {"1;;;;2", Wks("F1RM", "x", 3), false},
        {"1;;;;2", Wks("FIRM", "x", 2), false},
        {";;A", Wks("ALFA", "admin", 0, "aT"), true},  // without case
        {";;;;;7", Wks("ALFA", "admin"), true},         // a sixth part filters the firm id
        {";;;;;8", Wks("ALFA", "admin"), false},
        {";;;;;;X", Wks("ALFA", "admin"), false},       // beyond the columns: an empty text
    };
    for (const Case& c : cases)
        EXPECT_EQ(WorkstationPassesFilter(c.item, QString::fromLatin1(c.filter)), c.passes) << c.filter;
}

TEST(WorkstationTexts, ColumnsAndExportCarryNoPassword)
{
    CWorkstationItem r = Wks("ALFA", "trader1", 3);
    r.id = 4;
    // The row's id 4 is not among the display columns, and index 6, one past the last column, must
    // give an empty text.
    const char* expected[] = {"ALFA", "trader1", "T", "1.0.0", "3", "7", ""};
    for (int column = 0; column < 7; ++column)
        EXPECT_EQ(r.GetColumnText(column), QString::fromLatin1(expected[column])) << column;
    EXPECT_EQ(QString::fromLatin1(kWorkstationColumns).indexOf(QStringLiteral("pwd")), -1);
    EXPECT_EQ(QString::fromLatin1(kWorkstationColumns).indexOf(QStringLiteral("password")), -1);

    CDataDriver c;
    r.ExportRecord(c, 0);
    EXPECT_EQ(c.TableName(), QStringLiteral("Workstation"));
    ASSERT_EQ(c.GetColumnCount(), 7);
    // The export puts id in front, which shifts the other columns by one: the language is display
    // column 4 but export column 5.
    const char* names[] = {"id", "firm_name", "name", "properties", "versions", "language_id", "firmID"};
    for (int i = 0; i < 7; ++i) {
        QString name;
        c.GetColumnName(i, name);
        EXPECT_EQ(name, QString::fromLatin1(names[i]));
    }
    EXPECT_EQ(c.GetCellText(0, 2), QStringLiteral("trader1"));
    EXPECT_EQ(c.GetCellText(0, 5), QStringLiteral("3"));
}

class WorkstationSandboxTest : public registry_test::RegistrySandboxTest {
protected:
    void TearDown() override
    {
        // The table was a local of the test body and is already destroyed here, so the pointer
        // must not reach the next test; nor may the login names.
        g_pWorkstationDataObject = nullptr;
        g_strLoginName1.Clear();
        g_strLoginName3.Clear();
        RegistrySandboxTest::TearDown();
    }
};

class WaitableWorkstations : public CWorkstationDataObject {
public:
    explicit WaitableWorkstations(StreamRegistry& registry) : CWorkstationDataObject(registry)
    {
        // Only a waitable table can be waited for; on others WaitSynchronized throws. The open
        // requested here takes effect once WholeTable has finished the whole object.
        m_bWaitable = 1;
        Open(1);
    }
};

// The firm is part of the text because the same name can occur in two firms. Row order is kept, so
// comparing the lists checks the sorting too.
QStringList WksNames(const std::vector<CWorkstationItem>& rows)
{
    QStringList names;
    for (const auto& r : rows)
        names << r.firm_name + u'/' + r.name;
    return names;
}

TEST_F(WorkstationSandboxTest, FindsTheOwnWorkstationAndHoldsNoPassword)
{
    std::uint32_t id = 0;
    std::string error;
    // Added before the table opens, this row comes with the first load. Its name repeats one in
    // ALFA, and its language 2 shows later which of the two was found.
    ASSERT_TRUE(Exchange().InsertRow("Workstation",
                                     {{"firmID", "2"}, {"firm_name", "BETA"}, {"name", "trader1"}, {"language_id", "2"}},
                                     &id, &error))
        << error;
    WholeTable<WaitableWorkstations> all(registry);
    ASSERT_TRUE(all.WaitSynchronized(20000));
    g_pWorkstationDataObject = &all;
    // The row inserted last stands third, which shows the order by firm and then name.
    EXPECT_EQ(WksNames(all.Rows()),
              (QStringList{"ALFA/admin", "ALFA/trader1", "BETA/trader1", "BETA/trader2", "GAMMA/trader3"}));

    struct Case {
        const char* firm;
        const char* wks;
        bool found;
        std::uint32_t language;
    };
    // Firm and name must both match exactly, including case, and an empty login finds nothing.
    const Case cases[] = {
        {"ALFA", "trader1", true, 0},
        {"BETA", "trader1", true, 2},  // the same name in another firm is another workstation
        {"ALFA", "trader2", false, 0},
        {"alfa", "trader1", false, 0},
        {"", "", false, 0},
    };
    for (const Case& c : cases) {
        g_strLoginName1.Set(QString::fromLatin1(c.firm));
        g_strLoginName3.Set(QString::fromLatin1(c.wks));
        CWorkstationItem own;
        EXPECT_EQ(FindOwnWorkstation(own), c.found) << c.firm << "@" << c.wks;
        if (c.found) {
            EXPECT_EQ(own.name, QString::fromLatin1(c.wks));
            EXPECT_EQ(own.language_id, c.language);
        }
    }

    // No cell of any row shows the data set's passwords.
    for (int row = 0; all.SelectItem(row); ++row)
        for (int column = 0; column < 10; ++column) {
            // Columns are read up to 9, past the six that hold data, so a password shown in an
            // extra column would be caught as well. The row loop ends when SelectItem refuses the
            // row after the last.
            QString text;
            all.GetDisplayText(column, text);
            EXPECT_FALSE(text.contains(QStringLiteral("demo"))) << row << " " << column;
        }
    EXPECT_EQ(all.GetDefaultCommand(), 0);
    EXPECT_EQ(all.GetColorFolder(), 44);
}

TEST_F(WorkstationSandboxTest, WindowsFilterObjectFillsItsListByColumn)
{
    WholeTable<CWorkstationFilterDataObject> filter(registry);
    WholeTable<CWksContainerDataObject> list(registry);
    filter.SetFilteredChild(&list);
    filter.ApplyFilter();
    // The filter object opens live by itself; the list fills once it is synchronized.
    for (int i = 0; i < 200 && list.GetCount() < 4; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The wait above lasts at most 200 times 50 ms, ten seconds, and then simply falls through, so
    // the count has to be checked here.
    EXPECT_EQ(list.GetCount(), 4);

    // A new filter text refills the list within the call, so the rows can be compared without
    // another wait.
    filter.SetFilterText(QStringLiteral(";trader"));
    EXPECT_EQ(WksNames(list.Rows()), (QStringList{"ALFA/trader1", "BETA/trader2", "GAMMA/trader3"}));
    // All three firm names contain an "a", so the language part alone decides, and only
    // BETA/trader2 has a 1 there.
    filter.SetFilterText(QStringLiteral("a;;;;1"));
    EXPECT_EQ(WksNames(list.Rows()), (QStringList{"BETA/trader2"}));
    filter.SetFilterText(QStringLiteral("alfa"));
    EXPECT_EQ(WksNames(list.Rows()), (QStringList{"ALFA/admin", "ALFA/trader1"}));
    EXPECT_EQ(list.GetDefaultCommand(), 5318);
    EXPECT_EQ(list.FindByPrefix(QStringLiteral("al"), 1), 1);
    // The list is declared after the filter and so is destroyed first; detaching it keeps the
    // filter from holding a pointer to a destroyed list.
    filter.SetFilteredChild(nullptr);
}

}  // namespace
