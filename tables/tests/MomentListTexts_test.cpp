// The date and time columns of the lists over the sandbox's data set, read as a list window reads
// them: every moment column of the instruments, bonds, trades, reports and news.
#include "tables/Bond.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/NewsDataObject.h"
#include "tables/ReportDataSource.h"
#include "tables/TradeDataSource.h"

#include "tables/tests/RegistryTestSupport.h"

#include "tables/WholeTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Turns the rows of a loaded table into one line per row, which the single test here compares with
// fixed lists. The fixture loads the scheme. The test first inserts a bond and a trade without a
// delivery date, then opens each table, waits until it is synchronized and passes its rows with a
// small lambda that calls the item's own text method. A line holds the row's id and then
// column=text for each requested column, so row 4 of the bonds reads "4 1=00/00/00". The tables
// must be opened after the inserts for the new rows to come with the first load.
template <class Item, class Text>
std::vector<std::string> ColumnTexts(std::vector<Item> rows, std::initializer_list<int> columns, Text text)
{
    // The rows are this function's own copy, so sorting leaves the caller's vector alone. Ordering
    // by id makes the expected lists independent of a table's own order: the news list has its
    // highest id first, yet its lines come out as 1, 2, 3, 4.
    std::sort(rows.begin(), rows.end(), [](const Item& a, const Item& b) { return a.id < b.id; });
    std::vector<std::string> texts;
    for (const Item& r : rows) {
        std::string line = std::to_string(r.id);
        // Columns are printed in the order the caller lists them, with the number in front, so a
        // mismatch shows which column differs. An empty text still leaves its "12=" in the line.
        for (int column : columns)
            line += " " + std::to_string(column) + "=" + text(r, column).toStdString();
        texts.push_back(line);
    }
    return texts;
}

// Opens a table as part of its construction, for tables whose constructor takes just the registry.
// Rows that must be in the first load have to be inserted before such an object is made.
template <class Base>
class WaitableList : public Base {
public:
    explicit WaitableList(StreamRegistry& registry) : Base(registry)
    {
        // Base depends on the template parameter, so its members are found only through this->.
        // The flag is set before Open, so the table already has it when opening begins.
        this->m_bWaitable = 1;
        this->Open(1);
    }
};

// A class of its own because the base constructor takes a bool before the registry, which
// WaitableList does not pass on.
class WaitableListIssues : public CIssuesWideDataObject {
public:
    explicit WaitableListIssues(StreamRegistry& registry) : CIssuesWideDataObject(false, registry)
    {
        m_bWaitable = 1;
        Open(1);
    }
};

// Keeps the scheme loaded for the length of a test. The scheme is loaded after the base fixture's
// SetUp and unloaded before its TearDown, in mirror order.
class SandboxListDates : public registry_test::RegistrySandboxTest {
protected:
    void SetUp() override
    {
        RegistrySandboxTest::SetUp();
        // A fatal failure here makes googletest skip the test body, so no table is built without a
        // scheme. TearDown still runs.
        ASSERT_TRUE(g_SchemeWrapper.Load(false));
    }
    void TearDown() override
    {
        g_SchemeWrapper.Unload();
        // The test points this global at a table that is a local of its body. That table is gone
        // when TearDown runs, so the pointer is cleared before the next test can read it.
        g_pIssuesWideDataObject = nullptr;
        RegistrySandboxTest::TearDown();
    }
};

TEST_F(SandboxListDates, InstrumentsBondsTradesReportsAndNewsShowTheirDatesAsBefore)
{
    // Rows without a date: the bonds' and the trades' date columns print the null moment as zeros.
    std::string error;
    // The null argument stands where a caller could receive the new row's id. The row turns up as
    // bond 4 in the expected list.
    ASSERT_TRUE(Exchange().InsertRow("Bond", {{"issueID", "3"}, {"delivery_date", ""}, {"nkd_1", "1"}}, nullptr, &error))
        << error;
    // Becomes trade 7, and its moment also appears in row 7 of both report lists. The hundredths
    // in 11:00:05.07 are there to show that the list columns stop at the seconds.
    ASSERT_TRUE(Exchange().InsertRow("Trade",
                                     {{"type", "B"}, {"status", "2"}, {"issueID", "1"}, {"issue_name", "NWND"},
                                      {"trade_moment", "2026/12/14 11:00:05.07"}, {"delivery_date", ""},
                                      {"init_name", "ALFA"}, {"conf_name", "BETA"}},
                                     nullptr, &error))
        << error;

    WholeTable<WaitableListIssues> issues(registry);
    ASSERT_TRUE(issues.WaitSynchronized(20000));
    // The global is set once the instruments are loaded and before the other tables are opened.
    // Locals are destroyed in reverse order, so issues, declared first, outlives the tables below
    // it.
    g_pIssuesWideDataObject = &issues;

    const std::vector<std::string> instrumentList =
        ColumnTexts(issues.Rows(), {11, 12, 44}, [](const CIssuesWideItem& r, int column) {
            QString text;
            r.GetListColumnText(column, text);
            return text;
        });
    // The same rows are read through the item's other text method. Column 44 is asked for in both
    // passes, so both ways of reading it are covered.
    const std::vector<std::string> instrumentDetail =
        ColumnTexts(issues.Rows(), {39, 40, 41, 44}, [](const CIssuesWideItem& r, int column) {
            QString text;
            r.GetColumnText(column, text, nullptr);
            return text;
        });

    WholeTable<WaitableList<CAdminBondDataObject>> bonds(registry);
    ASSERT_TRUE(bonds.WaitSynchronized(20000));
    const std::vector<std::string> bondList = ColumnTexts(
        bonds.Rows(), {1}, [](const CAdminBondItem& r, int column) { return r.GetCellText(column); });

    // This class is used without a wrapper, so the test opens the table itself before it waits.
    WholeTable<CTradeDataSource> trades(true, registry);
    trades.Open(1);
    ASSERT_TRUE(trades.WaitSynchronized(20000));
    const std::vector<std::string> tradeList =
        ColumnTexts(trades.Rows(), {2, 3, 9}, [](const CTradeItem& r, int column) {
            QString text;
            r.GetColumnText(column, nullptr, text);
            return text;
        });

    WholeTable<WaitableList<TReportDataSource<CReportItem>>> reports(registry);
    ASSERT_TRUE(reports.WaitSynchronized(20000));
    const std::vector<std::string> reportList =
        ColumnTexts(reports.Rows(), {10, 12}, [](const CReportItem& r, int column) {
            QString text;
            r.GetColumnText(column, nullptr, text);
            return text;
        });
    // The fields are a second reading of the same report rows and need their own check: trade 7's
    // null delivery date is 00/00/00 in list column 10 but empty in field 15.
    const std::vector<std::string> reportFields =
        ColumnTexts(reports.Rows(), {13, 14, 15}, [](const CReportItem& r, int column) {
            QString text;
            r.GetFieldText(column, nullptr, text);
            return text;
        });

    WholeTable<CNewsDataObject> news(true, registry);
    news.Open(1);
    ASSERT_TRUE(news.WaitSynchronized(20000));
    const std::vector<std::string> newsList = ColumnTexts(news.Rows(), {0}, [](const CNewsItem& r, int column) {
        QString text;
        r.GetColumnText(column, text);
        return text;
    });

    // Dates print as day/month/year with two digits each, so 15/01/20 is 15 January 2020. A column
    // without a date is empty here, not zeros.
    EXPECT_EQ(instrumentList, (std::vector<std::string>{
                                  "1 11=15/01/20 12= 44=",
                                  "2 11=03/06/19 12= 44=",
                                  "3 11=01/03/21 12= 44=",
                                  "4 11=10/01/22 12= 44=",
                                  "5 11=01/12/26 12= 44=",
                                  "6 11=20/11/18 12= 44=",
                                  "7 11=01/12/26 12= 44=",
                                  "8 11=01/12/26 12= 44=",
                                  "9 11=20/11/26 12= 44=",
                              }));
    // Rows 5, 7, 8 and 9 have a date in column 41 and none in 39. Row 4 has no date in any of the
    // four columns.
    EXPECT_EQ(instrumentDetail, (std::vector<std::string>{
                                    "1 39=14/12/26 40= 41= 44=",
                                    "2 39=14/12/26 40= 41= 44=",
                                    "3 39=14/12/26 40= 41= 44=",
                                    "4 39= 40= 41= 44=",
                                    "5 39= 40= 41=21/12/26 44=",
                                    "6 39=14/12/26 40= 41= 44=",
                                    "7 39= 40= 41=30/06/27 44=",
                                    "8 39= 40= 41=30/06/27 44=",
                                    "9 39= 40= 41=10/12/26 44=",
                                }));
    EXPECT_EQ(bondList, (std::vector<std::string>{
                            "1 1=15/12/26",
                            "2 1=16/12/26",
                            "3 1=17/12/26",
                            "4 1=00/00/00",
                        }));
    // Two forms of a missing moment meet in row 7: column 3 is empty, while column 9 prints zeros.
    // Row 5 has an empty column 3 as well, beside a real date in column 9.
    EXPECT_EQ(tradeList, (std::vector<std::string>{
                             "1 2=14/12/26 10:10:00 3=14/12/26 10:10:00 9=16/12/26",
                             "2 2=14/12/26 09:55:00 3=14/12/26 09:55:00 9=16/12/26",
                             "3 2=14/12/26 10:12:00 3=14/12/26 10:12:00 9=16/12/26",
                             "4 2=14/12/26 10:08:00 3=14/12/26 10:08:00 9=16/12/26",
                             "5 2=14/12/26 10:15:00 3= 9=16/12/26",
                             "6 2=14/12/26 10:00:00 3=14/12/26 10:00:00 9=16/12/26",
                             "7 2=14/12/26 11:00:05 3= 9=00/00/00",
                         }));
    // Column 12 repeats the trade moments of column 2 above, row by row, and column 10 repeats the
    // dates of column 9, zeros included.
    EXPECT_EQ(reportList, (std::vector<std::string>{
                              "1 10=16/12/26 12=14/12/26 10:10:00",
                              "2 10=16/12/26 12=14/12/26 09:55:00",
                              "3 10=16/12/26 12=14/12/26 10:12:00",
                              "4 10=16/12/26 12=14/12/26 10:08:00",
                              "5 10=16/12/26 12=14/12/26 10:15:00",
                              "6 10=16/12/26 12=14/12/26 10:00:00",
                              "7 10=00/00/00 12=14/12/26 11:00:05",
                          }));
    // The settlement date travels to the report page in the hundredths form, which ends ":cc".
    EXPECT_EQ(reportFields, (std::vector<std::string>{
                                "1 13=14/12/26 10:10 14=14/12/26 10:10 15=16/12/26 00:00:00:00",
                                "2 13=14/12/26 09:55 14=14/12/26 09:55 15=16/12/26 00:00:00:00",
                                "3 13=14/12/26 10:12 14=14/12/26 10:12 15=16/12/26 00:00:00:00",
                                "4 13=14/12/26 10:08 14=14/12/26 10:08 15=16/12/26 00:00:00:00",
                                "5 13=14/12/26 10:15 14= 15=16/12/26 00:00:00:00",
                                "6 13=14/12/26 10:00 14=14/12/26 10:00 15=16/12/26 00:00:00:00",
                                "7 13=14/12/26 11:00 14= 15=",
                            }));
    // The news column stops at the minutes, unlike the trade columns, which show seconds.
    EXPECT_EQ(newsList, (std::vector<std::string>{
                            "1 0=14/12/26 08:30",
                            "2 0=14/12/26 09:15",
                            "3 0=14/12/26 09:40",
                            "4 0=14/12/26 10:20",
                        }));
}

}  // namespace
