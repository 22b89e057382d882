// The detail bar over an order book: the view currency it chooses for an instrument, the values it
// shows, the instrument it hands to its window, its layout rule and its settings.
#include "quotes/QuoteDetailDlg.h"

#include "quotes/tests/QuoteWindowSupport.h"
#include "toolkit/tests/UserInputSupport.h"

#include "platform/ui/ComboBox.h"
#include "platform/ui/ControlStyles.h"
#include "tables/DataDriver.h"

#include <gtest/gtest.h>

namespace {

using namespace quote_window_test;

// Drives a detail bar that sits in a recording window, over the instruments the base fixture
// fills. A test makes its own bar through CreateBar, gives it an instrument by call, stored
// settings, drop or simulated choice, and reads back the control texts, the getters and what the
// owner was told. The bar is a local of its test, so it is gone before TearDown destroys the
// owner. The layout rule is a plain function and is tested without the fixture.
class QuoteDetailBarTest : public QuoteWindowTest {
protected:
    void SetUp() override
    {
        // The instrument tables and the emptied settings file must be in place before a window can
        // read them.
        QuoteWindowTest::SetUp();
        ASSERT_TRUE(owner.Create(QStringLiteral("Quotes"), QStringLiteral("Quotes"), WS_OVERLAPPEDWINDOW,
                                 RECT{40, 40, 640, 240}, nullptr));
    }
    void TearDown() override
    {
        // The reverse of SetUp: the base clears the global table pointers, so the window goes
        // while they still hold.
        owner.DestroyWindow();
        QuoteWindowTest::TearDown();
    }
    void CreateBar(CQuoteDetailDlg& bar)
    {
        ASSERT_TRUE(bar.Create(&owner));
        bar.RefreshStale();
    }
    // The instrument picked from the bar's list.
    void Choose(CQuoteDetailDlg& bar, const QString& issue)
    {
        // The choice is made by simulated input, so both windows are shown first; Pump then lets
        // the resulting message reach the owner.
        owner.ShowWindow(SW_SHOW);
        bar.ShowWindow(SW_SHOW);
        ASSERT_TRUE(user_input::ChooseComboItem(bar.IssueCombo(), issue));
        Pump();
    }

    IssueRecorder owner;
};

TEST_F(QuoteDetailBarTest, TheCurrencyIsTheStoredChoiceUnlessItIsEmptyOrPercentAndPctForPercentPricing)
{
    // BOND26 is priced in PCT, which beats the stored CHF and sets the flag 128. For the others
    // the stored value wins, except that an empty one falls back to NWND's USD and a stored PCT to
    // SHRX's EUR.
    const struct {
        const char* stored;
        const char* issue;
        const char* currency;
        int percent;
    } cases[] = {
        {"", "NWND", "USD", 0},
        {"EUR", "NWND", "EUR", 0},
        {"PCT", "SHRX", "EUR", 0},
        {"CHF", "BOND26", "PCT", 128},
    };
    for (const auto& c : cases) {
        GetProfileWriter().WriteProfileString(QStringLiteral("CQuotesWnd0"), QStringLiteral("Currency"),
                                              QString::fromLatin1(c.stored));
        GetProfileWriter().WriteProfileString(QStringLiteral("CQuotesWnd0"), QStringLiteral("Issue"),
                                              QString::fromLatin1(c.issue));
        CQuoteDetailDlg bar;
        CreateBar(bar);
        bar.LoadSettings(0);
        EXPECT_EQ(bar.GetViewRate().currency, QString::fromLatin1(c.currency)) << c.stored << " " << c.issue;
        EXPECT_EQ(bar.GetPercentFlag(), c.percent) << c.issue;
        bar.RefreshStale();
        // Compared with the stored currency and not the view currency, which is PCT for BOND26.
        EXPECT_EQ(bar.GetDlgItemText(IDC_CURRENCY), bar.GetStoredCurrency()) << "the label shows the stored currency";
    }
}

TEST_F(QuoteDetailBarTest, ValuesShowTheLastTradeOnlyWhenThereIsOneAndNoPreviousCloseOfZero)
{
    // BOND26 has a previous close of 0, so that field stays blank. AUCX has a day volume of 4200
    // in the table, yet shows as little as the unknown NOPE.
    const struct {
        const char* issue;
        bool last;
        const char* moment;
        bool close;
        bool volume;
    } cases[] = {
        {"NWND", true, "14/12/26 10:10 ", true, true},
        {"SHRX", false, "", true, true},
        {"BOND26", true, "14/12/26 10:08 ", false, true},
        {"AUCX", false, "", false, false},
        {"NOPE", false, "", false, false},
    };
    // One bar serves all rows in turn, so a blank field after a filled one also proves that the
    // old text was cleared.
    CQuoteDetailDlg bar;
    CreateBar(bar);
    for (const auto& c : cases) {
        bar.SetIssue(QString::fromLatin1(c.issue));
        bar.RefreshStale();
        EXPECT_EQ(!bar.GetDlgItemText(IDC_LAST_SALE).isEmpty(), c.last) << c.issue;
        EXPECT_EQ(!bar.GetDlgItemText(IDC_QUANTITY).isEmpty(), c.last) << c.issue;
        EXPECT_EQ(bar.GetDlgItemText(IDC_MOMENT), QString::fromLatin1(c.moment)) << c.issue;
        EXPECT_EQ(!bar.GetDlgItemText(IDC_PREV_CLOSE).isEmpty(), c.close) << c.issue;
        EXPECT_EQ(!bar.GetDlgItemText(IDC_TODAYS_VOL).isEmpty(), c.volume) << c.issue;
        if (c.last) {
            EXPECT_TRUE(bar.GetDlgItemText(IDC_LAST_SALE).endsWith(u' ')) << "a value ends in one blank";
        }
    }
}

TEST_F(QuoteDetailBarTest, ChoosingTheShownInstrumentAgainTellsTheWindowNothing)
{
    CQuoteDetailDlg bar;
    CreateBar(bar);
    bar.SetIssue(QStringLiteral("NWND"));
    EXPECT_EQ(bar.IssueCombo().GetCurSel(), bar.IssueCombo().FindStringExact(-1, QStringLiteral("NWND")));
    Choose(bar, QStringLiteral("NWND"));
    EXPECT_TRUE(owner.issues.empty());
    // The recorder does not set the instrument back on the bar, so the bar stays on NWND although
    // the owner was told BOND26.
    Choose(bar, QStringLiteral("BOND26"));
    EXPECT_EQ(owner.issues, std::vector<QString>{QStringLiteral("BOND26")});
    EXPECT_EQ(bar.GetIssue(), QStringLiteral("NWND")) << "the window decides";
    EXPECT_EQ(bar.IssueCombo().FindStringExact(-1, QStringLiteral("AUCX")), CB_ERR) << "auctions are not offered";
}

TEST_F(QuoteDetailBarTest, ADroppedInstrumentIsChosenWhenTheListHoldsIt)
{
    CQuoteDetailDlg bar;
    CreateBar(bar);
    const auto drop = [&bar](const char* issue) {
        CDataDriver records;
        records.AddColumn(QStringLiteral("issue_name"), kColTextA, 0, 0);
        records.AddRows(1);
        records.SetStringW(0, QString::fromLatin1(issue));
        const int taken = bar.OnDataDropped(&records, 0, 0);
        Pump();
        return taken;
    };
    // The refused drop must also leave the owner untold: the list checked below holds SHRX alone.
    EXPECT_EQ(drop("NOPE"), 0);
    EXPECT_EQ(drop("SHRX"), 1);
    EXPECT_EQ(owner.issues, std::vector<QString>{QStringLiteral("SHRX")});
}

TEST(QuoteDetailBarLayout, TheSelectorWidensToTheSampleAndTheScrollBarElseComesTo72)
{
    // The width needed is 70 + 17 = 87. Anything narrower grows to it (86 gives 87), while 87
    // itself and wider come to 72.
    const struct {
        int current, sample, scrollBar, width;
    } cases[] = {{60, 70, 17, 87}, {120, 70, 17, 72}, {87, 70, 17, 72}, {86, 70, 17, 87}};
    for (const auto& c : cases)
        EXPECT_EQ(DetailComboWidth(c.current, c.sample, c.scrollBar), c.width) << c.current;
}

TEST_F(QuoteDetailBarTest, SettingsKeepTheInstrumentTheCurrencyAndViewStop)
{
    {
        // The inner scope ends the first bar, so the second can get its values only from the
        // settings saved under number 5.
        CQuoteDetailDlg bar;
        CreateBar(bar);
        bar.SetIssue(QStringLiteral("SHRX"));
        bar.SendMessage(WM_FE_SETVIEWSTOP, 1);
        bar.SaveSettings(5);
    }
    CQuoteDetailDlg loaded;
    CreateBar(loaded);
    loaded.LoadSettings(5);
    EXPECT_EQ(loaded.GetIssue(), QStringLiteral("SHRX"));
    // No step sets a currency; EUR is SHRX's own price currency.
    EXPECT_EQ(loaded.GetStoredCurrency(), QStringLiteral("EUR"));
    EXPECT_TRUE(loaded.GetViewStop());
}

}  // namespace
