// The Set Limits dialog over the sandbox's Firm and Limit tables: what it shows for one or several firms,
// and that Apply and OK send each firm its own value with only the parts the officer changed.
#include "assets/SetLimitsDlg.h"
#include "assets/resources/SetLimitsSymbols.h"
#include "assets/tests/LimitsSandboxTest.h"

#include "toolkit/tests/ComboTestSupport.h"

#include "tables/ItemGroup.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>

#include <functional>

namespace {

using Reply = SandboxExchange::ScriptedReply;

// Fixture for the Set Limits dialog. A test passes RunDialog the firms and a scenario; the
// scenario works the controls while the dialog is modal, and the test then checks the boxes, the
// sent messages and the Limit rows that come back. ALFA is the granting firm throughout.
class SetLimitsDlgTest : public LimitsSandboxTest {
protected:
    void SetUp() override
    {
        LimitsSandboxTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it is checked here
        // before going on with a sandbox that is not ready.
        if (HasFatalFailure())
            return;
        RegisterSetLimitsResources();
        // Tests replace the global firm groups; TearDown puts this copy back.
        m_savedGroups = g_FirmGroup;
    }
    void TearDown() override
    {
        g_FirmGroup = m_savedGroups;
        LimitsSandboxTest::TearDown();
    }

    // New firms without any Limit row, seen in the firms table.
    std::vector<QString> AddFirms(int count)
    {
        std::vector<QString> names;
        // Names start at KAP1 on each call, so a test calls this once: three firms are KAP1, KAP2
        // and KAP3.
        for (int i = 1; i <= count; ++i) {
            const std::string name = "KAP" + std::to_string(i);
            std::uint32_t id = 0;
            std::string error;
            EXPECT_TRUE(Exchange().InsertRow("Firm", {{"name", name}, {"properties", "T"}, {"full_name", name + " Trust"},
                                                      {"deleted", " "}, {"trade_on_off", "49"}},
                                             &id, &error))
                << error;
            names.push_back(QString::fromStdString(name));
        }
        // The inserts go to the exchange and reach the firms table later. Waiting for every name
        // keeps a dialog from opening on a firm that the table does not know yet.
        EXPECT_TRUE(WaitUntil([&] {
            for (const QString& name : names) {
                CParticipantItem item(name);
                if (!firms->Find(item))
                    return false;
            }
            return true;
        }));
        return names;
    }

    // Changes only the given cells of one Limit row. It returns once the exchange has accepted the
    // change, so the caller still has to wait for the new value with LimitArrives.
    void ChangeLimit(std::uint32_t id, const CellTexts& cells)
    {
        std::string error;
        ASSERT_TRUE(Exchange().ChangeRow("Limit", id, cells, &error)) << error;
    }

    struct Run {
        QStringList boxes;       // message boxes, in order
        int errorDialogs = 0;    // limits error dialogs shown
        intptr_t result = 0;
    };

    // Runs the dialog on the firms; the scenario drives it while it is shown; boxes are answered with
    // boxAnswer.
    Run RunDialog(std::vector<QString> selected, const std::function<void(CSetLimitsDlg81&)>& scenario,
                  int boxAnswer = IDOK)
    {
        // The hook fills this by reference while DoModal is running, so it is complete only after
        // DoModal returns.
        Run run;
        // One hook serves the dialog and whatever opens on top of it: a message box raised by a
        // click in the scenario enters it again while the outer call is still inside the scenario.
        ScopedModalHook hook([&](ModalRequest& r) -> ModalAnswer {
            if (r.kind == ModalKind::MessageBox) {
                run.boxes << r.text;
                return boxAnswer;
            }
            if (r.kind != ModalKind::Dialog)
                return std::nullopt;
            // The error dialog is counted and closed at once, so a refused send does not stop the
            // scenario.
            if (r.id == static_cast<int>(IDD_LIMITS_ERR)) {
                ++run.errorDialogs;
                return IDCANCEL;
            }
            if (r.id != static_cast<int>(IDD_SET_LIMITS))
                return std::nullopt;
            // The request carries only the Qt widget; the way back through Window gives the dialog
            // object with its pages.
            auto* dialog = dynamic_cast<CSetLimitsDlg81*>(Window::FromWidget(r.widget));
            EXPECT_NE(dialog, nullptr);
            if (dialog)
                scenario(*dialog);
            // A scenario that stopped before closing the dialog ends it here.
            return m_ended ? ModalAnswer{} : ModalAnswer{IDCANCEL};
        });
        // A test may run the dialog several times. A value left from the run before would make the
        // hook believe that this dialog had been closed, and it would stay open.
        m_ended.reset();
        CSetLimitsDlg81 dialog;
        dialog.SetSelectedFirms(std::move(selected));
        run.result = dialog.DoModal();
        return run;
    }

    // Presses a button of the dialog (OK, Apply, Clear Limits); OK and Cancel end the run.
    void Press(CSetLimitsDlg81& dialog, UINT id)
    {
        // Noted before the click, so that the hook knows afterwards that the dialog is ending
        // itself. Apply and Clear Limits leave it open and set nothing.
        if (id == IDOK || id == IDCANCEL)
            m_ended = static_cast<int>(id);
        QTest::mouseClick(dialog.GetDlgItem(static_cast<int>(id))->GetWidget(), Qt::LeftButton);
    }

    // The amounts and checks belong to a page and not to the dialog, so callers pass the page. The
    // id must exist there, as the result is used without a check.
    static QWidget* Control(Window& page, UINT id) { return page.GetDlgItem(static_cast<int>(id))->GetWidget(); }
    static void Click(Window& page, UINT id) { QTest::mouseClick(Control(page, id), Qt::LeftButton); }
    static void Type(Window& page, UINT id, const QString& text)
    {
        // Over whatever the edit shows, as the officer types after selecting it.
        auto* edit = qobject_cast<QLineEdit*>(Control(page, id));
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        edit->selectAll();
        // Key by key, so the edit sees real typing and the page marks the part as changed; the
        // first key replaces the selected text.
        QTest::keyClicks(edit, text);
    }
    // Gives the three-state value, so a test can tell undetermined from off.
    static int Check(Dialog& page, UINT id) { return static_cast<int>(page.IsDlgButtonChecked(static_cast<int>(id))); }
    static bool Visible(Window& page, UINT id) { return page.GetDlgItem(static_cast<int>(id))->IsWindowVisible(); }
    static bool ApplyEnabled(CSetLimitsDlg81& dialog) { return dialog.GetDlgItem(IDC_SL_APPLY)->IsWindowEnabled(); }

    // The value the Limit table holds for ALFA and the firm (empty without a row).
    CLimitData Held(const char* contra)
    {
        // Only for failure messages: a missing row and a row of default values look the same here.
        const std::optional<CLimitItem> row = LimitOf("ALFA", contra);
        return row ? static_cast<const CLimitData&>(*row) : CLimitData();
    }

    // Set once the scenario has closed the dialog, or knows that it closed itself. The hook asks
    // only whether there is a value, not which one.
    std::optional<int> m_ended;

private:
    std::vector<CItemGroup> m_savedGroups;
};

// Puts a limit into one line for failure messages, in the order of MakeLimit's arguments: total,
// shares, shares permissions, bonds, repo, repo permissions.
std::string LimitsText(const CLimitData& v)
{
    return (LimitVolumeText(v.total_unlimited, v.total_vol) + u'|' + LimitVolumeText(v.shs_unlimited, v.shs_vol) + u'|' +
            LimitFlagsText({v.shs_bid, v.shs_ask, v.shs_dvp}) + u'|' + LimitVolumeText(v.bon_unlimited, v.bon_vol) + u'|' +
            LimitVolumeText(v.repo_unlimited, v.repo_vol) + u'|' + LimitFlagsText({v.repo_bid, v.repo_ask}))
        .toStdString();
}

// What ALFA grants GAMMA in the sandbox at the start: U, unlimited, for every amount and all
// permissions on.
const CLimitData kGamma = MakeLimit("U", "U", "+++", "U", "U", "++");

}  // namespace

TEST_F(SetLimitsDlgTest, OkWithoutFirmsOrChangesSendsNothingAndShowsNothing)
{
    const Run none = RunDialog({}, [&](CSetLimitsDlg81& d) {
        // With no firm there is nothing to apply to, yet OK still closes the dialog normally.
        EXPECT_FALSE(ApplyEnabled(d));
        Press(d, IDOK);
    });
    EXPECT_EQ(none.result, IDOK);
    EXPECT_TRUE(none.boxes.isEmpty());

    // Showing a firm's amounts marks nothing changed: OK sends nothing and says nothing.
    const Run shown = RunDialog({QStringLiteral("BETA")}, [&](CSetLimitsDlg81& d) {
        CSetLimitsPage1& mine = d.MyLimitsPage();
        EXPECT_EQ(mine.GetDlgItemText(IDC_SL_TOTAL_VOL), QStringLiteral("1,000,000.00"));
        EXPECT_EQ(Check(mine, IDC_SL_BON_UNLIMITED), BST_CHECKED);
        // Bonds are unlimited for BETA, so their amount cannot be typed.
        EXPECT_FALSE(mine.GetDlgItem(IDC_SL_BON_VOL)->IsWindowEnabled());
        // The page fills its own edits when it shows a firm. That must not count as a change, or
        // OK would send limits that nobody touched.
        EXPECT_FALSE(mine.m_changed.Any());
        EXPECT_FALSE(ApplyEnabled(d));
        Press(d, IDOK);
    });
    EXPECT_TRUE(shown.boxes.isEmpty());
    EXPECT_TRUE(SentLimits().empty());
}

TEST_F(SetLimitsDlgTest, AFirmWithoutRowsShowsLimitedToAndEmptyAmountsOnBothPages)
{
    const std::vector<QString> added = AddFirms(1);
    RunDialog(added, [&](CSetLimitsDlg81& d) {
        // The name is shown with a space in front.
        EXPECT_EQ(d.GetDlgItemText(IDC_SL_FIRM_NAME), QStringLiteral(" KAP1 Trust"));
        for (CSetLimitsPage1* page : {&d.MyLimitsPage(), &d.CounterpartyPage()}) {
            for (UINT limited : {IDC_SL_TOTAL_LIMITED, IDC_SL_SHS_LIMITED, IDC_SL_BON_LIMITED})
                EXPECT_EQ(Check(*page, limited), BST_CHECKED) << limited;
            for (UINT amount : {IDC_SL_TOTAL_VOL, IDC_SL_SHS_VOL, IDC_SL_BON_VOL})
                EXPECT_TRUE(page->GetDlgItemText(static_cast<int>(amount)).isEmpty()) << amount;
            for (UINT check : {IDC_SL_SHS_BID, IDC_SL_SHS_ASK, IDC_SL_SHS_DVP})
                EXPECT_EQ(Check(*page, check), BST_UNCHECKED) << check;
            // The repo amount is not offered, which is why the sending tests expect the repo
            // values to stay as they were.
            EXPECT_FALSE(Visible(*page, IDC_SL_REPO_VOL));
        }
        EXPECT_TRUE(d.MyLimitsPage().GetDlgItem(IDC_SL_TOTAL_VOL)->IsWindowEnabled());
        // Only the own limits can be edited; what the other firm grants is for reading.
        EXPECT_FALSE(d.CounterpartyPage().GetDlgItem(IDC_SL_TOTAL_VOL)->IsWindowEnabled());
        Press(d, IDCANCEL);
    });
    EXPECT_TRUE(SentLimits().empty());
}

TEST_F(SetLimitsDlgTest, FirmsThatDifferShowEmptyAmountsOnMineAndDifferentSettingsOnTheirs)
{
    RunDialog({QStringLiteral("BETA"), QStringLiteral("GAMMA")}, [&](CSetLimitsDlg81& d) {
        CSetLimitsPage1& mine = d.MyLimitsPage();
        CSetLimitsPage1& theirs = d.CounterpartyPage();
        // With several firms passed in, the dialog is fixed to them: neither another firm nor a
        // group can be picked.
        EXPECT_FALSE(d.GetDlgItem(IDC_SL_FIRM)->IsWindowEnabled());
        EXPECT_FALSE(d.GetDlgItem(IDC_SL_EDIT_GROUPS)->IsWindowEnabled());
        // ALFA grants BETA 1,000,000 and GAMMA no total limit.
        EXPECT_EQ(Check(mine, IDC_SL_TOTAL_LIMITED), BST_CHECKED);
        EXPECT_TRUE(mine.GetDlgItemText(IDC_SL_TOTAL_VOL).isEmpty());
        // BETA has DVP off and GAMMA has it on, so the check can show neither.
        EXPECT_EQ(Check(mine, IDC_SL_SHS_DVP), BST_INDETERMINATE);
        // Bonds are unlimited for both: shown as such.
        EXPECT_EQ(Check(mine, IDC_SL_BON_UNLIMITED), BST_CHECKED);
        EXPECT_FALSE(Visible(mine, IDC_SL_TOTAL_DIFFERENT));
        EXPECT_FALSE(mine.m_changed.Any());

        SaveScreenshot(d.GetWidget(), QStringLiteral("set-limits-my-limits.png"));
        // The tab control wraps a QTabBar; clicking the middle of its second tab changes the page
        // as a user would.
        auto* bar = d.GetDlgItem(IDC_SL_TABS)->GetWidget()->findChild<QTabBar*>();
        ASSERT_NE(bar, nullptr);
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
        EXPECT_TRUE(theirs.IsWindowVisible());
        EXPECT_FALSE(mine.IsWindowVisible());
        // BETA grants ALFA 750,000 and its own shares and bonds limits, GAMMA nothing.
        for (UINT different : {IDC_SL_TOTAL_DIFFERENT, IDC_SL_SHS_DIFFERENT, IDC_SL_BON_DIFFERENT})
            EXPECT_TRUE(Visible(theirs, different)) << different;
        // On this page the differing parts are hidden behind the "different" text, whereas the own
        // page shows them empty and ready for a new value.
        EXPECT_FALSE(Visible(theirs, IDC_SL_TOTAL_VOL));
        EXPECT_FALSE(Visible(theirs, IDC_SL_SHS_DVP));
        SaveScreenshot(d.GetWidget(), QStringLiteral("set-limits-counterparty-limits.png"));
        Press(d, IDCANCEL);
    });
}

TEST_F(SetLimitsDlgTest, OneChangedPermissionIsSentOverEachFirmsOwnValue)
{
    // Row 2 is what ALFA grants GAMMA. With DVP already on, GAMMA would need no message, so it is
    // switched off to have both firms sent.
    ChangeLimit(2, {{"shs_dvp", "0"}});
    const CLimitData gamma = MakeLimit("U", "U", "++-", "U", "U", "++");
    // The dialog reads the table as it opens, so the change must have arrived first.
    ASSERT_TRUE(LimitArrives("GAMMA", gamma));

    // The DVP check clicked twice (undetermined, off, on): each firm keeps its own value but DVP.
    const Run run = RunDialog({QStringLiteral("BETA"), QStringLiteral("GAMMA")}, [&](CSetLimitsDlg81& d) {
        Click(d.MyLimitsPage(), IDC_SL_SHS_DVP);
        // Both firms have DVP off now, and still the first click gives off: with several firms the
        // check starts undetermined, and on takes a second click.
        EXPECT_EQ(Check(d.MyLimitsPage(), IDC_SL_SHS_DVP), BST_UNCHECKED);
        Click(d.MyLimitsPage(), IDC_SL_SHS_DVP);
        EXPECT_EQ(Check(d.MyLimitsPage(), IDC_SL_SHS_DVP), BST_CHECKED);
        EXPECT_TRUE(ApplyEnabled(d));
        Press(d, IDOK);
    });
    EXPECT_EQ(run.boxes, QStringList{QStringLiteral("Limits change succeeded")});
    EXPECT_EQ(SentLimits().size(), 2u);
    // Only the last shares permission moves, from ++- to +++; BETA's amounts stay its own.
    EXPECT_TRUE(LimitArrives("BETA", MakeLimit("1000000.00", "500000.00", "+++", "U", "250000.00", "++")));
    EXPECT_TRUE(LimitArrives("GAMMA", kGamma));
}

TEST_F(SetLimitsDlgTest, AnUndeterminedCheckLeavesEachFirmsOwnPermission)
{
    // Only Bid is clicked (undetermined to off); DVP, left undetermined, stays 0 for BETA and 1 for GAMMA.
    RunDialog({QStringLiteral("BETA"), QStringLiteral("GAMMA")}, [&](CSetLimitsDlg81& d) {
        Click(d.MyLimitsPage(), IDC_SL_SHS_BID);
        EXPECT_EQ(Check(d.MyLimitsPage(), IDC_SL_SHS_DVP), BST_INDETERMINATE);
        Press(d, IDOK);
    });
    // Bid goes off for both firms. BETA turns from ++- to -+- and GAMMA from +++ to -++, so each
    // keeps its own DVP.
    EXPECT_TRUE(LimitArrives("BETA", MakeLimit("1000000.00", "500000.00", "-+-", "U", "250000.00", "++")));
    EXPECT_TRUE(LimitArrives("GAMMA", MakeLimit("U", "U", "-++", "U", "U", "++")));
}

TEST_F(SetLimitsDlgTest, TenFirmsAskFirstNineDoNot)
{
    std::vector<QString> ten = AddFirms(8);
    // BETA and GAMMA go in front, so the firm left out of the run with nine is KAP8.
    ten.insert(ten.begin(), {QStringLiteral("BETA"), QStringLiteral("GAMMA")});
    // Tells the shared scenario whether Apply ends the dialog. It is captured by reference, so
    // changing it between the runs changes the second one.
    bool closesItself = true;
    const auto turnOnDvp = [&](CSetLimitsDlg81& d) {
        // Two clicks, as the check starts undetermined: first off, then on.
        Click(d.MyLimitsPage(), IDC_SL_SHS_DVP);
        Click(d.MyLimitsPage(), IDC_SL_SHS_DVP);
        Press(d, IDC_SL_APPLY);
        if (closesItself)
            m_ended = IDOK;
        else
            Press(d, IDCANCEL);
    };
    // Cancel on the question closes the dialog and sends nothing.
    Run asked = RunDialog(ten, turnOnDvp, IDCANCEL);
    closesItself = false;
    EXPECT_EQ(asked.boxes, QStringList{QStringLiteral("Changing records make take several minutes.")});
    // Cancelling the question still ends the dialog with IDOK, so the result does not tell whether
    // anything was sent.
    EXPECT_EQ(asked.result, IDOK);
    EXPECT_TRUE(SentLimits().empty());

    // Nine firms: no question; BETA and the seven new firms get DVP, GAMMA has it already.
    const std::vector<QString> nine(ten.begin(), ten.end() - 1);
    const Run done = RunDialog(nine, turnOnDvp);
    EXPECT_EQ(done.boxes, QStringList{QStringLiteral("Limits change succeeded")});
    // Nine firms less GAMMA, whose value would not change, make eight messages.
    EXPECT_EQ(SentLimits().size(), 8u);
    // A firm without a row starts from zero amounts and no permissions, so the new row has DVP
    // alone.
    EXPECT_TRUE(LimitArrives("KAP7", MakeLimit("0", "0", "--+", "0", "0", "--")));
    // KAP8 was only in the cancelled run, so a row for it would mean that run had sent something.
    EXPECT_FALSE(LimitOf("ALFA", "KAP8"));
}

TEST_F(SetLimitsDlgTest, GroupModeNeedsAGroupAndSendsItsMembersTheValue)
{
    g_FirmGroup = {CItemGroup{QStringLiteral("Pair"), 1, {QStringLiteral("BETA"), QStringLiteral("GAMMA")}}};
    const Run run = RunDialog({}, [&](CSetLimitsDlg81& d) {
        Click(d, IDC_SL_BY_GROUP);
        Type(d.MyLimitsPage(), IDC_SL_TOTAL_VOL, QStringLiteral("1234"));
        // An amount is typed but no group is chosen, so Apply answers with a box and sends
        // nothing.
        Press(d, IDC_SL_APPLY);
        EXPECT_TRUE(SentLimits().empty());

        auto* groups = qobject_cast<QComboBox*>(d.GetDlgItem(IDC_SL_GROUP)->GetWidget());
        ASSERT_NE(groups, nullptr);
        groups->showPopup();  // the list is filled as it drops down
        // The group "Pair" and one more entry; before the drop-down the list cannot be relied on.
        ASSERT_EQ(groups->count(), 2);
        combo_test::Choose(groups, QStringLiteral("Pair"));
        groups->hidePopup();
        EXPECT_EQ(d.GetDlgItemText(IDC_SL_GROUP_MEMBERS), QStringLiteral(" BETA GAMMA"));
        // The members' totals differ: none is shown.
        EXPECT_TRUE(d.MyLimitsPage().GetDlgItemText(IDC_SL_TOTAL_VOL).isEmpty());
        Type(d.MyLimitsPage(), IDC_SL_TOTAL_VOL, QStringLiteral("1234"));
        Press(d, IDOK);
    });
    EXPECT_EQ(run.boxes, (QStringList{QStringLiteral("No group selected!"), QStringLiteral("Limits change succeeded")}));
    // The one typed total replaces both BETA's 1,000,000 and GAMMA's unlimited; all other parts
    // stay each firm's own.
    EXPECT_TRUE(LimitArrives("BETA", MakeLimit("1234", "500000.00", "++-", "U", "250000.00", "++")));
    EXPECT_TRUE(LimitArrives("GAMMA", MakeLimit("1234", "U", "+++", "U", "U", "++")));
}

TEST_F(SetLimitsDlgTest, ClearLimitsThenOkEmptiesEveryShownPartAndKeepsRepo)
{
    RunDialog({QStringLiteral("BETA")}, [&](CSetLimitsDlg81& d) {
        Press(d, IDC_SL_CLEAR);
        // Clear Limits only empties the page and marks it changed; the sending waits for OK.
        EXPECT_TRUE(SentLimits().empty());
        EXPECT_TRUE(d.MyLimitsPage().GetDlgItemText(IDC_SL_TOTAL_VOL).isEmpty());
        EXPECT_TRUE(ApplyEnabled(d));
        Press(d, IDOK);
    });
    // Total, shares and bonds fall to 0 and the shares permissions go off, bonds even from
    // unlimited. The repo amount and permissions are not on the page and survive.
    EXPECT_TRUE(LimitArrives("BETA", MakeLimit("0", "0", "---", "0", "250000.00", "++")));
}

TEST_F(SetLimitsDlgTest, ARefusedSendShowsTheErrorDialogAndASecondApplySendsTheSameAgain)
{
    // The script covers one reply only: the first send is refused and the second gets the
    // exchange's normal answer.
    ASSERT_TRUE(Exchange().ScriptReply("ROOT.BackServ", Reply{3, 0, "No", "Limit over the firm's capital", 0, 0, {}}));
    const Run run = RunDialog({QStringLiteral("BETA")}, [&](CSetLimitsDlg81& d) {
        // Bonds are unlimited for BETA, so Limited must be chosen first to make the amount
        // editable.
        Click(d.MyLimitsPage(), IDC_SL_BON_LIMITED);
        EXPECT_EQ(Check(d.MyLimitsPage(), IDC_SL_BON_LIMITED), BST_CHECKED);
        EXPECT_TRUE(d.MyLimitsPage().GetDlgItem(IDC_SL_BON_VOL)->IsWindowEnabled());
        Type(d.MyLimitsPage(), IDC_SL_BON_VOL, QStringLiteral("42"));
        EXPECT_EQ(d.MyLimitsPage().GetDlgItemText(IDC_SL_BON_VOL), QStringLiteral("42"));
        Press(d, IDC_SL_APPLY);
        EXPECT_EQ(SentLimits().size(), 1u);
        // After the refusal the bonds stay marked as changed and Apply stays enabled, so the
        // officer can try again without retyping.
        EXPECT_TRUE(ApplyEnabled(d));
        EXPECT_TRUE(d.MyLimitsPage().m_changed.bonds);
        Press(d, IDC_SL_APPLY);
        EXPECT_FALSE(ApplyEnabled(d));
        // Cancel after a successful Apply takes nothing back; the limit of 42 is expected in the
        // table below.
        Press(d, IDCANCEL);
    });
    EXPECT_EQ(run.errorDialogs, 1);
    EXPECT_EQ(run.boxes, QStringList{QStringLiteral("Limits change succeeded")});
    const std::vector<SandboxMessage> sent = SentLimits();
    // Stops the test before the indexing if there are not exactly two messages.
    ASSERT_EQ(sent.size(), 2u);
    // Equal bodies show that the refused attempt left the value to send untouched.
    EXPECT_EQ(sent[0].body, sent[1].body);
    EXPECT_TRUE(LimitArrives("BETA", MakeLimit("1000000.00", "500000.00", "++-", "42", "250000.00", "++")))
        << LimitsText(Held("BETA"));
}
