// The market-making page's entry aids: the figures (price steps, the price at the required spread, whole
// lots for the required amount, the required quantity of a side) and, on the page offscreen over the
// sandbox, the step buttons with Shift and Ctrl, all up and all down, "a" and "b", "CV", "Restore required
// quantity", the reformatting of a price and quotes dropped or pasted on a row's side.
#include "ipo/MMEntryAids.h"
#include "ipo/tests/MarketMakingPageTest.h"

#include "toolkit/MMHiddenIssues.h"
#include "toolkit/tests/ToolkitBaseSupport.h"

#include "link/Bcd.h"
#include "platform/ui/ControlStyles.h"
#include "tables/DataDriver.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/IssuesWideItem.h"

#include <gtest/gtest.h>

#include <optional>

#include <string>
#include <utility>
#include <vector>

namespace mm_aids_test {
namespace {

using mm_page_test::MarketMakingPageTest;
using mm_page_test::SendRecord;
using mm_page_test::Stat;
using mm_page_test::StatMoney;
using mm_page_test::StatPercent;
using quote_test::WaitUntil;

std::string PriceText(const std::uint8_t* price)
{
    char text[BcdTextCapacity(kBcdPrice)] = {};
    BcdToTextA(text, price, kBcdPrice);
    return text;
}

// Only the two fields that shape a price are set. prec is the number of digits in all; frac is a
// fixed number of decimals, or -1 to let the decimals be what the whole part leaves over. With
// prec 6 and frac -1, 100 has three decimals and 0 has five; with frac 2 both have two.
CIssuesWideItem Instrument(int prec, int frac)
{
    CIssuesWideItem issue;
    issue.prec = prec;
    issue.frac = frac;
    return issue;
}

// The unit depends on the price itself when frac is -1: at 100 three digits are used up, so one
// unit is 0.001 and ten are 0.01. With frac 0 the unit is 1, so ten units down from 100 give 90. A
// step down larger than the price stops at zero: 0.00001 less ten units is 0, not a negative
// price.
TEST(MMEntryAids, PriceStepsMoveByUnitsOfTheLastShownDecimalOrByFivePercent)
{
    const struct {
        const char* price;
        int prec;
        int frac;
        bool up;
        MMPriceStep step;
        const char* expected;
    } cases[] = {
        {"0", 6, -1, true, MMPriceStep::Unit, "0.00001"},  // an empty price: one unit of the last decimal
        {"0", 6, 2, true, MMPriceStep::Unit, "0.01000"},
        {"0", 6, -1, false, MMPriceStep::Unit, "0.00000"},  // down on zero stays zero
        {"0.00001", 6, -1, false, MMPriceStep::TenUnits, "0.00000"},
        {"100", 6, -1, true, MMPriceStep::Unit, "100.00100"},
        {"100", 6, -1, true, MMPriceStep::TenUnits, "100.01000"},
        {"100", 6, 0, false, MMPriceStep::TenUnits, "90.00000"},
        {"100", 6, -1, false, MMPriceStep::FivePercent, "95.00000"},
        {"100", 6, -1, true, MMPriceStep::FivePercent, "105.00000"},
        {"0", 6, -1, true, MMPriceStep::FivePercent, "0.00000"},  // a percent step moves no zero price
    };
    for (const auto& c : cases) {
        std::uint8_t price[8] = {};
        // The price is stepped in place, so each case starts from its own freshly converted
        // buffer.
        ASSERT_EQ(BcdFromTextA(price, kBcdPrice, c.price), kResultOk);
        MMStepPrice(price, Instrument(c.prec, c.frac), c.up, c.step);
        EXPECT_EQ(PriceText(price), c.expected) << c.price << (c.up ? " up" : " down") << " prec " << c.prec;
    }
    EXPECT_EQ(MMPriceStepOfKeys(false, false), MMPriceStep::Unit);
    EXPECT_EQ(MMPriceStepOfKeys(true, false), MMPriceStep::TenUnits);
    EXPECT_EQ(MMPriceStepOfKeys(false, true), MMPriceStep::FivePercent);
    // With both keys held Shift wins over Ctrl, so the step is ten units and not five percent.
    EXPECT_EQ(MMPriceStepOfKeys(true, true), MMPriceStep::TenUnits);
}

// Upwards the price is multiplied by 1 + spread/100, downwards it is divided by it, so the two
// directions undo each other: 100 at 1.5 % gives 101.5, and 101.5 / 1.015 gives 100 again. Taking
// 1.5 % off 101.5 would give 99.9775 instead. The last case makes 14999985, eight digits where the
// instrument has seven.
TEST(MMEntryAids, ThePriceAtTheRequiredSpreadIsCutUpwardsAndRoundedDownwards)
{
    const struct {
        const char* source;
        const char* spread;
        int prec;
        int frac;
        bool upwards;
        const char* expected;  // nullptr: nothing formed
    } cases[] = {
        {"100", "1.5", 6, -1, true, "101.50000"},
        {"101.5", "1.5", 6, -1, false, "100.00000"},
        {"99.99", "1.5", 6, -1, true, "101.48900"},  // 101.48985 cut to the three decimals six digits leave
        {"99.99", "1.5", 6, 2, true, "101.48000"},   // cut, never raised
        {"101.49", "1.5", 6, -1, false, "99.99010"},  // 99.990147... rounded to four decimals
        {"101.49", "1.5", 6, 2, false, "99.99000"},
        {"100.99", "1.5", 6, 2, false, "99.50000"},  // 99.4975... rounded half up
        {"100", "0", 6, -1, true, "100.00000"},
        {"9999990", "50", 7, -1, true, nullptr},  // does not fit the instrument's digits
    };
    for (const auto& c : cases) {
        std::uint8_t source[8] = {};
        std::uint8_t spread[4] = {};
        std::uint8_t target[8] = {};
        ASSERT_EQ(BcdFromTextA(source, kBcdPrice, c.source), kResultOk);
        ASSERT_EQ(BcdFromTextA(spread, kBcdPercent, c.spread), kResultOk);
        // The target starts at 7, a value no case yields, so that a refused calculation can be
        // seen to leave it untouched and not to clear it.
        ASSERT_EQ(BcdFromTextA(target, kBcdPrice, "7"), kResultOk);
        const bool formed = MMPriceAtSpread(source, spread, Instrument(c.prec, c.frac), c.upwards, target);
        EXPECT_EQ(formed, c.expected != nullptr) << c.source;
        EXPECT_EQ(PriceText(target), c.expected ? c.expected : "7.00000") << c.source << " at " << c.spread;
    }
}

// The division is rounded to whole pieces first and to whole lots second, each time to the
// nearest, so the result may lie above the amount: 1250 pieces in lots of 3 become 417 lots, 1251
// pieces. A quantity that rounds to zero (100 / 812) still counts as formed and is written; a zero
// price, a zero lot or a negative amount returns false.
TEST(MMEntryAids, TheQuantityForTheAmountIsInWholeLotsAndNoneForAZeroPriceOrLot)
{
    const struct {
        const char* amount;
        const char* price;
        const char* lot;
        const char* expected;  // nullptr: untouched
    } cases[] = {
        {"1000000", "812", "10", "1230"},  // 1231.53 -> 1232 -> 123.2 lots -> 123
        {"1000000", "812", "1", "1232"},
        {"1000000", "800", "3", "1251"},  // 1250 -> 416.67 lots -> 417
        {"100", "812", "10", "0"},
        {"1000000", "0", "10", nullptr},
        {"1000000", "812", "0", nullptr},
        {"-1000000", "812", "10", nullptr},  // no quantity
    };
    for (const auto& c : cases) {
        std::uint8_t amount[13] = {};
        std::uint8_t price[8] = {};
        std::uint8_t lot[8] = {};
        std::uint8_t quantity[8] = {};
        ASSERT_EQ(BcdFromTextA(amount, kBcdMoney, c.amount), kResultOk);
        ASSERT_EQ(BcdFromTextA(price, kBcdPrice, c.price), kResultOk);
        ASSERT_EQ(BcdFromTextA(lot, kBcdQuantity, c.lot), kResultOk);
        // 77 stands in the quantity beforehand, so the refused cases can be told from the case
        // that truly writes 0.
        ASSERT_EQ(BcdFromTextA(quantity, kBcdQuantity, "77"), kResultOk);
        EXPECT_EQ(MMQuantityForAmount(amount, price, lot, quantity), c.expected != nullptr) << c.price << " " << c.lot;
        char text[BcdTextCapacity(kBcdQuantity)] = {};
        BcdToTextA(text, quantity, kBcdQuantity);
        EXPECT_STREQ(text, c.expected ? c.expected : "77") << c.amount << " / " << c.price << " lot " << c.lot;
    }
}

// The second argument is true for the bid side and the third is the variant counted from zero. The
// four volumes all differ, so a swapped side or variant shows. 4000000000 is above the largest
// signed 32-bit number and would turn negative if the quantity passed through an int.
TEST(MMEntryAids, TheRequiredQuantityIsTheVolumeOfTheSlotsSideInTheVariant)
{
    MsgMMStat r{};
    r.askVolume1 = 8;
    r.bidVolume1 = 11;
    r.askVolume2 = 17;
    r.bidVolume2 = 4000000000u;
    EXPECT_EQ(MMRequiredQuantity(r, true, 0), 11u);
    EXPECT_EQ(MMRequiredQuantity(r, false, 0), 8u);
    EXPECT_EQ(MMRequiredQuantity(r, true, 1), 4000000000u);
    EXPECT_EQ(MMRequiredQuantity(r, false, 1), 17u);
}

// --- on the page

class MarketMakingAidsTest : public MarketMakingPageTest {
protected:
    // The statistics list is a global that outlives the page, so it is emptied before and after
    // each test; records left in it would give the next test a requirement it did not send.
    void SetUp() override
    {
        MarketMakingPageTest::SetUp();
        g_MMStatIssues.clear();
    }
    void TearDown() override
    {
        MarketMakingPageTest::TearDown();
        g_MMStatIssues.clear();
    }
    // What an edit holds, without its digit grouping.
    std::string Value(int id) const
    {
        // The decimal point and trailing zeros are kept, so the expected values also check how
        // many decimals the page shows. A zero price reads as an empty string.
        return Text(id).remove(QLatin1Char(' ')).remove(QLatin1Char(',')).toStdString();
    }
    // A button clicked while the keys that choose the step are held (Shift: ten units, Ctrl: five percent).
    void PressWith(int id, MMPriceStep step)
    {
        const Qt::KeyboardModifiers keys = step == MMPriceStep::TenUnits      ? Qt::ShiftModifier
                                           : step == MMPriceStep::FivePercent ? Qt::ControlModifier
                                                                              : Qt::NoModifier;
        Press(id, keys);
    }
    // The trader clicks into the edit and leaves it with Tab.
    void Leave(int id)
    {
        // The edit must have the focus first, since it is losing it that makes the page reformat
        // the price. A failed ASSERT here ends only this helper, not the test that called it.
        ASSERT_TRUE(user_input::ClickInto(*page->GetDlgItem(id)));
        user_input::PressKey(Qt::Key_Tab);
        ASSERT_NE(Window::GetFocus(), page->GetDlgItem(id));
    }
    // "Restore required quantity" of the quantity edit's menu.
    void RestoreQuantity(int id)
    {
        QWidget* edit = page->GetDlgItem(id)->GetWidget();
        // The callback finds the entry by its text and returns its id as the command to choose.
        // The menu that was shown comes back for the checks that follow.
        const std::optional<user_input::ShownMenu> menu =
            user_input::RightClick(edit, edit->rect().center(), [](const user_input::ShownMenu& shown) {
                return shown.IdOf(QStringLiteral("Restore required quantity"));
            });
        ASSERT_TRUE(menu) << id;
        // An id of 0 means that the menu has no such entry. The entry is expected even when the
        // instrument has no requirement record, since a test below calls this helper in that state
        // too.
        ASSERT_NE(menu->IdOf(QStringLiteral("Restore required quantity")), 0u) << menu->Text();
        EXPECT_EQ(menu->Commands().front(), menu->IdOf(QStringLiteral("Restore required quantity"))) << "first";
    }
    // The requirement (spread 1.5 % and 2 %, amount 1000000 in both variants, bid and ask volumes of both
    // variants) and a verdict for NWND.
    void SendNwndStatistics()
    {
        // 'R' is the requirement record and 'Y' below a verdict; the page needs both for some of
        // its aids, so tests that want just one send it themselves.
        MsgMMStat required = Stat("NWND", 'R');
        StatPercent(required.spread1, "1.5");
        StatPercent(required.volumeSpread1, "3");
        StatPercent(required.spread2, "2");
        StatPercent(required.volumeSpread2, "4");
        StatMoney(required.bidAmount1, "1000000");
        // The amounts of the two variants differ so that a test can tell which one was used: at a
        // price of 812 and a lot of 10, 1000000 gives 1230 pieces and 500000 would give 620.
        StatMoney(required.bidAmount2, "500000");
        required.bidVolume1 = 2000;
        required.askVolume1 = 1500;
        required.bidVolume2 = 20000;
        required.askVolume2 = 15000;
        SendRecord(*page, required);
        SendRecord(*page, Stat("NWND", 'Y'));
    }
    // The statistics go out before the choice because they put the instrument in the page's list.
    // The wait for the customers comes last; without it a test could edit a slot while there is no
    // first customer to take yet.
    CMarketMakingDlg& NwndPage()
    {
        CMarketMakingDlg& dlg = MakePage();
        SendNwndStatistics();
        Choose("NWND");
        EXPECT_EQ(dlg.CurrentInstrument(), QStringLiteral("NWND"));
        // An edited slot takes the list's first customer.
        EXPECT_TRUE(WaitUntil([&] { return dlg.Customers().IsSynchronized() && dlg.Customers().GetCount() > 0; }));
        return dlg;
    }
    void ChooseVariant(int variant) { Press(variant == 0 ? IDC_SPR1_BTN : IDC_SPR2_BTN); }
    // The instrument's lot in the exchange's table, once the page's lookups see it.
    void SetLot(const char* issue, std::uint32_t id, const char* lot)
    {
        std::string error;
        // The change reaches the client's tables with a delay, so the helper polls the same lookup
        // until it returns the new lot. The lot is compared as text and must be passed just as it
        // prints, for example "10" and not "10.0".
        ASSERT_TRUE(Exchange().ChangeRow("Issue", id, {{"lot", lot}}, &error)) << error;
        ASSERT_TRUE(WaitUntil([&] {
            CIssuesWideItem item(QString::fromLatin1(issue));
            char text[BcdTextCapacity(kBcdQuantity)] = {};
            return LookupIssue(item) && BcdToTextA(text, item.lot, kBcdQuantity) && std::string(text) == lot;
        }));
    }
    // A point inside a control, in the page's client coordinates (as the toolkit hands drops over).
    POINT PointOn(int id, int dx = 0) const
    {
        RECT r;
        // The window rectangle is in screen coordinates and depends on where the page stands now,
        // so points must be taken after the page has been moved.
        page->GetDlgItem(id)->GetWindowRect(&r);
        page->ScreenToClient(&r);
        return POINT{(r.left + r.right) / 2 + dx, (r.top + r.bottom) / 2};
    }
};

// The rows run in order and those on ask 1 build on each other: 100, 100.001, 100.011, then 95 %
// of that is 95.01045, shown as 95.0105. Below 100 the six digits leave four decimals, so the next
// unit is 0.0001 and gives 95.0104.
TEST_F(MarketMakingAidsTest, StepButtonsMoveOnePriceByUnitsAndWithShiftOrCtrlFurther)
{
    CMarketMakingDlg& dlg = NwndPage();
    Type(IDC_PRICE_ASK1, "100");
    const struct {
        const char* what;
        int button;
        MMPriceStep step;
        int edit;
        const char* expected;
    } steps[] = {
        {"up on an empty price: one unit of the last decimal", IDC_PLUS_BID2, MMPriceStep::Unit, IDC_PRICE_BID2,
         "0.00001"},
        {"down on zero stays zero", IDC_MINUS_BID3, MMPriceStep::Unit, IDC_PRICE_BID3, ""},
        {"up", IDC_PLUS_ASK1, MMPriceStep::Unit, IDC_PRICE_ASK1, "100.001"},
        {"Shift+up: ten units", IDC_PLUS_ASK1, MMPriceStep::TenUnits, IDC_PRICE_ASK1, "100.011"},
        {"Ctrl+down: minus 5 %, shown to the instrument's digits", IDC_MINUS_ASK1, MMPriceStep::FivePercent,
         IDC_PRICE_ASK1, "95.0105"},
        {"down from what is shown", IDC_MINUS_ASK1, MMPriceStep::Unit, IDC_PRICE_ASK1, "95.0104"},
    };
    for (const auto& s : steps) {
        PressWith(s.button, s.step);
        EXPECT_EQ(Value(s.edit), std::string(s.expected)) << s.what;
    }
    EXPECT_TRUE(dlg.Slots().Slot(CMMSlots::BidIndex(2)).modified);
    // Bid 3 counts as modified although its price was zero and stayed zero: pressing a step button
    // is an edit in itself. Bid 1, whose buttons were not pressed, stays unmodified.
    EXPECT_TRUE(dlg.Slots().Slot(CMMSlots::BidIndex(3)).modified);
    EXPECT_FALSE(dlg.Slots().Slot(CMMSlots::BidIndex(1)).modified);
    EXPECT_TRUE(Enabled(IDC_UPDATE));
    // The stepped price is the one that goes out: it is read back as typed.
    dlg.UpdateData(TRUE);
    EXPECT_EQ(Amount(CMMSlots::AskIndex(1)), "95.01040");

    // Without an instrument the buttons do nothing.
    Cancel();
    ASSERT_TRUE(dlg.CurrentInstrument().isEmpty());
    Press(IDC_PLUS_BID1);
    EXPECT_EQ(Value(IDC_PRICE_BID1), "");
    EXPECT_FALSE(dlg.Slots().Slot(CMMSlots::BidIndex(1)).modified);
    EXPECT_FALSE(dlg.IsPageLive());
}

// A slot is stepped when it holds a quote from the exchange or has been modified; the empty,
// untouched ones stay empty. Here that is bid 1 (loaded), ask 2 (typed price) and bid 3 (typed
// quantity). The three presses follow on each other, so bid 1 goes 100.5, 100.501, 100.500,
// 100.510.
TEST_F(MarketMakingAidsTest, AllUpAndAllDownStepTheSameSlots)
{
    InsertMM("B", "1", "100.50000");
    CMarketMakingDlg& dlg = MakePage();
    SendNwndStatistics();
    Choose("NWND");
    // The loaded quote must be in its slot before anything is stepped, otherwise bid 1 would still
    // be empty and be left out.
    ASSERT_TRUE(WaitForSlots([&] { return dlg.Slots().Slot(CMMSlots::BidIndex(1)).action == 'U'; }));
    Type(IDC_PRICE_ASK2, "102");
    Type(IDC_QUANTITY_BID3, "10");  // modified without a price: stepped from zero
    const struct {
        int button;
        MMPriceStep step;
        std::vector<std::pair<int, const char*>> prices;
    } steps[] = {
        {IDC_PLUS, MMPriceStep::Unit,
         {{IDC_PRICE_BID1, "100.501"}, {IDC_PRICE_BID2, ""}, {IDC_PRICE_BID3, "0.00001"}, {IDC_PRICE_ASK1, ""},
          {IDC_PRICE_ASK2, "102.001"}, {IDC_PRICE_ASK3, ""}}},
        {IDC_MINUS, MMPriceStep::Unit,
         {{IDC_PRICE_BID1, "100.500"}, {IDC_PRICE_BID2, ""}, {IDC_PRICE_BID3, ""}, {IDC_PRICE_ASK1, ""},
          {IDC_PRICE_ASK2, "102.000"}, {IDC_PRICE_ASK3, ""}}},
        {IDC_PLUS, MMPriceStep::TenUnits,
         {{IDC_PRICE_BID1, "100.510"}, {IDC_PRICE_BID2, ""}, {IDC_PRICE_BID3, "0.00010"}, {IDC_PRICE_ASK1, ""},
          {IDC_PRICE_ASK2, "102.010"}, {IDC_PRICE_ASK3, ""}}},
    };
    for (const auto& s : steps) {
        PressWith(s.button, s.step);
        for (const auto& [edit, expected] : s.prices)
            EXPECT_EQ(Value(edit), std::string(expected)) << s.button << " edit " << edit;
    }
    // Bid 1 was only loaded and never typed into, so its modified flag comes from the step buttons
    // alone.
    for (int row = 1; row <= kMMRows; ++row) {
        EXPECT_EQ(dlg.Slots().Slot(CMMSlots::AskIndex(row)).modified, row == 2) << "ask " << row;
        EXPECT_EQ(dlg.Slots().Slot(CMMSlots::BidIndex(row)).modified, row != 2) << "bid " << row;
    }
}

// 100.5 uses three of the six digits before the point, so it is shown with three decimals. Reading
// the page back must still give 100.5, now from the reformatted text. Passing through an empty
// edit must not mark its slot modified.
TEST_F(MarketMakingAidsTest, APriceLosingTheFocusIsShownAsTheInstrumentPrintsItAndStaysTyped)
{
    CMarketMakingDlg& dlg = NwndPage();
    Type(IDC_PRICE_BID1, "100.5");
    Leave(IDC_PRICE_BID1);
    EXPECT_EQ(Value(IDC_PRICE_BID1), "100.500");
    dlg.UpdateData(TRUE);
    EXPECT_EQ(Amount(CMMSlots::BidIndex(1)), "100.50000");
    Leave(IDC_PRICE_BID2);
    EXPECT_EQ(Value(IDC_PRICE_BID2), "") << "an empty price stays empty";
    EXPECT_FALSE(dlg.Slots().Slot(CMMSlots::BidIndex(2)).modified);
}

// The a button copies a row's bid to its ask and multiplies by the spread; b copies the ask to the
// bid and divides by it. The second step depends on the first: ask 1 holds 101.5, the bid price is
// emptied, and b has to bring 100 back. In the second variant 50 at 2 % gives 51.
TEST_F(MarketMakingAidsTest, AAndBCopyARowsSideAtTheRequiredSpreadOfTheVariantShown)
{
    CMarketMakingDlg& dlg = NwndPage();
    ASSERT_TRUE(dlg.SpreadVariantsAvailable());
    const struct {
        const char* what;
        int variant;
        std::function<void()> enter;
        int button;
        std::vector<std::pair<int, const char*>> texts;
    } steps[] = {
        {"a: 100 to 101.5 at 1.5 %", 0,
         [&] {
             Type(IDC_PRICE_BID1, "100");
             Type(IDC_QUANTITY_BID1, "300");
         },
         IDC_A_1, {{IDC_PRICE_ASK1, "101.500"}, {IDC_QUANTITY_ASK1, "300"}, {IDC_CUSTOMER_ASK1, "ALF01"}}},
        {"b: back to 100", 0, [&] { Type(IDC_PRICE_BID1, ""); }, IDC_B_1,
         {{IDC_PRICE_BID1, "100.000"}, {IDC_QUANTITY_BID1, "300"}}},
        {"a in the second variant: 2 %", 1, [&] { Type(IDC_PRICE_BID2, "50"); }, IDC_A_2,
         {{IDC_PRICE_ASK2, "51.0000"}}},
        {"b from an empty ask writes no price (the typed one shown as the edit was left)", 0,
         [&] { Type(IDC_PRICE_BID3, "77"); }, IDC_B_3, {{IDC_PRICE_BID3, "77.0000"}}},
    };
    for (const auto& s : steps) {
        // The variant is chosen before each step because the buttons take the spread of the
        // variant on show, not of a fixed one.
        ChooseVariant(s.variant);
        s.enter();
        Press(s.button);
        for (const auto& [id, expected] : s.texts)
            EXPECT_EQ(Value(id), std::string(expected)) << s.what << " control " << id;
    }
    EXPECT_TRUE(dlg.Slots().Slot(CMMSlots::AskIndex(1)).modified);
    EXPECT_TRUE(Enabled(IDC_UPDATE));
    dlg.UpdateData(TRUE);
    EXPECT_EQ(Amount(CMMSlots::AskIndex(1)), "101.50000");
}

// Without an 'R' record there is no spread to apply, so the ask keeps its own 104. The customer is
// set to ALF02, not the list's first, so that a copied customer can be told from the default one.
TEST_F(MarketMakingAidsTest, AWithoutARequirementCopiesQuantityAndCustomerOnly)
{
    CMarketMakingDlg& dlg = MakePage();
    SendRecord(dlg, Stat("NWND", 'Y'));
    Choose("NWND");
    Type(IDC_PRICE_ASK1, "104");
    Type(IDC_PRICE_BID1, "100");
    Type(IDC_QUANTITY_BID1, "250");
    dlg.GetDlgItem(IDC_CUSTOMER_BID1)->SetWindowText(QStringLiteral("ALF02"));
    Press(IDC_A_1);
    EXPECT_EQ(Value(IDC_PRICE_ASK1), "104.000") << "the typed price, shown as the edit was left";
    EXPECT_EQ(Value(IDC_QUANTITY_ASK1), "250");
    EXPECT_EQ(Text(IDC_CUSTOMER_ASK1), QStringLiteral("ALF02"));
    EXPECT_TRUE(dlg.Slots().Slot(CMMSlots::AskIndex(1)).modified);
}

TEST_F(MarketMakingAidsTest, CVSetsWholeLotsForTheRequiredAmountAndMarksTheRowsBlue)
{
    // The lot is changed before the page is made, so the page sees 10 from the start.
    SetLot("NWND", 1, "10");
    CMarketMakingDlg& dlg = NwndPage();
    ChooseVariant(1);  // the first variant's amount counts whichever is shown
    Type(IDC_PRICE_BID1, "812");
    Type(IDC_PRICE_ASK3, "1000");
    Type(IDC_QUANTITY_BID2, "5");  // no price: left alone
    Press(IDC_CV);
    EXPECT_EQ(Value(IDC_QUANTITY_BID1), "1230");
    EXPECT_EQ(Value(IDC_QUANTITY_ASK3), "1000");
    EXPECT_EQ(Value(IDC_QUANTITY_BID2), "5");
    // The marks are a bit set per side with row n at bit n - 1: bid row 1 gives 1 and ask row 3
    // gives 4. Bid row 2 has a quantity but no price, so its bit, worth 2, stays clear.
    EXPECT_EQ(dlg.Slots().bidMarks, 1);
    EXPECT_EQ(dlg.Slots().askMarks, 4);
    EXPECT_TRUE(dlg.Slots().RowMarked(CMMSlots::BidIndex(1)));
    // Editing the price afterwards clears the row's mark.
    Type(IDC_PRICE_BID1, "813");
    EXPECT_EQ(dlg.Slots().bidMarks, 0);

    // A lot of zero leaves every quantity as it is.
    SetLot("NWND", 1, "0");
    // The instrument is left and chosen again, so the check does not hang on whether the page kept
    // the old lot from the first choice.
    Choose("ACME");
    Choose("NWND");
    Type(IDC_PRICE_BID1, "812");
    Type(IDC_QUANTITY_BID1, "9");
    Press(IDC_CV);
    EXPECT_EQ(Value(IDC_QUANTITY_BID1), "9");
    EXPECT_EQ(dlg.Slots().bidMarks, 0);
}

// The requirement alone is not enough; CV does nothing until a verdict has come too. Which verdict
// does not matter: 'N' serves here as 'Y' does elsewhere. The lot is not set to 10 in this test,
// so 1231.53 becomes 1232 and not 1230.
TEST_F(MarketMakingAidsTest, CVNeedsBothRecordsOfTheInstrument)
{
    CMarketMakingDlg& dlg = MakePage();
    MsgMMStat required = Stat("NWND", 'R');
    StatMoney(required.bidAmount1, "1000000");
    SendRecord(dlg, required);
    Choose("NWND");
    Type(IDC_PRICE_BID1, "812");
    Press(IDC_CV);
    EXPECT_EQ(Value(IDC_QUANTITY_BID1), "") << "no verdict yet";
    SendRecord(dlg, Stat("NWND", 'N'));
    Press(IDC_CV);
    EXPECT_EQ(Value(IDC_QUANTITY_BID1), "1232");
}

// The quantity comes straight from the requirement's volumes, with no price needed: the edits are
// filled while their rows are still empty. Bid and ask have different volumes in both variants, so
// each of the four cases has its own number.
TEST_F(MarketMakingAidsTest, RestoreRequiredQuantityTakesTheSidesVolumeOfTheVariantShown)
{
    CMarketMakingDlg& dlg = NwndPage();
    const struct {
        int variant;
        int edit;
        const char* expected;
    } cases[] = {
        {0, IDC_QUANTITY_BID2, "2000"},
        {0, IDC_QUANTITY_ASK1, "1500"},
        {1, IDC_QUANTITY_BID3, "20000"},
        {1, IDC_QUANTITY_ASK3, "15000"},
    };
    for (const auto& c : cases) {
        ChooseVariant(c.variant);
        RestoreQuantity(c.edit);
        EXPECT_EQ(Value(c.edit), std::string(c.expected)) << c.edit << " variant " << c.variant + 1;
    }
    EXPECT_TRUE(dlg.Slots().Slot(CMMSlots::BidIndex(2)).modified);
    EXPECT_TRUE(dlg.Slots().Slot(CMMSlots::AskIndex(3)).modified);
    EXPECT_TRUE(Enabled(IDC_UPDATE));

    // Without a requirement record nothing changes.
    SendRecord(dlg, Stat("ACME", 'Y'));
    Choose("ACME");
    RestoreQuantity(IDC_QUANTITY_BID1);
    EXPECT_EQ(Value(IDC_QUANTITY_BID1), "");
    EXPECT_FALSE(dlg.Slots().Slot(CMMSlots::BidIndex(1)).modified);
}

// A quote row as a quote window or an alert hands it over, all cells text.
CDataDriver QuoteRecord(const char* classTag, const std::vector<std::pair<const char*, const char*>>& cells,
                        const char* table = "Quote")
{
    CDataDriver records;
    records.SetTableName(QString::fromLatin1(table));
    records.SetClassTag(QString::fromLatin1(classTag));
    for (const auto& cell : cells)
        records.AddColumn(QString::fromLatin1(cell.first), kColTextA, 0, 0);
    records.AddRows(1);
    int column = 0;
    for (const auto& cell : cells)
        records.SetString(0, column++, QString::fromLatin1(cell.second));
    return records;
}

// A quote is accepted when it is of a known kind, its instrument has a requirement and the point
// lies on a row of the quote's own side. The buttons of a row count as part of it: the accepted
// points are on a minus and a plus button, while a point on the a button between the sides is
// refused.
TEST_F(MarketMakingAidsTest, AQuoteDropsOnlyOnARowOfItsSide)
{
    CMarketMakingDlg& dlg = MakePage();
    // Away from the parent's corner, so that the page's and the parent's coordinates differ.
    host.MoveWindow(0, 0, 1200, 320);
    dlg.MoveWindow(40, 60, 1100, 220);
    SendNwndStatistics();
    SendRecord(dlg, Stat("ACME", 'Y'));  // in the list, without a requirement
    const auto ask = QuoteRecord("class_CQuoteItem", {{"issue_name", "NWND"}, {"is_Ask", "1"}, {"price", "101.25"},
                                                       {"qty", "5000"}, {"settl_pair", "ALF02"}});
    const toolkit_base_test::MemoryRecords askData(ask);
    const struct {
        const char* what;
        CDataDriver records;
        POINT point;
        bool accepted;
    } cases[] = {
        {"an ask on a bid row", ask, PointOn(IDC_CUSTOMER_BID1), false},
        {"an ask on the page's corner", ask, POINT{0, 0}, false},
        {"an ask between the rows' sides", ask, PointOn(IDC_A_1), false},
        {"an instrument without a requirement",
         QuoteRecord("class_CQuoteItem", {{"issue_name", "ACME"}, {"is_Ask", "1"}}), PointOn(IDC_CUSTOMER_ASK1), false},
        {"an instrument not in the list",
         QuoteRecord("class_CQuoteItem", {{"issue_name", "ORCA27"}, {"is_Ask", "0"}}), PointOn(IDC_PLUS_BID1), false},
        {"no instrument column", QuoteRecord("class_CQuoteItem", {{"is_Ask", "0"}}), PointOn(IDC_PLUS_BID1), false},
        {"a trade", QuoteRecord("class_CTradeItem", {{"issue_name", "NWND"}, {"is_Ask", "0"}}, "Trade"),
         PointOn(IDC_PLUS_BID1), false},
        {"an ask on an ask row", ask, PointOn(IDC_MINUS_ASK2), true},
        {"a bid from an alert on a bid row",
         QuoteRecord("Alert", {{"issue_name", "NWND"}, {"is_Ask", "0"}}), PointOn(IDC_PLUS_BID3), true},
    };
    for (const auto& c : cases) {
        const toolkit_base_test::MemoryRecords data(c.records);
        EXPECT_EQ(dlg.CanAcceptData(&data, 0, c.point.x, c.point.y) != FALSE, c.accepted) << c.what;
        EXPECT_EQ(dlg.CurrentInstrument(), c.accepted ? QStringLiteral("NWND") : QString())
            << c.what << ": the instrument changes only for an accepted quote";
        // Accepting a quote already switches the page to its instrument. Cancel takes that back,
        // so the next case again starts without one and a refused quote can be seen to choose
        // nothing.
        if (c.accepted)
            Cancel();
    }

    // Dropped on ask row 2: that slot takes the quote, the quantity in full.
    const POINT onAsk2 = PointOn(IDC_CUSTOMER_ASK2);
    // The order matters as in a real drag: the acceptance check chooses NWND, and the drop then
    // fills a slot of the instrument on show.
    ASSERT_TRUE(dlg.CanAcceptData(&askData, 0, onAsk2.x, onAsk2.y));
    ASSERT_TRUE(dlg.Drop(&askData, DROPEFFECT_COPY, onAsk2.x, onAsk2.y));
    EXPECT_EQ(Value(IDC_PRICE_ASK2), "101.250");
    // The quote's 5000 is taken as it is, not cut to the required ask volume of 1500.
    EXPECT_EQ(Value(IDC_QUANTITY_ASK2), "5000");
    EXPECT_EQ(Text(IDC_CUSTOMER_ASK2), QStringLiteral("ALF02"));
    EXPECT_TRUE(dlg.Slots().Slot(CMMSlots::AskIndex(2)).modified);
    EXPECT_TRUE(Enabled(IDC_UPDATE));
    dlg.UpdateData(TRUE);
    EXPECT_EQ(Amount(CMMSlots::AskIndex(2)), "101.25000");

    // Outside every row of its side a drop changes nothing.
    const POINT onBid1 = PointOn(IDC_CUSTOMER_BID1);
    // The handler is called directly, without the acceptance check, so it has to test the point
    // itself. An ask on a bid row gives 0, and neither side of row 1 gets a price.
    EXPECT_EQ(dlg.OnDataDropped(const_cast<CDataDriver*>(&ask), onBid1.x, onBid1.y), 0);
    EXPECT_EQ(Value(IDC_PRICE_BID1), "");
    EXPECT_EQ(Value(IDC_PRICE_ASK1), "");
    EXPECT_FALSE(dlg.Slots().Slot(CMMSlots::BidIndex(1)).modified);

    // A bid without a customer takes the first of the list; a record of another kind is ignored.
    ASSERT_TRUE(WaitUntil([&] { return dlg.Customers().IsSynchronized() && dlg.Customers().GetCount() > 0; }));
    const auto bid =
        QuoteRecord("class_CQuoteItem", {{"issue_name", "NWND"}, {"is_Ask", "0"}, {"price", "99"}, {"qty", "40"}});
    EXPECT_EQ(dlg.OnDataDropped(const_cast<CDataDriver*>(&bid), onBid1.x, onBid1.y), 1);
    EXPECT_EQ(Value(IDC_PRICE_BID1), "99.0000");
    EXPECT_EQ(Text(IDC_CUSTOMER_BID1), QStringLiteral("ALF01"));
    auto other = QuoteRecord("class_COwnQuoteItem", {{"issue_name", "NWND"}, {"is_Ask", "0"}, {"price", "98"}});
    const POINT onBid2 = PointOn(IDC_PLUS_BID2);
    // The result is 1 although the price was not taken, so a caller can't read from it that a slot
    // was filled.
    EXPECT_EQ(dlg.OnDataDropped(&other, onBid2.x, onBid2.y), 1);
    EXPECT_EQ(Value(IDC_PRICE_BID2), "");
}

}  // namespace
}  // namespace mm_aids_test
