// The market-making page offscreen over the sandbox: choosing an instrument, Esc, the view currency,
// quotes arriving under the user's edits, customers and their codes, error marks, the default customers,
// and the page's answers to the strip.
#include "ipo/MarketMakingDlg.h"
#include "ipo/MMStatistics.h"
#include "ipo/resources/MarketMakingSymbols.h"
#include "ipo/tests/MarketMakingPageTest.h"

#include "orders/ConvertCurrencyValue.h"
#include "orders/OrderCheckDSource.h"
#include "orders/resources/OrderCheckSymbols.h"
#include "orders/tests/OrderSandboxTest.h"
#include "toolkit/MMHiddenIssues.h"
#include "toolkit/controls/ComboKeys.h"
#include "toolkit/tests/ToolkitTestSupport.h"

#include "link/Bcd.h"
#include "link/Link.h"
#include "platform/comm/LarnixMsg.h"
#include "platform/ui/SysColors.h"
#include "platform/ui/BitmapResources.h"
#include "platform/ui/ControlStyles.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/ModalHook.h"
#include "platform/ui/WinDefs.h"
#include "platform/ui/post/PrivateMessages.h"
#include "platform/ui/WinApp.h"
#include "sandbox/MMStatMessage.h"
#include "tables/DataFilter.h"
#include "tables/Firm.h"
#include "tables/IssueCode.h"
#include "tables/ReferenceLists.h"
#include "tables/SettlPair.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using quote_test::VoiceBeepsDuring;
using quote_test::WaitUntil;

using mm_page_test::MarketMakingPageTest;

// The rows follow the price and not the quote's number: bids fall from 101.00 to 100.50 although
// number 1 has the lowest price, and asks rise from 101.50. The memo, the pay condition and the
// regime show in the shared boxes because all the quotes agree on them.
TEST_F(MarketMakingPageTest, ChoosingAnInstrumentFillsTheSlotsFromTheFirmsQuotesBestFirst)
{
    InsertMM("B", "1", "100.50000");
    InsertMM("B", "2", "101.00000");
    InsertMM("B", "3", "100.75000");
    InsertMM("A", "1", "102.00000");
    InsertMM("A", "2", "101.50000");
    // A quote of another firm under the free number 3: if the rows were chosen by instrument
    // alone, it would turn up in the third ask row.
    InsertQuote({{"type", "A"}, {"mm", "3"}, {"firm_name", "BETA"}, {"firmID", "2"}, {"settl_pair", "BET01"}});
    CMarketMakingDlg& dlg = MakePage();
    EXPECT_EQ(Text(IDC_MM_CURRENCY), QStringLiteral("USD"));
    Choose("NWND");
    // Quotes arrive through the stream after Choose has returned. The last row of each side is
    // waited for, since a check made earlier could see a half-filled book.
    ASSERT_TRUE(WaitForSlots([&] { return dlg.Slots().Slot(CMMSlots::AskIndex(2)).action == 'U' &&
                                          dlg.Slots().Slot(CMMSlots::BidIndex(3)).action == 'U'; }));
    EXPECT_EQ(dlg.CurrentInstrument(), QStringLiteral("NWND"));
    EXPECT_EQ(Amount(CMMSlots::BidIndex(1)), "101.00000");
    EXPECT_EQ(Amount(CMMSlots::BidIndex(2)), "100.75000");
    EXPECT_EQ(Amount(CMMSlots::BidIndex(3)), "100.50000");
    EXPECT_EQ(Amount(CMMSlots::AskIndex(1)), "101.50000");
    EXPECT_EQ(Amount(CMMSlots::AskIndex(2)), "102.00000");
    EXPECT_EQ(dlg.Slots().Slot(CMMSlots::AskIndex(3)).action, 'N') << "another firm's quote is not ours";
    EXPECT_TRUE(Text(IDC_PRICE_BID1).startsWith(QStringLiteral("101"))) << Text(IDC_PRICE_BID1).toStdString();
    EXPECT_EQ(Text(IDC_CUSTOMER_BID1), QStringLiteral("ALF01"));
    // The shared memo and terms show what the quotes have in common.
    EXPECT_EQ(dlg.Slots().memoText, QStringLiteral("desk"));
    EXPECT_EQ(dlg.Slots().currKey, QStringLiteral("U"));
    EXPECT_EQ(dlg.Slots().regKey, QStringLiteral("2"));
    EXPECT_FALSE(Enabled(IDC_UPDATE));
    EXPECT_TRUE(Enabled(IDC_WITHDRAW));
    EXPECT_TRUE(dlg.Slots().nothingModified);

    // The same instrument again changes nothing; the page still reacts to edits.
    const std::uint32_t before = dlg.Slots().Slot(CMMSlots::BidIndex(1)).id;
    // The id is compared at once, without a wait, so a page that emptied its slots to load them
    // again would be noticed.
    Choose("NWND");
    EXPECT_EQ(dlg.Slots().Slot(CMMSlots::BidIndex(1)).id, before);
    Type(IDC_PRICE_BID2, "100.8");
    EXPECT_TRUE(dlg.Slots().Slot(CMMSlots::BidIndex(2)).modified);
    EXPECT_TRUE(Enabled(IDC_UPDATE));
}

// An instrument either dictates its terms, as NWND does with both lists disabled, or leaves them
// open, as ACME does. An empty pay condition key means nothing is chosen yet, while the regime
// starts at its blank entry.
TEST_F(MarketMakingPageTest, TermsStartFromTheInstrumentsFlagsAndTheRegimeListFromItsClearingCodes)
{
    CMarketMakingDlg& dlg = MakePage();
    // NWND settles in any currency: the pay condition of its settlement currency, regime "C", both fixed.
    Choose("NWND");
    EXPECT_EQ(dlg.Slots().currKey, QStringLiteral("U"));
    EXPECT_EQ(Text(IDC_REG1), QStringLiteral("U")) << "the pay condition's own row";
    EXPECT_EQ(dlg.Slots().regKey, QStringLiteral("C"));
    EXPECT_FALSE(Enabled(IDC_REG1));
    EXPECT_FALSE(Enabled(IDC_REG2));
    EXPECT_FALSE(Enabled(IDC_ISSUE1)) << "codes are chosen on the quote-order board only";
    // ACME is an order-driven share of no issue type with terms: both left to the trader.
    Choose("ACME");
    EXPECT_TRUE(dlg.Slots().currKey.isEmpty());
    EXPECT_EQ(dlg.Slots().regKey, QStringLiteral(" "));
    EXPECT_TRUE(Enabled(IDC_REG1));
    EXPECT_TRUE(Enabled(IDC_REG2));
    auto* reg = static_cast<ComboBox*>(dlg.GetDlgItem(IDC_REG2));
    QStringList texts;
    for (int i = 0; i < reg->GetCount(); ++i)
        texts << reg->GetLBText(i);
    // Twelve is the blank entry plus the numbers 0 to 10. Clearing codes stand between them, and
    // their count depends on the data, so the test looks at the front and at the last eleven.
    ASSERT_GE(texts.size(), 12);
    EXPECT_EQ(texts.front(), QStringLiteral(" "));
    EXPECT_EQ(texts.mid(texts.size() - 11),
              QStringList({"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
    EXPECT_EQ(Text(IDC_MM_CURRENCY), QStringLiteral("EUR")) << "the view currency follows the price currency";
}

// Cancel drops the instrument, the quote subscription and the slots together. The same price is
// typed twice, once after Cancel and once after a new choice, to show that edits reach the slots
// only while an instrument is chosen.
TEST_F(MarketMakingPageTest, EscClearsThePageAndLeavesItDeafToEditsUntilAnInstrumentIsChosen)
{
    InsertMM("B", "1", "100.50000");
    CMarketMakingDlg& dlg = MakePage();
    Choose("NWND");
    ASSERT_TRUE(WaitForSlots([&] { return dlg.Slots().Slot(CMMSlots::BidIndex(1)).action == 'U'; }));
    Cancel();
    EXPECT_TRUE(dlg.CurrentInstrument().isEmpty());
    EXPECT_TRUE(dlg.Quotes().quoteIssue.isEmpty());
    EXPECT_EQ(dlg.Slots().Slot(CMMSlots::BidIndex(1)).action, 'N');
    EXPECT_TRUE(Text(IDC_PRICE_BID1).isEmpty());
    Type(IDC_PRICE_ASK1, "99");
    EXPECT_FALSE(dlg.Slots().AnyModified());
    EXPECT_FALSE(Enabled(IDC_UPDATE));
    Choose("NWND");
    EXPECT_TRUE(dlg.IsPageLive());
    Type(IDC_PRICE_ASK1, "99");
    EXPECT_TRUE(dlg.Slots().Slot(CMMSlots::AskIndex(1)).modified);
}

// Esc typed in the page, embedded in its strip, is the page's cancel command: it clears the page.
TEST_F(MarketMakingPageTest, EscTypedInAPriceClearsThePage)
{
    InsertMM("B", "1", "100.50000");
    CMarketMakingDlg& dlg = MakePage();
    Choose("NWND");
    ASSERT_TRUE(WaitForSlots([&] { return dlg.Slots().Slot(CMMSlots::BidIndex(1)).action == 'U'; }));
    // The click puts the focus into a price box, so the key starts in that control and has to find
    // its way from there to the page.
    ASSERT_TRUE(user_input::ClickInto(*dlg.GetDlgItem(IDC_PRICE_ASK1)));
    user_input::PressKey(Qt::Key_Escape);
    EXPECT_TRUE(dlg.CurrentInstrument().isEmpty());
    EXPECT_EQ(dlg.Slots().Slot(CMMSlots::BidIndex(1)).action, 'N');
    EXPECT_TRUE(Text(IDC_PRICE_BID1).isEmpty());
}

// A failed choice must not leave NWND's quotes under another name: the page ends up as after Esc,
// except that the reply line tells why, and later typing is ignored.
TEST_F(MarketMakingPageTest, AnUnknownInstrumentResetsThePageWithItsMessage)
{
    InsertMM("B", "1", "100.50000");
    CMarketMakingDlg& dlg = MakePage();
    Choose("NWND");
    ASSERT_TRUE(WaitForSlots([&] { return dlg.Slots().Slot(CMMSlots::BidIndex(1)).action == 'U'; }));
    Choose("ZZNONE");
    EXPECT_TRUE(dlg.CurrentInstrument().isEmpty());
    EXPECT_TRUE(dlg.Quotes().quoteIssue.isEmpty());
    EXPECT_EQ(dlg.Slots().Slot(CMMSlots::BidIndex(1)).action, 'N');
    EXPECT_EQ(Text(IDC_MM_REPLY), QStringLiteral("Error: Issue not found"));
    Type(IDC_PRICE_BID1, "99");
    EXPECT_FALSE(dlg.Slots().AnyModified());
}

// The slot holds its price together with the currency it is in. Changing the view currency first
// takes in what was typed as USD and then converts slot and box, so no edit is lost or read in the
// wrong currency.
TEST_F(MarketMakingPageTest, APriceTypedInOneViewCurrencyIsShownConvertedInAnother)
{
    CMarketMakingDlg& dlg = MakePage();
    Choose("NWND");
    Type(IDC_PRICE_BID1, "100");
    const int bid = CMMSlots::BidIndex(1);
    ASSERT_TRUE(dlg.Slots().Slot(bid).modified);
    const QString eur = QStringLiteral("EUR");
    // The message carries a pointer to the string. SendMessage returns after the page has handled
    // it, so a local variable lives long enough; a posted message would not allow this.
    dlg.SendMessage(WM_FE_SETVIEWRATE, reinterpret_cast<WPARAM>(&eur), 0);
    EXPECT_EQ(Text(IDC_MM_CURRENCY), eur);
    // The typed price went into the slot in USD and is now held and shown in EUR.
    EXPECT_EQ(dlg.Slots().Slot(bid).amount.rate.currency, eur);
    const std::string inEur = Amount(bid);
    EXPECT_NE(inEur, "100.00000");
    // Compared as numbers, because the box may print fewer decimals than the five that Amount
    // gives.
    EXPECT_DOUBLE_EQ(Text(IDC_PRICE_BID1).toDouble(), std::stod(inEur)) << Text(IDC_PRICE_BID1).toStdString();
    const QString usd = QStringLiteral("USD");
    dlg.SendMessage(WM_FE_SETVIEWRATE, reinterpret_cast<WPARAM>(&usd), 0);
    // Two conversions, each rounded to the precision of a price, need not return exactly 100,
    // hence the tolerance.
    EXPECT_NEAR(Text(IDC_PRICE_BID1).toDouble(), 100.0, 0.001) << Text(IDC_PRICE_BID1).toStdString();
}

// Slot and boxes part ways on purpose. When the exchange changes the quote, the slot takes the
// record's 100.55, while the boxes keep the typed 100.6 and 250 and the slot stays marked as
// modified. The typed values go back into the slot when the page is next saved.
TEST_F(MarketMakingPageTest, AQuoteChangedUnderAnEditKeepsTheTypedValuesAndTakesTheRecord)
{
    const std::uint32_t bid = InsertMM("B", "1", "100.50000");
    CMarketMakingDlg& dlg = MakePage();
    Choose("NWND");
    const int slot = CMMSlots::BidIndex(1);
    ASSERT_TRUE(WaitForSlots([&] { return dlg.Slots().Slot(slot).action == 'U'; }));
    auto* price = dynamic_cast<CBcdEdit*>(dlg.GetDlgItem(IDC_PRICE_BID1));
    auto* quantity = dynamic_cast<CBcdEdit*>(dlg.GetDlgItem(IDC_QUANTITY_BID1));
    ASSERT_TRUE(price && quantity);
    // A COLORREF has blue in its highest byte, so 0xFFDDDD is full blue with slightly less green
    // and red.
    EXPECT_EQ(price->GetBackColor(), 0xFFDDDDu) << "live on the exchange: light blue";
    Type(IDC_PRICE_BID1, "100.6");
    Type(IDC_QUANTITY_BID1, "250");
    ASSERT_TRUE(dlg.Slots().Slot(slot).modified);
    EXPECT_EQ(price->GetBackColor(), 0xFFFFFFu) << "changed by the user: white";
    EXPECT_EQ(quantity->GetBackColor(), 0xFFFFFFu);
    ChangeQuote(bid, {{"price", "100.55000"}});
    ASSERT_TRUE(WaitForSlots([&] { return Amount(slot) == "100.55000"; }));
    EXPECT_EQ(dlg.Slots().Slot(slot).id, bid);
    EXPECT_TRUE(dlg.Slots().Slot(slot).modified);
    EXPECT_EQ(dlg.Slots().SlotColour(slot), kMMModifiedColour);
    EXPECT_TRUE(Text(IDC_PRICE_BID1).startsWith(QStringLiteral("100.6"))) << Text(IDC_PRICE_BID1).toStdString();
    EXPECT_EQ(Text(IDC_QUANTITY_BID1), QStringLiteral("250"));
    // A later save reads the typed values back.
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(Amount(slot), "100.60000");
}

// The trader did not withdraw this quote, so its values are kept: the slot turns from 'U' into 'N'
// with the price 102 still in it and counts as modified. That also enables Send, which was off
// while nothing differed from the exchange.
TEST_F(MarketMakingPageTest, AQuoteDeletedOnTheExchangeLeavesAModifiedNewEntryToSend)
{
    const std::uint32_t ask = InsertMM("A", "1", "102.00000");
    CMarketMakingDlg& dlg = MakePage();
    Choose("NWND");
    const int slot = CMMSlots::AskIndex(1);
    ASSERT_TRUE(WaitForSlots([&] { return dlg.Slots().Slot(slot).action == 'U'; }));
    EXPECT_FALSE(Enabled(IDC_UPDATE));
    DeleteQuote(ask);
    ASSERT_TRUE(WaitForSlots([&] { return dlg.Slots().Slot(slot).action == 'N'; }));
    EXPECT_TRUE(dlg.Slots().Slot(slot).modified);
    EXPECT_EQ(Amount(slot), "102.00000");
    EXPECT_TRUE(Enabled(IDC_UPDATE));
    EXPECT_EQ(dlg.Slots().SlotColour(slot), kMMModifiedColour);
}

// Each ask row has its own code list, bound to the row's customer and instrument. Choosing ALF02
// in row 2 must repoint that list and leave row 1's alone.
TEST_F(MarketMakingPageTest, ACustomerChosenForAnAskRowPointsItsCodeListAtTheCustomer)
{
    CMarketMakingDlg& dlg = MakePage();
    Choose("NWND");
    auto* codes = static_cast<ComboBox*>(dlg.GetDlgItem(IDC_ISSUE2));
    // The -1 makes the search cover the whole list from its first entry.
    const auto listsCode = [codes] { return codes->FindStringExact(-1, QStringLiteral("NWND-US")) >= 0; };
    EXPECT_FALSE(listsCode()) << "a row without a customer lists no codes";
    Window* combo = dlg.GetDlgItem(IDC_CUSTOMER_ASK2);
    // The customers arrive by stream, so choosing before ALF02 is in the box would fail by timing
    // alone.
    ASSERT_TRUE(WaitUntil([&] { return FindComboKey(QStringLiteral("ALF02"), *combo) >= 0; }));
    ASSERT_TRUE(user_input::ChooseComboItem(*combo, QStringLiteral("ALF02")));
    EXPECT_TRUE(dlg.Slots().Slot(CMMSlots::AskIndex(2)).modified);
    EXPECT_EQ(dlg.RowCodes(2).m_strSettlPair, QStringLiteral("ALF02"));
    EXPECT_EQ(dlg.RowCodes(2).m_strInstrument, QStringLiteral("NWND"));
    EXPECT_NE(dlg.RowCodes(1).m_strSettlPair, QStringLiteral("ALF02"));
    EXPECT_TRUE(WaitUntil(listsCode)) << "the customer's NWND asset in its depository account";
}

// A price typed into an empty slot brings the first customer with it, so the slot needs no
// separate choice. The error text stays with its slot: a click on the mark copies it to the reply
// line, and a click elsewhere on the page clears that line again.
TEST_F(MarketMakingPageTest, AnEditedSlotTakesTheFirstCustomerAndClickingAnErrorMarkShowsItsText)
{
    CMarketMakingDlg& dlg = MakePage();
    Choose("NWND");
    // The default customer comes from this table. Typing before it has rows would leave the
    // customer box empty.
    ASSERT_TRUE(WaitUntil([&] { return dlg.Customers().IsSynchronized() && dlg.Customers().GetCount() > 0; }));
    Type(IDC_PRICE_BID3, "100.1");
    EXPECT_FALSE(Text(IDC_CUSTOMER_BID3).isEmpty());

    // Marks the slot directly, without a send, since the test is about the way from the mark to
    // the reply line.
    dlg.Slots().SlotFailed(CMMSlots::AskIndex(2), 'S', QStringLiteral("Error: price out of range"));
    ClickOn(IDC_ERRORASK2);
    EXPECT_EQ(Text(IDC_MM_REPLY), QStringLiteral("Error: price out of range"));
    ClickPage(QPoint(2, 2));
    EXPECT_TRUE(Text(IDC_MM_REPLY).isEmpty());
}

TEST_F(MarketMakingPageTest, ChangedDefaultCustomersReopenTheCustomerList)
{
    CMarketMakingDlg& dlg = MakePage();
    Choose("NWND");
    const auto pairs = [&] {
        QStringList names;
        // The lock covers the walk over the rows and ends with the lambda, so between two polls of
        // WaitUntil the stream can change the table again.
        const TableLock lock = dlg.Customers().LockRows();
        // SelectItem returns false for a row past the last one, which ends the loop; an empty
        // table gives an empty list.
        for (int row = 0; dlg.Customers().SelectItem(row); ++row)
            names << dlg.Customers().Current().settl_pair;
        return names;
    };
    ASSERT_TRUE(WaitUntil([&] { return dlg.Customers().IsSynchronized() && pairs().size() == 2; }));
    // The filter changes behind the list's back: only the default customers' notice reopens it.
    filter.RemoveListener(&dlg.Customers());
    filter.SetValues(QStringLiteral("A"), {QStringLiteral("ALF02")});
    // Still both customers: without its listener the table has not heard of the new filter, so the
    // change seen below must come from the message.
    EXPECT_EQ(pairs().size(), 2);
    dlg.SendMessage(WM_FE_DEFCUSTCHANGED);
    EXPECT_TRUE(WaitUntil([&] { return pairs() == QStringList{QStringLiteral("ALF02")}; }));
}

// The page announces its window in two places, to the hidden-instrument list and as the target of
// the statistics. Both must be empty once it is destroyed, or messages would go to a dead window.
TEST_F(MarketMakingPageTest, ThePageAnswersTheStripAndRegistersItselfWhileItLives)
{
    MMHiddenIssues hidden;
    g_pHiddenIssues = &hidden;
    CMarketMakingDlg& dlg = MakePage();
    EXPECT_EQ(dlg.GetNewWindowCommand(), 5775u);
    EXPECT_EQ(dlg.GetNewWindowText(), QStringLiteral("Market Making"));
    EXPECT_EQ(dlg.QuerySettingsKey(), QStringLiteral("CMarketMakingDlg"));
    SIZE size{};
    dlg.GetMinSize(&size);
    RECT r;
    dlg.GetDlgItem(IDC_DELEDIT)->GetWindowRect(&r);
    // GetWindowRect gives screen coordinates. After this conversion the right and bottom edges of
    // IDC_DELEDIT are the extent of the page from its own corner, which is what GetMinSize
    // reports.
    dlg.ScreenToClient(&r);
    EXPECT_EQ(size.cx, r.right);
    EXPECT_EQ(size.cy, r.bottom);
    EXPECT_EQ(hidden.Window(), dlg.GetSafeHwnd());
    EXPECT_EQ(MarketMakingWindow(), dlg.GetSafeHwnd()) << "the link posts the statistics to the page";
    page.reset();
    EXPECT_FALSE(hidden.Window());
    EXPECT_FALSE(MarketMakingWindow()) << "no statistics for a page that is gone";
    // hidden is a local variable, so the global has to be cleared before the test returns.
    g_pHiddenIssues = nullptr;
    // A page whose window was never created has no control to measure, and its minimum size is
    // zero.
    CMarketMakingDlg unmade(registry);
    unmade.GetMinSize(&size);
    EXPECT_EQ(size.cx, 0);
    EXPECT_EQ(size.cy, 0);
}

// A lamp bitmap of three squares of the given colours, each side pixels wide.
Bitmap LampStrip(int side, const QColor& first, const QColor& second, const QColor& third)
{
    QImage strip(side * 3, side, QImage::Format_RGB32);
    const QColor colours[] = {first, second, third};
    // x / side gives the number of the square: with a side of 7, columns 0 to 6 take the first
    // colour, 7 to 13 the second and 14 to 20 the third.
    for (int x = 0; x < strip.width(); ++x)
        for (int y = 0; y < side; ++y)
            strip.setPixelColor(x, y, colours[x / side]);
    Bitmap bitmap;
    bitmap.LoadFromImage(strip);
    return bitmap;
}

// The bitmap's order is turned round in the image list: grey, green, red in the strip become image
// 2, 1 and 0. The image number is therefore the lamp value used in the instrument list. The sides
// cover the exact size 13, shrinking from 16 and enlarging from 7.
TEST(MarketMakingLamps, TheThirdSquareIsImageZeroAndEachIsStretchedToThirteenPixels)
{
    for (int side : {13, 16, 7}) {
        ImageList images;
        ASSERT_TRUE(MMBuildLampImages(LampStrip(side, Qt::gray, Qt::green, Qt::red), images)) << side;
        ASSERT_EQ(images.GetImageCount(), 3) << side;
        for (int image = 0; image < 3; ++image)
            EXPECT_EQ(images.Image(image).size(), QSize(13, 13)) << side;
        // Pixel (6, 6) is the middle of a 13 by 13 image, away from edges that stretching may
        // blend.
        EXPECT_EQ(images.Image(0).pixelColor(6, 6), QColor(Qt::red)) << "not fulfilled";
        EXPECT_EQ(images.Image(1).pixelColor(6, 6), QColor(Qt::green)) << "fulfilled";
        EXPECT_EQ(images.Image(2).pixelColor(6, 6), QColor(Qt::gray)) << "no data";
    }
    ImageList images;
    EXPECT_FALSE(MMBuildLampImages(Bitmap(), images)) << "no bitmap";
    // At a height of 10 a width of 20 holds two squares, one short of the three lamps.
    QImage narrow(20, 10, QImage::Format_RGB32);
    narrow.fill(Qt::red);
    Bitmap twoSquares;
    twoSquares.LoadFromImage(narrow);
    EXPECT_FALSE(MMBuildLampImages(twoSquares, images)) << "fewer than three squares";
    // A refused bitmap leaves no images behind, so the list cannot end up with a part of the
    // lamps.
    EXPECT_EQ(images.GetImageCount(), 0);
}

// The same three colours are looked for in the list's images and in the painted name box, so the
// two cannot drift apart unnoticed. ACME is inserted with lamp 0, hence the name box must show the
// first colour.
TEST_F(MarketMakingPageTest, TheInstrumentListShowsTheAuthoredLampsAndTheNameBoxTheChosenOnesColour)
{
    Bitmap lamps;
    ASSERT_TRUE(LoadBitmapResource(lamps, IDB_LAMPS)) << "authored with the page";
    // The width must be three times the height, since the lamps are cut out as squares as high as
    // the bitmap.
    EXPECT_EQ(lamps.GetSize().cx, 3 * lamps.GetSize().cy);
    CMarketMakingDlg& dlg = MakePage();
    ListCtrl& list = dlg.Instruments();
    EXPECT_EQ(list.GetStyle() & LVS_TYPEMASK, LVS_LIST);
    const ImageList* images = list.GetImageList(LVSIL_SMALL);
    ASSERT_NE(images, nullptr);
    ASSERT_EQ(images->GetImageCount(), 3);
    // Red, green and grey as the name box paints them.
    const QColor body[] = {QColor(128, 0, 0), QColor(0, 128, 0), QColor(192, 192, 192)};
    for (int image = 0; image < 3; ++image)
        EXPECT_EQ(images->Image(image).pixelColor(6, 8), body[image]) << image;
    list.InsertItem(0, QStringLiteral("NWND"), 1);
    list.InsertItem(1, QStringLiteral("ACME"), 0);
    EXPECT_EQ(list.GetItemImage(1), 0);
    Choose("ACME");
    Window* box = dlg.GetDlgItem(IDC_ISSUENAME);
    // grab() renders the widget into an image, so its painting can be checked without a visible
    // screen.
    const QImage shot = box->GetWidget()->grab().toImage();
    EXPECT_EQ(shot.pixelColor(3, 3), body[0]) << "the chosen instrument's lamp";
    // The name is written in the toolkit's text colour.
    const COLORREF ink = GetSysColor(COLOR_WINDOWTEXT);
    const QColor text(GetRValue(ink), GetGValue(ink), GetBValue(ink));
    bool written = false;
    // Where the letters fall depends on the font, so the whole box is searched until one pixel has
    // exactly the text colour.
    for (int x = 0; x < shot.width() && !written; ++x)
        for (int y = 0; y < shot.height() && !written; ++y)
            written = shot.pixelColor(x, y) == text;
    EXPECT_TRUE(written);
    // The buttons carry their pictures.
    for (UINT id : {IDC_WITHDRAW_BID1, IDC_PLUS_ASK3, IDC_MINUS, IDC_A_2, IDC_B_3})
        EXPECT_NE(dlg.GetDlgItem(static_cast<int>(id))->SendMessage(BM_GETIMAGE, IMAGE_BITMAP), 0) << id;
}

// A statistics record of the exchange as the link hands it to the page: the instrument, the verdict
// ('R' for a requirement record) and every other field zero.
LRESULT SendStat(CMarketMakingDlg& dlg, const char* name, char kind, std::size_t cut = 0)
{
    // The + 1 takes in the name's closing zero, so the verdict byte pushed next stands directly
    // after it.
    std::vector<std::uint8_t> body(name, name + std::strlen(name) + 1);
    body.push_back(static_cast<std::uint8_t>(kind));
    body.resize(body.size() + 1024 - cut, 0);
    // A nonzero cut leaves just that many bytes in the body: 40 makes a message too short to be a
    // record.
    if (cut)
        body.resize(cut);
    LarnixMsg msg;
    msg.type = link_msg::MMStat;
    LarnixSetMsgBody(&msg, body.data(), static_cast<std::uint32_t>(body.size()));
    return dlg.SendMessage(WM_LINK_MMSTAT, 0, reinterpret_cast<LPARAM>(&msg));
}

// Gives each test an empty list of instruments with a verdict and its own set of hidden names.
// Both are reached through globals, so one test's state would otherwise run into the next.
class MarketMakingStatisticsTest : public MarketMakingPageTest {
protected:
    void SetUp() override
    {
        MarketMakingPageTest::SetUp();
        g_MMStatIssues.clear();
        g_pHiddenIssues = &hidden;
    }
    void TearDown() override
    {
        // The base class is taken down before the globals are cleared, the reverse of SetUp, so
        // whatever it closes still finds the hidden list.
        MarketMakingPageTest::TearDown();
        g_pHiddenIssues = nullptr;
        g_MMStatIssues.clear();
    }
    // The list as (name, lamp) pairs in its order.
    std::vector<std::pair<QString, int>> Items() const
    {
        std::vector<std::pair<QString, int>> items;
        ListCtrl& list = page->Instruments();
        for (int i = 0; i < list.GetItemCount(); ++i)
            items.emplace_back(list.GetItemText(i, 0), list.GetItemImage(i));
        return items;
    }
    using Items_t = std::vector<std::pair<QString, int>>;
    MMHiddenIssues hidden;
};

// 'Y' lights lamp 1, 'N' lamp 0, and a verdict that is neither gives lamp 2. An instrument enters
// the list with its first verdict and keeps its place from then on. Hidden ZQVM is recorded and
// counted in g_MMStatIssues but gets neither a list row nor a timer.
TEST_F(MarketMakingStatisticsTest, VerdictsLightTheLampsAndTwoMinutesOfSilenceGreyThem)
{
    CMarketMakingDlg& dlg = MakePage();
    SendStat(dlg, "NWND", 'R');
    EXPECT_TRUE(Items().empty()) << "a requirement record alone adds nothing";
    EXPECT_TRUE(g_MMStatIssues.isEmpty());
    EXPECT_NE(dlg.RequiredStat(QStringLiteral("NWND")), nullptr);

    hidden.SetNames({QStringLiteral("ZQVM")});
    const struct {
        const char* name;
        char kind;
        Items_t items;
    } steps[] = {
        {"NWND", 'Y', {{"NWND", 1}}},
        {"ACME", 'N', {{"NWND", 1}, {"ACME", 0}}},
        {"NWND", 'N', {{"NWND", 0}, {"ACME", 0}}},
        {"ZQVM", 'Y', {{"NWND", 0}, {"ACME", 0}}},
        {"ACME", '?', {{"NWND", 0}, {"ACME", 2}}},
        {"ACME", 'Y', {{"NWND", 0}, {"ACME", 1}}},
    };
    for (const auto& step : steps) {
        SendStat(dlg, step.name, step.kind);
        EXPECT_EQ(Items(), step.items) << step.name << " " << step.kind;
        ASSERT_NE(dlg.ActualStat(QString::fromLatin1(step.name)), nullptr) << step.name;
        EXPECT_EQ(dlg.ActualStat(QString::fromLatin1(step.name))->kind, step.kind);
    }
    EXPECT_EQ(g_MMStatIssues, QStringList({"NWND", "ACME", "ZQVM"})) << "in order of the first verdict";
    // The lamp timers are numbered by the position in g_MMStatIssues: 0 is NWND, 1 is ACME and 2
    // the hidden ZQVM.
    EXPECT_TRUE(dlg.LampTimerRunning(0));
    EXPECT_TRUE(dlg.LampTimerRunning(1));
    EXPECT_FALSE(dlg.LampTimerRunning(2)) << "a hidden instrument is not watched";

    // Silence on NWND: its lamp and the name box go grey; the next verdict lights it again.
    Choose("NWND");
    Window* box = dlg.GetDlgItem(IDC_ISSUENAME);
    // Sending the timer message stands in for the two minutes of silence.
    dlg.SendMessage(WM_TIMER, 0);
    EXPECT_EQ(Items(), (Items_t{{"NWND", 2}, {"ACME", 1}}));
    // The timer stops once it has greyed the lamp and is started again by the next verdict, so a
    // long silence is handled once.
    EXPECT_FALSE(dlg.LampTimerRunning(0));
    EXPECT_EQ(box->GetWidget()->grab().toImage().pixelColor(2, 2), QColor(192, 192, 192));
    SendStat(dlg, "NWND", 'Y');
    EXPECT_EQ(Items(), (Items_t{{"NWND", 1}, {"ACME", 1}}));
    EXPECT_TRUE(dlg.LampTimerRunning(0));
    EXPECT_EQ(box->GetWidget()->grab().toImage().pixelColor(2, 2), QColor(0, 128, 0));

    // Timers that are not the lamps', and messages that cannot be read, change nothing.
    for (UINT_PTR id : {UINT_PTR{2}, UINT_PTR{7}})
        dlg.SendMessage(WM_TIMER, id);
    // Three unreadable messages: a body of 40 bytes, a null message pointer and a record with an
    // empty name. ACME keeping its 'Y' proves that the shortened 'N' was dropped whole and not
    // applied in part.
    SendStat(dlg, "ACME", 'N', 40);
    dlg.SendMessage(WM_LINK_MMSTAT, 0, 0);
    SendStat(dlg, "", 'N');
    EXPECT_EQ(Items(), (Items_t{{"NWND", 1}, {"ACME", 1}}));
    EXPECT_EQ(dlg.ActualStat(QStringLiteral("ACME"))->kind, 'Y');
    EXPECT_EQ(g_MMStatIssues.size(), 3);
}

// The list is rebuilt from the stored verdicts, so an instrument shown again gets its last lamp at
// once instead of waiting for a new record. ACME returns between NWND and ZQVM, in the order of
// the first verdicts and not at the end.
TEST_F(MarketMakingStatisticsTest, TheOptionPagesNoticeRebuildsTheListWithoutTheHiddenInstruments)
{
    CMarketMakingDlg& dlg = MakePage();
    SendStat(dlg, "NWND", 'Y');
    SendStat(dlg, "ACME", 'N');
    SendStat(dlg, "ZQVM", 'Q');
    SendStat(dlg, "ORBT", 'R');
    hidden.SetNames({QStringLiteral("ACME")});
    dlg.SendMessage(WM_COMMAND, 2002);
    EXPECT_EQ(Items(), (Items_t{{"NWND", 1}, {"ZQVM", 2}}));
    hidden.SetNames({});
    dlg.SendMessage(WM_COMMAND, 2002);
    EXPECT_EQ(Items(), (Items_t{{"NWND", 1}, {"ACME", 0}, {"ZQVM", 2}})) << "ORBT has no verdict yet";
}

using mm_page_test::SendRecord;
using mm_page_test::Stat;
using mm_page_test::StatMoney;
using mm_page_test::StatPercent;

// The main window as the page reaches it: it records what the page forwards to the alert's strip.
class ForwardRecorder : public Window {
public:
    // The page passes the name by pointer, so it is copied during the call; the pointer must not
    // be kept. The number that comes with it is 1 for the first name of a forwarded list and 0 for
    // those after it.
    ForwardRecorder()
    {
        MapMessage(WM_MAIN_FORWARD, [this](WPARAM w, LPARAM l) -> LRESULT {
            sent.emplace_back(*reinterpret_cast<const QString*>(w), static_cast<int>(l));
            return 0;
        });
    }
    std::vector<std::pair<QString, int>> sent;
};

// Adds a main window that records what is forwarded, and replaces the page's rule alert by a list
// of names. Tests must make their page through Page(), because MakePage alone leaves the alert as
// it was.
class MarketMakingVerdictTest : public MarketMakingStatisticsTest {
protected:
    void SetUp() override
    {
        MarketMakingStatisticsTest::SetUp();
        // An ASSERT that fails in the base SetUp returns from that function alone, so this one has
        // to look for the failure itself.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(main.Create(QStringLiteral("Main"), QStringLiteral("Main"), WS_POPUP, RECT{0, 0, 10, 10}, nullptr));
        AfxGetApp()->m_pMainWnd = &main;
    }
    void TearDown() override
    {
        // The application's pointer is cleared before the window is destroyed, so nothing run
        // during teardown can reach a window that is gone.
        AfxGetApp()->m_pMainWnd = nullptr;
        main.DestroyWindow();
        MarketMakingStatisticsTest::TearDown();
    }
    CMarketMakingDlg& Page()
    {
        CMarketMakingDlg& dlg = MakePage();
        // The lambda holds this, so the page must not fire an alert after the fixture is gone.
        dlg.fireRuleAlert = [this](const QString& name) { fired << name; };
        return dlg;
    }
    ForwardRecorder main;
    QStringList fired;
};

// An alert needs a turn to 'N' from another verdict: NWND fires after its 'Y', while ORBT, whose
// first verdict is 'N', does not, and neither does the hidden ZQVM. Each 'N' record, a repeated
// one too, forwards the full set of failing instruments in the order of their first verdicts.
// Records of another kind forward nothing.
TEST_F(MarketMakingVerdictTest, AVerdictTurningToNotFulfilledFiresOnceAndTheFailingInstrumentsGoToTheMainWindow)
{
    using Sent = std::vector<std::pair<QString, int>>;
    CMarketMakingDlg& dlg = Page();
    hidden.SetNames({QStringLiteral("ZQVM")});
    const struct {
        const char* name;
        char kind;
        QStringList fired;
        Sent sent;  // what this record forwards
    } steps[] = {
        {"NWND", 'Y', {}, {}},
        {"NWND", 'N', {"NWND"}, {{"NWND", 1}}},
        {"NWND", 'N', {}, {{"NWND", 1}}},                               // a second 'N' fires nothing
        {"ACME", 'Y', {}, {}},
        {"ZQVM", 'N', {}, {{"NWND", 1}, {"ZQVM", 0}}},                  // hidden, yet it counts
        {"BOND26", 'R', {}, {}},
        // ACME, first by name and fulfilled, is not sent: the first name sent still clears the list.
        {"ORBT", 'N', {}, {{"NWND", 1}, {"ZQVM", 0}, {"ORBT", 0}}},
        {"NWND", 'Y', {}, {}},
        {"ACME", 'N', {"ACME"}, {{"ACME", 1}, {"ZQVM", 0}, {"ORBT", 0}}},  // before and after a fulfilled one
        {"ACME", '?', {}, {}},
    };
    for (const auto& step : steps) {
        // Both recorders are emptied for each step, so the expected lists show the effect of one
        // record alone.
        fired.clear();
        main.sent.clear();
        SendRecord(dlg, Stat(step.name, step.kind));
        EXPECT_EQ(fired, step.fired) << step.name << " " << step.kind;
        EXPECT_EQ(main.sent, step.sent) << step.name << " " << step.kind;
    }
    EXPECT_EQ(g_MMStatIssues, QStringList({"NWND", "ACME", "ZQVM", "ORBT"}));
}

// The records arrive before the instrument is chosen, so the page must keep them by name and fill
// the texts from what it holds. In amount mode a met amount still shows its figure, and only the
// counts turn into "Ok": the 4 bids do against the required 4, while the 3 asks show "3".
TEST_F(MarketMakingVerdictTest, TheCurrentInstrumentsFiguresShowInBothModesAndNothingOfItStaysOnAnother)
{
    CMarketMakingDlg& dlg = Page();
    MsgMMStat required = Stat("NWND", 'R');
    StatPercent(required.spread1, "1.5");
    StatPercent(required.volumeSpread1, "2");
    required.askNumber1 = 4;
    StatMoney(required.bidAmount1, "50000");
    required.bidVolume1 = 2000;
    required.askVolume1 = 1000;
    StatPercent(required.timeShare, "80");
    // The period's values and the time share are cut to whole numbers, not rounded: 30.9 shows as
    // 30, 12.7 as 12 and 75.5 as 75.
    StatPercent(required.periodValue, "30.9");
    MsgMMStat actual = Stat("NWND", 'N');
    StatPercent(actual.spread1, "1.254");
    actual.askNumber1 = 3;
    actual.bidNumber1 = 4;
    StatMoney(actual.bidAmount1, "50000");
    // Held to the required bid amount of 50000, the one amount filled in, so the ask side is met
    // as well.
    StatMoney(actual.askAmount1, "1234567.8");
    actual.bidVolume1 = 1500;  // below the required volume, but the amount is met
    actual.askVolume1 = 999;
    StatPercent(actual.timeShare, "75.5");
    StatPercent(actual.periodValue, "12.7");
    std::strcpy(actual.periodName, "Main session");
    SendRecord(dlg, required);
    SendRecord(dlg, actual);
    SendRecord(dlg, Stat("ACME", 'Y'));
    Choose("NWND");

    const auto texts = [&](std::initializer_list<UINT> ids) {
        QStringList out;
        for (UINT id : ids)
            out << Text(static_cast<int>(id));
        return out;
    };
    const std::initializer_list<UINT> actualIds{IDC_ACTBIDVOL, IDC_ACTASKVOL, IDC_ACTBN, IDC_ACTAN,
                                                IDC_ACTVSPR,   IDC_ACTSPR,    IDC_TIMESPREAD};
    const std::initializer_list<UINT> requiredIds{IDC_REQVOL, IDC_REQNUM, IDC_REQSPR, IDC_REQTIME};
    const std::initializer_list<UINT> periodIds{IDC_SPPERNAME, IDC_SPPERREQ, IDC_SPPERACT};
    EXPECT_EQ(texts(actualIds), QStringList({"50 000.00", "1 234 567.80", "Ok", "3", "N/A", "1.25", "75"}));
    EXPECT_EQ(texts(requiredIds), QStringList({"50 000.00", "4", "1.50", "80"}));
    EXPECT_EQ(texts(periodIds), QStringList({"Main session", "30", "12"}));
    const MMStatFlags& flags = dlg.StatFlags();
    EXPECT_TRUE(flags[kMMBidAmountMet]);
    EXPECT_FALSE(flags[kMMBidVolumeMet]);
    EXPECT_TRUE(flags[kMMAskAmountMet]);
    EXPECT_TRUE(flags[kMMBidNumberMet]);
    EXPECT_FALSE(flags[kMMAskNumberMet]);
    // The actual spread 1.254 lies below the allowed 1.5. The volume spread was left at zero,
    // which is why its text reads "N/A".
    EXPECT_TRUE(flags[kMMSpreadMet]);
    EXPECT_FALSE(flags[kMMTimeMet]);
    EXPECT_FALSE(dlg.SpreadVariantsAvailable());

    // Volume mode: a met amount shows "Ok" even with the volume below the required one.
    Press(IDC_VOL_RADIO);
    ASSERT_EQ(dlg.IsDlgButtonChecked(IDC_AMT_RADIO), 0u);
    EXPECT_EQ(Text(IDC_ACTBIDVOL), QStringLiteral("Ok"));
    EXPECT_EQ(Text(IDC_ACTASKVOL), QStringLiteral("Ok"));
    EXPECT_EQ(Text(IDC_REQVOL), QStringLiteral("2 000"));

    // A record of the current instrument shows at once.
    actual.askNumber1 = 4;
    // No new choice is needed: 4 asks now reach the required 4, and the text turns to "Ok" as soon
    // as the record is in.
    SendRecord(dlg, actual);
    EXPECT_EQ(Text(IDC_ACTAN), QStringLiteral("Ok"));

    // ACME has a verdict but no requirement, ORBT nothing: none of NWND's texts or colours remain.
    Choose("ACME");
    EXPECT_EQ(texts(requiredIds), QStringList({"", "", "", ""}));
    EXPECT_EQ(texts(periodIds), QStringList({"", "", ""}));
    EXPECT_EQ(Text(IDC_REM), QString());
    EXPECT_EQ(dlg.StatFlags(), MMStatFlags{});
    // This "N/A" is ACME's own, from a record whose spread is zero. After Cancel below, with no
    // instrument at all, the same text is empty.
    EXPECT_EQ(Text(IDC_ACTSPR), QStringLiteral("N/A"));
    Cancel();
    EXPECT_EQ(texts(actualIds), QStringList({"", "", "", "", "", "", ""}));
}

TEST_F(MarketMakingVerdictTest, StatisticsScreenshot)
{
    CMarketMakingDlg& dlg = Page();
    // The first pair is written out so that the list's element type can be deduced; the braces
    // after it convert to that type.
    for (const auto& [name, kind] : {std::pair{"NWND", 'N'}, {"ACME", 'Y'}, {"ZQVM", 'Y'}, {"ORBT", 'N'}, {"TIDE", '?'}})
        SendRecord(dlg, Stat(name, kind));
    MsgMMStat required = Stat("NWND", 'R');
    StatPercent(required.spread1, "1.5");
    StatPercent(required.volumeSpread1, "2");
    required.askNumber1 = 4;
    StatMoney(required.bidAmount1, "50000");
    StatPercent(required.timeShare, "80");
    StatPercent(required.periodValue, "30");
    SendRecord(dlg, required);
    MsgMMStat actual = Stat("NWND", 'N');
    StatPercent(actual.spread1, "1.25");
    StatPercent(actual.volumeSpread1, "2.75");
    actual.askNumber1 = 3;
    actual.bidNumber1 = 5;
    StatMoney(actual.bidAmount1, "62500");
    StatMoney(actual.askAmount1, "41250.5");
    StatPercent(actual.timeShare, "64");
    StatPercent(actual.periodValue, "21");
    std::strcpy(actual.periodName, "Main");
    SendRecord(dlg, actual);
    Choose("NWND");
    EXPECT_EQ(Text(IDC_ACTSPR), QStringLiteral("1.25"));
    // An unmet figure is drawn red, a met one dark.
    const QImage unmet = dlg.GetDlgItem(IDC_ACTAN)->GetWidget()->grab().toImage();
    const QImage met = dlg.GetDlgItem(IDC_ACTBN)->GetWidget()->grab().toImage();
    // Thresholds are used instead of the exact red, because smoothed letters blend with the
    // background. The dark colour of a met figure has a red part of 18, far below the 160 asked
    // for.
    const auto reddish = [](const QImage& image) {
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y) {
                const QColor c = image.pixelColor(x, y);
                if (c.red() > 160 && c.green() < 90 && c.blue() < 90)
                    return true;
            }
        return false;
    };
    // IDC_ACTAN has 3 asks against the required 4 and must be red; IDC_ACTBN has 5 bids and must
    // not.
    EXPECT_TRUE(reddish(unmet));
    EXPECT_FALSE(reddish(met));
    SaveScreenshot(dlg.GetClientWidget(), QStringLiteral("market-making-statistics.png"));
}

// Puts the different states of a row into one picture: untouched live quotes, a live bid under
// edit, and a new ask with an error mark. The lamps are inserted straight into the list, without
// statistics records.
TEST_F(MarketMakingPageTest, Screenshot)
{
    InsertMM("B", "1", "100.50000");
    InsertMM("B", "2", "100.25000");
    InsertMM("A", "1", "101.50000");
    InsertMM("A", "2", "101.75000");
    CMarketMakingDlg& dlg = MakePage();
    const struct {
        const char* name;
        int lamp;
    } instruments[] = {{"NWND", 1}, {"ACME", 0}, {"BOND26", 2}, {"ZQVM", 1}, {"ORBT", 0},
                       {"PLNK", 2}, {"QRTZ", 1}, {"SKYE", 1}, {"TIDE", 0}};
    for (const auto& i : instruments)
        dlg.Instruments().InsertItem(dlg.Instruments().GetItemCount(), QString::fromLatin1(i.name), i.lamp);
    Choose("NWND");
    ASSERT_TRUE(WaitForSlots([&] { return dlg.Slots().Slot(CMMSlots::AskIndex(2)).action == 'U'; }));
    Type(IDC_PRICE_BID2, "100.3");
    Type(IDC_QUANTITY_ASK3, "50");
    Type(IDC_PRICE_ASK3, "102");
    // The failure is written into the slots directly, past the page's own commands, so the mark's
    // control has to be told to repaint itself.
    dlg.Slots().SlotFailed(CMMSlots::AskIndex(3), 'S', QStringLiteral("Error: price out of range"));
    dlg.GetDlgItem(IDC_ERRORASK3)->Invalidate();
    SaveScreenshot(dlg.GetClientWidget(), QStringLiteral("market-making-page.png"));
}

// --- the transactions

// The bytes a body has when composed from the fields (ComposeMsgQuoteOrder, ComposeMsgOrder).
template <class Body>
std::string BodyBytes(const Body& body, ResultCode (*compose)(const Body&, MsgRecord&))
{
    // Copies the composed bytes out before the record is freed, since the body belongs to the
    // record. The length is passed explicitly because a body may contain zero bytes, at which a
    // plain C string would end.
    MsgRecord record{};
    EXPECT_EQ(compose(body, record), kResultOk);
    std::string bytes(reinterpret_cast<const char*>(record.body), record.length);
    FreeMsgRecord(record);
    return bytes;
}
std::string QuoteOrderBytes(const MsgQuoteOrder& order) { return BodyBytes(order, &ComposeMsgQuoteOrder); }
std::string OrderBytes(const MsgOrder& order) { return BodyBytes(order, &ComposeMsgOrder); }

// Sets up what a send needs besides the page: the participants table behind its global and a rules
// file in the test's own directory. The expected messages are composed from their fields and
// compared as bytes, so a wrong value in a field the test does not name shows up too.
class MarketMakingSendTest : public MarketMakingPageTest {
protected:
    // A market-making quote of the firm on ACME (quote-driven: quote orders), customer ALF02 in EUR.
    std::uint32_t InsertAcme(const char* type, const char* mm, const char* price)
    {
        return InsertQuote({{"issue_name", "ACME"}, {"issueID", "2"}, {"type", type}, {"mm", mm}, {"price", price},
                            {"paycond", "E"}, {"settl_pair", "ALF02"}, {"memo", "desk"}});
    }
    // Waits for the customers because typing into a slot picks a default one from them. Quotes for
    // the page must be inserted before the call if the test expects them on the first load.
    CMarketMakingDlg& AcmePage()
    {
        CMarketMakingDlg& dlg = MakePage();
        Choose("ACME");
        EXPECT_TRUE(WaitUntil([&] { return dlg.Customers().IsSynchronized() && dlg.Customers().GetCount() > 0; }));
        return dlg;
    }
    std::vector<SandboxMessage> Sent() { return Exchange().ReceivedAt("ROOT.BackServ"); }
    std::uint32_t OwnFirmId()
    {
        // The id is looked up and not written down, so the expected messages follow the data set's
        // own numbering.
        CParticipantItem firm(QString{});
        EXPECT_TRUE(FindOwnFirm(firm));
        return static_cast<std::uint32_t>(firm.id);
    }
    // Builds the message the page should send for an ACME quote with the terms used by InsertAcme.
    // The number mm stays 0, so the caller sets it, and a caller expecting no memo clears the
    // text.
    MsgQuoteOrder AcmeQuoteOrder(char action, std::uint32_t id, char type, const char* price, const char* qty)
    {
        MsgQuoteOrder o{};
        o.msg_action = action;
        o.reply_flag = 0xFFFFFFFFu;
        o.id = id;
        o.type = type;
        o.issueID = 2;
        std::strcpy(o.issue_name, "ACME");
        o.firmID = OwnFirmId();
        BcdFromTextA(o.price, kBcdPrice, price);
        BcdFromTextA(o.qty, kBcdQuantity, qty);
        o.paycond = 'E';
        o.delivery_days = 2;
        std::strcpy(o.memo, "desk");
        std::strcpy(o.settl_pair, "ALF02");
        o.leave = 65000;
        return o;
    }

    void SetUp() override
    {
        MarketMakingPageTest::SetUp();
        if (HasFatalFailure())
            return;
        RegisterOrderCheckResources();
        SetOrderCheckFilePath(dir.filePath(QStringLiteral("OrderCheck.txt")));
        participants = std::make_unique<WholeTable<CParticipantsDataObject>>(true, registry);
        // The table is handed to the global after it is complete, so that no lookup meets a
        // half-filled one.
        ASSERT_TRUE(WaitUntil([&] { return participants->IsSynchronized(); }));
        g_pParticipantsDataObject = participants.get();
    }
    void TearDown() override
    {
        // Readers lose the pointer first, then the page is taken down, and the table goes last.
        // Freeing it earlier would leave the global pointing at a dead table.
        g_pParticipantsDataObject = nullptr;
        SetOrderCheckFilePath({});
        MarketMakingPageTest::TearDown();
        participants.reset();
    }
    std::unique_ptr<WholeTable<CParticipantsDataObject>> participants;
};

// Send walks the rows from the top and takes the ask before the bid within a row: the changed ask
// of row 1 precedes the new bid of row 2. Untouched quotes are not sent, so three filled slots
// give two messages.
TEST_F(MarketMakingSendTest, SendPutsANewBidAndAChangedAskOnTheExchangeAndTheirQuotesComeBack)
{
    const std::uint32_t ask = InsertAcme("A", "1", "54.50000");
    InsertAcme("B", "1", "54.00000");
    CMarketMakingDlg& dlg = AcmePage();
    ASSERT_TRUE(WaitForSlots([&] { return dlg.Slots().Slot(CMMSlots::AskIndex(1)).action == 'U' &&
                                          dlg.Slots().Slot(CMMSlots::BidIndex(1)).action == 'U'; }));
    EXPECT_EQ(dlg.Slots().currKey, QStringLiteral("E"));
    // Set before typing, because an edit fills an empty customer box with the first customer. The
    // check further down makes sure the typing left ALF02 in place.
    dlg.GetDlgItem(IDC_CUSTOMER_BID2)->SetWindowText(QStringLiteral("ALF02"));
    Type(IDC_PRICE_BID2, "53.9");
    Type(IDC_QUANTITY_BID2, "200");
    Type(IDC_PRICE_ASK1, "54.45");
    ASSERT_EQ(Text(IDC_CUSTOMER_BID2), QStringLiteral("ALF02"));
    Exchange().ClearReceived();
    Press(IDC_UPDATE);

    const std::vector<SandboxMessage> sent = Sent();
    ASSERT_EQ(sent.size(), 2u);
    // Row 1's ask first, as a change of its quote; then row 2's bid as a new quote with the lowest free number.
    EXPECT_EQ(sent[0].type, 24);
    MsgQuoteOrder newBid = AcmeQuoteOrder('N', 0, 'B', "53.9", "200");
    // Number 1 is held by the live bid, so the new entry takes 2, the lowest one free on its side.
    newBid.mm = 2;
    newBid.memo[0] = '\0';  // the shared memo shows the live quotes' one; a new entry has its own

    EXPECT_EQ(sent[1].type, 24);
    EXPECT_EQ(sent[1].body, QuoteOrderBytes(newBid));
    MsgQuoteOrder changedAsk = AcmeQuoteOrder('U', ask, 'A', "54.45", "100");
    changedAsk.mm = 1;
    EXPECT_EQ(sent[0].body, QuoteOrderBytes(changedAsk));

    // Both went out: the slots empty, and the reopened stream brings the quotes back live.
    ASSERT_TRUE(WaitForSlots([&] {
        // The new values can come from the reopened stream alone, as the slots were emptied after
        // the send. Waiting for both prices makes sure the whole round trip is over.
        return Amount(CMMSlots::BidIndex(2)) == "53.90000" && Amount(CMMSlots::AskIndex(1)) == "54.45000";
    }));
    EXPECT_EQ(dlg.Slots().Slot(CMMSlots::BidIndex(2)).action, 'U');
    EXPECT_EQ(dlg.Slots().Slot(CMMSlots::BidIndex(2)).mm, 2);
    // A change keeps the quote's id. A page that withdrew and entered the quote anew would show
    // another one.
    EXPECT_EQ(dlg.Slots().Slot(CMMSlots::AskIndex(1)).id, ask);
    EXPECT_FALSE(dlg.Slots().AnyModified());
    EXPECT_FALSE(Enabled(IDC_UPDATE));
}

// The slot has a price, a quantity and a customer, so it counts as sendable, and the missing pay
// condition alone stops it. The check comes before the message leaves, as the empty list of
// received messages shows, and the typed values stay for another try.
TEST_F(MarketMakingSendTest, AQuoteWithoutAKnownPayConditionIsRefusedAndMarked)
{
    CMarketMakingDlg& dlg = AcmePage();
    ASSERT_TRUE(dlg.Slots().currKey.isEmpty()) << "ACME's terms are the trader's to choose";
    Type(IDC_PRICE_BID1, "53.9");
    Type(IDC_QUANTITY_BID1, "200");
    Exchange().ClearReceived();
    Press(IDC_UPDATE);
    EXPECT_TRUE(Sent().empty());
    const CMMQuoteItem& bid = dlg.Slots().Slot(CMMSlots::BidIndex(1));
    EXPECT_EQ(bid.error_mark, 'S');
    EXPECT_EQ(bid.status_text, QStringLiteral("Error: PayCondition is incorrect"));
    EXPECT_TRUE(bid.modified) << "a failed slot keeps what was typed";
    EXPECT_TRUE(Text(IDC_PRICE_BID1).startsWith(QStringLiteral("53.9")));
}

TEST_F(MarketMakingSendTest, AnInstrumentThatSettlesInAnyCurrencyTakesAnUnsignedOrderToTheTransactionServer)
{
    InsertMM("B", "1", "100.50000");
    CMarketMakingDlg& dlg = MakePage();
    Choose("NWND");
    ASSERT_TRUE(WaitForSlots([&] { return dlg.Slots().Slot(CMMSlots::BidIndex(1)).action == 'U'; }));
    Type(IDC_PRICE_ASK1, "101.5");
    Type(IDC_QUANTITY_ASK1, "30");
    ASSERT_FALSE(Text(IDC_CUSTOMER_ASK1).isEmpty());
    Exchange().ClearReceived();
    Press(IDC_UPDATE);
    const std::vector<SandboxMessage> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, 22);
    MsgOrder order;
    // Sets the defaults of the fields that are not named below. The comparison covers the whole
    // body, so these have to match as well.
    InitMsgOrder(order);
    order.msg_action = 'N';
    order.type = 'A';
    order.issueID = 1;
    std::strcpy(order.issue_name, "NWND");
    order.firmID = OwnFirmId();
    std::strcpy(order.firm_name, "ALFA");
    BcdFromTextA(order.price, kBcdPrice, "101.5");
    BcdFromTextA(order.qty, kBcdQuantity, "30");
    // No terms were chosen: the letter comes from NWND's settlement currency, which the page fixes
    // for this instrument.
    order.paycond = 'U';
    // No code chosen for the row; the shared memo is the live bid's, not chosen for this new entry.
    std::strcpy(order.i_code, "            ");
    std::strcpy(order.settl_pair, "ALF01");
    order.quote_order = 2;
    order.order_type = 1;
    order.catalyst = 1;
    // Number 1 is free for the ask although a live bid has it, because the sides are numbered
    // separately.
    order.mm = 1;
    order.leave = 1;
    EXPECT_EQ(sent[0].body, OrderBytes(order));
}

// Two ways to delete are compared. IDC_DELEDIT leaves the values of a deleted quote in the slot as
// a modified new entry, while IDC_WITHDRAW_ASK1 empties its slot. A refused deletion changes
// nothing but the mark: the slot keeps its id and stays live.
TEST_F(MarketMakingSendTest, RefusedDeletionsKeepTheirSlotsMarkedAndXDeletesItsSlotAlone)
{
    const std::uint32_t ask = InsertAcme("A", "1", "54.50000");
    const std::uint32_t bid = InsertAcme("B", "1", "54.00000");
    CMarketMakingDlg& dlg = AcmePage();
    ASSERT_TRUE(WaitForSlots([&] { return dlg.Slots().Slot(CMMSlots::AskIndex(1)).action == 'U' &&
                                          dlg.Slots().Slot(CMMSlots::BidIndex(1)).action == 'U'; }));
    // "Del && Edit": the exchange refuses the ask's deletion and takes the bid's.
    Exchange().ScriptReply("ROOT.BackServ", SandboxExchange::ScriptedReply{7, 0, "", "Quote is locked", 0, 0, {}});
    Exchange().ClearReceived();
    // The ask goes first, so the one scripted reply meets its deletion, and the bid's is answered
    // in the ordinary way.
    Press(IDC_DELEDIT);
    // The deletion of an untouched quote carries the quote's own terms.
    ASSERT_EQ(Sent().size(), 2u);
    MsgQuoteOrder deletion = AcmeQuoteOrder('D', bid, 'B', "54", "100");
    deletion.mm = 1;
    EXPECT_EQ(Sent()[1].body, QuoteOrderBytes(deletion));
    const CMMQuoteItem& askSlot = dlg.Slots().Slot(CMMSlots::AskIndex(1));
    const CMMQuoteItem& bidSlot = dlg.Slots().Slot(CMMSlots::BidIndex(1));
    EXPECT_EQ(askSlot.action, 'U');
    // The mark of a refusal by the exchange is the number from its reply, here the scripted 7.
    // Failures on the page's own side are marked 'S'.
    EXPECT_EQ(askSlot.error_mark, 7);
    EXPECT_EQ(askSlot.id, ask);
    EXPECT_EQ(bidSlot.action, 'N') << "deleted: a new entry to edit";
    EXPECT_TRUE(bidSlot.modified);
    EXPECT_EQ(bidSlot.error_mark, 0);
    EXPECT_TRUE(Enabled(IDC_UPDATE));
    EXPECT_FALSE(Enabled(IDC_DELEDIT));
    // The refused slot's mark tells why.
    ClickOn(IDC_ERRORASK1);
    EXPECT_EQ(Text(IDC_MM_REPLY), QStringLiteral("Quote is locked"));

    // "X" of the ask deletes it alone.
    Exchange().ClearReceived();
    Press(IDC_WITHDRAW_ASK1);
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(static_cast<char>(Sent()[0].body[0]), 'D');
    EXPECT_EQ(dlg.Slots().Slot(CMMSlots::AskIndex(1)).action, 'N');
    // The slot is emptied together with its box, so a later Send finds no price and cannot enter
    // the deleted ask again.
    EXPECT_TRUE(IsBcdZero(dlg.Slots().Slot(CMMSlots::AskIndex(1)).amount.amount, kBcdPrice));
    EXPECT_TRUE(Text(IDC_PRICE_ASK1).isEmpty());
    EXPECT_TRUE(dlg.Slots().Slot(CMMSlots::BidIndex(1)).modified) << "the bid waits for its Send";
}

// The setting decides about the box alone; the marks on the slots are there in both rounds. One
// box gathers all the failures of a command, a line for each slot, with the ask before the bid.
TEST_F(MarketMakingSendTest, TheFailedSlotsOfACommandShowInOneBoxOnlyWhenTheUserAskedForIt)
{
    InsertAcme("A", "1", "54.50000");
    InsertAcme("B", "1", "54.00000");
    CMarketMakingDlg& dlg = AcmePage();
    ASSERT_TRUE(WaitForSlots([&] { return dlg.Slots().Slot(CMMSlots::AskIndex(1)).action == 'U' &&
                                          dlg.Slots().Slot(CMMSlots::BidIndex(1)).action == 'U'; }));
    std::vector<QString> boxes;
    ScopedModalHook hook([&](ModalRequest& request) -> ModalAnswer {
        // An answer of nullopt declines the request, so just message boxes are recorded and
        // answered by this hook.
        if (request.kind != ModalKind::MessageBox)
            return std::nullopt;
        boxes.push_back(request.text);
        return IDOK;
    });
    for (const char* show : {"0", "1"}) {
        WriteSetting("DialogWarning", "ShowPopUpWarning", show);
        boxes.clear();
        // One reply for each of the two deletions. Since both are refused, the quotes stay live
        // and the second round can withdraw them again.
        for (int i = 0; i < 2; ++i)
            Exchange().ScriptReply("ROOT.BackServ", SandboxExchange::ScriptedReply{3, 0, "", "Closed", 0, 0, {}});
        Press(IDC_WITHDRAW);
        EXPECT_EQ(dlg.Slots().Slot(CMMSlots::AskIndex(1)).error_mark, 3) << show;
        EXPECT_EQ(dlg.Slots().Slot(CMMSlots::BidIndex(1)).error_mark, 3) << show;
        if (std::string(show) == "0") {
            EXPECT_TRUE(boxes.empty());
        } else {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0], QStringLiteral("Ask 1: Closed\nBid 1: Closed"));
        }
    }
}

// Listing "A" in the listing list, so that a rule for "A" applies to ACME.
class MMListingA {
public:
    // Fills a private table with the one row a rule needs and publishes it through the global. The
    // object has to outlive each check that reads the global, which is why the test declares it
    // first.
    explicit MMListingA(StreamRegistry& registry) : listings_(registry)
    {
        CControlPropertyItem listing(QStringLiteral("list-A"), QStringLiteral("t_rules"));
        listing.id = 1;
        listings_.InsertItem(listing);
        g_pListingDataObjectDS = &listings_;
    }
    // The destructor's body runs before the members are destroyed, so the global is cleared while
    // the table still exists.
    ~MMListingA() { g_pListingDataObjectDS = nullptr; }
    // A copy would clear the global in its own destructor while the first object is still in use.
    MMListingA(const MMListingA&) = delete;
    MMListingA& operator=(const MMListingA&) = delete;

private:
    WholeTable<CListingDataObjectDS> listings_;
};

// The two lines of the rules file set steps for the quantity: 500 lies above 100 and is refused
// without a question, while 50 lies between 10 and 100 and goes out if the trader confirms.
// Cancelling leaves the slot marked and still modified, so it can be corrected and sent again.
TEST_F(MarketMakingSendTest, TheOrderRulesRefuseOrAskBeforeAQuoteGoesOut)
{
    const MMListingA listing(registry);
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the page is made.
    std::ofstream(dir.filePath(QStringLiteral("OrderCheck.txt")).toStdString()) << "A QW=10\r\nA QR=100\r\n";
    CMarketMakingDlg& dlg = AcmePage();
    const struct {
        const char* what;
        const char* qty;
        std::optional<int> answer;  // of the confirmation; none: not asked
        std::size_t sent;
        const char* text;           // the slot's text; null: the rule's refusal
        char mark;
    } cases[] = {
        {"refused", "500", std::nullopt, 0, nullptr, 'S'},
        {"warning not confirmed", "50", IDCANCEL, 0, "Sending canceled", 'S'},
        {"warning confirmed", "50", IDOK, 1, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Cancel();
        Choose("ACME");
        // ACME fixes no pay condition, and without one the send would end before the point under
        // test. UpdateData(FALSE) then carries the key into the boxes, from which a later save
        // would read it back.
        dlg.Slots().currKey = QStringLiteral("E");
        dlg.UpdateData(FALSE);
        Type(IDC_PRICE_BID1, "53.9");
        Type(IDC_QUANTITY_BID1, c.qty);
        int asked = 0;
        ScopedModalHook hook([&](ModalRequest& r) -> ModalAnswer {
            if (r.kind != ModalKind::Dialog)
                return std::nullopt;
            ++asked;
            // A dialog in a case that expects none is cancelled and counted, so the test fails on
            // the count instead of waiting for an answer.
            return c.answer ? *c.answer : IDCANCEL;
        });
        Exchange().ClearReceived();
        Press(IDC_UPDATE);
        EXPECT_EQ(Sent().size(), c.sent);
        EXPECT_EQ(asked, c.answer ? 1 : 0);
        const CMMQuoteItem& bid = dlg.Slots().Slot(CMMSlots::BidIndex(1));
        if (c.sent) {
            EXPECT_FALSE(bid.modified) << "sent: the slot waits for its quote";
            // A sent slot is waiting for its quote to come back, so the checks on mark and text
            // apply to the held-back cases.
            continue;
        }
        EXPECT_EQ(bid.error_mark, c.mark);
        if (c.text)
            EXPECT_EQ(bid.status_text, QString::fromLatin1(c.text));
        else
            EXPECT_TRUE(bid.status_text.endsWith(QStringLiteral("Order was rejected"))) << bid.status_text.toStdString();
        EXPECT_TRUE(bid.modified);
    }
}

// Walks a send through its points of failure, from the lookup of the firm to the exchange's reply.
// Each case must leave the text on the slot and in the reply line, keep the typed values, and
// sound the error only where the table says so. An exchange refusal carries the reply's number as
// its mark, the others 'S'.
TEST_F(MarketMakingSendTest, EachFailureOfASendStaysOnItsSlotWithItsText)
{
    CMarketMakingDlg& dlg = MakePage();
    const struct {
        const char* what;
        const char* issue;
        SendFault fault;
        const char* customer;
        QString text;
        char mark;
        bool beep;            // the error sound reaches the voice service
        const char* address;  // where the order goes
        bool reached;         // the exchange received it there
    } cases[] = {
        {"the exchange refuses", "NWND", ExchangeRefuses("Refused here"), "ALF01", QStringLiteral("Refused here"), 1,
         false, "ROOT.BackServ", true},
        {"a reply that does not parse", "NWND", ReplyDoesNotParse(), "ALF01",
         QStringLiteral("COREMSG reply parse error"), 'S', false, "ROOT.BackServ", true},
        {"a library error text", "NWND", BusRefuses("Refused by the bus"), "ALF01",
         QStringLiteral("Refused by the bus"), 'S', true, "ROOT.BackServ", false},
        {"nothing delivered", "NWND", NothingDelivered(), "ALF01", QStringLiteral("Send Failed"), 'S', false,
         "ROOT.BackServ", false},
        {"an unknown firm", "NWND",
         {[] { g_strLoginName1.Set(QStringLiteral("ZETA")); }, [] { g_strLoginName1.Set(QStringLiteral("ALFA")); }},
         "ALF01", QStringLiteral("Error: Firm not found"), 'S', true, "ROOT.BackServ", false},
        {"a customer longer than its field", "NWND", {[] {}}, "ALF01XYZ",
         QStringLiteral("Settlement account (settl_pair) too long (max 7)"), 'S', false, "ROOT.BackServ", false},
        {"signing fails", "BOND26", SigningFails(), "ALF01", QStringLiteral("Verba has returned ERR_CANT_INIT_SIGN"),
         'S', false, "ROOT.check", false},
        {"no pay condition on a quote order", "ACME", {[] {}}, "ALF02",
         QStringLiteral("Error: PayCondition is incorrect"), 'S', true, "ROOT.BackServ", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the marks and texts of the case before, so an error found later belongs to this
        // send.
        Cancel();
        Choose(c.issue);
        dlg.GetDlgItem(IDC_CUSTOMER_ASK1)->SetWindowText(QString::fromLatin1(c.customer));
        Type(IDC_PRICE_ASK1, "101.5");
        Type(IDC_QUANTITY_ASK1, "30");
        // Arranged after the instrument is chosen and the values are typed, so the fault hits the
        // send and not the preparation.
        c.fault.arrange();
        Exchange().ClearReceived();
        const std::size_t beeps = VoiceBeepsDuring(Exchange(), [&] { Press(IDC_UPDATE); });
        // Undone before the first check, so that a failing expectation cannot leave the fault in
        // place for the next case.
        c.fault.restore();
        const CMMQuoteItem& slot = dlg.Slots().Slot(CMMSlots::AskIndex(1));
        EXPECT_EQ(slot.status_text, c.text);
        EXPECT_EQ(slot.error_mark, c.mark);
        EXPECT_TRUE(slot.modified) << "a failed slot keeps what was typed";
        EXPECT_EQ(Text(IDC_MM_REPLY), c.text);
        EXPECT_EQ(beeps, c.beep ? 1u : 0u);
        // An empty mailbox is the proof that a failure on the page's side came before delivery.
        // The address differs for BOND26, whose orders are signed.
        EXPECT_EQ(Exchange().ReceivedAt(c.address).size(), c.reached ? 1u : 0u);
    }
}

// Signed orders take another road: an envelope to ROOT.check and nothing to ROOT.BackServ. The
// returning live quote with number 1 shows that the exchange opened the envelope and accepted the
// order inside.
TEST_F(MarketMakingSendTest, TheQuoteOrderBoardTakesASignedOrderAndTheQuoteComesBackLive)
{
    CMarketMakingDlg& dlg = MakePage();
    Choose("BOND26");
    dlg.GetDlgItem(IDC_CUSTOMER_ASK1)->SetWindowText(QStringLiteral("ALF01"));
    Type(IDC_PRICE_ASK1, "101.5");
    Type(IDC_QUANTITY_ASK1, "30");
    Exchange().ClearReceived();
    Press(IDC_UPDATE);
    const std::vector<SandboxMessage> at = Exchange().ReceivedAt("ROOT.check");
    ASSERT_EQ(at.size(), 1u) << dlg.StatusText().toStdString();
    EXPECT_EQ(at[0].type, kMsgTypeSignedEnvelope);
    EXPECT_EQ(at[0].flags, 13);
    // The customer can be found in the envelope as plain text, so the order's content is signed
    // but still readable.
    EXPECT_NE(at[0].body.find("ALF01"), std::string::npos);
    EXPECT_TRUE(Exchange().ReceivedAt("ROOT.BackServ").empty());
    ASSERT_TRUE(WaitForSlots([&] { return dlg.Slots().Slot(CMMSlots::AskIndex(1)).action == 'U'; }));
    EXPECT_EQ(dlg.Slots().Slot(CMMSlots::AskIndex(1)).mm, 1);
    EXPECT_EQ(Amount(CMMSlots::AskIndex(1)), "101.50000");
}

// A converted price seldom falls on a step of the instrument. The bid is cut down and the ask is
// raised, so neither side goes out at a worse price than the trader typed.
TEST_F(MarketMakingSendTest, APriceTypedInAnotherCurrencyGoesOutCutForABidAndRoundedUpForAnAsk)
{
    // NWND quoted in steps of two decimals.
    std::string error;
    ASSERT_TRUE(Exchange().ChangeRow("Issue", 1, {{"frac", "2"}}, &error)) << error;
    // The changed row reaches the client's own table by stream. A send before that would still
    // round to the old number of decimals.
    ASSERT_TRUE(WaitUntil([] {
        CIssuesWideItem issue(QStringLiteral("NWND"));
        return LookupIssue(issue) && issue.frac == 2;
    }));
    // An empty book, so that the ask, far below the data set's bids, rests instead of trading.
    for (const std::uint32_t id : Exchange().FindRows("Quote", "issue_name", "NWND"))
        ASSERT_TRUE(Exchange().DeleteRow("Quote", id, &error)) << error;
    CMarketMakingDlg& dlg = MakePage();
    Choose("NWND");
    const QString eur = QStringLiteral("EUR");
    // Sent before the prices are typed, so that 93.3 is entered as EUR; sent afterwards, it would
    // convert them.
    dlg.SendMessage(WM_FE_SETVIEWRATE, reinterpret_cast<WPARAM>(&eur), 0);
    ASSERT_TRUE(WaitUntil([&] { return dlg.Customers().IsSynchronized() && dlg.Customers().GetCount() > 0; }));
    for (int id : {IDC_PRICE_BID1, IDC_PRICE_ASK1})
        Type(id, "93.3");
    for (int id : {IDC_QUANTITY_BID1, IDC_QUANTITY_ASK1})
        Type(id, "10");
    Exchange().ClearReceived();
    Press(IDC_UPDATE);
    ASSERT_EQ(Sent().size(), 2u) << dlg.StatusText().toStdString();
    double bid = 0;
    double ask = 0;
    for (const std::uint32_t id : Exchange().FindRows("Quote", "qty", "10"))
        (Exchange().CellText("Quote", id, "type").value_or("") == "A" ? ask : bid) =
            std::stod(Exchange().CellText("Quote", id, "price").value_or("0"));
    // The typed price in USD at full precision lies between the two steps the sides went out at.
    std::uint8_t exact[8] = {};
    BcdFromTextA(exact, kBcdPrice, "93.3");
    // Converts in place without rounding to the instrument's two decimals, which gives the value
    // that both sides were rounded from.
    ASSERT_TRUE(ConvertCurrencyExact(exact, eur, QStringLiteral("USD"), kBcdPrice));
    char text[40] = {};
    BcdToTextA(text, exact, kBcdPrice);
    const double usd = std::stod(text);
    EXPECT_LE(bid, usd);
    EXPECT_GE(ask, usd);
    // Cutting and raising the same value gives neighbouring steps, one hundredth apart. This needs
    // a rate at which 93.3 does not land exactly on a step, for then both prices would be equal.
    EXPECT_NEAR(ask - bid, 0.01, 1e-9) << bid << " " << ask << " from " << usd;
}

}  // namespace
