// The repo order filter and its dialog over the sandbox's instruments: which rows each mode passes (a
// group order by its list, blanks around the names trimmed; a group filter only when the whole list is in
// the group), the description, the settings, and the dialog that edits a copy: OK stores it with only the
// chosen mode's value, Cancel leaves the filter as it was.
#include "orders/RepoOrderFilter.h"
#include "orders/RepoOrderFilterDlg.h"
#include "orders/tests/RepoOrderTestSupport.h"

#include "toolkit/tests/ToolkitTestSupport.h"

#include "platform/os/Profile.h"
#include "platform/ui/ModalHook.h"

#include <QApplication>
#include <QComboBox>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace repo_order_test {
namespace {

// Keeps the helpers the four tests share on top of the sandbox's registry, host and shell. A test
// builds a filter, changes it directly or through RunDialog, and then reads back the filter's own
// fields or, by Stored, the profile text that SaveSettings wrote.
class RepoOrderFilterTest : public RepoSandboxTest {
protected:
    QString Stored(const char* key)
    {
        return ReadProfileString(QStringLiteral("Money Repo"), QString::fromLatin1(key), QStringLiteral("<none>"));
    }
    // Runs the dialog on the filter: the script drives it once it is up; its answer ends the run.
    int RunDialog(CRepoOrderFilter& filter, const std::function<ModalAnswer(CRepoOrderFilterDlg&)>& script)
    {
        CRepoOrderFilterDlg dialog(&filter, registry, &host);
        // The hook has to be in place before DoModal and lasts until this function returns. It
        // holds the dialog by reference, so the script works on the very window that DoModal
        // brings up.
        ScopedModalHook hook([&](ModalRequest& r) -> ModalAnswer {
            // Any other modal request that comes up during the run is answered IDOK at once, so it
            // neither blocks the test nor runs the script a second time.
            if (r.kind != ModalKind::Dialog || r.id != static_cast<int>(IDD_REPOORDERFILTER))
                return IDOK;
            // A script ends the run in one of two ways: it returns a button id such as IDCANCEL,
            // or it presses a button itself and returns an empty ModalAnswer.
            return script(dialog);
        });
        return static_cast<int>(dialog.DoModal());
    }
    // Returns void because the ASSERT macros need it. A failed ASSERT leaves only this helper, so
    // the calling script carries on and still ends the dialog.
    static void Choose(Window& dialog, int id, const QString& text)
    {
        auto* box = qobject_cast<QComboBox*>(dialog.GetDlgItem(id)->GetWidget());
        ASSERT_NE(box, nullptr);
        // findText gives -1 for a text that is not in the list, so a combo not yet filled fails
        // here, with the wanted text in the message, and not later in a puzzling check of the
        // filter.
        const int at = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
        ASSERT_GE(at, 0) << text.toStdString();
        // Selecting by index from code emits currentIndexChanged but not activated, which Qt keeps
        // for a choice made by the user.
        box->setCurrentIndex(at);
    }
};

TEST_F(RepoOrderFilterTest, EachModePassesItsRowsAndAGroupOrderByItsWholeList)
{
    // The group has to be in this global list before ExpandGroup runs below, since that call looks
    // "Pair" up by name.
    g_IssueGroup = {CItemGroup{QStringLiteral("Pair"), 1, {QStringLiteral("NWND"), QStringLiteral("ACME")}}};
    // The fourth argument is the order's own instrument and the fifth its comma-separated list.
    // The arguments between id and instrument are equal in all six rows, so only these two decide
    // the result.
    const CRepoOrderItem nwnd = RepoRow(1, '5', "BETA", "NWND");
    const CRepoOrderItem bond = RepoRow(2, '5', "BETA", "BOND26");
    const CRepoOrderItem basket = RepoRow(3, '5', "BETA", "", "BOND26, NWND ,ACME");
    const CRepoOrderItem pair = RepoRow(4, '5', "BETA", "", " ACME,NWND");
    // Has both an own instrument and a list, which shows what each mode looks at: "NWND" finds it
    // through the list, listing "B" through BOND26, and the group "Pair" accepts it by the list
    // although BOND26 is not a member.
    const CRepoOrderItem bondOfBasket = RepoRow(5, '5', "BETA", "BOND26", "NWND");
    // With neither instrument nor list it passes only in mode 0. In mode 3 an empty list does not
    // count as being wholly inside the group.
    const CRepoOrderItem nameless = RepoRow(6, '5', "BETA", "", "");
    // The value goes into the field that belongs to the mode, and passes[] follows the order of
    // rows[] below. For listing "B" the basket row fails although its list starts with BOND26,
    // because that mode ignores lists.
    const struct {
        const char* name;
        int mode;
        const char* value;
        bool passes[6];
    } cases[] = {
        {"all", 0, "", {true, true, true, true, true, true}},
        {"one instrument, also between blanks in a list", 1, "NWND", {true, false, true, true, true, false}},
        {"a listing, by the order's own instrument only", 2, "B", {false, true, false, false, true, false}},
        {"a group: the whole list in it", 3, "Pair", {true, false, false, true, true, false}},
        {"an unknown mode", 7, "", {false, false, false, false, false, false}},
    };
    const CRepoOrderItem* rows[] = {&nwnd, &bond, &basket, &pair, &bondOfBasket, &nameless};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new filter for each case, so no text or member list is carried over from the mode
        // before.
        CRepoOrderFilter filter;
        filter.m_instrument.m_nMode = c.mode;
        const QString value = QString::fromLatin1(c.value);
        if (c.mode == 1)
            filter.m_instrument.m_strStr = value;
        if (c.mode == 2)
            filter.m_instrument.m_strListingStr = value;
        // The name must be set before ExpandGroup, which turns it into the m_members list that the
        // rows are compared with.
        if (c.mode == 3) {
            filter.m_instrument.m_strGroupStr = value;
            filter.m_instrument.ExpandGroup();
        }
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(filter.Accept(rows[i]), c.passes[i]) << "row " << rows[i]->id;
    }
    // A null row is refused even by a default filter, whose mode 0 lets every real row through.
    EXPECT_FALSE(CRepoOrderFilter().Accept(nullptr));
    // Empty pieces are dropped as well as blanks: the text splits into " NWND ", "", " ACME" and
    // "", and two names remain.
    EXPECT_EQ(RepoListNames(QStringLiteral(" NWND ,, ACME,")),
              (std::vector<QString>{QStringLiteral("NWND"), QStringLiteral("ACME")}));
}

TEST_F(RepoOrderFilterTest, TheDescriptionAndTheSettingsUnderTheRepoInstrumentKeys)
{
    CRepoOrderFilter filter;
    EXPECT_TRUE(filter.GetDescription().isEmpty()) << "mode 0 says nothing";
    filter.m_instrument.m_nMode = 1;
    filter.m_instrument.m_strStr = QStringLiteral("NWND");
    EXPECT_EQ(filter.GetDescription(), QStringLiteral("Instr = NWND;"));
    filter.m_nUseFilter = 1;
    // Set although mode 1 does not use it: SaveSettings writes the texts of the other modes too,
    // as the check of RepoInstrGroupStr shows.
    filter.m_instrument.m_strGroupStr = QStringLiteral("Pair");
    filter.SaveSettings("Money Repo");
    EXPECT_EQ(Stored("UseFilter"), QStringLiteral("1"));
    EXPECT_EQ(Stored("RepoInstrMode"), QStringLiteral("1"));
    EXPECT_EQ(Stored("RepoInstrStr"), QStringLiteral("NWND"));
    EXPECT_EQ(Stored("RepoInstrGroupStr"), QStringLiteral("Pair"));

    // Defined only after the save, so the members found later can only come from a lookup during
    // LoadSettings; the profile supplied just the name "Pair".
    g_IssueGroup = {CItemGroup{QStringLiteral("Pair"), 1, {QStringLiteral("NWND"), QStringLiteral("ACME")}}};
    // Changing the stored mode alone is enough to switch the loaded filter from NWND to the group,
    // because both texts were saved.
    WriteSetting("Money Repo", "RepoInstrMode", "3");
    CRepoOrderFilter loaded(kRepoMoneyKind);
    loaded.LoadSettings("Money Repo");
    EXPECT_EQ(loaded.m_nUseFilter, 1);
    EXPECT_EQ(loaded.GetDescription(), QStringLiteral("Instr = Pair; "));
    EXPECT_EQ(loaded.m_instrument.m_members.size(), 2u) << "the group as it stands now";
    loaded.Reset();
    EXPECT_TRUE(loaded.GetDescription().isEmpty());
    EXPECT_EQ(loaded.m_nUseFilter, 1) << "a reset leaves the strip's switch";
}

TEST_F(RepoOrderFilterTest, CancelLeavesTheFilterAndOkStoresOnlyTheChosenModesValue)
{
    UseColourScheme();
    g_IssueGroup = {CItemGroup{QStringLiteral("Pair"), 1, {QStringLiteral("NWND"), QStringLiteral("ACME")}}};
    CRepoOrderFilter filter(kRepoSecurKind);
    filter.m_nUseFilter = 1;
    // Mode 3 with a leftover instrument text gives both runs something to prove: Cancel must keep
    // "ACME" and "Pair", and OK in another mode must clear them.
    filter.m_instrument.m_nMode = 3;
    filter.m_instrument.m_strStr = QStringLiteral("ACME");
    filter.m_instrument.m_strGroupStr = QStringLiteral("Pair");
    filter.m_instrument.ExpandGroup();

    // Cancel after a change of mode and instrument.
    EXPECT_EQ(RunDialog(filter, [&](CRepoOrderFilterDlg& d) -> ModalAnswer {
                  EXPECT_EQ(d.GetWindowText(), QStringLiteral("Set Filter for Securities Repo"));
                  EXPECT_TRUE(d.IsDlgButtonChecked(IDC_ROF_GROUP));
                  EXPECT_EQ(d.GetDlgItem(IDC_ROF_ISSUEGROUP)->GetWindowText(), QStringLiteral("Pair"));
                  EXPECT_FALSE(d.GetDlgItem(IDC_ROF_LISTING)->IsWindowVisible()) << "no listing choice";
                  // The instrument table fills asynchronously. Refill before it is synchronized
                  // could leave the combo without NWND, and Choose would fail.
                  EXPECT_TRUE(WaitUntil([&] { return d.RepoIssues().IsSynchronized(); }));
                  d.CheckRadioButton(IDC_ROF_ALL, IDC_ROF_GROUP, IDC_ROF_INSTR);
                  d.GetInstrumentCombo().Refill();
                  Choose(d, IDC_ROF_INSTRUMENT, QStringLiteral("NWND"));
                  SaveScreenshot(d.GetWidget(), QStringLiteral("repo-order-filter.png"));
                  return IDCANCEL;
              }),
              IDCANCEL);
    EXPECT_EQ(filter.m_instrument.m_nMode, 3);
    EXPECT_EQ(filter.m_instrument.m_strStr, QStringLiteral("ACME"));
    EXPECT_EQ(filter.GetDescription(), QStringLiteral("Instr = Pair; "));

    // OK in mode 2 keeps the listing only: the instrument and the group saved before are gone.
    EXPECT_EQ(RunDialog(filter, [&](CRepoOrderFilterDlg& d) -> ModalAnswer {
                  d.CheckRadioButton(IDC_ROF_ALL, IDC_ROF_GROUP, IDC_ROF_LIST);
                  auto* listings = qobject_cast<QComboBox*>(d.GetDlgItem(IDC_ROF_LISTING)->GetWidget());
                  // ASSERT macros cannot be used in a lambda that returns a value, so the failure
                  // is recorded by hand and IDCANCEL ends the dialog.
                  if (!listings) {
                      ADD_FAILURE() << "no listing combo";
                      return IDCANCEL;
                  }
                  // The choice needs an entry "A" whatever listings the sandbox's instruments
                  // bring, so it is added only when absent.
                  if (listings->findText(QStringLiteral("A")) < 0)
                      listings->addItem(QStringLiteral("A"));
                  Choose(d, IDC_ROF_LISTING, QStringLiteral("A"));
                  Press(d, IDOK);
                  return ModalAnswer{};
              }),
              IDOK);
    EXPECT_EQ(filter.m_instrument.m_nMode, 2);
    EXPECT_EQ(filter.m_instrument.m_strListingStr, QStringLiteral("A"));
    EXPECT_TRUE(filter.m_instrument.m_strStr.isEmpty());
    EXPECT_TRUE(filter.m_instrument.m_strGroupStr.isEmpty());
    EXPECT_TRUE(filter.m_instrument.m_members.empty());
    EXPECT_EQ(filter.m_nUseFilter, 1) << "the strip's switch is its own";
    filter.SaveSettings("Money Repo");
    EXPECT_EQ(Stored("RepoInstrStr"), QString());
    EXPECT_EQ(Stored("RepoInstrGroupStr"), QString());
}

TEST_F(RepoOrderFilterTest, FavouritesAndTheGroupEditorFillTheDialogsChoices)
{
    // The shell's answers are set up front: the favourites picker accepts with ACME, favourite 2
    // is GULD28, and the group editor reports a change.
    shell.favoritesAccepted = true;
    shell.favoritesSelection = QStringLiteral("ACME");
    shell.favourites.insert(QStringLiteral("FavouriteInstruments/2"), QStringLiteral("GULD28"));
    shell.groupsChanged = true;
    CRepoOrderFilter filter;
    EXPECT_EQ(RunDialog(filter, [&](CRepoOrderFilterDlg& d) -> ModalAnswer {
                  EXPECT_EQ(d.GetWindowText(), QStringLiteral("Set Filter for Money Repo"));
                  EXPECT_TRUE(d.IsDlgButtonChecked(IDC_ROF_ALL));
                  EXPECT_TRUE(WaitUntil([&] { return d.RepoIssues().IsSynchronized(); }));
                  d.GetInstrumentCombo().Refill();
                  // Ctrl+I: the favourites picker; its choice in mode 1.
                  d.GetWidget()->activateWindow();
                  // Key clicks go to the focus widget, which Qt has only while a window of the
                  // application is active.
                  EXPECT_TRUE(QTest::qWaitForWindowActive(d.GetWidget()));
                  QTest::keyClick(QApplication::focusWidget(), Qt::Key_I, Qt::ControlModifier);
                  EXPECT_EQ(shell.favoritesRuns, std::vector<int>{1});
                  // The shortcut also moves the mode from 0 to 1. Editing() is the dialog's
                  // working copy; the caller's filter is checked only after OK.
                  EXPECT_EQ(d.Editing().m_instrument.m_nMode, 1);
                  EXPECT_EQ(d.Editing().m_instrument.m_strStr, QStringLiteral("ACME"));
                  // Alt+2: favourite 2.
                  QTest::keyClick(QApplication::focusWidget(), Qt::Key_2, Qt::AltModifier);
                  EXPECT_EQ(d.Editing().m_instrument.m_strStr, QStringLiteral("GULD28"));
                  // The group editor over the dialog's repo instruments, titled "Repo"; a changed list refills.
                  g_IssueGroup = {CItemGroup{QStringLiteral("Metals"), 1, {QStringLiteral("GULD28")}}};
                  Press(d, IDC_ROF_GROUPS);
                  EXPECT_EQ(shell.groupManagerRuns.size(), 1u);
                  // EXPECT_EQ does not stop the script, so element 0 is read only if the editor
                  // really ran.
                  if (!shell.groupManagerRuns.empty()) {
                      EXPECT_EQ(shell.groupManagerRuns[0].table, &d.RepoIssues());
                      EXPECT_EQ(shell.groupManagerRuns[0].label, QStringLiteral("Repo"));
                      EXPECT_EQ(shell.groupManagerRuns[0].groups, &g_IssueGroup);
                  }
                  d.CheckRadioButton(IDC_ROF_ALL, IDC_ROF_GROUP, IDC_ROF_GROUP);
                  // Metals was put in the global list after the dialog opened, so finding it here
                  // proves that the editor's reported change refilled the combo.
                  Choose(d, IDC_ROF_ISSUEGROUP, QStringLiteral("Metals"));
                  Press(d, IDOK);
                  return ModalAnswer{};
              }),
              IDOK);
    EXPECT_EQ(filter.m_instrument.m_nMode, 3);
    EXPECT_EQ(filter.m_instrument.m_strGroupStr, QStringLiteral("Metals"));
    // OK stores the expanded members along with the group's name, so the filter can be applied
    // without another ExpandGroup.
    EXPECT_EQ(filter.m_instrument.m_members, std::vector<QString>{QStringLiteral("GULD28")});
}

}  // namespace
}  // namespace repo_order_test
