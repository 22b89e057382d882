// The event log read as a filtered snapshot of a time range.
#include "tables/EventsDataObject.h"

#include "tables/WholeTable.h"
#include "tables/tests/RegistryTestSupport.h"
#include "tables/tests/TableTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks the event log in three steps: the filter on plain records, the column texts and export of
// one record, and snapshots read from the sandbox exchange. For a snapshot the filter and the time
// range are set first and OpenSnapshot then reads the rows. Show keeps that order and waits for
// the load, and Ids gives the rows in the table's order, which is newest first in these cases.
Moment EventAt(const char* text)
{
    Moment m{};
    EXPECT_EQ(MomentFromText(m, text), kResultOk) << text;
    return m;
}

EventData Event(const char* firm, const char* wks, const char* category, int severity, const char* in,
                const char* out)
{
    EventData e;
    e.firm = QString::fromLatin1(firm);
    e.wks = QString::fromLatin1(wks);
    e.category = QString::fromLatin1(category);
    e.severity = severity;
    e.in_msg = QString::fromLatin1(in);
    e.out_msg = QString::fromLatin1(out);
    return e;
}

// A filter carries its severity as text in m_strSeverity, where an empty text sets no condition.
// The 0 passed on to Event does not take part in the match.
EventData Filter(int mode, const char* firm, const char* severity, const char* in, const char* out = "")
{
    EventData f = Event(firm, "", "", 0, in, out);
    f.mode = mode;
    f.m_strSeverity = QString::fromLatin1(severity);
    return f;
}

TEST(EventsFilter, MatchesExactlyInModeOneAndByPartInModeTwo)
{
    const EventData e = Event("BETA", "trader2", "order", 1, "order NWND", "accepted");
    struct Case {
        EventData filter;
        bool passes;
        const char* why;
    };
    EventData category = Filter(1, "", "", "");
    category.category = QStringLiteral("trade");
    // Empty fields set no condition. Mode 2 loosens in_msg and out_msg to a case-sensitive
    // substring, so "cept" finds "accepted", while the firm stays exact and "BET" fails against
    // "BETA". Severity is compared as a number, so "01" equals 1.
    const Case cases[] = {
        {Filter(1, "", "", ""), true, "an empty filter"},
        {Filter(1, "BETA", "", ""), true, "the firm"},
        {Filter(2, "BET", "", ""), false, "the firm is exact in both modes"},
        {Filter(1, "", "", "order"), false, "part of in_msg, mode 1"},
        {Filter(2, "", "", "order"), true, "part of in_msg, mode 2"},
        {Filter(2, "", "", "", "cept"), true, "part of out_msg, mode 2"},
        {Filter(2, "", "", "ORDER"), false, "letter case counts"},
        {Filter(1, "", "1", ""), true, "the severity as a number"},
        {Filter(1, "", "01", ""), true, "the severity read as decimal"},
        {Filter(1, "", "2", ""), false, "another severity"},
        {Filter(3, "", "", ""), false, "an unknown mode lists nothing"},
        {Filter(0, "", "", ""), false, "mode 0 lists nothing"},
        {category, false, "another category"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EventPassesFilter(c.filter, e), c.passes) << c.why;
}

TEST(EventsRecord, ShowsSevenColumnsAndExportsEightCells)
{
    CEventItem e;
    static_cast<EventData&>(e) = Event("ALFA", "trader1", "login", 3, "login", "connected");
    e.id = 12;
    e.moment = EventAt("2026/12/14 09:05:07.00");
    // The last text is empty because column 7 is past the seven shown ones. The id 12 does not
    // appear among them.
    const char* texts[] = {"14/12/26 09:05:07", "ALFA", "trader1", "login", "3", "login", "connected", ""};
    for (int column = 0; column < 8; ++column) {
        QString text;
        e.GetColumnText(column, text);
        EXPECT_EQ(text, QString::fromLatin1(texts[column])) << column;
    }
    CDataDriver c;
    e.ExportRecord(c, 0);
    EXPECT_EQ(c.TableName(), QStringLiteral("Event"));
    ASSERT_EQ(c.GetColumnCount(), 8);
    const std::int32_t types[] = {7, 14, 18, 18, 18, 7, 18, 18};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(c.GetColumnProperty(1, i), types[i]) << i;
    // Exported cells do not line up with the shown columns: out_msg is column 6 above and cell 7
    // here.
    EXPECT_EQ(c.GetCellText(0, 7), QStringLiteral("connected"));
}

// The window's object, waitable for the test.
class EventLog : public CEventsDataObject {
public:
    explicit EventLog(StreamRegistry& registry) : CEventsDataObject(registry) { m_bWaitable = 1; }
    // Can be called again on the same object; each call replaces the rows of the one before. The
    // result is false when the snapshot is not in within the wait.
    bool Show(const EventData& filter, const char* from, const char* to)
    {
        SetFilter(filter);
        SetRange(EventAt(from), EventAt(to));
        OpenSnapshot();
        return WaitSynchronized(20000);
    }
    std::vector<int> Ids() const
    {
        std::vector<int> ids;
        for (const CEventItem& e : Rows())
            ids.push_back(e.id);
        return ids;
    }
};

using EventsSandboxTest = registry_test::RegistrySandboxTest;

TEST_F(EventsSandboxTest, ListsNothingUntilItsRangeIsSet)
{
    WholeTable<EventLog> events(registry);
    char from[1024];
    char to[1024];
    // Both calls write their key into the buffer they are given, which the next line reads. Equal
    // ends far in the future leave no event in the range.
    EXPECT_EQ(std::string(events.GetKeyFrom(from)), std::string(events.GetKeyTo(to)));
    EXPECT_EQ(std::string(from).rfind("2999", 0), 0u) << from;
    events.OpenSnapshot();
    ASSERT_TRUE(events.WaitSynchronized(20000));
    EXPECT_EQ(events.GetCount(), 0);
}

TEST_F(EventsSandboxTest, TakesASnapshotOfTheRangeThatPassesTheFilter)
{
    // InsertRow writes the new row's id here. The expected lists use it next to ids 1 to 3, which
    // the sandbox already holds.
    std::uint32_t late = 0;
    ASSERT_TRUE(Exchange().InsertRow("Event",
                                     {{"moment", "2026/12/14 12:00:00.00"},
                                      {"firm", "ALFA"},
                                      {"wks", "trader1"},
                                      {"category", "order"},
                                      {"severity", "1"},
                                      {"in_msg", "order ACME"},
                                      {"out_msg", "accepted"}},
                                     &late, nullptr));
    WholeTable<EventLog> events(registry);
    struct Case {
        EventData filter;
        const char* from;
        const char* to;
        std::vector<int> ids;
    };
    // Range and filter both apply: the row inserted at 12:00 also has severity 1 but falls outside
    // 09:15 to 10:15, so that case lists 2 alone. "order" finds nothing in mode 1 because no
    // in_msg consists of just that word.
    const Case cases[] = {
        {Filter(1, "", "", ""), "2026/12/14 00:00", "2026/12/14 23:59", {static_cast<int>(late), 3, 2, 1}},
        {Filter(1, "", "", ""), "2026/12/14 09:15", "2026/12/14 10:15", {3, 2}},
        {Filter(2, "", "", "order"), "2026/12/14 00:00", "2026/12/14 23:59", {static_cast<int>(late), 2}},
        {Filter(1, "", "", "order"), "2026/12/14 00:00", "2026/12/14 23:59", {}},
        {Filter(1, "", "1", ""), "2026/12/14 09:15", "2026/12/14 10:15", {2}},
        {Filter(1, "", "", ""), "2026/12/15 00:00", "2026/12/15 23:59", {}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(events.Show(c.filter, c.from, c.to));
        EXPECT_EQ(events.Ids(), c.ids) << c.from << " " << c.to;
    }

    // A snapshot does not follow later rows.
    ASSERT_TRUE(events.Show(Filter(1, "", "", ""), "2026/12/14 00:00", "2026/12/14 23:59"));
    ASSERT_TRUE(Exchange().InsertRow("Event",
                                     {{"moment", "2026/12/14 13:00:00.00"}, {"firm", "BETA"}, {"category", "x"}},
                                     nullptr, nullptr));
    // The probe opens after the insert and counts 5, which proves that the row is on the exchange.
    // The 4 in the older table therefore means a snapshot that stands still, not a row still on
    // its way.
    WholeTable<EventLog> probe(registry);
    ASSERT_TRUE(probe.Show(Filter(1, "", "", ""), "2026/12/14 00:00", "2026/12/14 23:59"));
    EXPECT_EQ(probe.GetCount(), 5);
    EXPECT_EQ(events.GetCount(), 4);
    EXPECT_EQ(events.GetDefaultCommand(), 5284);
}

}  // namespace
