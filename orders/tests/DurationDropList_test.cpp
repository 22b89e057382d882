// The "Duration:" combo: which durations an instrument allows, in which order, the default one, and the
// combo it takes over from its dialog.
#include "orders/DurationDropList.h"
#include "orders/tests/OrderTablesFixture.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/Dialog.h"

#include <QComboBox>

namespace {

using namespace order_test;

// Used both to build the one-control dialog and to find the combo again, so the two cannot drift
// apart.
constexpr int kDurationComboId = 5031;

// A dialog that holds nothing but the combo. It has no CBS_SORT, so the combo shows the entries in
// the order in which the list gives them.
class DurationDialog : public Dialog {
public:
    DurationDialog()
    {
        // EXPECT and not ASSERT, because a fatal assertion returns from the function and cannot be
        // used in a constructor.
        EXPECT_TRUE(CreateIndirect(OneControlDialog(kDurationComboId, QStringLiteral("COMBOBOX"), {}, CBS_DROPDOWNLIST)));
    }
    // Looks the control up on each call, since attaching a list changes which window object
    // answers to the id.
    QComboBox* Shown() const { return qobject_cast<QComboBox*>(GetDlgItem(kDurationComboId)->GetWidget()); }
};

class DurationListTest : public OrderTablesTest {
protected:
    void SetUp() override
    {
        OrderTablesTest::SetUp();
        // Listing E has an evening session, A has none.
        FillListingRules({{"E", "t_evening_session", "1900;2350"}, {"A", "reserve_quantity", "on"}});
    }
    // Reads the list's own entries, while ShownTexts reads the widget. Comparing both catches a
    // combo that was not refilled after a rebuild.
    QStringList Texts() const
    {
        QStringList texts;
        for (const DropListEntry& e : list.Entries())
            texts << e.text;
        return texts;
    }
    static QStringList ShownTexts(const QComboBox* combo)
    {
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
        return texts;
    }
    // The name must be set before Rebuild, which derives the entries from it, and the default can
    // only be picked once the entries exist.
    void Choose(const char* issue)
    {
        list.m_strIssueName = QString::fromLatin1(issue);
        list.Rebuild();
        list.SelectDefault();
    }

    // A member of the fixture, so it outlives the dialog that a test creates in its body.
    CDurationDropList list;
};

TEST_F(DurationListTest, TheInstrumentsFlagsAndEveningSessionGiveTheEntriesAndTheDefault)
{
    // Without the order book flags, 0x4 or 0x200000 puts IOC in the place of GTC; with them IOC
    // comes in addition. GTC is the default where it is offered, except that 0x4 makes it Day and
    // an auction without 0x4 has none. An evening session adds a "+" entry right behind Day and
    // GTC, but none for IOC.
    const struct {
        const char* what;
        std::uint32_t type;
        const char* properties;
        const char* entries;         // without an evening session
        const char* eveningEntries;  // with one
        const char* chosen;          // the default; empty: none
    } cases[] = {
        {"no flags", 0, "", "Day,GTC", "Day,Day+,GTC,GTC+", "GTC"},
        {"0x4", 0x4, "", "Day,IOC", "Day,Day+,IOC", "Day"},
        {"0x200000", 0x200000, "", "Day,IOC", "Day,Day+,IOC", "Day"},
        {"order book", 0x10000800, "", "Day,GTC,IOC", "Day,Day+,GTC,GTC+,IOC", "GTC"},
        {"order book with 0x4", 0x10000804, "", "Day,GTC,IOC", "Day,Day+,GTC,GTC+,IOC", "Day"},
        {"auction", 0x100, "AUC_A", "Day,GTC", "Day,Day+,GTC,GTC+", ""},
        {"auction with 0x4", 0x104, "AUC_E", "Day,IOC", "Day,Day+,IOC", "Day"},
        {"0x100 without an auction property", 0x100, "N_VIS", "Day,GTC", "Day,Day+,GTC,GTC+", "GTC"},
    };
    std::vector<IssueRow> rows;
    // Each case becomes two neighbouring rows, listing A first and then E, which the checking loop
    // relies on.
    for (const auto& c : cases) {
        rows.push_back({"", c.type, c.properties, "A"});
        rows.push_back({"", c.type, c.properties, "E"});
    }
    std::vector<std::string> names;
    for (std::size_t i = 0; i < rows.size(); ++i)
        names.push_back("I" + std::to_string(100 + i));
    // The rows keep bare pointers into the strings, so names must be complete first: a vector that
    // grows moves its strings and would leave the pointers dangling.
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i].name = names[i].c_str();
    FillIssues(rows);

    DurationDialog dialog;
    list.Attach(dialog.GetDlgItem(kDurationComboId));
    QComboBox* shown = dialog.Shown();
    ASSERT_NE(shown, nullptr);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Undoes the pairing: i = 5 is case 2, 0x200000, in its evening form because 5 is odd.
        const auto& c = cases[i / 2];
        const bool evening = i % 2 == 1;
        Choose(rows[i].name);
        const QString expected = QString::fromLatin1(evening ? c.eveningEntries : c.entries);
        EXPECT_EQ(Texts().join(QLatin1Char(',')), expected) << c.what << (evening ? " evening" : "");
        EXPECT_EQ(ShownTexts(shown).join(QLatin1Char(',')), expected) << c.what;
        EXPECT_EQ(shown->currentText(), QString::fromLatin1(c.chosen)) << c.what << (evening ? " evening" : "");
        const DropListEntry* selected = list.GetSelectedEntry();
        // With no selection an empty QString is compared with the empty text of the case, so one
        // check covers both outcomes.
        EXPECT_EQ(selected ? selected->text : QString(), QString::fromLatin1(c.chosen)) << c.what;
        if (selected) {
            // The default is the plain entry even where the evening one is offered.
            EXPECT_EQ(selected->evening, 0) << c.what;
        }
    }
}

TEST_F(DurationListTest, AnUnknownInstrumentGivesNoEntriesAndNoSelection)
{
    FillIssues({{"ACME"}});
    DurationDialog dialog;
    list.Attach(dialog.GetDlgItem(kDurationComboId));
    Choose("ACME");
    // Shows that something was selected first, so the null below comes from the change of
    // instrument and not from the starting state.
    ASSERT_NE(list.GetSelectedEntry(), nullptr);
    Choose("NOSUCH");
    EXPECT_TRUE(list.Entries().empty());
    EXPECT_EQ(dialog.Shown()->count(), 0);
    EXPECT_EQ(dialog.Shown()->currentIndex(), -1);
    EXPECT_EQ(list.GetSelectedEntry(), nullptr);
}

TEST_F(DurationListTest, FindGivesTheFirstEntryOfAValueAndEveningFlagOrMinusOne)
{
    // An order book instrument in listing E gives Day, Day+, GTC, GTC+ and IOC at indexes 0 to 4.
    // The flag 2 still finds GTC+ at 3, so a non-zero flag counts as evening; IOC has no evening
    // entry and gives -1.
    FillIssues({{"BOOK", 0x10000800, "", "E"}});
    Choose("BOOK");
    const struct {
        std::int32_t value;
        std::uint8_t evening;
        int index;
    } cases[] = {
        {kDurationDay, 0, 0}, {kDurationDay, 1, 1}, {kDurationGtc, 0, 2}, {kDurationGtc, 1, 3},
        {kDurationGtc, 2, 3}, {kDurationIoc, 0, 4}, {kDurationIoc, 1, -1}, {7, 0, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(list.Find(c.value, c.evening), c.index) << c.value << "/" << int{c.evening};
    // The entries are there, but the list was never attached, and the selection is read from the
    // combo.
    EXPECT_EQ(list.GetSelectedEntry(), nullptr) << "without a combo nothing is selected";
}

TEST_F(DurationListTest, TheDialogsComboComesBackToItWhenTheListGoes)
{
    FillIssues({{"ACME"}});
    DurationDialog dialog;
    Window* control = dialog.GetDlgItem(kDurationComboId);
    const Hwnd handle = control->GetSafeHwnd();
    {
        CDurationDropList held;
        held.m_strIssueName = QStringLiteral("ACME");
        // Rebuilt before attaching, the reverse of the other tests: Attach itself has to fill the
        // combo and select the default.
        held.Rebuild();
        held.Attach(control);
        // While attached, the list's own combo object answers to the dialog's id in place of the
        // original window.
        EXPECT_EQ(dialog.GetDlgItem(kDurationComboId), &held.Combo());
        EXPECT_EQ(dialog.Shown()->currentText(), QStringLiteral("GTC")) << "attaching selects the default";
        held.Combo().SetCurSel(0);
        ASSERT_NE(held.GetSelectedEntry(), nullptr);
        EXPECT_EQ(held.GetSelectedEntry()->value, kDurationDay);
    }
    // The end of the block has destroyed the list. The dialog gets its former window object back
    // with the same handle, and the items stay in the widget.
    EXPECT_EQ(dialog.GetDlgItem(kDurationComboId), control);
    EXPECT_EQ(control->GetSafeHwnd(), handle);
    EXPECT_EQ(ShownTexts(dialog.Shown()).join(QLatin1Char(',')), QStringLiteral("Day,GTC"));
}

TEST(DynamicDropList, TheBaseListShowsItsEntriesAsTheItemAndSelectsNothing)
{
    DurationDialog dialog;
    CDynamicDropList list;
    list.AddEntry(QStringLiteral("Day"), kDurationDay, 0);
    list.AddEntry(QStringLiteral("IOC"), kDurationIoc, 0);
    list.Attach(dialog.GetDlgItem(kDurationComboId));
    QComboBox* shown = dialog.Shown();
    ASSERT_EQ(shown->count(), 2);
    // The base list does not show the texts it was given: "IOC" appears as a fixed text.
    EXPECT_EQ(shown->itemText(1), QStringLiteral("The Item"));
    EXPECT_EQ(shown->currentIndex(), -1);
    // Rebuilding the base list drops entries added by hand, as it derives none of its own.
    list.Rebuild();
    EXPECT_TRUE(list.Entries().empty());
}

}  // namespace
