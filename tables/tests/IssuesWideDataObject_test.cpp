// The wide instrument table objects driven event by event: the rows each admits, the global
// object's filtered child and its listener, and the lookups through the global object.
#include "tables/IssuesWideDataObject.h"

#include "tables/WholeTable.h"
#include "tables/tests/TableTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using table_test::RecordingListener;

// The defaults describe a live row under listing A with no type bits or properties, so a test
// names just the id, the name and what matters to it.
struct WideRow {
    int id;
    const char* name;
    char deleted = ' ';
    std::uint32_t type = 0;
    const char* properties = "";
    const char* lstg = "A";
};

CIssuesWideItem Make(const WideRow& r)
{
    CIssuesWideItem item(QString::fromLatin1(r.name));
    item.id = r.id;
    item.deleted = r.deleted;
    item.type = r.type;
    item.properties = QString::fromLatin1(r.properties);
    item.lstg = QString::fromLatin1(r.lstg);
    // The full name is derived from the short one, so a filter text can match a word that all rows
    // share as well as one that tells them apart.
    item.full_name = QStringLiteral("Full ") + item.name;
    return item;
}

// Delivers a complete set of rows. The reset discards what the table held, so a second Load
// replaces the rows and does not add to them.
template <class Table>
void Load(Table& table, const std::vector<WideRow>& rows)
{
    {
        TableLock lock(table.Lock());
        table.OnStreamBegin();
        table.OnStreamReset();
        for (const WideRow& r : rows)
            table.InsertItem(Make(r));
    }
    table.OnSynchronized();
}

// Delivers one changed row to a table that is already loaded, under the table's lock. Depending on
// the admission rules the table may replace, insert, remove or ignore it.
template <class Table>
void Update(Table& table, const WideRow& r)
{
    TableLock lock(table.Lock());
    table.UpdateItem(Make(r));
}

// Delivers one new row after the load, with the lock held as for an update.
template <class Table>
void Insert(Table& table, const WideRow& r)
{
    TableLock lock(table.Lock());
    table.InsertItem(Make(r));
}

// Reads the rows in table order and works for a parent and for its filtered child alike.
template <class Table>
std::vector<std::string> WideNames(const Table& table)
{
    std::vector<std::string> names;
    for (const auto& r : table.Rows())
        names.push_back(r.name.toStdString());
    return names;
}

using Names_t = std::vector<std::string>;

class IssuesWideTest : public ::testing::Test {
protected:
    void TearDown() override { g_pIssuesWideDataObject = nullptr; }

    AddressWatch watch;
    StreamRegistry registry{{}, &watch};
};

TEST_F(IssuesWideTest, HoldsOnlyNamedLiveRows)
{
    WholeTable<CIssuesWideDataObject> wide(false, registry);
    // ZERO shows that a live row needs a blank flag: '\0' is refused just like 'Y'.
    Load(wide, {{1, "NWND"}, {2, "GONE", 'Y'}, {3, ""}, {4, "ACME"}, {5, "ZERO", '\0'}});
    EXPECT_EQ(WideNames(wide), (Names_t{"ACME", "NWND"}));
    // Rows that arrive after the load pass the same two tests, for the flag and for the name.
    Insert(wide, {6, "LATE", 'D'});
    Insert(wide, {7, ""});
    EXPECT_EQ(WideNames(wide), (Names_t{"ACME", "NWND"}));
}

TEST_F(IssuesWideTest, ANamelessUpdateLeavesTheHeldRow)
{
    WholeTable<CIssuesWideDataObject> wide(false, registry);
    Load(wide, {{1, "NWND"}, {4, "ACME"}});
    // The update carries a different type, so a table that took it would show 0x4 in the lookup
    // below.
    Update(wide, {1, "", ' ', 0x4});
    ASSERT_EQ(WideNames(wide), (Names_t{"ACME", "NWND"}));
    CIssuesWideItem found(QStringLiteral("NWND"));
    ASSERT_TRUE(wide.Find(found));
    EXPECT_EQ(found.type, 0u) << "the old row stays as it was";
}

TEST_F(IssuesWideTest, AnUpdateMarkingAHeldRowDeletedRemovesItFromTheObjectAndItsChild)
{
    WholeTable<CIssuesWideDataObject> wide(false, registry);
    Load(wide, {{1, "NWND"}, {4, "ACME"}, {5, "BOND"}});
    WholeTable<CIssuesLstgWideDataObject> list(registry);
    // Setting the child only connects it; the test then calls ApplyFilter to fill it from the rows
    // already held.
    wide.SetFilteredChild(&list);
    wide.ApplyFilter();
    ASSERT_EQ(WideNames(list), (Names_t{"ACME", "BOND", "NWND"}));
    RecordingListener listener(list);
    listener.Attach();

    // The child holds ACME, BOND and NWND, so BOND leaves from index 1. When it comes back it
    // sorts into the same place, which gives ins:1.
    Update(wide, {5, "BOND", 'Y'});
    EXPECT_EQ(WideNames(wide), (Names_t{"ACME", "NWND"}));
    EXPECT_EQ(WideNames(list), (Names_t{"ACME", "NWND"}));
    EXPECT_EQ(listener.Events(), (std::vector<std::string>{"del:1"}));
    // A deleted row coming back live is inserted anew in both.
    Update(wide, {5, "BOND"});
    EXPECT_EQ(WideNames(list), (Names_t{"ACME", "BOND", "NWND"}));
    EXPECT_EQ(listener.Events(), (std::vector<std::string>{"del:1", "ins:1"}));
    EXPECT_TRUE(listener.Faults().empty());
}

TEST_F(IssuesWideTest, TheListingTextNarrowsTheChildOnly)
{
    WholeTable<CIssuesWideDataObject> wide(false, registry);
    Load(wide, {{1, "NWND", ' ', 0, "", "A"}, {3, "BOND", ' ', 0, "", "B"}, {4, "REPO", ' ', 0, "", "B"}});
    WholeTable<CIssuesLstgWideDataObject> list(registry);
    // Chosen before the child is attached, so the first filtering already uses it.
    list.m_strListing = QStringLiteral("B");
    wide.SetFilteredChild(&list);
    wide.ApplyFilter();
    EXPECT_EQ(WideNames(list), (Names_t{"BOND", "REPO"}));
    RecordingListener listener(list);
    listener.Attach();
    // Moving REPO to another listing takes it out of the child while the parent keeps it.
    Update(wide, {4, "REPO", ' ', 0, "", "A"});
    EXPECT_EQ(WideNames(list), (Names_t{"BOND"}));
    EXPECT_EQ(WideNames(wide), (Names_t{"BOND", "NWND", "REPO"}));
    // BILL sorts before BOND, hence ins:0. CASH is listed under a lower-case b, so it gets no
    // event at all.
    Insert(wide, {5, "BILL", ' ', 0, "", "B"});
    Insert(wide, {6, "CASH", ' ', 0, "", "b"});
    EXPECT_EQ(WideNames(list), (Names_t{"BILL", "BOND"})) << "the listing compares exactly";
    EXPECT_EQ(listener.Events(), (std::vector<std::string>{"del:1", "ins:0"}));

    // Showing deleted rows changes nothing: the global object holds none.
    list.m_bShowDeleted = true;
    // The parent drops the deleted row, so even a filtering done afresh finds nothing deleted to
    // show.
    Update(wide, {3, "BOND", 'Y', 0, "", "B"});
    wide.ApplyFilter();
    EXPECT_EQ(WideNames(list), (Names_t{"BILL"}));
}

TEST_F(IssuesWideTest, FilterTextChangesReachTheChildsListener)
{
    WholeTable<CIssuesWideDataObject> wide(false, registry);
    Load(wide, {{1, "NWND"}, {4, "ACME"}, {5, "NORD"}});
    WholeTable<CIssuesLstgWideDataObject> list(registry);
    RecordingListener listener(list);
    // Attached before the child is connected, so that the resets of the first filtering are
    // counted too.
    listener.Attach();
    wide.SetFilteredChild(&list);
    wide.ApplyFilter();
    // The count so far is the baseline. The checks below look only at whether it grows, not at how
    // many resets one filtering sends.
    const int applied = listener.Count("reset");
    EXPECT_GE(applied, 1);

    // Case is ignored: "full n" finds "Full NORD" and "Full NWND" but not "Full ACME".
    wide.SetFilterText(QStringLiteral("full n"));
    EXPECT_EQ(WideNames(list), (Names_t{"NORD", "NWND"}));
    const int changed = listener.Count("reset");
    EXPECT_GT(changed, applied);
    wide.SetFilterText(QStringLiteral("FULL N"));
    EXPECT_EQ(listener.Count("reset"), changed) << "the same text in other case does not refilter";
    // The words may come in any order: "nw full" still finds the instrument whose full name is
    // "Full NWND".
    wide.SetFilterText(QStringLiteral("nw full"));
    EXPECT_EQ(WideNames(list), (Names_t{"NWND"}));
    // A row that comes to pass the filter arrives as an insert.
    Insert(wide, {6, "NWNA"});
    EXPECT_EQ(WideNames(list), (Names_t{"NWNA", "NWND"}));
    // An empty text lifts the restriction, so ACME and NORD return alongside the row inserted
    // meanwhile.
    wide.SetFilterText(QString());
    EXPECT_EQ(WideNames(list), (Names_t{"ACME", "NORD", "NWNA", "NWND"}));

    // Detached: the child keeps what it had and hears nothing more.
    wide.SetFilteredChild(nullptr);
    wide.ApplyFilter();
    // Cleared after detaching, so the list of events must stay empty while the parent goes on
    // taking rows.
    listener.ClearEvents();
    Insert(wide, {7, "ZETA"});
    Update(wide, {1, "NWND", 'Y'});
    EXPECT_TRUE(listener.Events().empty());
    EXPECT_EQ(WideNames(wide), (Names_t{"ACME", "NORD", "NWNA", "ZETA"}));
    EXPECT_TRUE(listener.Faults().empty());
}

TEST_F(IssuesWideTest, IPOParticipationAndRepoObjectsAdmitTheirRows)
{
    WholeTable<CIssuesWideDataObject> wide(false, registry);
    // The global object is set and filled with the same rows before the two lists are loaded, so a
    // lookup by name finds the instruments under test.
    g_pIssuesWideDataObject = &wide;
    // AUCT and AUCO have the 0x100 bit together with an auction property, while AUCX and NOAU have
    // the property without the bit. CLIP qualifies by CLIPO alone, with neither. GONE and the
    // nameless row would pass by type and property but fail the basic tests.
    const std::vector<WideRow> rows = {
        {1, "AUCT", ' ', 0x100, "AUC_M"},  {2, "AUCO", ' ', 0x100, "X,AUC_O"}, {3, "AUCX", ' ', 0, "AUC_O"},
        {4, "CLIP", ' ', 0, "A; CLIPO"},   {5, "NORP", ' ', 0, "NOREPO"},      {6, "NORQ", ' ', 0, "A, NOREPO"},
        {7, "PLAIN"},                      {8, "GONE", 'Y', 0x100, "AUC_M"},    {9, "", ' ', 0x100, "AUC_M"},
        {10, "NOAU", ' ', 0, "AUC_M"},
    };
    Load(wide, rows);

    WholeTable<CIPOParticipIssuesDataObject> ipo(registry);
    Load(ipo, rows);
    EXPECT_EQ(WideNames(ipo), (Names_t{"AUCO", "AUCT", "CLIP"}));
    EXPECT_EQ(ipo.GetDefaultCommand(), kCmdIssueDialog);

    WholeTable<CRepoIssuesDataObject> repo(registry);
    // Of the two rows with the 0x100 bit, AUCT with AUC_M is left out and AUCO with AUC_O is kept.
    // NOAU has AUC_M without the bit and stays, so the property alone does not exclude a row.
    Load(repo, rows);
    // "A, NOREPO" keeps its blank in the comma-separated item test, so NORQ is offered.
    EXPECT_EQ(WideNames(repo), (Names_t{"AUCO", "AUCX", "CLIP", "NOAU", "NORQ", "PLAIN"}));
    EXPECT_EQ(repo.GetDefaultCommand(), 0);

    // Updates that stop admitting a held row remove it.
    Update(ipo, {4, "CLIP"});
    // AUC_E together with the 0x100 bit shuts a row out just as AUC_M does, so the held PLAIN is
    // removed.
    Update(repo, {7, "PLAIN", ' ', 0x100, "AUC_E"});
    EXPECT_EQ(WideNames(ipo), (Names_t{"AUCO", "AUCT"}));
    EXPECT_EQ(WideNames(repo), (Names_t{"AUCO", "AUCX", "CLIP", "NOAU", "NORQ"}));
}

// Accepts names that begin with A and counts its own destruction in a variable of the test, which
// shows who deletes it.
class NameFilter : public ItfDataFilter {
public:
    explicit NameFilter(int* deleted) : deleted_(deleted) {}
    ~NameFilter() override { ++*deleted_; }
    bool Accept(const void* record) override
    {
        // The record arrives as an untyped pointer, so the cast holds only while the filter is
        // attached to a table of wide items.
        return static_cast<const CIssuesWideItem*>(record)->name.startsWith(u'A');
    }
    void Reset() override {}
    bool EditDialog() override { return false; }
    QString GetDescription() override { return {}; }

private:
    int* deleted_;
};

TEST_F(IssuesWideTest, TheRepoFilterAppliesOnlyWhileItsUseFlagIsSet)
{
    // Declared outside the block because the filter writes to it when the table is destroyed at
    // the block's end.
    int deleted = 0;
    {
        WholeTable<CRepoIssuesDataObject> repo(registry);
        auto* filter = new NameFilter(&deleted);
        // The table takes ownership. The raw pointer is kept to switch the filter on later and may
        // be used only while the table lives.
        repo.SetFilter(filter);
        Load(repo, {{1, "ACME"}, {2, "BOND"}});
        EXPECT_EQ(WideNames(repo), (Names_t{"ACME", "BOND"}));
        filter->m_nUseFilter = 1;
        // Setting the flag does not touch rows already held, so the rows are loaded again to pass
        // through the filter.
        Load(repo, {{1, "ACME"}, {2, "BOND"}});
        EXPECT_EQ(WideNames(repo), (Names_t{"ACME"}));
        // A held row the filter now rejects is ignored, not removed.
        Load(repo, {{1, "ACME"}});
        Update(repo, {1, "ACME", ' ', 0x4});
        // The same id arrives with a name the filter rejects. The held row keeps both its name and
        // the 0x4 type from the accepted update before it.
        Update(repo, {1, "BCME"});
        EXPECT_EQ(WideNames(repo), (Names_t{"ACME"}));
        EXPECT_EQ(repo.Rows()[0].type, 0x4u);
    }
    EXPECT_EQ(deleted, 1) << "the object owns its filter";
}

TEST_F(IssuesWideTest, LookupsGoThroughTheGlobalObject)
{
    CIssuesWideItem probe(QStringLiteral("NWND"), true);
    EXPECT_EQ(probe.name, "NWND") << "no global object: cleared, name kept";
    EXPECT_TRUE(probe.full_name.isEmpty());
    EXPECT_FALSE(IssueHasProperty(QStringLiteral("N_VIS_NO"), QStringLiteral("NWND")));

    WholeTable<CIssuesWideDataObject> wide(false, registry);
    g_pIssuesWideDataObject = &wide;
    // The blank after the comma in ACME's properties is deliberate: items are split at the comma
    // alone, so the second one is " N_VISQ_NO".
    Load(wide, {{1, "NWND", ' ', 0, "N_VIS_NO,MUL"}, {2, "ACME", ' ', 0, "MUL, N_VISQ_NO"}, {3, "nwnd", ' ', 4}});
    CIssuesWideItem found(QStringLiteral("NWND"), true);
    EXPECT_EQ(found.full_name, "Full NWND");
    EXPECT_EQ(found.id, 1);
    CIssuesWideItem lower(QStringLiteral("nwnd"));
    ASSERT_TRUE(LookupIssue(lower));
    EXPECT_EQ(lower.type, 4u) << "names differing in case are different instruments";
    CIssuesWideItem missing(QStringLiteral("NONE"));
    // A type set beforehand shows that a failed lookup clears the record and spares only the name.
    missing.type = 9;
    EXPECT_FALSE(LookupIssue(missing));
    EXPECT_EQ(missing.name, "NONE");
    EXPECT_EQ(missing.type, 0u);

    struct Case {
        int visible;
        const char* name;
        const char* text;
    };
    // The mark needs a visible value of exactly 1 and an instrument with N_VIS_NO. ACME's similar
    // N_VISQ_NO does not count, and neither does a name that differs in case.
    const std::vector<Case> cases = {
        {1, "NWND", ":"}, {0, "NWND", ""}, {2, "NWND", ""}, {1, "ACME", ""}, {1, "NONE", ""}, {1, "nwnd", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetNoHiddenOrderProperty(c.visible, QString::fromLatin1(c.name)).toStdString(), c.text)
            << c.visible << " " << c.name;
    EXPECT_TRUE(IssueHasProperty(QStringLiteral("MUL"), QStringLiteral("NWND")));
    EXPECT_TRUE(IssueHasProperty(QStringLiteral("MUL"), QStringLiteral("ACME")));
    EXPECT_FALSE(IssueHasProperty(QStringLiteral("N_VISQ_NO"), QStringLiteral("ACME"))) << "the item keeps its blank";
}

TEST_F(IssuesWideTest, RowColoursAndCellsComeFromTheCurrentItem)
{
    class Colours : public TableServices {
    public:
        // Packs both arguments into the result, so 44005 proves that the table asked for colour 5
        // of folder 44.
        COLORREF GetAppColor(int folder, int colour) override { return static_cast<COLORREF>(folder * 1000 + colour); }
    } colours;
    // Set before the table is created, so its colours come from this class.
    SetTableServices(&colours);
    WholeTable<CIssuesWideDataObject> wide(false, registry);
    Load(wide, {{1, "NWND"}});
    ASSERT_TRUE(wide.SelectItem(0));
    EXPECT_EQ(wide.GetRowTextColor(0), 44005u);
    EXPECT_EQ(wide.GetColorFolder(), 44);
    EXPECT_EQ(wide.GetTableName(), "Issue");
    EXPECT_EQ(wide.GetDefaultCommand(), kCmdIssueDialog);
    QString text;
    wide.GetDisplayText(1, text);
    EXPECT_EQ(text, "Full NWND");
    wide.GetCellText(43, text);
    EXPECT_EQ(text, "Off");
    // The services object is a local of this test, so the global pointer to it is taken back
    // before it goes out of scope. Loading the colours again without services gives the default
    // grey 0x808080.
    SetTableServices(nullptr);
    wide.LoadColors();
    EXPECT_EQ(wide.GetRowTextColor(0), 0x808080u);
}

}  // namespace
