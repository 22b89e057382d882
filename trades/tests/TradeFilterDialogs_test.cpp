// "Set Filter for Trades" and "Set Filter for Reports" offscreen over the sandbox, opened from their panels:
// what OK stores and Cancel leaves, the radio that follows the focus, the favourites keys and buttons, the
// group editors and the groups chosen, "Select All" and "Clear All", the pickers' "none".
#include "trades/ReportsFilter.h"
#include "trades/ReportsFilterDlg.h"
#include "trades/ReportsFilterPanel.h"
#include "trades/TradesFilter.h"
#include "trades/TradesFilterDlg.h"
#include "trades/TradesFilterPanel.h"
#include "trades/resources/TradeAssetAlertSymbols.h"
#include "trades/resources/TradesFilterSymbols.h"

#include "orders/tests/OrderSandboxTest.h"

#include "quotes/resources/QuoteOrderSymbols.h"
#include "toolkit/controls/ComboKeys.h"
#include "toolkit/tests/ControlHost.h"
#include "toolkit/tests/ToolkitTestSupport.h"
#include "toolkit/tests/support/FakeShellServices.h"

#include "platform/ui/DateTimeCtrl.h"
#include "platform/ui/ModalHook.h"
#include "platform/ui/post/PrivateMessages.h"
#include "tables/DataFilter.h"
#include "tables/Firm.h"
#include "tables/ItemGroup.h"
#include "tables/Workstation.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDateTime>
#include <QLocale>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>

namespace {


// Stands in for the real date, so that "today" is the same on each run; the reports' description
// then reads "Trade Moment=12/15/2026".
QDate FilterTestToday() { return QDate(2026, 12, 15); }

// The page's list: how often it was told to filter again.
class CountedList : public ItfFilteredDS {
public:
    // The count tells whether OK reached the list: the tests expect one call when the filter is in
    // use and none when it is off.
    void Refilter() override { ++refilters; }
    int refilters = 0;
};

// Sets up the tables, groups and host window that both filter dialogs need. A test calls Trades()
// or Reports() once to get a filter with its panel, presets the filter, then passes a step to
// RunTrades or RunReports. The step runs inside the open dialog, and the filter is checked after
// the dialog has closed.
class FilterDialogTest : public order_page_test::OrderSandboxTest {
protected:
    void SetUp() override
    {
        OrderSandboxTest::SetUp();
        RegisterTradeAssetAlertResources();
        RegisterQuoteOrderResources();
        // The descriptions print dates in the default locale; with the US one 20 December 2026
        // reads "12/20/2026", as the expected texts have it.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        SetFilterLocalDate(&FilterTestToday);
        firms = std::make_unique<WholeTable<CParticipantsDataObject>>(true, registry);
        workstations = std::make_unique<WholeTable<CWorkstationDataObject>>(registry);
        workstations->Open(1);
        // The global pointers are set only after both tables are filled, so a dialog never opens
        // over half-loaded lists of firms or workstations.
        ASSERT_TRUE(WaitUntil([&] { return firms->IsSynchronized() && workstations->IsSynchronized(); }));
        g_pParticipantsDataObject = firms.get();
        g_pWorkstationDataObject = workstations.get();
        // The group editors and combos work on these global lists. Choosing "Banks" must copy
        // exactly these two names, in this order, into the filter's members.
        g_IssueGroup = {CItemGroup{QStringLiteral("Banks"), 1, {QStringLiteral("NWND"), QStringLiteral("BOND26")}}};
        g_CustGroup = {CItemGroup{QStringLiteral("Own"), 1, {QStringLiteral("ALF01"), QStringLiteral("ALF02")}}};
        ASSERT_TRUE(host.CreateHost(RECT{40, 40, 760, 200}));
    }
    void TearDown() override
    {
        // A test usually makes just one of the panels, so either pointer may be null. The windows
        // are destroyed before their objects and before the host that is their parent.
        for (CFilterPanel* panel : {static_cast<CFilterPanel*>(tradesPanel.get()), static_cast<CFilterPanel*>(reportsPanel.get())})
            if (panel && panel->GetSafeHwnd())
                panel->DestroyWindow();
        tradesPanel.reset();
        reportsPanel.reset();
        host.DestroyWindow();
        g_IssueGroup.clear();
        g_CustGroup.clear();
        // Cleared before the tables are reset, so the globals never point at destroyed objects.
        g_pParticipantsDataObject = nullptr;
        g_pWorkstationDataObject = nullptr;
        workstations.reset();
        firms.reset();
        // The locale, the date function and the groups are global to the process; left as they
        // are, they would carry over into later tests.
        QLocale::setDefault(QLocale::system());
        SetFilterLocalDate(nullptr);
        OrderSandboxTest::TearDown();
    }

    void MakePanel(CFilterPanel& panel, ItfDataFilter& filter)
    {
        // The panel must have its window before it is bound to the list and the filter, and
        // SyncUseFilter then brings its switch in line with the filter's m_nUseFilter. A failed
        // assertion leaves only this helper, not the calling test.
        ASSERT_TRUE(panel.Create(IDD_FILTERPANEL, &host));
        panel.SetFiltered(&list, &filter);
        panel.SyncUseFilter();
        panel.ShowWindow(SW_SHOW);
    }
    void Click(Window& dialog, int id)
    {
        Window* button = dialog.GetDlgItem(id);
        ASSERT_NE(button, nullptr) << id;
        // A real mouse click, so the control reacts as it does for a user. What the click posts is
        // delivered before returning, so the next check sees its effect. On "Set Filter..." the
        // call returns only after the dialog has closed.
        QTest::mouseClick(button->GetWidget(), Qt::LeftButton);
        DeliverPosts();
    }
    static void Press(QWidget* dialog, const QString& text)
    {
        // OK and Cancel are found by their exact text, not by an id. The loop ends right after the
        // click, since that click closes the dialog whose buttons are being walked.
        for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
            if (button->text() == text) {
                button->click();
                return;
            }
        ADD_FAILURE() << "no button " << text.toStdString();
    }
    static bool Checked(Dialog& d, int id) { return d.IsDlgButtonChecked(id) == BST_CHECKED; }
    // Sets the box directly, without a click, so a test that uses it shows that OK reads the boxes
    // themselves and does not depend on click handling.
    static void Check(Dialog& d, int id, bool on) { d.CheckDlgButton(id, on ? BST_CHECKED : BST_UNCHECKED); }
    // The user chooses the entry of a list.
    static void Choose(ComboBox& combo, const QString& text)
    {
        const int index = SelectComboKey(text, combo);
        ASSERT_GE(index, 0) << text.toStdString();
        auto* widget = qobject_cast<QComboBox*>(combo.GetWidget());
        ASSERT_NE(widget, nullptr);
        // Qt emits activated only when a user picks an entry, not when code changes the index.
        // Without this line the combo would show the text but the dialog would not hear of the
        // choice.
        Q_EMIT widget->activated(index);
        DeliverPosts();
    }
    // The focus enters the control; the radio of its mode follows.
    static void Focus(Window& control)
    {
        QWidget* dialog = control.GetWidget()->window();
        // Qt moves the keyboard focus only within the active window; without the wait the focus
        // event might not arrive and the radio would stay where it was.
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
        control.SetFocus();
        DeliverPosts();
    }
    static void FocusPicker(CDTPicker& picker) { Focus(picker.GetDateTimeCtrl()); }
    static bool PickerNone(CDTPicker& picker)
    {
        QDateTime value;
        return picker.GetDateTimeCtrl().GetTime(value) == GDT_NONE;
    }
    static QDate PickerDay(CDTPicker& picker)
    {
        QDateTime value;
        // Returns an invalid date when the picker stands at none, so comparing the result with a
        // real day fails instead of passing on a leftover value.
        return picker.GetDateTimeCtrl().GetTime(value) == GDT_VALID ? value.date() : QDate();
    }

    // "Set Filter..." on the panel; the step drives the dialog and closes it itself.
    template <class Dlg>
    void RunSetFilter(CFilterPanel& panel, UINT templateId, const std::function<void(Dlg&, QWidget*)>& step)
    {
        // Becomes true only when the expected dialog opens. Without the check at the end, a button
        // that opened nothing would skip the step and the test would pass with nothing tested.
        bool ran = false;
        // The hook is called while the dialog is up, from inside the click below, so it must be in
        // place before that click. Requests for other dialogs or kinds are passed over, and it
        // lives until this function returns.
        ScopedModalHook hook([&](ModalRequest& request) -> ModalAnswer {
            if (request.kind != ModalKind::Dialog || request.id != static_cast<int>(templateId))
                return std::nullopt;
            ran = true;
            auto* dialog = dynamic_cast<Dlg*>(Window::FromWidget(request.widget));
            EXPECT_NE(dialog, nullptr);
            if (!dialog)
                return std::nullopt;
            // The listings arrive after the dialog has opened. The combo is refilled once they are
            // complete, so that a step can rely on its entries.
            EXPECT_TRUE(WaitUntil([&] { return dialog->GetListings().IsSynchronized(); }));
            dialog->GetListingCombo().Refill();
            step(*dialog, request.widget);
            return std::nullopt;
        });
        Click(panel, IDC_SETFILTER);
        EXPECT_TRUE(ran);
    }
    void RunTrades(const std::function<void(CTradesFilterDlg&, QWidget*)>& step)
    {
        RunSetFilter<CTradesFilterDlg>(*tradesPanel, IDD_TRADESFILTER, step);
    }
    void RunReports(const std::function<void(CReportsFilterDlg&, QWidget*)>& step)
    {
        RunSetFilter<CReportsFilterDlg>(*reportsPanel, IDD_REPORTSFILTER, step);
    }
    CTradesFilter& Trades()
    {
        trades.emplace();
        // Points the dialog at the sandbox's registry, so that it reads its lists from the test's
        // data. It has to be set before the panel opens the dialog.
        trades->m_pDialogRegistry = &registry;
        tradesPanel = std::make_unique<CTradesFilterPanel>();
        MakePanel(*tradesPanel, *trades);
        // The filter belongs to the fixture, so the reference stays valid for the test; calling
        // Trades() again would replace the filter behind it.
        return *trades;
    }
    CReportsFilter& Reports()
    {
        reports.emplace();
        reports->m_pDialogRegistry = &registry;
        reportsPanel = std::make_unique<CReportsFilterPanel>();
        MakePanel(*reportsPanel, *reports);
        return *reports;
    }

    // Plays the shell: the tests put favourites and answers in before an action, then read back
    // which editors and favourites lists were run.
    FakeShellServices shell;
    std::unique_ptr<WholeTable<CParticipantsDataObject>> firms;
    std::unique_ptr<WholeTable<CWorkstationDataObject>> workstations;
    ControlHost host;
    CountedList list;
    // Made once the string table is in: the repo legs take their name from it.
    std::optional<CTradesFilter> trades;
    std::optional<CReportsFilter> reports;
    // Declared after the filters and the list, so the panels, which are bound to both, are
    // destroyed before them.
    std::unique_ptr<CTradesFilterPanel> tradesPanel;
    std::unique_ptr<CReportsFilterPanel> reportsPanel;
};

TEST_F(FilterDialogTest, TradesDialogShowsTheFilterAndOkStoresWhatTheControlsSay)
{
    CTradesFilter& f = Trades();
    f.m_nUseFilter = 1;
    // The instrument's modes are 0 for all, 1 for one instrument, 2 for a listing and 3 for a
    // group; the moment's are 0 for all, 1 for today and 2 for an interval.
    f.m_instrument.m_nMode = 2;
    f.m_instrument.m_strListingStr = QStringLiteral("A");
    f.m_moment.m_nMode = 2;
    f.m_moment.m_from = QDate(2026, 12, 1);
    // An invalid date means an open end. It must show as "none" in the picker and come back as an
    // invalid date when the picker is emptied.
    f.m_moment.m_to = QDate();
    f.m_type.m_nA = 0;
    // The filter was changed behind the panel's back, so the panel has to be told.
    tradesPanel->SyncUseFilter();
    RunTrades([&](CTradesFilterDlg& d, QWidget* widget) {
        EXPECT_TRUE(ShownTexts(widget).contains(QStringLiteral("Set Filter for Trades")));
        EXPECT_TRUE(Checked(d, IDC_FLT_INSTR_LIST));
        EXPECT_EQ(d.GetListingCombo().GetWindowText(), QStringLiteral("A"));
        EXPECT_TRUE(Checked(d, IDC_FLT_MOMENT_INTERVAL));
        EXPECT_EQ(PickerDay(d.GetFromPicker()), QDate(2026, 12, 1));
        EXPECT_TRUE(PickerNone(d.GetToPicker())) << "an open end shows as none";
        EXPECT_FALSE(Checked(d, IDC_TF_A));
        EXPECT_TRUE(Checked(d, IDC_TF_R2));
        SaveScreenshot(widget, QStringLiteral("trades-filter-dialog.png"));

        // The mode chosen before "Clear All" stays.
        Click(d, IDC_FLT_INSTR_ONE);
        Choose(d.GetInstrumentCombo(), QStringLiteral("NWND"));
        Click(d, IDC_FLT_CLEAR_ALL);
        for (int id : kTradesFilterTypeChecks)
            EXPECT_FALSE(Checked(d, id)) << id;
        EXPECT_TRUE(Checked(d, IDC_FLT_INSTR_ONE));
        Click(d, IDC_FLT_SELECT_ALL);
        for (int id : kTradesFilterTypeChecks)
            EXPECT_TRUE(Checked(d, id)) << id;
        // The only type left off after "Select All". A, which was off at the start, must therefore
        // come back as 1 and R1 as 0, which shows that both changes reach the filter.
        Check(d, IDC_TF_R1, false);
        // Both ends are turned round: the start that was 1 December becomes none and the open end
        // becomes 20 December. The interval must follow the pickers, not the old filter.
        d.GetFromPicker().GetDateTimeCtrl().SetTime(nullptr);
        d.GetToPicker().GetDateTimeCtrl().SetTime(QDateTime(QDate(2026, 12, 20), QTime(0, 0)));
        Press(widget, QStringLiteral("OK"));
    });
    EXPECT_EQ(f.m_instrument.m_nMode, 1);
    EXPECT_EQ(f.m_instrument.m_strStr, QStringLiteral("NWND"));
    EXPECT_EQ(f.m_moment.m_nMode, 2);
    EXPECT_FALSE(f.m_moment.m_from.isValid()) << "none";
    EXPECT_EQ(f.m_moment.m_to, QDate(2026, 12, 20));
    EXPECT_EQ(f.m_type.m_nA, 1);
    EXPECT_EQ(f.m_type.m_nR1, 0);
    EXPECT_EQ(f.m_nUseFilter, 1);
    // The filter is in use, so OK must filter the list again, and exactly once.
    EXPECT_EQ(list.refilters, 1);
    // What is unset leaves no trace in the text: there is no "From:" because the start is none,
    // and no [R1] because that box is off.
    EXPECT_EQ(tradesPanel->GetDlgItemText(IDC_FILTERDESC),
              QStringLiteral("Instr=NWND;Trade Moment=[To:12/20/2026]; Type=[B][Q][C][A][I]; [R2]; "));
    SaveScreenshot(tradesPanel->GetWidget(), QStringLiteral("trades-filter-panel.png"));

    // Cancel leaves the filter as it was, a group chosen before it included.
    RunTrades([&](CTradesFilterDlg& d, QWidget* widget) {
        Click(d, IDC_FLT_INSTR_GROUP);
        Choose(d.GetIssueGroupCombo(), QStringLiteral("Banks"));
        // Editing() is the dialog's working copy. The group's members are already in it here,
        // before any button is pressed, so the checks after Cancel prove that the copy is dropped.
        EXPECT_EQ(d.Editing().m_instrument.m_members, (std::vector<QString>{"NWND", "BOND26"}));
        Click(d, IDC_FLT_CLEAR_ALL);
        Press(widget, QStringLiteral("Cancel"));
    });
    EXPECT_EQ(f.m_instrument.m_nMode, 1);
    EXPECT_TRUE(f.m_instrument.m_members.empty());
    EXPECT_EQ(f.m_type.m_nB, 1);
    // Still the one call from the earlier OK; Cancel must not filter the list again.
    EXPECT_EQ(list.refilters, 1);
}

TEST_F(FilterDialogTest, TradesDialogFollowsTheFocusAndTheFavouriteKeyKeepsTheMode)
{
    shell.favourites.insert(QStringLiteral("FavouriteInstruments/3"), QStringLiteral("BOND26"));
    CTradesFilter& f = Trades();
    RunTrades([&](CTradesFilterDlg& d, QWidget* widget) {
        EXPECT_TRUE(Checked(d, IDC_FLT_INSTR_ALL));
        // Alt with a digit takes the instrument favourite stored under that digit, here 3 for
        // BOND26. The key is sent to a radio button, so it has to work wherever the focus is.
        QTest::keyClick(d.GetDlgItem(IDC_FLT_INSTR_ALL)->GetWidget(), Qt::Key_3, Qt::AltModifier);
        DeliverPosts();
        EXPECT_EQ(d.GetInstrumentCombo().GetWindowText(), QStringLiteral("BOND26"));
        EXPECT_TRUE(Checked(d, IDC_FLT_INSTR_ALL)) << "the mode stays";
        EXPECT_EQ(d.Editing().m_instrument.m_nMode, 0);
        EXPECT_EQ(d.Editing().m_instrument.m_strStr, QStringLiteral("BOND26"));

        // Each entry moves to a radio other than the one before, starting from "all", so a focus
        // change that did nothing would show up as a failure.
        const std::pair<int, int> focusRadios[] = {{IDC_FLT_LISTING, IDC_FLT_INSTR_LIST},
                                                   {IDC_FLT_ISSUEGROUP, IDC_FLT_INSTR_GROUP},
                                                   {IDC_FLT_INSTRUMENT, IDC_FLT_INSTR_ONE}};
        for (const auto& [control, radio] : focusRadios) {
            Focus(*d.GetDlgItem(control));
            EXPECT_EQ(d.GetCheckedRadioButton(IDC_FLT_INSTR_ALL, IDC_FLT_INSTR_GROUP), radio) << control;
        }
        EXPECT_TRUE(Checked(d, IDC_FLT_MOMENT_ALL));
        FocusPicker(d.GetToPicker());
        EXPECT_TRUE(Checked(d, IDC_FLT_MOMENT_INTERVAL));

        // The heart runs the instruments' favourites; the one chosen is taken in "Instr:".
        shell.favoritesAccepted = true;
        shell.favoritesSelection = QStringLiteral("NWND");
        // Chosen just before the heart is pressed, so the check on the moment below shows that the
        // heart's handler first reads all the controls into the working copy.
        Click(d, IDC_FLT_MOMENT_TODAY);
        Click(d, ID_FAVORITES_INSTR);
        // The list of runs holds which favourites were asked for: 1 for the instruments here, 0
        // for the customers in the reports dialog.
        EXPECT_EQ(shell.favoritesRuns, std::vector<int>{1});
        EXPECT_EQ(d.Editing().m_instrument.m_nMode, 1);
        EXPECT_EQ(d.Editing().m_instrument.m_strStr, QStringLiteral("NWND"));
        EXPECT_EQ(d.Editing().m_moment.m_nMode, 1) << "the other choices are read too";
        Press(widget, QStringLiteral("OK"));
    });
    EXPECT_EQ(f.m_instrument.m_strStr, QStringLiteral("NWND"));
    EXPECT_EQ(f.m_moment.m_nMode, 1);
    // m_nUseFilter was not switched on in this test: OK stores the choices, but the list is left
    // alone.
    EXPECT_EQ(list.refilters, 0) << "the filter is off";
}

TEST_F(FilterDialogTest, InstrumentGroupsRunsTheEditorAndRefillsTheGroupsAfterAChange)
{
    CTradesFilter& f = Trades();
    RunTrades([&](CTradesFilterDlg& d, QWidget* widget) {
        EXPECT_EQ(ComboTexts(d.GetIssueGroupCombo()), (QStringList{"", "Banks"}));
        // Added while the dialog is open, so the combo, filled earlier, does not know of it until
        // something refills it. The first press reports no change and must leave the old entries.
        g_IssueGroup.push_back(CItemGroup{QStringLiteral("Funds"), 1, {QStringLiteral("FUND1")}});
        shell.groupsChanged = false;
        Click(d, IDC_FLT_INSTR_GROUPS);
        EXPECT_EQ(ComboTexts(d.GetIssueGroupCombo()), (QStringList{"", "Banks"})) << "unchanged: no refill";
        shell.groupsChanged = true;
        Click(d, IDC_FLT_INSTR_GROUPS);
        // The editor has run on both presses; only the refill depends on its answer. The assertion
        // also keeps back() from being called on an empty list.
        ASSERT_EQ(shell.groupManagerRuns.size(), 2u);
        const GroupManagerRequest& run = shell.groupManagerRuns.back();
        EXPECT_EQ(run.table, g_pIssuesWideDataObject);
        EXPECT_EQ(run.groups, &g_IssueGroup);
        EXPECT_EQ(run.label, QStringLiteral("Advanced Instrument Filter"));
        EXPECT_EQ(ComboTexts(d.GetIssueGroupCombo()), (QStringList{"", "Banks", "Funds"}));
        Click(d, IDC_FLT_INSTR_GROUP);
        Choose(d.GetIssueGroupCombo(), QStringLiteral("Funds"));
        Press(widget, QStringLiteral("OK"));
    });
    EXPECT_EQ(f.m_instrument.m_nMode, 3);
    EXPECT_EQ(f.m_instrument.m_strGroupStr, QStringLiteral("Funds"));
    // The filter keeps the members along with the group's name, so FUND1 must have been looked up
    // in the group added while the dialog was open.
    EXPECT_EQ(f.m_instrument.m_members, std::vector<QString>{QStringLiteral("FUND1")});
}

TEST_F(FilterDialogTest, ReportsDialogShowsTheFilterAndOkStoresWhatTheControlsSay)
{
    CReportsFilter& f = Reports();
    f.m_nUseFilter = 1;
    f.m_wks.m_nMode = 1;
    f.m_wks.m_strStr = QStringLiteral("trader8");
    f.m_settle.m_nMode = 2;
    f.m_settle.m_from = QDate();
    f.m_settle.m_to = QDate(2026, 12, 31);
    f.m_sale.m_nC = 0;
    // The flags stand in the order LM, BM, LS, BS, AM, RM, AS, RS, so index 6 is the AS box
    // checked below.
    f.m_repo.m_nFlags[6] = 0;
    reportsPanel->SyncUseFilter();
    RunReports([&](CReportsFilterDlg& d, QWidget* widget) {
        EXPECT_TRUE(ShownTexts(widget).contains(QStringLiteral("Set Filter for Reports   ")));
        EXPECT_TRUE(Checked(d, IDC_RF_WKS_ONE));
        EXPECT_EQ(d.GetWksCombo().GetWindowText(), QStringLiteral("trader8")) << "kept though no workstation has it";
        EXPECT_TRUE(Checked(d, IDC_RF_SETTLE_INTERVAL));
        EXPECT_TRUE(PickerNone(d.GetSettleFromPicker()));
        EXPECT_EQ(PickerDay(d.GetSettleToPicker()), QDate(2026, 12, 31));
        EXPECT_FALSE(Checked(d, IDC_RF_SC));
        EXPECT_FALSE(Checked(d, IDC_RF_AS));
        EXPECT_TRUE(Checked(d, IDC_RF_RS));
        // RunSetFilter waits for the listings only; the customers load on their own, so their
        // combo needs its own wait before it is used.
        EXPECT_TRUE(WaitUntil([&] { return d.GetCustomerCombo().GetCount() == 4; }));
        SaveScreenshot(widget, QStringLiteral("reports-filter-dialog.png"));

        Click(d, IDC_FLT_CLEAR_ALL);
        // These two are walked through pointers, which carry no length, so the count of 5 is
        // written out; the repo checks are an array and give their own size.
        for (const int* ids : {kReportsFilterPurchaseChecks, kReportsFilterSaleChecks})
            for (int i = 0; i < 5; ++i)
                EXPECT_FALSE(Checked(d, ids[i])) << ids[i];
        for (int id : kReportsFilterRepoChecks)
            EXPECT_FALSE(Checked(d, id)) << id;
        Click(d, IDC_FLT_SELECT_ALL);
        for (int id : kReportsFilterRepoChecks)
            EXPECT_TRUE(Checked(d, id)) << id;
        Check(d, IDC_RF_PA, false);
        Check(d, IDC_RF_BM, false);

        Click(d, IDC_RF_CONTRA_ONE);
        Choose(d.GetContraCombo(), QStringLiteral("BETA"));
        Click(d, IDC_RF_WKS_ALL);
        Click(d, IDC_RF_CUST_ONE);
        // Typed in rather than picked from the list, so OK must take the combo's text and not just
        // a chosen entry.
        d.GetCustomerCombo().SetWindowText(QStringLiteral("BET01"));
        Click(d, IDC_FLT_MOMENT_TODAY);
        Press(widget, QStringLiteral("OK"));
    });
    EXPECT_EQ(f.m_contra.m_nMode, 1);
    EXPECT_EQ(f.m_contra.m_strStr, QStringLiteral("BETA"));
    EXPECT_EQ(f.m_wks.m_nMode, 0);
    EXPECT_EQ(f.m_customer.m_nMode, 1);
    EXPECT_EQ(f.m_customer.m_strStr, QStringLiteral("BET01"));
    EXPECT_EQ(f.m_moment.m_nMode, 1);
    EXPECT_FALSE(f.m_settle.m_from.isValid());
    EXPECT_EQ(f.m_settle.m_to, QDate(2026, 12, 31));
    EXPECT_EQ(f.m_purchase.m_nA, 0);
    EXPECT_EQ(f.m_sale.m_nC, 1);
    // Only BM, at index 1, was unchecked after "Select All"; index 6, which was 0 at the start, is
    // 1 again.
    EXPECT_EQ(f.m_repo.m_nFlags, (std::array<int, 8>{1, 0, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(list.refilters, 1);
    // The workstation is missing because it was set back to all, and [BM] because its box is off.
    // Today is written out as the day FilterTestToday gives.
    EXPECT_EQ(reportsPanel->GetDlgItemText(IDC_FILTERDESC),
              QStringLiteral("Trade Moment=12/15/2026; Settle=[To:12/31/2026]; Contra=BETA; Cust=BET01;"
                             "Act=[PB][PQ][PC][PI];Repo=[LM];[LS];[BS];[AM];[RM];[AS];[RS]; "));
    SaveScreenshot(reportsPanel->GetWidget(), QStringLiteral("reports-filter-panel.png"));

    RunReports([&](CReportsFilterDlg& d, QWidget* widget) {
        Click(d, IDC_RF_CONTRA_ALL);
        Click(d, IDC_FLT_CLEAR_ALL);
        Press(widget, QStringLiteral("Cancel"));
    });
    // The contra was set to all and the checks cleared before Cancel; the filter must still hold
    // what the earlier OK stored.
    EXPECT_EQ(f.m_contra.m_nMode, 1);
    EXPECT_EQ(f.m_repo.m_nFlags[0], 1);
}

TEST_F(FilterDialogTest, ReportsDialogFollowsTheFocusAndTakesFavouritesAndCustomerGroups)
{
    shell.favourites.insert(QStringLiteral("FavouriteInstruments/3"), QStringLiteral("BOND26"));
    shell.favourites.insert(QStringLiteral("FavouriteCustomers/2"), QStringLiteral("GAM01"));
    CReportsFilter& f = Reports();
    RunReports([&](CReportsFilterDlg& d, QWidget* widget) {
        // Each row names a control, the range of radios it belongs to and the radio that must be
        // checked once it has the focus. The group combo comes before the customer one, so the
        // customer radios have to move twice.
        const struct {
            int control;
            int first, last, radio;
        } focusRadios[] = {
            {IDC_RF_CONTRA, IDC_RF_CONTRA_ALL, IDC_RF_CONTRA_ONE, IDC_RF_CONTRA_ONE},
            {IDC_RF_WKS, IDC_RF_WKS_ALL, IDC_RF_WKS_ONE, IDC_RF_WKS_ONE},
            {IDC_RF_CUSTGROUP, IDC_RF_CUST_ALL, IDC_RF_CUST_GROUP, IDC_RF_CUST_GROUP},
            {IDC_RF_CUSTOMER, IDC_RF_CUST_ALL, IDC_RF_CUST_GROUP, IDC_RF_CUST_ONE},
            {IDC_FLT_LISTING, IDC_FLT_INSTR_ALL, IDC_FLT_INSTR_GROUP, IDC_FLT_INSTR_LIST},
        };
        for (const auto& c : focusRadios) {
            Focus(*d.GetDlgItem(c.control));
            EXPECT_EQ(d.GetCheckedRadioButton(c.first, c.last), c.radio) << c.control;
        }
        // The dialog has two pairs of pickers, each with its own radios. The settlement's is tried
        // first, while the trade moment still stands at all, so a mix-up between them would show.
        FocusPicker(d.GetSettleFromPicker());
        EXPECT_TRUE(Checked(d, IDC_RF_SETTLE_INTERVAL));
        EXPECT_TRUE(Checked(d, IDC_FLT_MOMENT_ALL)) << "the settlement's pickers leave the trade moment";
        FocusPicker(d.GetFromPicker());
        EXPECT_TRUE(Checked(d, IDC_FLT_MOMENT_INTERVAL));

        // Here the instrument key chooses "Instr:".
        QTest::keyClick(d.GetDlgItem(IDC_RF_CUST_ALL)->GetWidget(), Qt::Key_3, Qt::AltModifier);
        DeliverPosts();
        EXPECT_TRUE(Checked(d, IDC_FLT_INSTR_ONE));
        EXPECT_EQ(d.Editing().m_instrument.m_strStr, QStringLiteral("BOND26"));
        // Ctrl with a digit goes to the customer favourites, where Alt goes to the instruments: 2
        // gives GAM01, and the combo and the working copy must both take it.
        QTest::keyClick(d.GetDlgItem(IDC_RF_CUST_ALL)->GetWidget(), Qt::Key_2, Qt::ControlModifier);
        DeliverPosts();
        EXPECT_TRUE(Checked(d, IDC_RF_CUST_ONE));
        EXPECT_EQ(d.Editing().m_customer.m_strStr, QStringLiteral("GAM01"));
        EXPECT_EQ(d.GetCustomerCombo().GetWindowText(), QStringLiteral("GAM01"));

        shell.favoritesAccepted = true;
        shell.favoritesSelection = QStringLiteral("ALF02");
        Click(d, ID_FAVORITES_CUST);
        EXPECT_EQ(shell.favoritesRuns, std::vector<int>{0});
        EXPECT_EQ(d.Editing().m_customer.m_strStr, QStringLiteral("ALF02"));

        // The customers' groups go over the dialog's own customer list.
        g_CustGroup.push_back(CItemGroup{QStringLiteral("Others"), 1, {QStringLiteral("BET01")}});
        shell.groupsChanged = true;
        Click(d, IDC_RF_CUST_GROUPS);
        ASSERT_EQ(shell.groupManagerRuns.size(), 1u);
        // The editor must be given the customer table this dialog holds, not a global one as for
        // the instrument groups.
        EXPECT_EQ(shell.groupManagerRuns.back().table, &d.GetCustomers());
        EXPECT_EQ(shell.groupManagerRuns.back().groups, &g_CustGroup);
        EXPECT_EQ(shell.groupManagerRuns.back().label, QStringLiteral("Advanced Customer Filter"));
        // "Others" was added after "Own" but is listed before it, so the combo's order is not the
        // order of the global list.
        EXPECT_EQ(ComboTexts(d.GetCustGroupCombo()), (QStringList{"", "Others", "Own"}));
        Click(d, IDC_RF_CUST_GROUP);
        Choose(d.GetCustGroupCombo(), QStringLiteral("Others"));
        EXPECT_EQ(d.Editing().m_customer.m_members, std::vector<QString>{QStringLiteral("BET01")});
        Press(widget, QStringLiteral("OK"));
    });
    // The instrument was set by the favourite key alone; the customer steps that followed must not
    // have disturbed it by the time OK stores everything.
    EXPECT_EQ(f.m_instrument.m_nMode, 1);
    EXPECT_EQ(f.m_instrument.m_strStr, QStringLiteral("BOND26"));
    // A customer group is mode 2, not 3 as for an instrument, because customers have no choice by
    // listing.
    EXPECT_EQ(f.m_customer.m_nMode, 2);
    EXPECT_EQ(f.m_customer.m_strGroupStr, QStringLiteral("Others"));
    EXPECT_EQ(f.m_customer.m_members, std::vector<QString>{QStringLiteral("BET01")});
}

}  // namespace
