// The group manager over live tables fed by the sandbox: the sources it offers from the instruments and the
// settlement pairs, what "&Close" and Cancel leave in the caller's list, and an instrument that arrives
// between two runs.
#include "alerts/GroupDialogs.h"
#include "alerts/resources/GroupDialogSymbols.h"

#include "toolkit/ToolkitTableServices.h"
#include "toolkit/tests/ToolkitTestSupport.h"
#include "toolkit/tests/UserInputSupport.h"

#include "link/AddressWatch.h"
#include "link/Link.h"
#include "link/tests/streams/StreamTestSupport.h"
#include "sandbox/SandboxPeer.h"
#include "sandbox/tests/SandboxLogin.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/IssuesWideItem.h"
#include "tables/SettlPair.h"
#include "tables/TableServices.h"
#include "tables/WholeTable.h"

#include <QAbstractButton>
#include <QLineEdit>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Fixture that runs a sandbox exchange, logs a session in to it and keeps two live tables,
// instruments and settlement pairs, for the group manager to read. The tests drive the modal
// dialogs through a hook, so a run of the manager goes from opening to its answer without a user.
class GroupManagerOverSandbox : public LanguageFileTest {
protected:
    // The order matters: resources and table services are in place before any table or dialog is
    // made, and the exchange runs and is logged in to before the tables are created. A failed
    // ASSERT leaves SetUp early; GoogleTest then skips the test body but still calls TearDown,
    // which copes with tables that were never made.
    void SetUp() override
    {
        LanguageFileTest::SetUp();
        RegisterGroupDialogResources();
        SetTableServices(&services);
        std::string error;
        ASSERT_TRUE(sandbox.Start(VANTOR_TESTDATA_DIR "/sandbox", &error)) << error;
        // The sources are tried on every firm's settlement pairs: the session is an administrator's,
        // whose streams carry them all (a member's carry its own firm's).
        sandbox.Exchange().SetAdministrators({"ALFA@trader1"});
        ASSERT_TRUE(session.Open(registry, "ALFA@trader1")) << LarnixGetLastError();
        ASSERT_TRUE(LogInToSandbox(sandbox.Exchange(), "ALFA@trader1"));
        // A customer settling in two currencies: its code comes twice.
        Insert("SettlPair", {{"firm_name", "ALFA"}, {"settl_pair", "ALF01"}, {"curr_code", "EUR"}, {"depo_accounts", "A"}});
        issues = std::make_unique<WholeTable<CIssuesWideDataObject>>(true, registry);
        pairs = std::make_unique<WholeTable<CAllSettlPairsDataObject>>(registry);
        pairs->Open(1);
        // Both tables must be complete before a test starts, because the expected sources list
        // every row; a half-filled table would give shorter lists.
        ASSERT_TRUE(WaitUntil([&] { return issues->IsSynchronized() && pairs->IsSynchronized(); }));
    }
    void TearDown() override
    {
        // The tables go first, while the registry, the sandbox and the table services they were
        // set up with are still there. Resetting an empty pointer does nothing, so this also holds
        // after a SetUp that stopped early.
        pairs.reset();
        issues.reset();
        sandbox.Stop();
        SetTableServices(nullptr);
        LanguageFileTest::TearDown();
    }
    // Adds a row at the exchange, not in the local tables, so a caller that needs it locally has
    // to wait for it to arrive. A refused row is reported with the exchange's error text, and the
    // test goes on.
    void Insert(const char* table, const CellTexts& cells)
    {
        std::uint32_t id = 0;
        std::string error;
        EXPECT_TRUE(sandbox.Exchange().InsertRow(table, cells, &id, &error)) << error;
    }

    // The kind is compared as well as the number, so a modal of another kind that happens to carry
    // the same id is not taken for the dialog.
    static bool Is(const ModalRequest& request, UINT id)
    {
        return request.kind == ModalKind::Dialog && request.id == static_cast<int>(id);
    }
    template <class T>
    static T* DialogOf(const ModalRequest& request)
    {
        // The cast gives null when the window behind the widget is of another class, so callers
        // test the result before using it.
        return dynamic_cast<T*>(Window::FromWidget(request.widget));
    }
    static void Click(Window* control) { user_input::ClickButton(control); }
    static void PressOk(QWidget* dialog) { user_input::ClickButtonOf(dialog, QStringLiteral("OK")); }
    // "Name: code=description ..." per source, in the order offered.
    static std::vector<std::string> SourceLines(const std::vector<GroupSource>& sources)
    {
        std::vector<std::string> lines;
        for (const GroupSource& source : sources) {
            // A source without items still yields its name and colon, so an empty source shows up
            // in the comparison instead of vanishing.
            std::string line = source.name.toStdString() + ":";
            for (const auto& [code, description] : source.items)
                line += " " + code.toStdString() + "=" + description.toStdString();
            lines.push_back(line);
        }
        return lines;
    }
    // The sources one run of the group manager over the table offers (the run is cancelled).
    std::vector<std::string> OfferedSources(CFEDataObject& table, int groupColumn, int descriptionColumn, bool unique)
    {
        std::vector<std::string> lines;
        std::vector<CItemGroup> groups;
        // The hook fills the captured lines while the dialog is still up, since its sources cannot
        // be read after it closes. Modals other than the group manager get no answer from here. If
        // the manager never appears, the result stays empty and the caller's comparison fails.
        ScopedModalHook hook([&](ModalRequest& request) -> ModalAnswer {
            if (!Is(request, IDD_SELECT_GROUP))
                return std::nullopt;
            if (auto* manager = DialogOf<CAlertSelectGroup>(request))
                lines = SourceLines(manager->Sources());
            return IDCANCEL;
        });
        // A cancelled run has to report false, so each use of this helper checks that answer as
        // well.
        EXPECT_FALSE(RunGroupManager(nullptr, table, groupColumn, descriptionColumn, groups, QStringLiteral("Issue"),
                                     -1, unique));
        return lines;
    }
    // The kind is stored as given, with no check against the members, which lets a test build a
    // group whose kind contradicts its content.
    static CItemGroup Group(const char* name, int kind, std::vector<QString> members)
    {
        CItemGroup group;
        group.name = QString::fromLatin1(name);
        group.kind = kind;
        group.members = std::move(members);
        return group;
    }

    // Column positions in the two tables, the first two for instruments and the last two for
    // settlement pairs. They must follow the tables' column order: a shifted column would group or
    // describe by the wrong field.
    static constexpr int kFullNameColumn = 1;
    static constexpr int kListingColumn = 10;
    static constexpr int kPairCurrencyColumn = 1;
    static constexpr int kPairAccountsColumn = 2;

    CToolkitTableServices services;
    // Declared before the registry, which keeps its address; members are destroyed in reverse
    // order, so the watch outlives the registry, and the registry outlives the tables below.
    AddressWatch watch;
    StreamRegistry registry{{}, &watch};
    SandboxPeer sandbox{SandboxPeer::ReadAddresses("")};
    stream_test::Session session;
    std::unique_ptr<WholeTable<CIssuesWideDataObject>> issues;
    std::unique_ptr<WholeTable<CAllSettlPairsDataObject>> pairs;
};

TEST_F(GroupManagerOverSandbox, OffersSourcesByTheGroupColumnWithoutRepeatsWhenUniqueSortedByName)
{
    using Lines = std::vector<std::string>;
    // A group column of -1 puts all rows in one source called All; otherwise each value of the
    // column becomes a source. The unique flag works within a source, not across them: ALF01
    // settles in EUR and USD, so it is listed once under each currency, while under All it appears
    // twice without the flag and once with it.
    const struct {
        const char* what;
        bool instruments;
        int groupColumn;
        int descriptionColumn;
        bool unique;
        Lines expected;
    } cases[] = {
        {"every instrument in All", true, -1, kFullNameColumn, false,
         {"All: ACME=Acme Industrie AG BOND26=Sandbox Treasury 5% 2026 GULD28=Gold Exchange Traded Note "
          "IPO27=Harbor Logistics IPO NWND=Northwind Traders Inc. ORCA27=Orca Marine IPO PIER26=Pier Holdings IPO "
          "REPO1=Overnight repo basket TIDY27=Tideway Municipal Note 2027"}},
        {"instruments split by listing", true, kListingColumn, kFullNameColumn, true,
         {"A: ACME=Acme Industrie AG GULD28=Gold Exchange Traded Note IPO27=Harbor Logistics IPO "
          "NWND=Northwind Traders Inc. ORCA27=Orca Marine IPO PIER26=Pier Holdings IPO "
          "TIDY27=Tideway Municipal Note 2027",
          "B: BOND26=Sandbox Treasury 5% 2026 REPO1=Overnight repo basket"}},
        {"a customer's code twice", false, -1, kPairAccountsColumn, false,
         {"All: ALF01=A ALF01=A ALF02=A BET01=A GAM01=A"}},
        {"the unique flag keeps it once", false, -1, kPairAccountsColumn, true,
         {"All: ALF01=A ALF02=A BET01=A GAM01=A"}},
        {"customers by currency, sorted by name", false, kPairCurrencyColumn, kPairAccountsColumn, true,
         {"CHF: GAM01=A", "EUR: ALF01=A ALF02=A BET01=A", "USD: ALF01=A"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The two tables are different template instances, so one branch is cast to the shared
        // base to give the conditional expression a common type.
        CFEDataObject& table = c.instruments ? static_cast<CFEDataObject&>(*issues) : *pairs;
        EXPECT_EQ(OfferedSources(table, c.groupColumn, c.descriptionColumn, c.unique), c.expected);
    }
}

TEST_F(GroupManagerOverSandbox, CloseReplacesTheListWithKindsByMembersAndCancelKeepsIt)
{
    for (const bool close : {true, false}) {
        SCOPED_TRACE(close ? "Close" : "Cancel");
        // Stale kinds: the empty group says 1, the full one 0.
        std::vector<CItemGroup> groups{Group("Empty", 1, {}), Group("Bonds", 0, {"BOND26"})};
        // Kept for the Cancel pass, where the caller's list must come back equal to this,
        // contradictory kinds included.
        const std::vector<CItemGroup> before = groups;
        // The hook is entered again while it is still running: clicking New inside the manager's
        // branch brings up the name and editor dialogs, which are answered by the two branches
        // above it.
        ScopedModalHook hook([&](ModalRequest& request) -> ModalAnswer {
            if (Is(request, IDD_GROUP_NAME)) {
                request.widget->findChild<QLineEdit*>()->setText(QStringLiteral("Shares"));
                PressOk(request.widget);
                // OK has already been pressed, so no answer is forced and the dialog closes by its
                // own handling.
                return std::nullopt;
            }
            if (Is(request, IDD_EDIT_GROUP)) {
                auto* edit = DialogOf<CAlertGroups>(request);
                EXPECT_NE(edit, nullptr);
                if (!edit)
                    return IDCANCEL;
                ListCtrl& available = edit->Available();
                // The row is looked up by its code, not by position, so other instruments in the
                // sandbox data do not matter. Were it missing, nothing would be selected and the
                // final comparison would fail.
                for (int i = 0; i < available.GetItemCount(); ++i)
                    if (available.GetItemText(i, 0) == QStringLiteral("NWND"))
                        user_input::ClickRow(qobject_cast<QTreeWidget*>(available.GetWidget()), i);
                Click(edit->GetDlgItem(IDC_GRP_ADD));
                PressOk(request.widget);
                return std::nullopt;
            }
            if (!Is(request, IDD_SELECT_GROUP))
                return std::nullopt;
            auto* manager = DialogOf<CAlertSelectGroup>(request);
            EXPECT_NE(manager, nullptr);
            if (!manager)
                return IDCANCEL;
            Click(manager->GetDlgItem(IDC_GRP_NEW));
            // Two groups came in and New added Shares, which makes three. The count is taken in
            // both passes, so Cancel is tried with a real change to throw away.
            EXPECT_EQ(manager->WorkingGroups().size(), 3u);
            if (close)
                Click(manager->GetDlgItem(IDOK));
            return close ? std::nullopt : ModalAnswer(IDCANCEL);
        });
        const bool replaced =
            RunGroupManager(nullptr, *issues, -1, kFullNameColumn, groups, QStringLiteral("Issue"), -1, true);
        EXPECT_EQ(replaced, close);
        // Kinds are worked out again from the members on closing: Empty goes from 1 to 0, Bonds
        // from 0 to 1, and the new Shares gets 1.
        if (close)
            EXPECT_EQ(groups, (std::vector<CItemGroup>{Group("Empty", 0, {}), Group("Bonds", 1, {"BOND26"}),
                                                       Group("Shares", 1, {"NWND"})}));
        else
            EXPECT_EQ(groups, before);
    }
}

TEST_F(GroupManagerOverSandbox, AnInstrumentTheExchangeAddsWhileTheEditorIsClosedIsOfferedAtTheNextRun)
{
    const auto offersNew = [&] {
        const std::vector<std::string> lines = OfferedSources(*issues, kListingColumn, kFullNameColumn, true);
        // The sources are sorted by name, so the first one is listing A, where the new instrument
        // belongs. The test for emptiness comes first because front() on an empty vector is
        // undefined.
        return !lines.empty() && lines.front().find("NEW29=Newcastle Holdings") != std::string::npos;
    };
    // Shows that the instrument is absent beforehand, so finding it later can be put down to the
    // insert.
    EXPECT_FALSE(offersNew());
    Insert("Issue", {{"name", "NEW29"}, {"full_name", "Newcastle Holdings"}, {"lstg", "A"}, {"deleted", " "}});
    // The row reaches the local table some time after the exchange accepts it. Without this wait
    // the second run could read the table too early and fail at random.
    ASSERT_TRUE(WaitUntil([&] {
        CIssuesWideItem item(QStringLiteral("NEW29"));
        return issues->Find(item);
    }));
    EXPECT_TRUE(offersNew());
}

}  // namespace
