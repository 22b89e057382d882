// The instrument tables over the sandbox exchange: the 65 columns read in order, rows added,
// changed and deleted while the stream is open.
#include "tables/IssuesShortDataObjects.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/WholeTable.h"

#include "tables/tests/RegistryTestSupport.h"
#include "tables/tests/TableTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

// Opens its stream in the constructor, with the wait flag set beforehand, so that a test can block
// in WaitSynchronized as soon as the object exists.
class WaitableIssues : public CIssuesWideDataObject {
public:
    explicit WaitableIssues(StreamRegistry& registry) : CIssuesWideDataObject(false, registry)
    {
        m_bWaitable = 1;
        Open(1);
    }
};

template <class Base>
class Waitable : public Base {
public:
    explicit Waitable(StreamRegistry& registry) : Base(registry)
    {
        // The base class depends on the template parameter, so its members are found only through
        // this->.
        this->m_bWaitable = 1;
        this->Open(1);
    }
};

// Collects the names in table order, so a comparison checks the sorting as well as the contents.
template <class Table>
std::vector<std::string> NamesOf(Table& table)
{
    std::vector<std::string> names;
    for (const auto& r : table.Rows())
        names.push_back(r.name.toStdString());
    return names;
}

class IssuesSandboxTest : public registry_test::RegistrySandboxTest {
protected:
    void TearDown() override
    {
        // Table objects declared in a test are gone by now, so the pointer must not outlast them
        // into the base teardown.
        g_pIssuesWideDataObject = nullptr;
        RegistrySandboxTest::TearDown();
    }
    // Adds the row at the exchange, not in a table. It reaches open tables later through their
    // streams, so callers wait for it with WaitFor. The id comes from the exchange and stays 0 if
    // the insert fails.
    std::uint32_t InsertIssue(const char* name, const char* properties = "", const char* type = "4")
    {
        std::uint32_t id = 0;
        std::string error;
        EXPECT_TRUE(Exchange().InsertRow("Issue",
                                         {{"name", name},
                                          {"properties", properties},
                                          {"type", type},
                                          {"deleted", " "},
                                          {"full_name", std::string("Full ") + name},
                                          {"lstg", "Q"},
                                          {"prec", "6"},
                                          {"frac", "-1"}},
                                         &id, &error))
            << error;
        return id;
    }
    // Sends just the cells given, so a test can change the name or the deleted flag by itself.
    void Change(std::uint32_t id, const CellTexts& cells)
    {
        std::string error;
        EXPECT_TRUE(Exchange().ChangeRow("Issue", id, cells, &error)) << error;
    }
};

// Polls up to 2000 times with 10 ms between tries, about 20 seconds in all, and returns false when
// the condition never held.
template <class Pred>
bool WaitFor(Pred pred)
{
    for (int i = 0; i < 2000; ++i) {
        if (pred())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST_F(IssuesSandboxTest, ReadsTheSixtyFiveColumnsInTheirOpenOrder)
{
    WholeTable<WaitableIssues> issues(registry);
    ASSERT_TRUE(issues.WaitSynchronized(20000));
    g_pIssuesWideDataObject = &issues;
    // The wide table turns away deleted and nameless rows, so the counts can agree only while the
    // data set starts without any.
    EXPECT_EQ(issues.GetCount(), static_cast<int>(Exchange().RowCount("Issue")));

    // The true argument fills the item by a lookup through the global object, which is why the
    // pointer is set first. A miss would leave the fields cleared, so the id is asserted before
    // the rest is compared.
    CIssuesWideItem r(QStringLiteral("NWND"), true);
    ASSERT_EQ(r.id, 1);
    EXPECT_EQ(r.full_name, "Northwind Traders Inc.");
    EXPECT_EQ(r.ISIN, "US0000000017");
    EXPECT_EQ(r.registration_number, "RN-0001");
    EXPECT_EQ(r.currency, "USD");
    EXPECT_EQ(r.delivery_days, 2);
    // This is 0x100008B0, a set of bits. Its 0x800 is the bit of the CCP settlement code, and
    // 0x10000000 is one that the anonymous list admits.
    EXPECT_EQ(r.type, 268437680u);
    EXPECT_EQ(r.prec, 6);
    EXPECT_EQ(r.frac, -1);
    EXPECT_EQ(r.deleted, ' ');
    EXPECT_EQ(r.lstg, "A");
    EXPECT_EQ(r.trade_change, 'U');
    EXPECT_EQ(r.ask_change, 'D');
    EXPECT_EQ(r.trade_on_off, '1') << "the trading flag travels as the character";
    const std::vector<std::pair<int, const char*>> list = {{9, ""}, {11, "15/01/20"}, {14, "10 M"}, {29, "1"},
                                                           {17, "10"}, {25, "20"}};
    for (const auto& [column, text] : list) {
        QString out;
        r.GetListColumnText(column, out);
        EXPECT_EQ(out.toStdString(), text) << column;
    }
    const std::vector<std::pair<int, const char*>> detail = {{36, "101.50000"}, {37, "200"}, {38, "101.25000"},
                                                             {39, "14/12/26"}, {42, "4200"}};
    for (const auto& [column, text] : detail) {
        QString out;
        // Without a display rate the price columns show the stored price.
        r.GetColumnText(column, out, nullptr);
        EXPECT_EQ(out.toStdString(), text) << column;
    }
}

TEST_F(IssuesSandboxTest, FollowsRowsAddedChangedAndDeletedWhileOpen)
{
    WholeTable<WaitableIssues> issues(registry);
    ASSERT_TRUE(issues.WaitSynchronized(20000));
    g_pIssuesWideDataObject = &issues;
    WholeTable<CIssuesLstgWideDataObject> list(registry);
    // InsertIssue lists its rows under Q, so this listing text lets the new rows into the child.
    list.m_strListing = QStringLiteral("Q");
    issues.SetFilteredChild(&list);
    issues.ApplyFilter();
    table_test::RecordingListener listener(list);
    // Attached after the first filtering, so the listener hears only the changes that follow.
    listener.Attach();
    const int count = issues.GetCount();

    // The two names differ only in case and must stay two instruments. The first also carries the
    // property that yields the ":" checked below.
    const std::uint32_t a = InsertIssue("ZNEW", "N_VIS_NO");
    const std::uint32_t b = InsertIssue("znew");
    ASSERT_TRUE(WaitFor([&] { return list.GetCount() == 2; }));
    EXPECT_EQ(issues.GetCount(), count + 2);
    EXPECT_EQ(GetNoHiddenOrderProperty(1, QStringLiteral("ZNEW")), ":");
    EXPECT_EQ(GetNoHiddenOrderProperty(1, QStringLiteral("znew")), "");
    EXPECT_EQ(list.GetItemId(0), static_cast<int>(a)) << "the upper-case name first";

    // The nameless change is sent before the deletion. The wait below ends when the deletion
    // shows, and by then the earlier change should have come through, so the check that the type
    // is still 4 and not 8 means something.
    Change(b, {{"name", ""}, {"type", "8"}});
    Change(a, {{"deleted", "Y"}});
    ASSERT_TRUE(WaitFor([&] { return list.GetCount() == 1; }));
    CIssuesWideItem held(QStringLiteral("znew"));
    ASSERT_TRUE(issues.Find(held));
    EXPECT_EQ(held.type, 4u) << "a nameless update leaves the held row";
    EXPECT_EQ(issues.GetCount(), count + 1);

    std::string error;
    // Removes the row itself, where the change above only set the deleted flag. Both ways end with
    // the instrument gone from the parent and the child.
    ASSERT_TRUE(Exchange().DeleteRow("Issue", b, &error)) << error;
    ASSERT_TRUE(WaitFor([&] { return list.GetCount() == 0; }));
    EXPECT_EQ(issues.GetCount(), count);
    EXPECT_TRUE(listener.Faults().empty());
    // Locals are destroyed in reverse order, so the list goes before its parent. Detaching it
    // first keeps the parent from holding a pointer to a dead child.
    issues.SetFilteredChild(nullptr);
}

TEST_F(IssuesSandboxTest, ShortListsReadNameTypeDeletedAndProperties)
{
    // Each list has its own stream and is waited for separately, because one being synchronized
    // says nothing about the others.
    WholeTable<Waitable<CHVNStockDataObject>> hvn(registry);
    WholeTable<Waitable<CAnonymStockDataObject>> anonym(registry);
    WholeTable<Waitable<CNonIPOIssuesDataObject>> nonIpo(registry);
    ASSERT_TRUE(hvn.WaitSynchronized(20000));
    ASSERT_TRUE(anonym.WaitSynchronized(20000));
    ASSERT_TRUE(nonIpo.WaitSynchronized(20000));
    EXPECT_EQ(NamesOf(hvn), (std::vector<std::string>{"BOND26"}));
    EXPECT_EQ(NamesOf(anonym), (std::vector<std::string>{"BOND26", "GULD28", "NWND"}));
    // Every instrument but the data set's three auctions.
    EXPECT_EQ(nonIpo.GetCount(), static_cast<int>(Exchange().RowCount("Issue")) - 3);
    EXPECT_EQ(nonIpo.FindByName(QStringLiteral("ORCA27"), 0), -1);

    // Type 260 is 0x104: the 0x4 bit admits the row to the first list, and 0x100 together with an
    // AUC_ property makes it an auction instrument.
    const std::uint32_t id = InsertIssue("AUCX", "AUC_Y", "260");
    ASSERT_TRUE(WaitFor([&] { return hvn.GetCount() == 2; }));
    EXPECT_EQ(nonIpo.FindIndexById(static_cast<int>(id)), -1) << "an auction instrument";
    // The type still carries 0x100, but with the AUC_ property gone the row no longer counts as an
    // auction and enters the list.
    Change(id, {{"properties", "X"}});
    ASSERT_TRUE(WaitFor([&] { return nonIpo.FindIndexById(static_cast<int>(id)) >= 0; }));
}

}  // namespace
