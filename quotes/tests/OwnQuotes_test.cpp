// The Firm Minder over the sandbox: its tabs without settings, the firm a dropped record names (a trade's
// reporting firm, a quote's or firm's firm, none refused), a drag over a tab switching to it before the
// drop lands, each tab's own view currency, the row order, and live quotes of the dropped firm merged
// per instrument and settlement pair with a changed bid coloured until the colour time has passed.
#include "quotes/MarketMinder.h"
#include "quotes/OwnQuotes.h"

#include "quotes/tests/MinderTestSupport.h"
#include "quotes/tests/QuoteWindowSupport.h"

#include "toolkit/colours/AppColorTable.h"
#include "toolkit/colours/FontText.h"
#include "toolkit/resources/FrameSymbols.h"
#include "toolkit/resources/ShellSymbols.h"
#include "toolkit/tests/ToolkitTestSupport.h"

#include "platform/ui/Font.h"
#include "tables/MarketView.h"
#include "tables/OwnQuoteItem.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using minder_test::DragAndDrop;
using minder_test::Records;
using minder_test::TabCentre;
using quote_test::At;
using quote_test::TestClock;
using quote_test::WaitUntil;

// Tests share one pattern: settings and quotes are written first, Open() builds the window from
// them, and the test then drives it and reads back captions, rows and saved settings. The window
// sits in a pointer so that a test can destroy it halfway, read what closing it saved, and build a
// second one from those settings.
class OwnQuotesTest : public minder_test::MinderTest {
protected:
    void TearDown() override
    {
        // The window goes first, before the base fixture takes down what it was built on.
        minder.reset();
        // The colour time is a global that outlives the window. Tests here set it to 60 or 45
        // through ColorTime, and without this line that value would carry over into the next test.
        g_nOwnQuoteColorTime = 300;
        MinderTest::TearDown();
    }

    // A failed ASSERT in here returns from Open() alone, not from the test, so callers follow it
    // with ASSERT_FALSE(HasFatalFailure()). A test that opens a second window calls minder.reset()
    // first: the assignment below would otherwise construct the new object before destroying the
    // old one, and the old one's settings might not be saved yet.
    void Open()
    {
        minder = std::make_unique<COwnQuotes>(registry);
        ASSERT_TRUE(minder->Create(QString(), QString(), WS_CHILD | WS_VISIBLE | TCS_FOCUSNEVER | TCS_BOTTOM,
                                   RECT{0, 0, 500, 280}, &host, 100));
    }
    QString Caption(int i) const { return MinderTest::Caption(*minder, i); }
    // This and Data() go through minder at each call, so they follow a window that was closed and
    // opened again. Neither may be called while minder is empty.
    COwnQuotesWnd& FirmWnd() { return minder->GetFirmMinderWnd(); }
    COwnQuoteDataObject& Data() { return FirmWnd().GetDataObject(); }
    // The rows as "issue pair" in the order shown.
    std::vector<std::string> Rows()
    {
        // A group's header row has no settlement pair, so it reads as the instrument and a
        // trailing blank, as in "BOND26 ". Expected lists must keep that blank.
        std::vector<std::string> rows;
        for (const COwnQuoteItem& r : Data().Rows())
            rows.push_back((r.issue_name + u' ' + r.settl_pair).toStdString());
        return rows;
    }
    // Gives the index that Rows() and GetCellTextColor() take, or -1 when no row matches; the
    // comparison minds case. Updates can add, remove or move rows, so tests look the row up again
    // after a change instead of keeping the number.
    int RowOf(const char* issue, const char* pair)
    {
        int i = 0;
        for (const COwnQuoteItem& r : Data().Rows()) {
            if (r.issue_name == QLatin1String(issue) && r.settl_pair == QLatin1String(pair))
                return i;
            ++i;
        }
        return -1;
    }
    bool Synchronized() { return WaitUntil([&] { return Data().IsSynchronized(); }); }

    std::unique_ptr<COwnQuotes> minder;
};

TEST_F(OwnQuotesTest, WithoutSettingsThreeEmptyTabsShowNoFirmWithStopOrders)
{
    Open();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(minder->GetItemCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Caption(i), QString());
    EXPECT_EQ(minder->GetCurSel(), 0);
    EXPECT_EQ(minder->GetCurrentTab(), 0);
    // "-" is how the table object names the absence of a firm, while the tab's caption is empty
    // for it. The table still opens and synchronizes, with no rows.
    EXPECT_EQ(Data().Firm(), QStringLiteral("-"));
    ASSERT_TRUE(Synchronized());
    EXPECT_EQ(Data().GetCount(), 0);
    // The stop-order choice is held in three places: the window, its table object and its list.
    // They must agree, so the tests check all three after a change.
    EXPECT_TRUE(FirmWnd().GetViewStop());
    EXPECT_TRUE(Data().m_bViewStop);
    EXPECT_TRUE(FirmWnd().GetList().GetViewStop());
    EXPECT_EQ(minder->GetHelpContext(), COwnQuotes::kHelpContext);
    EXPECT_EQ(FirmWnd().GetHelpContext(), COwnQuotes::kHelpContext);
    EXPECT_EQ(minder->GetNewWindowCommand(), 5304u);
}

// The cases run one after another on the same window, so each starts from the firm the one before
// left. The first three show BETA, GAMMA and ALFA in turn; the last three are refused and must
// leave ALFA standing.
TEST_F(OwnQuotesTest, ADroppedRecordNamesTheFirmByItsKindAndOneWithoutAFirmChangesNothing)
{
    Open();
    ASSERT_FALSE(HasFatalFailure());
    // The first and fifth cases belong together. A trade with firm_name ALFA and
    // init_repowndata_name BETA gives BETA, and a trade with firm_name alone is refused, so
    // firm_name is no fallback for trades. The fourth has the field but an empty firm; the sixth
    // has no firm field at all.
    const struct {
        CDataDriver records;
        const char* firm;  // null: refused
    } cases[] = {
        {Records("Trade", "class_CReportItem", {"firm_name", "init_repowndata_name"}, {{"ALFA", "BETA"}}), "BETA"},
        {Records("Quote", "class_CQuoteItem", {"issue_name", "firm_name"}, {{"NWND", "GAMMA"}}), "GAMMA"},
        {Records("Firm", "", {"firm_name"}, {{"ALFA"}}), "ALFA"},
        {Records("Quote", "class_COwnQuoteItem", {"issue_name", "firm_name"}, {{"NWND", ""}}), nullptr},
        {Records("Trade", "class_CReportItem", {"firm_name"}, {{"GAMMA"}}), nullptr},
        {Records("Limits", "", {"limit"}, {{"5"}}), nullptr},
    };
    // Carries the last accepted firm from case to case. A refused drop leaves it alone, so the
    // checks below then demand the earlier firm.
    QString shown = QStringLiteral("-");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.records.TableName().toStdString() + " " + (c.firm ? c.firm : "refused"));
        // The cases are const and the drop is handed a non-const pointer, so each one works on a
        // copy.
        CDataDriver records = c.records;
        const int taken = FirmWnd().OnDataDropped(&records, 5, 5);
        if (c.firm)
            shown = QString::fromLatin1(c.firm);
        EXPECT_EQ(taken != 0, c.firm != nullptr);
        EXPECT_EQ(Data().Firm(), shown);
        // The empty caption applies only while no firm has been accepted. In the present order the
        // first case already sets BETA, so that branch matters once a refused case is put at the
        // front.
        EXPECT_EQ(Caption(0), shown == u"-" ? QString() : shown);
    }
    // The firm is saved at the drop and not only at closing: the window is still open here. ALFA
    // is the last accepted firm, so the refused records wrote nothing over it.
    EXPECT_EQ(Read("OwnQuotes", "Company0"), "ALFA");

    // The list takes a drop as the window does.
    CDataDriver quote = Records("Quote", "Alert", {"firm_name"}, {{"BETA"}});
    // This record carries "Alert" where the cases above have a class name or nothing, and its
    // firm_name is taken all the same.
    EXPECT_NE(FirmWnd().GetList().OnDataDropped(&quote, 5, 5), 0);
    EXPECT_EQ(Caption(0), QStringLiteral("BETA"));
    EXPECT_EQ(Read("OwnQuotes", "Company0"), "BETA");
}

TEST_F(OwnQuotesTest, ADragOverATabSwitchesToItBeforeTheDropLandsThere)
{
    Settings("[OwnQuotes]\nCompany0=ALFA\n");
    Open();
    ASSERT_FALSE(HasFatalFailure());
    // Tab 0 is current when the drag starts. Had the drop landed before the switch, GAMMA would
    // have replaced ALFA on tab 0, which is why both captions and both saved firms are checked
    // below.
    EXPECT_EQ(DragAndDrop(minder->GetWidget(), TabCentre(*minder, 2), Records("Firm", "", {"firm_name"}, {{"GAMMA"}})),
              DROPEFFECT_COPY);
    EXPECT_EQ(minder->GetCurSel(), 2);
    EXPECT_EQ(minder->GetCurrentTab(), 2);
    EXPECT_EQ(Caption(2), QStringLiteral("GAMMA"));
    EXPECT_EQ(Caption(0), QStringLiteral("ALFA"));
    EXPECT_EQ(Read("OwnQuotes", "Company2"), "GAMMA");
    EXPECT_EQ(Read("OwnQuotes", "Company0"), "ALFA");

    // A record without a firm is refused, and the tab it was dragged over keeps its firm.
    EXPECT_EQ(DragAndDrop(minder->GetWidget(), TabCentre(*minder, 0), Records("Firm", "", {"firm_name"}, {{""}})),
              DROPEFFECT_NONE);
    EXPECT_EQ(minder->GetCurSel(), 0);
    EXPECT_EQ(Data().Firm(), QStringLiteral("ALFA"));
    EXPECT_EQ(Caption(0), QStringLiteral("ALFA"));
}

TEST_F(OwnQuotesTest, EachTabKeepsItsOwnViewCurrency)
{
    Settings("[ViewRate]\nOwnQuotes0=EUR\nOwnQuotes1=USD\n");
    Open();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(FirmWnd().GetViewRate().currency, QStringLiteral("EUR"));
    minder_test::ClickTab(*minder, 1);
    ASSERT_EQ(minder->GetCurrentTab(), 1);
    EXPECT_EQ(FirmWnd().GetViewRate().currency, QStringLiteral("USD"));
    // The currency picked from the list's menu.
    const QString chosen = QStringLiteral("CHF");
    // The item is picked by its text, and the result describes the menu as it was shown; it is
    // empty when no menu came up.
    const std::optional<user_input::ShownMenu> menu = user_input::RightClickRow(FirmWnd().GetList(), 0, chosen);
    ASSERT_TRUE(menu);
    // An id of 0 means the menu had no such currency and nothing was picked. Checked here, that
    // shows the menu's text instead of a puzzling mismatch further down.
    ASSERT_NE(menu->IdOf(chosen), 0u) << menu->Text();
    // Leaving the tab and coming back proves both directions: tab 0 did not take over CHF, and tab
    // 1 did not fall back to the USD it was read with.
    minder_test::ClickTab(*minder, 0);
    EXPECT_EQ(FirmWnd().GetViewRate().currency, QStringLiteral("EUR"));
    minder_test::ClickTab(*minder, 1);
    EXPECT_EQ(FirmWnd().GetViewRate().currency, chosen);

    // The settings are read once the window is gone, so that whatever is saved at closing is there
    // too. NumTabs was never set by this test; the window writes the three tabs it showed.
    minder.reset();
    EXPECT_EQ(Read("ViewRate", "OwnQuotes0"), "EUR");
    EXPECT_EQ(Read("ViewRate", "OwnQuotes1"), "CHF");
    EXPECT_EQ(Read("OwnQuotes", "NumTabs"), "3");
    EXPECT_EQ(Read("COwnQuotesWnd", "fViewStop"), "1");
}

TEST_F(OwnQuotesTest, RowsGoByInstrumentThenBySettlementPairUpperCaseFirst)
{
    // ALFA already has one ACME row, ALF01, and the two added quotes make three. Pairs compare by
    // character code, so 'A' and 'Z' come before 'a': ALF01, ZZ1, aa1. An order that ignored case
    // would put aa1 first.
    Settings("[OwnQuotes]\nCompany0=ALFA\n");
    InsertQuote({{"issue_name", "ACME"}, {"issueID", "2"}, {"settl_pair", "aa1"}});
    InsertQuote({{"issue_name", "ACME"}, {"issueID", "2"}, {"settl_pair", "ZZ1"}});
    Open();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Synchronized());
    // BOND26 is grouped: its orders stand under a header row.
    const std::vector<std::string> expected = {"ACME ALF01",   "ACME ZZ1",     "ACME aa1",  "BOND26 ",
                                               "BOND26 ALF01", "GULD28 ALF01", "NWND ALF01"};
    EXPECT_TRUE(WaitUntil([&] { return Rows() == expected; })) << testing::PrintToString(Rows());
}

TEST_F(OwnQuotesTest, TheDroppedFirmsQuotesArriveMergedAndAChangedBidIsColouredWhileFresh)
{
    // The colour time is one minute here, so the two clock settings at the end can fall just
    // inside and just outside it.
    Settings("[OwnQuotes]\nColorTime=60\n");
    Open();
    ASSERT_FALSE(HasFatalFailure());
    CDataDriver firm = Records("Firm", "", {"firm_name"}, {{"BETA"}});
    ASSERT_NE(FirmWnd().OnDataDropped(&firm, 0, 0), 0);
    EXPECT_EQ(Caption(0), QStringLiteral("BETA"));
    EXPECT_EQ(Read("OwnQuotes", "Company0"), "BETA");
    // BETA bids and asks NWND in one pair: one row with both sides.
    const std::vector<std::string> merged = {"ACME BET01", "BOND26 ", "BOND26 BET01", "NWND BET01"};
    // Both conditions stand in one wait, so the rows compared are those of a table that is
    // synchronized at that same moment.
    ASSERT_TRUE(WaitUntil([&] { return Data().IsSynchronized() && Rows() == merged; }))
        << testing::PrintToString(Rows());
    const int nwnd = RowOf("NWND", "BET01");
    ASSERT_GE(nwnd, 0);
    const COwnQuoteItem row = Data().Rows()[static_cast<std::size_t>(nwnd)];
    // Each side keeps the id of its own order, and 0 means the side is absent. Two ids in one row
    // show that the bid and the ask were merged and neither was lost.
    EXPECT_NE(row.bid_id, 0u);
    EXPECT_NE(row.ask_id, 0u);
    // The fixture's table services hand out numbered colours, which lets a test tell the plain
    // text colour from the one for a raised price. Column 1 is the bid and column 2 the ask.
    constexpr COLORREF kText = 45005, kUp = 45013;
    EXPECT_EQ(Data().GetCellTextColor(nwnd, 1), kText) << "changed long ago";

    // The change carries its own moment, so the age of the colour is counted from 10:09:50 and not
    // from when the test happens to run.
    ChangeQuote(2, {{"price", "101.10000"}, {"change", "U"}, {"moment", "2026/12/14 10:09:50.00"}});
    EXPECT_TRUE(WaitUntil([&] { return Data().GetCellTextColor(RowOf("NWND", "BET01"), 1) == kUp; }));
    EXPECT_EQ(Data().GetCellTextColor(RowOf("NWND", "BET01"), 2), kText) << "the ask did not change";

    // Against the change at 10:09:50 this is 50 seconds, within the 60, and the bid stays
    // coloured. The second setting, 10:10:51, makes it 61 seconds and the plain colour returns.
    // The timer message is sent by hand, as moving the test clock does not make a real timer fire.
    TestClock() = At(10, 10, 40);
    minder->SendMessage(WM_TIMER, COwnQuotes::kFreshTimer);
    EXPECT_EQ(Data().GetCellTextColor(RowOf("NWND", "BET01"), 1), kUp) << "within the minute";
    TestClock() = At(10, 10, 51);
    minder->SendMessage(WM_TIMER, COwnQuotes::kFreshTimer);
    EXPECT_EQ(Data().GetCellTextColor(RowOf("NWND", "BET01"), 1), kText);
}

TEST_F(OwnQuotesTest, ViewStopOrdersHidesTheFirmsStopOrdersUntilChosenAgainAndIsKept)
{
    // GAMMA's NWND ask is a stop order (catalyst 0); its bid is not.
    Settings("[OwnQuotes]\nCompany0=GAMMA\n");
    Open();
    ASSERT_FALSE(HasFatalFailure());
    // Gives 0 both when the row is missing and when the row has no ask. A check that the ask is
    // gone must therefore also ask that RowOf() finds the row.
    const auto nwndAsk = [&] {
        const int row = RowOf("NWND", "GAM01");
        return row < 0 ? std::uint32_t{0} : Data().Rows()[static_cast<std::size_t>(row)].ask_id;
    };
    ASSERT_TRUE(WaitUntil([&] { return Data().IsSynchronized() && nwndAsk() != 0; }))
        << testing::PrintToString(Rows());

    // "View Stop Orders" of the list's menu, checked while they are shown: header, then window.
    std::optional<user_input::ShownMenu> menu = user_input::RightClickRow(FirmWnd().GetList(), 0, ID_VIEWSTOP);
    // The menu was recorded as it opened, before the pick took effect. Its check mark thus shows
    // the old state, while GetViewStop() just below already shows the new one.
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->Enabled(ID_VIEWSTOP)) << menu->Text();
    EXPECT_TRUE(menu->Checked(ID_VIEWSTOP)) << menu->Text();
    EXPECT_FALSE(FirmWnd().GetViewStop());
    EXPECT_FALSE(FirmWnd().GetList().GetViewStop());
    EXPECT_FALSE(Data().m_bViewStop);
    // The flags turn at once but the rows follow later, hence the wait. Without the RowOf()
    // condition an empty table during the reload would pass as a hidden stop order.
    EXPECT_TRUE(WaitUntil([&] { return Data().IsSynchronized() && RowOf("NWND", "GAM01") >= 0 && nwndAsk() == 0; }))
        << "the stop order's side leaves the row, its bid stays: " << testing::PrintToString(Rows());
    EXPECT_EQ(Data().Firm(), QStringLiteral("GAMMA"));

    // Chosen again on the window itself: the stop order comes back.
    FirmWnd().SendMessage(WM_COMMAND, ID_VIEWSTOP);
    EXPECT_TRUE(FirmWnd().GetList().GetViewStop());
    EXPECT_TRUE(Data().m_bViewStop);
    EXPECT_TRUE(WaitUntil([&] { return Data().IsSynchronized() && nwndAsk() != 0; }));

    // Switched off once more, so that the saved value is 0. Stop orders are shown by default, so
    // reopening with 1 could not tell a restored choice from a default one.
    menu = user_input::RightClickRow(FirmWnd().GetList(), 0, ID_VIEWSTOP);
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->Checked(ID_VIEWSTOP)) << menu->Text();
    ASSERT_FALSE(FirmWnd().GetViewStop());
    minder.reset();
    EXPECT_EQ(Read("COwnQuotesWnd", "fViewStop"), "0");
    Open();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(FirmWnd().GetViewStop());
    EXPECT_FALSE(Data().m_bViewStop);
    EXPECT_FALSE(FirmWnd().GetList().GetViewStop());
    // The bid's row must be there before the ask is read, since nwndAsk() is 0 for a missing row
    // as well.
    ASSERT_TRUE(WaitUntil([&] { return Data().IsSynchronized() && RowOf("NWND", "GAM01") >= 0; }));
    EXPECT_EQ(nwndAsk(), 0u);
}

TEST_F(OwnQuotesTest, TheOptionsNoticeAndTheArrangementBuildTheTabsAgainKeepingTheTradersChoices)
{
    Settings("[OwnQuotes]\nNumTabs=3\nCompany0=ALFA\nCompany1=BETA\nCompany2=GAMMA\n[ViewRate]\nOwnQuotes1=EUR\n");
    Open();
    ASSERT_FALSE(HasFatalFailure());
    minder_test::ClickTab(*minder, 1);
    ASSERT_EQ(minder->GetCurrentTab(), 1);
    const QString chosen = QStringLiteral("CHF");
    // Both choices are made on tab 1 and differ from the starting state: CHF against the EUR of
    // the settings, and stop orders hidden against shown.
    ASSERT_TRUE(user_input::RightClickRow(FirmWnd().GetList(), 0, chosen));
    ASSERT_TRUE(user_input::RightClickRow(FirmWnd().GetList(), 0, ID_VIEWSTOP));
    ASSERT_EQ(FirmWnd().GetViewRate().currency, chosen);
    ASSERT_FALSE(FirmWnd().GetViewStop());

    // What the options page writes before its notice.
    GetProfileWriter().WriteProfileInt(QStringLiteral("OwnQuotes"), QStringLiteral("NumTabs"), 2);
    GetProfileWriter().WriteProfileInt(QStringLiteral("OwnQuotes"), QStringLiteral("ColorTime"), 45);
    // The settings already say two tabs at this point, so a count that stays at three shows the
    // notice was ignored and not merely that nothing had changed.
    minder->SendMessage(WM_FE_SETTINGSCHANGED, 5299);
    EXPECT_EQ(minder->GetItemCount(), 3) << "the Market Minder's notice is not ours";
    EXPECT_EQ(minder->GetCurSel(), 1);

    // Either code must rebuild the tabs. The second pass starts from the two tabs the first one
    // left and must end in the same state. Going to tab 1 beforehand makes the return to tab 0
    // visible.
    for (const WPARAM code : {WPARAM{COwnQuotes::kWindowCommand}, WPARAM{ID_WINDOW_ARRANGE}}) {
        SCOPED_TRACE(code);
        minder_test::ClickTab(*minder, 1);
        minder->SendMessage(WM_FE_SETTINGSCHANGED, code);
        ASSERT_EQ(minder->GetItemCount(), 2);
        // The control's tabs and the stored list of tabs must shrink together, since the one is
        // indexed by the numbers of the other.
        ASSERT_EQ(minder->GetTabs().size(), 2u);
        EXPECT_EQ(minder->GetCurSel(), 0);
        EXPECT_EQ(minder->GetCurrentTab(), 0);
        EXPECT_EQ(Caption(0), QStringLiteral("ALFA"));
        EXPECT_EQ(Caption(1), QStringLiteral("BETA"));
        EXPECT_EQ(Data().Firm(), QStringLiteral("ALFA"));
        EXPECT_EQ(g_nOwnQuoteColorTime, 45);
        EXPECT_FALSE(FirmWnd().GetViewStop()) << "the stop-order choice survives";
        EXPECT_FALSE(Data().m_bViewStop);
        EXPECT_EQ(minder->GetTabs()[1].currency, chosen) << "the currency chosen on tab 1 survives";
        EXPECT_EQ(Read("OwnQuotes", "NumTabs"), "2");
        EXPECT_EQ(Read("OwnQuotes", "Company2"), "GAMMA") << "the removed tab's firm stays";
    }
    // So far the currency was only seen in the stored tab; showing the tab must also hand it, and
    // the firm, to the window.
    minder_test::ClickTab(*minder, 1);
    EXPECT_EQ(FirmWnd().GetViewRate().currency, chosen);
    EXPECT_EQ(Data().Firm(), QStringLiteral("BETA"));
}

TEST_F(OwnQuotesTest, AFontSetOnItsCarrierReachesTheListIsSavedAndArrangesTheMainWindow)
{
    quote_window_test::CommandRecorder mainWindow;
    ASSERT_TRUE(mainWindow.Create(QStringLiteral("Main"), QStringLiteral("Main"), WS_OVERLAPPEDWINDOW,
                                  RECT{0, 0, 100, 100}, nullptr));
    app->m_pMainWnd = &mainWindow;
    // A failed ASSERT leaves the test early, so the pointer to the local main window is cleared by
    // a destructor. It is declared after mainWindow and therefore runs before that window is
    // destroyed.
    struct MainWindowGone {
        ~MainWindowGone() { app.m_pMainWnd = nullptr; }
        WinApp& app;
    } gone{*app};
    Open();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(minder->GetFontHelper().GetDlgCtrlID(), static_cast<int>(COwnQuotes::kFontHelperId));
    // These are pointers: the carrier must hand out the control's own LOGFONT, not an equal copy.
    EXPECT_EQ(minder->GetFontHelper().GetLogFont(), minder->GetLogFont()) << "the carrier shows the control's font";

    LOGFONT larger = *minder->GetFontHelper().GetLogFont();
    // A negative lfHeight gives the character height and a positive one the cell height, so
    // growing means moving away from zero: -12 becomes -18, and 12 becomes 18.
    larger.lfHeight = larger.lfHeight < 0 ? larger.lfHeight - 6 : larger.lfHeight + 6;
    Font font;
    font.CreateFontIndirect(larger);
    const int rowHeight = FirmWnd().GetList().GetRowHeight();
    // The message carries the address of a Font object here, not a font handle.
    minder->GetFontHelper().SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(&font), FALSE);
    EXPECT_EQ(minder->GetLogFont()->lfHeight, larger.lfHeight) << "the Firm Minder's own font";
    EXPECT_EQ(FirmWnd().GetList().GetLogFont()->lfHeight, larger.lfHeight);
    EXPECT_GT(FirmWnd().GetList().GetRowHeight(), rowHeight);
    EXPECT_TRUE(WaitUntil([&] {
        return quote_window_test::Holds(mainWindow.commands, ID_WINDOW_ARRANGE);
    })) << "the main window lays its panes out again";

    // A font that is no font changes nothing.
    const std::size_t arranged = mainWindow.commands.size();
    Font none;
    minder->GetFontHelper().SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(&none), FALSE);
    // There is no event to wait for when nothing should happen, so any late command gets its
    // chance to arrive before the count is compared.
    Settle();
    EXPECT_EQ(minder->GetLogFont()->lfHeight, larger.lfHeight);
    EXPECT_EQ(mainWindow.commands.size(), arranged);

    minder.reset();
    LOGFONT saved{};
    ASSERT_TRUE(StringToFont(QString::fromStdString(Read("Font", "OwnQuotes")), &saved));
    EXPECT_EQ(saved.lfHeight, larger.lfHeight);
    Open();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(minder->GetLogFont()->lfHeight, larger.lfHeight) << "read back as the control is made";
    EXPECT_EQ(FirmWnd().GetList().GetLogFont()->lfHeight, larger.lfHeight);
    minder.reset();
    mainWindow.DestroyWindow();
}

TEST_F(OwnQuotesTest, AReloadOfTheInstrumentsBringsTheCaptionAndTheSettingsUpToTheShownFirm)
{
    Settings("[OwnQuotes]\nCompany0=ALFA\n");
    Open();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Synchronized());
    // The table object took another firm without the tabs being told (a paste it handled itself).
    Data().Close();
    // The firm is set between Close and Reopen, directly on the table object. The tab hears
    // nothing of it, so the caption still reads ALFA below.
    Data().SetFirm(QStringLiteral("GAMMA"));
    Data().Reopen();
    EXPECT_EQ(Caption(0), QStringLiteral("ALFA"));

    // The reload of the instrument table is the occasion on which the window compares its tab with
    // the firm really shown. Caption and settings follow after it, hence the two waits.
    issues->Reopen();
    EXPECT_TRUE(WaitUntil([&] { return Caption(0) == QStringLiteral("GAMMA"); }));
    EXPECT_TRUE(WaitUntil([&] { return Read("OwnQuotes", "Company0") == "GAMMA"; }));
    EXPECT_EQ(minder->GetTabs()[0].firm, QStringLiteral("GAMMA"));

    // Gone with the window: a later reload reaches no listener.
    minder.reset();
    // A listener left registered would be called on a destroyed window here; Settle() lets late
    // deliveries run before the test ends.
    issues->Reopen();
    EXPECT_TRUE(WaitUntil([&] { return issues->IsSynchronized(); }));
    Settle();
}

// The left pane's two rows as the trader sees them: the Market Minder over the Firm Minder.
TEST_F(OwnQuotesTest, TheMarketMinderOverTheFirmMinder)
{
    Settings("[MMinder]\nNumTabs=3\n[MM0]\nName=Watch\nItem0=NWND\nItem1=ACME\nItem2=BOND26\nItem3=GULD28\n"
             "[MM1]\nName=Bonds\n[OwnQuotes]\nCompany0=ALFA\nCompany1=BETA\n");
    // The program's own colours while the two minders live; the numbered ones again afterwards.
    CAppColorTable colors;
    CToolkitTableServices plain;
    // Puts the colours and the sort state back even when an ASSERT leaves the test early. It is
    // declared after the two objects it points the globals at, so it runs before they are
    // destroyed, and before the Market Minder, which therefore goes while the real colours still
    // hold.
    struct RealColours {
        RealColours(CAppColorTable& table, TableServices& real, TableServices& numbered) : numbered(numbered)
        {
            g_pAppColorTable = &table;
            SetTableServices(&real);
        }
        ~RealColours()
        {
            SetTableServices(&numbered);
            g_pAppColorTable = nullptr;
            MarketSortState = {0, 1};
        }
        TableServices& numbered;
    } realColours(colors, plain, services);
    CMarketMinder market(registry);
    ASSERT_TRUE(market.Create(QString(), QString(), WS_CHILD | WS_VISIBLE | TCS_FOCUSNEVER, RECT{0, 0, 520, 150},
                              &host, 100));
    Open();
    ASSERT_FALSE(HasFatalFailure());
    minder->MoveWindow(0, 150, 520, 150);
    // ALFA's five rows: ACME, the BOND26 header, BOND26, GULD28 and NWND.
    EXPECT_TRUE(WaitUntil([&] { return Data().IsSynchronized() && Data().GetCount() == 5; }));
    market.SendMessage(WM_TIMER, CMarketMinder::kRefreshTimer);
    EXPECT_EQ(market.GetShownTab()->GetDataObject().GetCount(), 4);
    Settle();
    SaveScreenshot(host.GetWidget(), QStringLiteral("market-minder-over-firm-minder.png"));
    // minder belongs to the fixture and would outlive the local colour tables, so it is destroyed
    // by hand while they still exist.
    minder.reset();
}

}  // namespace
