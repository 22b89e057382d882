// The Registry lists over the sandbox: section ranges, the information list's labels, index names
// and value texts, and the grouped view of the Registry window.
#include "tables/RegistryDataObject.h"
#include "tables/RegistryInfo.h"
#include "tables/RegistryLists.h"
#include "tables/WholeTable.h"

#include "link/XHandle.h"
#include "tables/tests/RegistryTestSupport.h"
#include "tables/tests/TableTestSupport.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using registry_test::RegistrySandboxTest;

TEST(RegistryTexts, GroupsIntegerDigitsInThreesAndDropsTheDecimals)
{
    // Groups are counted from the right, so 1234 becomes "1 234" and 123456 gets a single blank.
    // The decimals are cut and not rounded: 1234567.50 gives "1 234 567". With nothing before the
    // point the result is empty, while a zero stays "0".
    const std::pair<const char*, const char*> cases[] = {
        {"1234567.50", "1 234 567"}, {"123.00", "123"}, {"12.00", "12"}, {"0.00", "0"},
        {".00", ""},                 {"", ""},          {"1234.00", "1 234"}, {"123456.00", "123 456"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(GroupDigits(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;
}

TEST(RegistryTexts, LabelsKnownSectionsAndKeepsTheOthers)
{
    // The match is exact and its case counts: bl_day_usd has a label apart from bl_day, and BL_DAY
    // comes back unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"bl_day", "free day"},           {"bl_day_usd", "free day USA"},
        {"bl_currency", "currency rate"}, {"bl_depo", "days for settlement through SCO"},
        {"bl_pay_condition", "payment currency"}, {"bl_workday", "session continuance"},
        {"t_bq", "trade by quote"},       {"statistics", "statistics"},
        {"list-A", "list-A"},             {"BL_DAY", "BL_DAY"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(GetRegistrySectionLabel(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;
}

TEST(RegistryTexts, FormatsStatisticsValuesOnlyWithThreeSeparators)
{
    // The text before the first semicolon is followed by the trimmed text after the third, in
    // brackets and with a blank behind it. An empty last part still gives the brackets, as in "a
    // () ", but with only two semicolons the whole result is empty.
    const std::pair<const char*, const char*> cases[] = {
        {"1523.47;x;y; up 2% ", "1523.47 (up 2%) "}, {"a;b;c;", "a () "}, {"a;b;c", ""}, {"1523.47", ""}, {"", ""},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(FormatStatisticsValue(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;

    struct Case {
        const char* section;
        const char* name;
        const char* value;
        const char* shown;
    };
    // Volumes are grouped where the section name contains "list-", even in its middle. In the
    // statistics section the statistics format applies instead, and a plain number without
    // semicolons shows as empty. Other sections and names keep the value as it is.
    const Case values[] = {
        {"list-A", "day_volume", "1234567.50", "1 234 567"},
        {"xlist-Bx", "day_volume", "1234.00", "1 234"},
        {"statistics", "day_volume", "8765432.10", ""},
        {"free day", "day_volume", "1234567.50", "1234567.50"},
        {"list-A", "t_rules", "1000;1845", "1000;1845"},
    };
    for (const Case& c : values)
        EXPECT_EQ(FormatInfoValue(CInfoItem(QString::fromLatin1(c.section), QString::fromLatin1(c.name)),
                                  QString::fromLatin1(c.value)),
                  QString::fromLatin1(c.shown))
            << c.section << " " << c.name;
}

using RegistryListTest = RegistrySandboxTest;

TEST_F(RegistryListTest, SectionListsHoldOnlyTheirSectionRange)
{
    WholeTable<CGrpAccDS> groups(registry);
    WholeTable<CBankGrpAccDS> bank(registry);
    WholeTable<CRegistryListDataObject> listings(registry);
    groups.Open(1);
    bank.Open(1);
    listings.Open(1);
    ASSERT_TRUE(groups.WaitSynchronized(20000));
    ASSERT_TRUE(bank.WaitSynchronized(20000));
    EXPECT_THROW(listings.WaitSynchronized(0), XHandle) << "the listing-section list is not waitable";
    EXPECT_EQ(groups.GetCount(), 2);
    EXPECT_EQ(bank.GetCount(), 1);
    // The key needs the section as well as the name; Find then fills in the value.
    CControlPropertyItem key(QStringLiteral("bl_group_accounts_D"), QStringLiteral("D"));
    ASSERT_TRUE(groups.Find(key));
    EXPECT_EQ(key.item_value, QStringLiteral("depository accounts"));
    // SelectItem chooses the record that the GetCellText calls below read from.
    ASSERT_TRUE(groups.SelectItem(0));
    QString text;
    groups.GetCellText(0, text);
    EXPECT_EQ(text, QStringLiteral("B"));
    groups.GetCellText(1, text);
    EXPECT_EQ(text, QStringLiteral("bank accounts"));
    // The text still holds the previous cell here, so this shows that a column without content
    // clears it.
    groups.GetCellText(2, text);
    EXPECT_TRUE(text.isEmpty());
    char buffer[1024];
    // The range runs in string order from "list-" up to "m", so a section such as list-A lies
    // inside it. Both calls share one buffer, so each result is compared before the next call.
    EXPECT_STREQ(listings.GetKeyFrom(buffer), "list-");
    EXPECT_STREQ(listings.GetKeyTo(buffer), "m");
}

TEST_F(RegistryListTest, InfoListShowsLabelsIndexNamesAndGroupedVolumes)
{
    WholeTable<CStatIndicesDataObject> indices(registry);
    ASSERT_TRUE(indices.WaitSynchronized(20000));
    EXPECT_EQ(indices.GetCount(), 2);
    // The index list is loaded and published before the information list is built, because the
    // latter takes the names of its statistics rows from it. The lookups below run with the
    // pointer cleared again, so the names must have been settled during loading.
    g_pStatIndicesDataObject = &indices;
    WholeTable<CInfoDataObject> info(registry);
    ASSERT_TRUE(info.WaitSynchronized(20000));
    g_pStatIndicesDataObject = nullptr;
    // The information list leaves out no row of the table, unlike the section lists.
    EXPECT_EQ(info.GetCount(), static_cast<int>(Exchange().RowCount("Registry")));

    struct Case {
        const char* section;
        const char* name;
        const char* shown;
    };
    const Case cases[] = {
        {"free day", "Christmas", "2026/12/25"},
        {"list-A", "day_volume", "1 234 567"},
        {"statistics", "Sandbox Composite", ""},  // named by its index; a value without ';' shows empty
        {"statistics", "day_volume", ""},
        {"currency rate", "EUR", "1.085000"},
    };
    for (const Case& c : cases) {
        // The section in the key is the label the list shows, such as "free day", and not the name
        // stored in the table.
        CInfoItem key(QString::fromLatin1(c.section), QString::fromLatin1(c.name));
        ASSERT_TRUE(info.Find(key)) << c.section << " " << c.name;
        // Find fills in the id, which then leads to the row index that SelectItem needs.
        const int index = info.FindIndexById(key.id);
        ASSERT_TRUE(info.SelectItem(index));
        QString text;
        info.GetCellText(0, text);
        EXPECT_EQ(text, QString::fromLatin1(c.section));
        info.GetDisplayText(2, text);
        EXPECT_EQ(text, QString::fromLatin1(c.shown)) << c.section << " " << c.name;
    }
}

// Feeds the grouped view directly, as the stream would, under the registry lock.
class GroupedViewTest : public ::testing::Test {
protected:
    void Insert(int id, const char* section, const char* name)
    {
        TableLock lock(view.Lock());
        view.InsertItem(CRegistryItem(id, QString::fromLatin1(section), QString::fromLatin1(name)));
    }
    void Delete(int id)
    {
        TableLock lock(view.Lock());
        // Only the id is given, so the view has to find the record's section and group by itself.
        view.DeleteItem(CRegistryItem(id, {}, {}));
    }
    QString SelectedName(int row)
    {
        // The marker keeps a row that cannot be selected apart from one whose name is empty.
        if (!view.SelectItem(row))
            return QStringLiteral("<none>");
        QString text;
        view.GetCellText(1, text);
        return text;
    }

    AddressWatch watch;
    StreamRegistry registry{{}, &watch};
    WholeTable<CRegistryDataObject> view{registry};
};

TEST_F(GroupedViewTest, CollapsedGroupsShowOnlyTheirHeaders)
{
    // The ids arrive out of step with the groups, so y has to be sorted in between x and z.
    Insert(1, "A", "x");
    Insert(3, "B", "z");
    Insert(2, "A", "y");
    view.OnSynchronized();
    table_test::RecordingListener listener(view);
    listener.checkOnReset = false;
    listener.Attach();

    // Groups start collapsed, so three records in two sections show as two rows.
    EXPECT_EQ(view.GetCount(), 2);
    EXPECT_EQ(view.GetGroupAtRow(0), 0);
    EXPECT_EQ(view.GetGroupAtRow(1), 1);
    EXPECT_EQ(view.GetGroupAtRow(2), -1);
    EXPECT_EQ(SelectedName(1), QStringLiteral("z")) << "a header selects its first record";
    // The argument is the index of the record in sorted order (x 0, y 1, z 2) and the result is
    // its row in the view, or -1 while its group is collapsed.
    EXPECT_EQ(view.GetGroupRow(2), -1) << "(B,z) is hidden";

    // The second argument means collapsed, so false opens the group. The rows are then the header
    // of A, x, y and the header of B, which makes four.
    ASSERT_TRUE(view.SetExpanded(0, false));
    EXPECT_EQ(listener.Count("reset"), 1);
    EXPECT_EQ(view.GetCount(), 4);
    EXPECT_EQ(SelectedName(0), QStringLiteral("x"));
    EXPECT_EQ(SelectedName(1), QStringLiteral("x"));
    EXPECT_EQ(SelectedName(2), QStringLiteral("y"));
    EXPECT_EQ(SelectedName(3), QStringLiteral("z"));
    EXPECT_EQ(SelectedName(4), QStringLiteral("<none>"));
    EXPECT_EQ(view.GetGroupRow(1), 2);
    EXPECT_EQ(view.GetGroupRow(2), -1) << "B is still collapsed";
    EXPECT_EQ(view.GetGroupRow(3), -1);
    // Starts as the opposite of the expected answer, so the false below must come from the call.
    bool collapsed = true;
    EXPECT_TRUE(view.GetExpanded(0, collapsed));
    EXPECT_FALSE(collapsed);
    EXPECT_FALSE(view.GetExpanded(1, collapsed)) << "an item row";
    EXPECT_FALSE(view.SetExpanded(9, false));

    // The default command toggles a header and names the dialog for a record.
    EXPECT_EQ(view.GetDefaultCommand(3), 0);
    // The command on row 3 opened group B, which adds z as the fifth row, at index 4.
    EXPECT_EQ(view.GetCount(), 5);
    EXPECT_EQ(view.GetGroupRow(2), 4);
    EXPECT_EQ(view.GetDefaultCommand(4), CRegistryDataObject::kRegistryCommand);
    // The argument has the same sense as in SetExpanded: true collapses the groups back to their
    // two headers.
    view.ExpandAll(true);
    EXPECT_EQ(view.GetCount(), 2);
}

TEST_F(GroupedViewTest, GroupsFollowInsertsUpdatesAndDeletes)
{
    Insert(1, "A", "x");
    Insert(2, "A", "y");
    view.OnSynchronized();
    table_test::RecordingListener listener(view);
    listener.checkOnReset = false;
    listener.Attach();

    Insert(3, "B", "z");
    EXPECT_EQ(listener.Events(), (std::vector<std::string>{"ins:2", "reset"})) << "a new group resets the view";
    listener.ClearEvents();
    {
        TableLock lock(view.Lock());
        // The record leaves A for B, but its sorted index stays 1: (A,y) stood between x and z,
        // and (B,a) does too. The event is therefore a move from 1 to 1, and as both groups still
        // exist there is no reset.
        view.UpdateItem(CRegistryItem(2, QStringLiteral("B"), QStringLiteral("a")));
    }
    ASSERT_EQ(view.Groups().size(), 2u);
    EXPECT_EQ(view.Groups()[0].count, 1);
    EXPECT_EQ(view.Groups()[1].count, 2);
    EXPECT_EQ(listener.Events(), (std::vector<std::string>{"moved:1:1"}));
    listener.ClearEvents();

    // Group B keeps z, so this is a plain delete at record index 1.
    Delete(2);
    EXPECT_EQ(listener.Events(), (std::vector<std::string>{"del:1"}));
    listener.ClearEvents();
    Delete(1);
    EXPECT_EQ(listener.Events(), (std::vector<std::string>{"reset"})) << "the last record of A takes its header";
    ASSERT_EQ(view.Groups().size(), 1u);
    EXPECT_EQ(view.Groups()[0].section, QStringLiteral("B"));
    EXPECT_EQ(view.GetCount(), 1);
    // An unknown id changes nothing.
    Delete(99);
    EXPECT_EQ(view.RecordCount(), 1);
}

// The window never waits for its view; the test does, through the gate.
class WaitableRegistryView : public CRegistryDataObject {
public:
    explicit WaitableRegistryView(StreamRegistry& registry) : CRegistryDataObject(registry) { m_bWaitable = 1; }
};

TEST_F(RegistryListTest, GroupedViewOfTheServersRegistry)
{
    WholeTable<WaitableRegistryView> view(registry);
    view.Open(1);
    ASSERT_TRUE(view.WaitSynchronized(20000));
    std::set<std::string> sections;
    // Collects the distinct sections from the server's own rows; ids without a row give no value
    // and are skipped. The scan ends at 200, so the comparison needs the ids of the table to stay
    // within that.
    for (std::uint32_t id = 1; id <= 200; ++id)
        if (const auto s = Exchange().CellText("Registry", id, "section"))
            sections.insert(*s);
    EXPECT_EQ(view.GetCount(), static_cast<int>(sections.size()));
    view.ExpandAll(false);
    // With the groups open, each section adds its header to the rows of its records.
    EXPECT_EQ(view.GetCount(), static_cast<int>(sections.size() + Exchange().RowCount("Registry")));
    QString area;
    // Row 0 is the first header, so row 1 is the first record below it.
    ASSERT_TRUE(view.SelectItem(1));
    view.GetCellText(3, area);
    EXPECT_EQ(area, QStringLiteral(" "));
}

}  // namespace
