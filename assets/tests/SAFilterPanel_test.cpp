// The Assets page's filter strip and its dialog offscreen, over the sandbox's pairs and instruments: what
// "Use filter" and "Set Filter..." tell the page, the favourites keys, the group manager, Cancel, and
// "Empty Customer Combo".
#include "assets/SAFilterPanel.h"
#include "assets/tests/AssetsSandboxTest.h"

#include "toolkit/controls/ComboKeys.h"
#include "toolkit/tests/ControlHost.h"
#include "toolkit/tests/support/FakeShellServices.h"

#include "platform/ui/Dialog.h"
#include "platform/ui/post/PrivateMessages.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/ItemGroup.h"
#include "tables/SettlPair.h"
#include "tables/WholeTable.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The page's side of the strip: every WM_FE_NOTIFY with its wparam.
class SAFilterHost : public ControlHost {
public:
    // The wparams in order of arrival. In these tests each is either the address of the panel's
    // filter or 0, so a test compares with &p.GetFilter(), and clears the list when only later
    // notices should count.
    std::vector<WPARAM> notices;

protected:
    // Records the notice first and still hands the message to ControlHost, so the host behaves as
    // usual for everything else.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_FE_NOTIFY)
            notices.push_back(wParam);
        return ControlHost::WindowProc(message, wParam, lParam);
    }
};

// Fixture for the strip on a recording host. The panel, its dialog and the fakes meet in
// process-wide globals (the groups, the instruments table, the empty-combo switch), so whatever a
// test sets there must be put back in TearDown, or the next test starts with it.
class SAFilterPanelTest : public AssetsSandboxTest {
protected:
    void SetUp() override
    {
        AssetsSandboxTest::SetUp();
        // The global is a bare pointer to a table that this fixture owns. It is set here before a
        // panel exists, and TearDown clears it before freeing the table so that it never dangles.
        globalIssues = std::make_unique<WholeTable<CIssuesWideDataObject>>(false);
        g_pIssuesWideDataObject = globalIssues.get();
        ASSERT_TRUE(host.CreateHost(RECT{40, 40, 720, 200}));
    }
    void TearDown() override
    {
        // The panel is a child of the host, so its window goes first. The check is needed because
        // a test may fail before it makes a panel.
        if (panel) {
            panel->DestroyWindow();
            panel.reset();
        }
        host.DestroyWindow();
        g_bEmptyCustomerCombo = 0;
        g_IssueGroup.clear();
        g_CustGroup.clear();
        g_pIssuesWideDataObject = nullptr;
        globalIssues.reset();
        AssetsSandboxTest::TearDown();
    }

    // Creates the strip on the host and keeps it in the fixture. A second call replaces the
    // object, so a test that wants another panel destroys the first one's window beforehand.
    CSAFilterPanel& MakePanel()
    {
        panel = std::make_unique<CSAFilterPanel>(registry);
        EXPECT_TRUE(panel->Create(IDD_SAFILTERPANEL, &host));
        panel->ShowWindow(SW_SHOW);
        return *panel;
    }
    // Clicks through the real widget and then delivers posted messages, so a notice that the panel
    // posts is in host.notices when this returns. The ASSERT leaves only this helper; the calling
    // test goes on.
    void Click(Window& dialog, int id)
    {
        Window* button = dialog.GetDlgItem(id);
        ASSERT_NE(button, nullptr) << id;
        QTest::mouseClick(button->GetWidget(), Qt::LeftButton);
        DeliverPosts();
    }
    QString Shown() { return panel->GetDlgItemText(IDC_FILTERDESC); }
    bool Checked(Dialog& dialog, int id) { return dialog.IsDlgButtonChecked(id) == BST_CHECKED; }
    // The control is used without a check, so the id must exist in the dialog.
    bool Enabled(Window& dialog, int id) { return dialog.GetDlgItem(id)->IsWindowEnabled(); }
    // Reads the entries from the Qt widget, that is, what the user would see in the list. A window
    // that is not a QComboBox gives an empty list, just like an empty combo.
    static QStringList ComboTexts(Window& combo)
    {
        QStringList items;
        auto* widget = qobject_cast<QComboBox*>(combo.GetWidget());
        for (int i = 0; widget && i < widget->count(); ++i)
            items << widget->itemText(i);
        return items;
    }
    // Runs "Set Filter..." with the lists in: the step drives the dialog, then closes it itself.
    void RunSetFilter(const std::function<void(CSAFilterDlg&, QWidget*)>& step)
    {
        // The panel owns the dialog object, so it can be reached before it is run.
        CSAFilterDlg& dialog = panel->GetDialog();
        bool ran = false;
        // The hook must be in place before the click, because the click runs the dialog modally
        // and comes back only after it has closed. The whole step therefore runs inside Click.
        ScopedModalHook hook([&](ModalRequest& request) -> ModalAnswer {
            if (request.kind != ModalKind::Dialog || request.id != static_cast<int>(IDD_SAFILTER))
                return std::nullopt;
            ran = true;
            // Instruments and accounts arrive from the sandbox on their own time. Without these
            // waits a step could look at lists that are still filling.
            EXPECT_TRUE(WaitUntil([&] { return FindComboKey(QStringLiteral("BOND26"), dialog.GetInstrumentCombo()) >= 0; }));
            EXPECT_TRUE(WaitUntil([&] { return dialog.GetAccounts().GetCount() == 4; }));
            // Both combos are filled again now that all four accounts are in; entries from an
            // earlier fill could be incomplete.
            dialog.GetDepoCombo().Refill();
            dialog.GetBankCombo().Refill();
            // The step gets the dialog for its controls and the shown widget for OK and Cancel,
            // which Press finds by their text.
            step(dialog, request.widget);
            return std::nullopt;
        });
        Click(*panel, IDC_SETFILTER);
        // Guards against a dialog that never opened: the expectations inside the step would then
        // be skipped without a failure.
        EXPECT_TRUE(ran);
    }
    // Takes the first button whose text matches exactly and returns straight after the click,
    // since that click normally closes the dialog whose children are being walked.
    static void Press(QWidget* dialog, const QString& text)
    {
        for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
            if (button->text() == text) {
                button->click();
                return;
            }
        ADD_FAILURE() << "no button " << text.toStdString();
    }

    // Plays the shell for the dialog: a test sets its favourites and the answers of its dialogs
    // beforehand and reads from it how they were run.
    FakeShellServices shell;
    // Members are destroyed in reverse order, so even without TearDown the panel would go before
    // the host, and the host before this table.
    std::unique_ptr<WholeTable<CIssuesWideDataObject>> globalIssues;
    SAFilterHost host;
    std::unique_ptr<CSAFilterPanel> panel;
};

TEST_F(SAFilterPanelTest, UseFilterPostsTheFilterWhenCheckedAndZeroWhenCleared)
{
    CSAFilterPanel& p = MakePanel();
    EXPECT_FALSE(Checked(p, IDC_USEFILTER)) << "off in every run";
    EXPECT_TRUE(Enabled(p, IDC_HISTORY)) << "the history dialog runs from it";
    // The values go straight into the filter without the dialog, so this test covers the check box
    // alone.
    p.GetFilter().m_customer.m_nMode = 1;
    p.GetFilter().m_customer.m_strStr = QStringLiteral("ALF01");
    p.GetFilter().m_strDepoAccount = QStringLiteral("D-0001");

    Click(p, IDC_USEFILTER);
    EXPECT_EQ(p.GetFilter().m_nUseFilter, 1);
    // Comparing the whole vector also proves that one click gives exactly one notice.
    EXPECT_EQ(host.notices, std::vector<WPARAM>{reinterpret_cast<WPARAM>(&p.GetFilter())});
    // Only the parts that are set appear, each closed by a semicolon and two spaces; instrument
    // and bank account are empty and leave no trace.
    EXPECT_EQ(Shown(), QStringLiteral("Cust=ALF01;  Depo Acc.=D-0001;  "));
    SaveScreenshot(p.GetWidget(), QStringLiteral("assets-filter-panel.png"));

    Click(p, IDC_USEFILTER);
    EXPECT_EQ(p.GetFilter().m_nUseFilter, 0);
    // Switching off is told as 0 instead of the filter's address, and the text goes, although the
    // filter keeps ALF01 and D-0001.
    EXPECT_EQ(host.notices.back(), WPARAM(0));
    EXPECT_EQ(Shown(), QString());
}

TEST_F(SAFilterPanelTest, SetFilterWithOkStoresTheDialogsChoiceThenPostsAndShowsIt)
{
    CSAFilterPanel& p = MakePanel();
    // The filter is switched on first so that OK has something to tell the page; the notice of
    // this click is then dropped.
    Click(p, IDC_USEFILTER);
    host.notices.clear();
    RunSetFilter([&](CSAFilterDlg& d, QWidget* widget) {
        EXPECT_FALSE(Enabled(d, IDC_SAF_CUSTOMER)) << "customer mode 0";
        EXPECT_FALSE(Enabled(d, IDC_ISSUE));
        EXPECT_EQ(ComboTexts(d.GetInstrumentCombo()), (QStringList{" ", "BOND26"})) << "the HVN instruments";
        Click(d, IDC_SAF_CUST_ONE);
        EXPECT_TRUE(Enabled(d, IDC_SAF_CUSTOMER));
        EXPECT_FALSE(Enabled(d, IDC_SAF_CUSTGROUP));
        // The customers are a separate list that RunSetFilter does not wait for, so the step waits
        // for all four before it enters one.
        EXPECT_TRUE(WaitUntil([&] { return d.GetCustomerField().GetItems().GetSize() == 4; }));
        d.SetCustomerFieldText(QStringLiteral("BET01"));
        Click(d, IDC_SAF_INSTR_ONE);
        // The result is the index of the chosen entry and is negative when the key is not in the
        // list.
        EXPECT_GE(SelectComboKey(QStringLiteral("BOND26"), d.GetInstrumentCombo()), 0);
        EXPECT_GE(SelectComboKey(QStringLiteral("B-0002"), d.GetBankCombo()), 0);
        SaveScreenshot(widget, QStringLiteral("assets-filter-dialog.png"));
        EXPECT_TRUE(ShownTexts(widget).contains(QStringLiteral("Set filter for Assets")));
        Press(widget, QStringLiteral("OK"));
    });
    const CIssueCustomerFilter& f = p.GetFilter();
    EXPECT_EQ(f.m_customer.m_nMode, 1);
    EXPECT_EQ(f.m_customer.m_strStr, QStringLiteral("BET01"));
    EXPECT_EQ(f.m_instrument.m_nMode, 1);
    EXPECT_EQ(f.m_instrument.m_strStr, QStringLiteral("BOND26"));
    EXPECT_EQ(f.m_strBankAccount, QStringLiteral("B-0002"));
    EXPECT_EQ(f.m_strDepoAccount, QString());
    EXPECT_EQ(f.m_nUseFilter, 1);
    // One notice for the whole choice, not one for each changed part.
    EXPECT_EQ(host.notices, std::vector<WPARAM>{reinterpret_cast<WPARAM>(&p.GetFilter())});
    EXPECT_EQ(Shown(), QStringLiteral("Cust=BET01;  Instr=BOND26;  Bank Acc.=B-0002;  "));

    // Closing the strip keeps the filter for the next one, switched off.
    panel->DestroyWindow();
    // The object goes as well as the window, so the next panel can get its values only from what
    // was kept outside this one.
    panel.reset();
    CSAFilterPanel& next = MakePanel();
    EXPECT_EQ(next.GetFilter().m_customer.m_strStr, QStringLiteral("BET01"));
    EXPECT_EQ(next.GetFilter().m_strBankAccount, QStringLiteral("B-0002"));
    EXPECT_EQ(next.GetFilter().m_nUseFilter, 0);
    EXPECT_EQ(Shown(), QString());
}

TEST_F(SAFilterPanelTest, FavouriteKeysSelectTheInstrumentOrCustomerAndCancelForgetsThem)
{
    shell.favourites.insert(QStringLiteral("FavouriteInstruments/3"), QStringLiteral("BOND26"));
    shell.favourites.insert(QStringLiteral("FavouriteCustomers/2"), QStringLiteral("GAM01"));
    CSAFilterPanel& p = MakePanel();
    RunSetFilter([&](CSAFilterDlg& d, QWidget* widget) {
        // The key goes to a radio button far from the instrument combo, so the dialog itself must
        // catch it. Alt+3 looks up "FavouriteInstruments/3", and Ctrl+2 below looks up
        // "FavouriteCustomers/2".
        QTest::keyClick(d.GetDlgItem(IDC_SAF_CUST_ALL)->GetWidget(), Qt::Key_3, Qt::AltModifier);
        EXPECT_TRUE(Checked(d, IDC_SAF_INSTR_ONE));
        EXPECT_FALSE(Checked(d, IDC_SAF_INSTR_ALL));
        EXPECT_TRUE(Enabled(d, IDC_ISSUE));
        EXPECT_FALSE(Enabled(d, IDC_SAF_ISSUEGROUP));
        // Editing() is the dialog's working copy. It follows the key at once, while the panel's
        // filter stays as it was until OK.
        EXPECT_EQ(d.Editing().m_instrument.m_nMode, 1);
        EXPECT_EQ(d.Editing().m_instrument.m_strStr, QStringLiteral("BOND26"));

        QTest::keyClick(d.GetDlgItem(IDC_SAF_CUST_ALL)->GetWidget(), Qt::Key_2, Qt::ControlModifier);
        EXPECT_TRUE(Checked(d, IDC_SAF_CUST_ONE));
        EXPECT_EQ(d.Editing().m_customer.m_nMode, 1);
        EXPECT_EQ(d.Editing().m_customer.m_strStr, QStringLiteral("GAM01"));
        EXPECT_EQ(d.CustomerFieldText(), QStringLiteral("GAM01"));

        // The heart button (Ctrl+K) runs the customers' favourites.
        shell.favoritesAccepted = true;
        shell.favoritesSelection = QStringLiteral("ALF02");
        QTest::keyClick(d.GetDlgItem(IDC_SAF_CUST_ALL)->GetWidget(), Qt::Key_K, Qt::ControlModifier);
        EXPECT_EQ(shell.favoritesRuns, std::vector<int>{0});
        // The choice from the favourites dialog replaces GAM01, which Ctrl+2 had put there.
        EXPECT_EQ(d.Editing().m_customer.m_strStr, QStringLiteral("ALF02"));
        Press(widget, QStringLiteral("Cancel"));
    });
    EXPECT_EQ(p.GetFilter().m_instrument.m_nMode, 0) << "Cancel discards the favourites too";
    EXPECT_EQ(p.GetFilter().m_customer.m_nMode, 0);
    EXPECT_EQ(p.GetFilter().m_customer.m_strStr, QString());
    EXPECT_TRUE(host.notices.empty());
}

TEST_F(SAFilterPanelTest, InstrGroupsRunsTheGroupManagerAndRefillsTheGroupsAfterAChange)
{
    g_IssueGroup = {CItemGroup{QStringLiteral("Banks"), 1, {QStringLiteral("BOND26")}}};
    CSAFilterPanel& p = MakePanel();
    RunSetFilter([&](CSAFilterDlg& d, QWidget* widget) {
        EXPECT_EQ(ComboTexts(d.GetIssueGroupCombo()), QStringList()) << "filled in group mode only";
        shell.groupsChanged = true;
        Click(d, IDC_SAF_INSTR_GROUPS);
        ASSERT_EQ(shell.groupManagerRuns.size(), 1u);
        // The reference points into the fake's vector, which grows with each run, so it must not
        // be used after the next click on a groups button.
        const GroupManagerRequest& run = shell.groupManagerRuns.front();
        EXPECT_EQ(run.table, g_pIssuesWideDataObject);
        EXPECT_EQ(run.groups, &g_IssueGroup);
        EXPECT_EQ(run.groupColumn, 10);
        EXPECT_EQ(run.descriptionColumn, 1);
        EXPECT_EQ(run.label, QStringLiteral("Advanced Instrument Filter"));
        EXPECT_EQ(run.sizeLimit, -1);
        EXPECT_FALSE(run.unique);
        // The button also switches the instrument part to group mode, which enables the group
        // combo and disables the single instrument.
        EXPECT_TRUE(Checked(d, IDC_SAF_INSTR_GROUP));
        EXPECT_TRUE(Enabled(d, IDC_SAF_ISSUEGROUP));
        EXPECT_FALSE(Enabled(d, IDC_ISSUE));
        // The first entry is blank, so that no group need be chosen.
        EXPECT_EQ(ComboTexts(d.GetIssueGroupCombo()), (QStringList{"", "Banks"}));

        // Unchanged: no refill.
        g_IssueGroup.push_back(CItemGroup{QStringLiteral("Funds"), 1, {}});
        shell.groupsChanged = false;
        Click(d, IDC_SAF_INSTR_GROUPS);
        // "Funds" is already in g_IssueGroup, so its absence here shows that the list was not
        // filled again.
        EXPECT_EQ(ComboTexts(d.GetIssueGroupCombo()), (QStringList{"", "Banks"}));

        // The customers' groups go over the dialog's own customer list.
        Click(d, IDC_SAF_CUST_GROUPS);
        // Two runs for the instruments and one for the customers.
        ASSERT_EQ(shell.groupManagerRuns.size(), 3u);
        EXPECT_EQ(shell.groupManagerRuns.back().table, &d.GetCustomers());
        EXPECT_EQ(shell.groupManagerRuns.back().groups, &g_CustGroup);
        EXPECT_EQ(shell.groupManagerRuns.back().label, QStringLiteral("Advanced Customer Filter"));
        EXPECT_TRUE(Checked(d, IDC_SAF_CUST_GROUP));

        EXPECT_GE(SelectComboKey(QStringLiteral("Banks"), d.GetIssueGroupCombo()), 0);
        Press(widget, QStringLiteral("OK"));
    });
    EXPECT_EQ(p.GetFilter().m_instrument.m_nMode, 2);
    EXPECT_EQ(p.GetFilter().m_instrument.m_strGroupStr, QStringLiteral("Banks"));
    // The filter carries the group's members and not only its name.
    EXPECT_EQ(p.GetFilter().m_instrument.m_members, std::vector<QString>{QStringLiteral("BOND26")});
}

TEST_F(SAFilterPanelTest, EmptyCustomerComboLeavesTheCustomerFieldWithoutEntries)
{
    g_bEmptyCustomerCombo = 1;
    CSAFilterPanel& p = MakePanel();
    // A count of 0 proves something only once the customer list has synchronized; before that it
    // would be 0 anyway.
    EXPECT_TRUE(WaitUntil([&] { return p.GetDialog().GetCustomers().IsSynchronized(); }));
    RunSetFilter([&](CSAFilterDlg& d, QWidget* widget) {
        EXPECT_EQ(d.GetCustomers().GetCount(), 0);
        EXPECT_EQ(d.GetCustomerField().GetItems().GetSize(), 0);
        EXPECT_EQ(ComboTexts(d.GetDepoCombo()), (QStringList{" ", "D-0001", "D-0002", "D-0003"}))
            << "the accounts stay";
        Press(widget, QStringLiteral("Cancel"));
    });
}

}  // namespace
