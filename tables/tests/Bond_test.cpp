// Bond tables: the order of the global table and of a bonds window's rows, the texts, lookups by
// instrument and delivery date, the instrument filter and the re-sort by a clicked column.
#include "tables/Bond.h"

#include "tables/IssuesWideDataObject.h"
#include "tables/WholeTable.h"
#include "tables/tests/OrderSnapshotTestSupport.h"
#include "tables/tests/RegistryTestSupport.h"
#include "tables/tests/TableTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// Checks bond records, their sort order and their filter in memory, then the bond tables against a
// sandbox exchange. In the sandbox tests rows go in through InsertBond or ChangeRow, reach the
// tables through their streams, and are awaited with PollUntil or WaitSynchronized. Instrument
// names come from the table behind g_pIssuesWideDataObject; without it a bond is named by its id,
// which the in-memory tests rely on. BondSortOrder is one setting for the whole program, so the
// fixtures put it back after each test.
Moment BondAt(const char* text)
{
    Moment m{};
    EXPECT_EQ(MomentFromText(m, text), kResultOk) << text;
    return m;
}

// The value is parsed from text in the table's own format, so "5" and "5.5" compare as amounts and
// not as strings.
CAdminBondFilteredItem Bond(int id, std::uint32_t issue, const char* date, const char* nkd = "0")
{
    CAdminBondFilteredItem r(issue, BondAt(date));
    r.id = id;
    EXPECT_EQ(BcdFromTextA(r.nkd_1, kBondNkdFormat, nkd), kResultOk);
    return r;
}

using order_test::SortedIds;

// Tries 400 times at 25 ms, about 10 seconds, and once more at the end. It only sleeps and runs no
// event loop, so it suits conditions that a table's stream fulfils by itself.
template <class Predicate>
bool PollUntil(Predicate done)
{
    for (int i = 0; i < 400; ++i) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return done();
}

class BondOrderTest : public ::testing::Test {
protected:
    void TearDown() override { BondSortOrder = {}; }
};

TEST_F(BondOrderTest, GlobalTableOrdersByUnsignedInstrumentThenDeliveryMoment)
{
    // As signed numbers 0x80000000 would be negative and come first. The dates run the other way
    // round, so the result also shows that the instrument is compared before the date.
    const CAdminBondItem high(0x80000000u, BondAt("2026/01/01"));
    const CAdminBondItem low(0x7FFFFFFFu, BondAt("2026/12/31"));
    EXPECT_TRUE(low < high);
    EXPECT_FALSE(high < low);
    const CAdminBondItem early(3, BondAt("2026/12/15"));
    const CAdminBondItem later(3, BondAt("2026/12/16"));
    // One hundredth of a second is enough: the whole moment is compared, not just the day.
    const CAdminBondItem sameDayLater(3, BondAt("2026/12/15 00:00:00.01"));
    EXPECT_TRUE(early < later);
    EXPECT_TRUE(early < sameDayLater);
    EXPECT_FALSE(later < early);
}

TEST_F(BondOrderTest, WindowRowsFollowTheClickedColumnAndDirection)
{
    // Without an instruments table the names are the ids in decimal: "3" is greater than "12".
    const std::vector<CAdminBondFilteredItem> rows = {
        Bond(1, 12, "2026/12/16", "5"), Bond(2, 3, "2026/12/17", "1"), Bond(3, 3, "2026/12/15", "9"),
        Bond(4, 12, "2026/12/14", "5.5"),
    };
    struct Case {
        BondOrder by;
        std::vector<int> ids;
    };
    // For column 0 forward, "3" comes before "12", so rows 3 and 2 lead, the one of the 15th
    // before that of the 17th; then row 4 of the 14th and row 1 of the 16th. Direction -1 turns
    // the whole order round, dates included. A column without an order leaves the rows as they
    // were given.
    const Case cases[] = {
        {{0, 1}, {3, 2, 4, 1}},   // greater name first, then the earlier date
        {{0, -1}, {1, 4, 2, 3}},
        {{1, 1}, {4, 3, 1, 2}},   // earlier date first
        {{1, -1}, {2, 1, 3, 4}},
        {{2, 1}, {3, 4, 1, 2}},   // greater value first
        {{2, -1}, {2, 1, 4, 3}},
        {{3, 1}, {1, 2, 3, 4}},   // the "Nkd2" column: no record before another
        {{-1, -1}, {1, 2, 3, 4}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SortedIds(rows, c.by), c.ids) << c.by.column << " " << c.by.direction;

    struct Click {
        int column;
        int kind;
        BondOrder after;
    };
    // The kind of click sets the direction outright and does not toggle the last one: 0 and 7 give
    // forward, 1 and 5 reverse.
    const Click clicks[] = {{2, 0, {2, 1}}, {1, 7, {1, 1}}, {0, 1, {0, -1}}, {3, 5, {3, -1}}};
    for (const Click& c : clicks) {
        SetBondSortOrder(c.column, c.kind);
        EXPECT_EQ(BondSortOrder.column, c.after.column);
        EXPECT_EQ(BondSortOrder.direction, c.after.direction);
    }
}

TEST(BondTexts, ColumnsShowIdDateAndGroupedValue)
{
    CAdminBondItem r = Bond(7, 42, "2026/12/05 13:45");
    ASSERT_EQ(BcdFromTextA(r.nkd_1, kBondNkdFormat, "1234.5"), kResultOk);
    // The date cell drops the time 13:45, and 1234.5 is shown with a space between thousands and
    // five decimals.
    const char* expected[] = {"42", "05/12/26", "1 234.50000", ""};
    for (int column = 0; column < 4; ++column)
        EXPECT_EQ(r.GetCellText(column), QString::fromLatin1(expected[column])) << column;
    EXPECT_EQ(r.GetDisplayText(0), QStringLiteral("42")) << "an unknown instrument shows its id";
    SetBcdZero(r.nkd_1, kBondNkdFormat);
    EXPECT_EQ(r.GetCellText(2), QStringLiteral("0.00000"));
    // The cell shows the id as a signed number, although the order of the table treats it as
    // unsigned.
    CAdminBondItem big(0x80000000u, BondAt("2026/12/05"));
    EXPECT_EQ(big.GetCellText(0), QStringLiteral("-2147483648"));

    CDataDriver c;
    r.ExportRecord(c, 0);
    EXPECT_EQ(c.TableName(), QStringLiteral("Bond"));
    ASSERT_EQ(c.GetColumnCount(), 4);
    EXPECT_EQ(c.GetColumnProperty(1, 3), static_cast<std::int32_t>(kBondNkdFormat));
    EXPECT_EQ(c.GetColumnProperty(2, 3), 16);
    EXPECT_EQ(c.GetColumnProperty(3, 3), 5);
    Moment date{};
    // The exported date equals the full delivery moment, so it keeps the 13:45 that the cell text
    // leaves out.
    ASSERT_EQ(c.GetMoment(0, 2, date), 1);
    EXPECT_EQ(CompareMoments(date, r.delivery_date), 0);
}

TEST(BondFilter, AcceptsTheWholeNameWithoutCase)
{
    CAdminBondFilter filter;
    // No instruments table is registered here, so the bond's name is "42" and the texts below are
    // compared with that.
    const CAdminBondItem bond(42, BondAt("2026/12/05"));
    // No record is refused even while the filter text is empty and would accept any bond.
    EXPECT_FALSE(filter.Accept(nullptr));
    EXPECT_TRUE(filter.Accept(&bond));
    struct Case {
        const char* text;
        bool accepted;
    };
    // A shorter text, a longer one and one with a leading blank all fail: the whole name has to
    // match, and blanks are not trimmed.
    for (const Case& c : {Case{"42", true}, Case{"4", false}, Case{"420", false}, Case{" 42", false}}) {
        filter.m_strInstrument = QString::fromLatin1(c.text);
        EXPECT_EQ(filter.Accept(&bond), c.accepted) << c.text;
        EXPECT_EQ(filter.GetDescription(), QString::fromLatin1(c.text));
    }
    filter.Reset();
    EXPECT_TRUE(filter.m_strInstrument.isEmpty());

    // Without a dialog nothing changes; with one, OK takes its text back.
    filter.m_strInstrument = QStringLiteral("OLD");
    EXPECT_FALSE(filter.EditDialog());
    // Returns false, as for a cancelled dialog. The text it wrote must be dropped, so the dialog
    // has to work on a copy.
    CAdminBondFilter::SetEditDialog([](QString& text) {
        text = QStringLiteral("NEW");
        return false;
    });
    EXPECT_FALSE(filter.EditDialog());
    EXPECT_EQ(filter.m_strInstrument, QStringLiteral("OLD"));
    // Appends instead of replacing, which shows that the dialog is opened with the current text:
    // "OLD" becomes "OLDX".
    CAdminBondFilter::SetEditDialog([](QString& text) {
        text += QStringLiteral("X");
        return true;
    });
    EXPECT_TRUE(filter.EditDialog());
    EXPECT_EQ(filter.m_strInstrument, QStringLiteral("OLDX"));
    // The hook is static and would otherwise still answer in later tests.
    CAdminBondFilter::SetEditDialog(nullptr);
}

class BondSandboxTest : public registry_test::RegistrySandboxTest {
protected:
    void SetUp() override
    {
        RegistrySandboxTest::SetUp();
        issues = std::make_unique<WholeTable<CIssuesWideDataObject>>(true, registry);
        // The names have to be loaded before any bond table sorts or filters by them, so the table
        // is registered only after this wait.
        ASSERT_TRUE(PollUntil([&] { return issues->IsSynchronized() && issues->GetCount() >= 6; }));
        g_pIssuesWideDataObject = issues.get();
    }
    void TearDown() override
    {
        // Cleared before the table is destroyed below, so that nothing can look up a name in a
        // dead table. The table in turn goes before the base class takes the sandbox down.
        g_pIssuesWideDataObject = nullptr;
        g_pAdminBondDataObject = nullptr;
        BondSortOrder = {};
        issues.reset();
        RegistrySandboxTest::TearDown();
    }
    // Sends the row to the exchange and returns its id; the tables see it later, through their
    // streams.
    std::uint32_t InsertBond(const char* issue, const char* date, const char* nkd)
    {
        std::uint32_t id = 0;
        std::string error;
        EXPECT_TRUE(Exchange().InsertRow("Bond", {{"issueID", issue}, {"delivery_date", date}, {"nkd_1", nkd}}, &id,
                                         &error))
            << error;
        return id;
    }

    std::unique_ptr<CIssuesWideDataObject> issues;
};

// The flag is set before Open, so the load is waitable from its start and WaitSynchronized can be
// used on it.
class WaitableBonds : public CAdminBondDataObject {
public:
    explicit WaitableBonds(StreamRegistry& registry) : CAdminBondDataObject(registry)
    {
        m_bWaitable = 1;
        Open(1);
    }
};

std::vector<int> BondIds(const std::vector<CAdminBondFilteredItem>& rows)
{
    std::vector<int> ids;
    for (const auto& r : rows)
        ids.push_back(r.id);
    return ids;
}

TEST_F(BondSandboxTest, LooksUpByInstrumentAndDeliveryDateOnly)
{
    InsertBond("1", "2026/12/15 00:00:00.00", "0.5");
    WholeTable<WaitableBonds> bonds(registry);
    ASSERT_TRUE(bonds.WaitSynchronized(20000));
    g_pAdminBondDataObject = &bonds;
    std::vector<int> ids;
    for (const auto& r : bonds.Rows())
        ids.push_back(r.id);
    // The new row has id 4 but belongs to instrument 1, the lowest, so it leads the table.
    EXPECT_EQ(ids, (std::vector<int>{4, 1, 2, 3}));

    struct Case {
        std::uint32_t issue;
        const char* date;
        const char* nkd;  // null: not found
    };
    const Case cases[] = {
        {3, "2026/12/16", "12.46575"},
        {3, "2026/12/16 10:00", nullptr},           // a time of day does not match
        {3, "2026/12/16 00:00:00.01", nullptr},
        {1, "2026/12/15", "0.50000"},
        {4, "2026/12/15", nullptr},
        {3, "2026/12/18", nullptr},
    };
    for (const Case& c : cases) {
        CAdminBondItem key(c.issue, BondAt(c.date));
        // An id that no row has: it shows whether Find wrote to the key. On success the key takes
        // over the found row, which is why its value can be read from it afterwards.
        key.id = -5;
        EXPECT_EQ(g_pAdminBondDataObject->Find(key), c.nkd != nullptr) << c.issue << " " << c.date;
        if (c.nkd)
            EXPECT_EQ(key.GetCellText(2), QString::fromLatin1(c.nkd));
        else
            EXPECT_EQ(key.id, -5) << "a failed lookup leaves the key as it was";
    }

    // Column 0 shows the instrument's name without moving the instruments table's current item.
    ASSERT_TRUE(issues->SelectItem(0));
    // Remembered so that the check below can tell whether the name lookup moved the selection,
    // which other users of the instruments table may depend on.
    const int current = issues->GetCurrentId();
    ASSERT_TRUE(bonds.SelectItem(1));
    QString text;
    bonds.GetDisplayText(0, text);
    EXPECT_EQ(text, QStringLiteral("BOND26"));
    bonds.GetCellText(0, text);
    EXPECT_EQ(text, QStringLiteral("3"));
    EXPECT_EQ(issues->GetCurrentId(), current);

    EXPECT_EQ(bonds.FindByPrefix(QStringLiteral("B"), 0), -1);
    EXPECT_EQ(bonds.FindByPrefix(QString(), 2), 2);
    EXPECT_EQ(bonds.GetColorFolder(), 66);
    EXPECT_EQ(bonds.GetTableName(), QStringLiteral("Bond"));
}

TEST_F(BondSandboxTest, RefreshReloadsTheTableAndFollowsItFromThenOn)
{
    class SnapshotBonds : public CAdminBondDataObject {
    public:
        explicit SnapshotBonds(StreamRegistry& registry) : CAdminBondDataObject(registry) { m_bWaitable = 1; }
    };
    WholeTable<SnapshotBonds> bonds(registry);
    bonds.OpenSnapshot();
    ASSERT_TRUE(bonds.WaitSynchronized(20000));
    ASSERT_EQ(bonds.GetCount(), 3);
    EXPECT_EQ(bonds.Mode(), 2);
    // Added after the snapshot was complete, so finding it after Refresh shows that the rows were
    // loaded anew.
    const std::uint32_t added = InsertBond("1", "2026/12/15 00:00:00.00", "0.5");

    bonds.Refresh();
    EXPECT_EQ(bonds.Mode(), 1) << "a fresh live open";
    ASSERT_TRUE(bonds.WaitSynchronized(20000));
    ASSERT_TRUE(PollUntil([&] { return bonds.GetCount() == 4; }));
    EXPECT_GE(bonds.FindIndexById(static_cast<int>(added)), 0) << "reloaded whole";
    // Inserted after the reload, so it can only arrive if the table now follows the stream.
    const std::uint32_t later = InsertBond("1", "2026/12/21 00:00:00.00", "0.7");
    ASSERT_TRUE(PollUntil([&] { return bonds.FindIndexById(static_cast<int>(later)) >= 0; }));
}

TEST_F(BondSandboxTest, WindowRowsPassTheFilterTakenAtRefilter)
{
    const std::uint32_t other = InsertBond("1", "2026/12/15 00:00:00.00", "0.5");
    WholeTable<CAdminBondFilteredDataObject> window(registry);
    ASSERT_TRUE(PollUntil([&] { return window.IsSynchronized() && window.GetCount() == 4; }));

    CAdminBondFilter filter;
    filter.m_nUseFilter = 1;
    // Lower case on purpose: the instrument is called BOND26, and the filter ignores case.
    filter.m_strInstrument = QStringLiteral("bond26");
    window.m_pFilter = &filter;
    // Attached, but not taken until the window refilters.
    EXPECT_EQ(window.GetCount(), 4);
    window.Refilter();
    ASSERT_TRUE(PollUntil([&] { return window.IsSynchronized() && window.GetCount() == 3; }));

    // Editing the filter does not reach rows already arriving; a row of another instrument stays
    // out, and one that an update turns into an accepted row comes in.
    filter.m_strInstrument = QStringLiteral("NWND");
    table_test::RecordingListener listener(window);
    listener.checkOnReset = false;
    listener.Attach();
    InsertBond("1", "2026/12/20 00:00:00.00", "1");
    std::string error;
    // Moves the bond from instrument 1 to 3. The window did not hold it before, so the update
    // arrives there as an insert and the count goes from 3 to 4, while the new row of instrument 1
    // stays out.
    ASSERT_TRUE(Exchange().ChangeRow("Bond", other, {{"issueID", "3"}}, &error)) << error;
    ASSERT_TRUE(listener.WaitCount("ins", 1));
    EXPECT_EQ(window.GetCount(), 4);
    EXPECT_EQ(window.FindIndexById(static_cast<int>(other)) >= 0, true);

    // With the filter in use and no text, every row; without the use flag likewise.
    filter.m_strInstrument.clear();
    window.Refilter();
    // The sandbox's three bonds and the two added here.
    ASSERT_TRUE(PollUntil([&] { return window.IsSynchronized() && window.GetCount() == 5; }));
    filter.m_nUseFilter = 0;
    filter.m_strInstrument = QStringLiteral("none");
    window.Refilter();
    ASSERT_TRUE(PollUntil([&] { return window.IsSynchronized() && window.GetCount() == 5; }));

    // A header click: the greatest value first.
    SetBondSortOrder(2, 0);
    window.Resort();
    // The rows added here have the smallest values, 1 and 0.5, so they close the list.
    EXPECT_EQ(BondIds(window.Rows()), (std::vector<int>{3, 2, 1, 5, static_cast<int>(other)}));
    // Kind 1 sorts column 0 in reverse. The changed bond now counts as BOND26 and, with the
    // earliest date of that name, comes last in its group.
    SetBondSortOrder(0, 1);
    window.Resort();
    // Reversed: ascending names, each with the later date first; equal rows keep their places.
    EXPECT_EQ(BondIds(window.Rows()), (std::vector<int>{3, 2, 1, static_cast<int>(other), 5}));
    // A row the stream brings meanwhile is placed by its instrument's name too.
    const std::uint32_t arriving = InsertBond("1", "2026/12/25 00:00:00.00", "2");
    ASSERT_TRUE(PollUntil([&] { return window.FindIndexById(static_cast<int>(arriving)) >= 0; }));
    // The new bond shares its instrument with row 5 but has the later date, the 25th against the
    // 20th, so it goes directly above it.
    EXPECT_EQ(BondIds(window.Rows()),
              (std::vector<int>{3, 2, 1, static_cast<int>(other), static_cast<int>(arriving), 5}));
    // The filter was declared after the window and is destroyed first, so the window must let go
    // of it here.
    window.m_pFilter = nullptr;
}

}  // namespace
