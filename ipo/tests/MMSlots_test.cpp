// The market-making page's slot rules without widgets: the slot states, where quote events land, the
// shared memo and terms, the "CV" marks, the entry colours, the regime list and the starting terms.
#include "ipo/MMSlots.h"

#include "link/Bcd.h"
#include "tables/IssuesWideItem.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Builds a live quote ('U') as the exchange would report it. Only the price is filled and the
// amount is left alone, so an amount seen later in a slot was put there by the slots.
CMMQuoteItem MMQuote(char type, std::uint8_t mm, const char* price, const char* memo = "",
                     const char* paycond = "U", const char* settl = "T")
{
    CMMQuoteItem quote;
    // Keeps the ids of the two sides apart: bid 2 gets 112 and ask 2 gets 102.
    quote.id = 100 + mm + (type == 'B' ? 10 : 0);
    quote.type = type;
    quote.mm = mm;
    quote.issue_name = QStringLiteral("ZQX.BND");
    quote.memo = QString::fromLatin1(memo);
    quote.paycond = QString::fromLatin1(paycond);
    quote.settl_text = QString::fromLatin1(settl);
    quote.settl_pair = QStringLiteral("ORBITA-01");
    quote.action = 'U';
    EXPECT_EQ(BcdFromTextA(quote.price, kBcdPrice, price), kResultOk) << price;
    return quote;
}

// Reads the amount, not the price, because the amount is what the slots are sorted by.
std::string MMAmount(const CMMQuoteItem& slot)
{
    char text[64] = {};
    BcdToTextA(text, slot.amount.amount, kBcdPrice);
    return text;
}

// Rows count from 1 and are turned into slot indexes for each side, so the list reads from the top
// row down.
std::vector<std::string> MMSideAmounts(const CMMSlots& slots, bool bids)
{
    std::vector<std::string> amounts;
    for (int row = 1; row <= kMMRows; ++row)
        amounts.push_back(MMAmount(slots.Slot(bids ? CMMSlots::BidIndex(row) : CMMSlots::AskIndex(row))));
    return amounts;
}

// Slots as a chosen instrument leaves them: cleared, so that no slot holds a number yet.
CMMSlots MMEmptySlots()
{
    CMMSlots slots;
    // New slots already carry the numbers 1 to 3, and an insert whose number is in use is refused.
    // Without this step quotes 1 to 3 could not be inserted.
    slots.ClearSlots();
    slots.UpdateEntryState();
    return slots;
}

// A page's slots holding a live quote in every row of both sides.
CMMSlots MMLiveSlots()
{
    CMMSlots slots = MMEmptySlots();
    // Each insert takes the first free slot, and the prices within a side are equal, so sorting
    // moves nothing and row n ends up holding quote n. Later tests count on that.
    for (std::uint8_t mm = 1; mm <= 3; ++mm) {
        // An accepted event returns the index of its slot and a refused one returns -1, so this
        // check catches a quote that found no place.
        EXPECT_GE(slots.ApplyQuoteEvent(MMQuote('B', mm, "10"), kMMQuoteInsert, QStringLiteral("USD")), 0);
        EXPECT_GE(slots.ApplyQuoteEvent(MMQuote('A', mm, "11"), kMMQuoteInsert, QStringLiteral("USD")), 0);
    }
    return slots;
}

// Fresh slots have their side and row number from the start, and count as new and unmodified until
// a quote arrives or the user edits.
TEST(MMSlots, StartAsThreeNewAsksAndThreeNewBidsNumberedByRow)
{
    const CMMSlots slots;
    for (int row = 1; row <= kMMRows; ++row) {
        EXPECT_EQ(slots.Slot(CMMSlots::AskIndex(row)).type, 'A');
        EXPECT_EQ(slots.Slot(CMMSlots::BidIndex(row)).type, 'B');
        EXPECT_EQ(slots.Slot(CMMSlots::AskIndex(row)).mm, row);
        EXPECT_EQ(slots.Slot(CMMSlots::BidIndex(row)).mm, row);
    }
    EXPECT_TRUE(slots.AllNew());
    EXPECT_FALSE(slots.AnyModified());
}

// One row of the state table: what happens to the slot, then the action, the modified flag, the
// error mark and whether the price is still there.
struct MMStateCase {
    const char* event;
    std::function<void(CMMSlots&)> apply;
    char action;
    bool modified;
    char errorMark;
    bool valuesKept;  // the slot still holds the quote's price
};

// Every case starts from its own set of live slots and looks only at the second bid, so no case
// depends on the one before it.
TEST(MMSlots, EachEventOfTheSlotStateTableLeavesTheSlotAsDescribed)
{
    const int slot = CMMSlots::BidIndex(2);
    const std::vector<MMStateCase> cases = {
        {"price edited", [slot](CMMSlots& s) { s.PriceChanged(slot); }, 'U', true, 0, true},
        {"quantity edited", [slot](CMMSlots& s) { s.QuantityChanged(slot, false); }, 'U', true, 0, true},
        {"customer, code, step, copy or drop", [slot](CMMSlots& s) { s.SetModified(slot); }, 'U', true, 0, true},
        {"terms chosen", [](CMMSlots& s) { s.ChooseTerms(); }, 'U', true, 0, true},
        {"memo chosen", [](CMMSlots& s) { s.ChooseMemo(); }, 'U', true, 0, true},
        {"quote updated while edited",
         [slot](CMMSlots& s) {
             // The edit comes first, so the update meets a modified slot. The slot takes the new
             // price 9 and stays modified.
             s.PriceChanged(slot);
             s.UpdateEntryState();
             s.ApplyQuoteEvent(MMQuote('B', 2, "9"), kMMQuoteUpdate, QStringLiteral("USD"));
         },
         'U', true, 0, false},
        {"quote deleted on the exchange",
         [slot](CMMSlots& s) {
             // The mark is set beforehand so that its removal can be seen. The deletion turns the
             // slot into a new, modified one that keeps its price of 10.
             s.Slot(slot).error_mark = 'S';
             s.ApplyQuoteEvent(MMQuote('B', 2, "10"), kMMQuoteDelete, QStringLiteral("USD"));
         },
         'N', true, 0, true},
        {"sent", [slot](CMMSlots& s) { s.SlotSent(slot); }, 'N', false, 0, false},
        {"deleted by Delete or X", [slot](CMMSlots& s) { s.SlotDeleted(slot); }, 'N', false, 0, false},
        {"deleted for editing", [slot](CMMSlots& s) { s.SlotDeletedForEdit(slot); }, 'N', true, 0, true},
        {"transaction failed",
         [slot](CMMSlots& s) { s.SlotFailed(slot, 'S', QStringLiteral("Error: price")); }, 'U', false, 'S', true},
        {"instrument chosen or Esc", [](CMMSlots& s) { s.ClearSlots(); }, 'N', false, 0, false},
    };
    for (const MMStateCase& c : cases) {
        CMMSlots slots = MMLiveSlots();
        c.apply(slots);
        const CMMQuoteItem& s = slots.Slot(slot);
        EXPECT_EQ(s.action, c.action) << c.event;
        EXPECT_EQ(s.modified, c.modified) << c.event;
        EXPECT_EQ(s.error_mark, c.errorMark) << c.event;
        // When the values are not kept, the action tells the two outcomes apart: 'U' means that
        // the update's price 9 replaced the old one, and 'N' means that the slot was emptied to 0.
        EXPECT_EQ(MMAmount(s), c.valuesKept ? "10.00000" : (c.action == 'U' ? "9.00000" : "0.00000")) << c.event;
    }
}

// An edit does not shield a slot from the exchange: the whole record is replaced, while the
// modified flag and its colour survive.
TEST(MMSlots, AModifiedSlotTakesAnUpdatedQuotesRecordAndStaysModified)
{
    CMMSlots slots = MMLiveSlots();
    const int slot = CMMSlots::AskIndex(1);
    slots.PriceChanged(slot);
    slots.UpdateEntryState();
    CMMQuoteItem quote = MMQuote('A', 1, "12");
    // MMQuote would give this ask the id 101, the same as the quote already in the slot. A
    // different id proves that the record was taken over.
    quote.id = 4711;
    EXPECT_EQ(slots.ApplyQuoteEvent(quote, kMMQuoteUpdate, QStringLiteral("USD")), slot);
    EXPECT_EQ(slots.Slot(slot).id, 4711u);
    EXPECT_EQ(slots.Slot(slot).action, 'U');
    EXPECT_TRUE(slots.Slot(slot).modified);
    EXPECT_EQ(slots.SlotColour(slot), kMMModifiedColour);
}

// The arrange step runs on live slots, so a case that needs free ones clears them itself. The
// expected value is a slot index, or -1 for none.
struct MMFindCase {
    const char* what;
    std::function<void(CMMSlots&)> arrange;
    CMMQuoteItem quote;
    int event;
    int expected;
};

// An insert goes to the first free slot whatever its number: quote 3 lands in row 1. Updates and
// deletes go by number instead. The side 'S' is placed among the asks.
TEST(MMSlots, FindSlotForEventPicksTheSlotOfTheEventOrNone)
{
    const std::vector<MMFindCase> cases = {
        {"insert into the first free slot", [](CMMSlots& s) { s.ClearSlots(); }, MMQuote('B', 2, "10"),
         kMMQuoteInsert, CMMSlots::BidIndex(1)},
        {"insert of an ask", [](CMMSlots& s) { s.ClearSlots(); }, MMQuote('S', 3, "10"), kMMQuoteInsert,
         CMMSlots::AskIndex(1)},
        {"insert whose number is in use", [](CMMSlots&) {}, MMQuote('B', 2, "10"), kMMQuoteInsert, -1},
        {"insert skips a modified new slot",
         [](CMMSlots& s) {
             s.ClearSlots();
             // Still a new slot, but with the user's unsent entry in it, so an arriving quote must
             // not overwrite it.
             s.SetModified(CMMSlots::BidIndex(1));
         },
         MMQuote('B', 1, "10"), kMMQuoteInsert, CMMSlots::BidIndex(2)},
        {"insert skips a live slot",
         [](CMMSlots& s) {
             s.ClearSlots();
             s.Slot(CMMSlots::BidIndex(1)).action = 'U';
             // Gives the live slot a number other than the quote's. With number 1 the insert would
             // be refused as already in use, and the skipping would go untested.
             s.Slot(CMMSlots::BidIndex(1)).mm = 3;
         },
         MMQuote('B', 1, "10"), kMMQuoteInsert, CMMSlots::BidIndex(2)},
        {"insert with every slot taken",
         [](CMMSlots& s) {
             s.ClearSlots();
             // No slot holds number 1 after clearing, so the -1 here comes from the lack of a free
             // slot and not from a number in use.
             for (int row = 1; row <= kMMRows; ++row)
                 s.SetModified(CMMSlots::BidIndex(row));
         },
         MMQuote('B', 1, "10"), kMMQuoteInsert, -1},
        {"update by number", [](CMMSlots&) {}, MMQuote('B', 3, "10"), kMMQuoteUpdate, CMMSlots::BidIndex(3)},
        {"delete by number", [](CMMSlots&) {}, MMQuote('A', 2, "10"), kMMQuoteDelete, CMMSlots::AskIndex(2)},
        {"update of a number no slot has", [](CMMSlots& s) { s.ClearSlots(); }, MMQuote('A', 2, "10"),
         kMMQuoteUpdate, -1},
    };
    for (const MMFindCase& c : cases) {
        CMMSlots slots = MMLiveSlots();
        c.arrange(slots);
        // Only the search is tested; the event is not applied, so the slots stay as arranged.
        EXPECT_EQ(slots.FindSlotForEvent(c.quote, c.event), c.expected) << c.what;
    }
}

// Number 4 lies beyond the three rows, and the deletion names a number that no cleared slot holds.
// Both return -1 and leave the slots new and unmodified.
TEST(MMSlots, QuoteEventsAboveNumberThreeOrWithoutASlotChangeNothing)
{
    CMMSlots slots = MMEmptySlots();
    EXPECT_EQ(slots.ApplyQuoteEvent(MMQuote('B', 4, "10"), kMMQuoteInsert, QStringLiteral("USD")), -1);
    EXPECT_EQ(slots.ApplyQuoteEvent(MMQuote('B', 1, "10"), kMMQuoteDelete, QStringLiteral("USD")), -1);
    EXPECT_TRUE(slots.AllNew());
    EXPECT_FALSE(slots.AnyModified());
    EXPECT_EQ(slots.memoText, QString());
}

// Both sides receive 10.5, 10.7 and 10.6 under the numbers 1 to 3. The bids end up in the order 2,
// 3, 1 and the asks in the order 1, 3, 2, so a row no longer equals a quote number.
TEST(MMSlots, ArrivingQuotesAreSortedBestFirstWhileNothingIsModified)
{
    CMMSlots slots = MMEmptySlots();
    for (const auto& [mm, price] : std::vector<std::pair<std::uint8_t, const char*>>{{1, "10.5"}, {2, "10.7"}, {3, "10.6"}}) {
        slots.ApplyQuoteEvent(MMQuote('B', mm, price), kMMQuoteInsert, QStringLiteral("USD"));
        slots.ApplyQuoteEvent(MMQuote('A', mm, price), kMMQuoteInsert, QStringLiteral("USD"));
    }
    EXPECT_EQ(MMSideAmounts(slots, true), (std::vector<std::string>{"10.70000", "10.60000", "10.50000"}));
    EXPECT_EQ(MMSideAmounts(slots, false), (std::vector<std::string>{"10.50000", "10.60000", "10.70000"}));

    // Once the user edits a slot, arriving quotes stay where they land.
    slots.PriceChanged(CMMSlots::AskIndex(1));
    // Brings the nothingModified state up to date after the edit; sorting is meant to stop only
    // once something is modified.
    slots.UpdateEntryState();
    // Quote 3 sits in bid row 2 with 10.6. It rises to 11, now the best bid, and still stays in
    // row 2. The edit was on an ask, so one modified slot halts the sorting of both sides.
    slots.ApplyQuoteEvent(MMQuote('B', 3, "11"), kMMQuoteUpdate, QStringLiteral("USD"));
    EXPECT_EQ(MMSideAmounts(slots, true), (std::vector<std::string>{"10.70000", "11.00000", "10.50000"}));
}

// The first quote brings "MM-DESK", "U" and "T". If the second agrees, the common values are
// shown; if it differs, the memo and currency key turn empty and the regime key becomes a blank.
TEST(MMSlots, SharedMemoAndTermsShowTheQuotesCommonValues)
{
    struct Case {
        const char* what;
        const char* memo2;
        const char* paycond2;
        bool memoChosen;
        bool termsChosen;
        std::uint32_t flags;
        const char* memo;
        const char* curr;
        const char* reg;
    };
    // Choosing protects only its own fields: a chosen memo keeps "TYPED" while the terms still
    // follow the quotes, and chosen terms keep "K" and "3". The board flag also holds the terms
    // but leaves the memo shared.
    const std::vector<Case> cases = {
        {"equal memos and terms", "MM-DESK", "U", false, false, 0, "MM-DESK", "U", "T"},
        {"different memos", "OTHER", "U", false, false, 0, "", "U", "T"},
        {"different terms", "MM-DESK", "E", false, false, 0, "MM-DESK", "", " "},
        {"memo chosen", "OTHER", "E", true, false, 0, "TYPED", "", " "},
        {"terms chosen", "OTHER", "E", false, true, 0, "", "K", "3"},
        {"quote-order board", "MM-DESK", "E", false, false, kMMQuoteBoardFlag, "MM-DESK", "K", "3"},
    };
    for (const Case& c : cases) {
        CMMSlots slots = MMEmptySlots();
        slots.memoChosen = c.memoChosen;
        slots.termsChosen = c.termsChosen;
        slots.instrumentFlags = c.flags;
        // Starting values that no quote carries, so finding them afterwards means that the quotes
        // left the field alone.
        slots.memoText = QStringLiteral("TYPED");
        slots.currKey = QStringLiteral("K");
        slots.regKey = QStringLiteral("3");
        slots.ApplyQuoteEvent(MMQuote('B', 1, "10", "MM-DESK", "U", "T"), kMMQuoteInsert, QStringLiteral("USD"));
        if (!c.memoChosen) {
            EXPECT_EQ(slots.memoText, QStringLiteral("MM-DESK")) << c.what << ": all new takes the first memo";
        }
        slots.ApplyQuoteEvent(MMQuote('A', 1, "11", c.memo2, c.paycond2, "T"), kMMQuoteInsert, QStringLiteral("USD"));
        EXPECT_EQ(slots.memoText, QString::fromLatin1(c.memo)) << c.what;
        EXPECT_EQ(slots.currKey, QString::fromLatin1(c.curr)) << c.what;
        EXPECT_EQ(slots.regKey, QString::fromLatin1(c.reg)) << c.what;
    }
}

// The marks are bits, 1, 2 and 4 for rows 1 to 3, so 7 means all of them. An edit in row n keeps
// only the rows above: row 3 leaves 3, row 2 leaves 1 and row 1 leaves 0. The other side is
// untouched.
TEST(MMSlots, EditingAPriceClearsTheCvMarksOfItsRowAndTheRowsBelow)
{
    struct Case {
        int slot;
        bool price;
        bool focusOnCv;
        int bidMarks;
        int askMarks;
    };
    // A quantity edit clears marks just as a price edit does, except when the focus is on the "CV"
    // control; then all the marks stay.
    const std::vector<Case> cases = {
        {CMMSlots::BidIndex(1), true, false, 0, 7},
        {CMMSlots::BidIndex(3), true, false, 3, 7},
        {CMMSlots::AskIndex(2), true, false, 7, 1},
        {CMMSlots::BidIndex(1), false, false, 0, 7},
        {CMMSlots::BidIndex(1), false, true, 7, 7},
        {CMMSlots::AskIndex(3), false, true, 7, 7},
    };
    for (const Case& c : cases) {
        CMMSlots slots;
        slots.bidMarks = 7;
        slots.askMarks = 7;
        if (c.price)
            slots.PriceChanged(c.slot);
        else
            slots.QuantityChanged(c.slot, c.focusOnCv);
        EXPECT_EQ(slots.bidMarks, c.bidMarks) << c.slot << (c.price ? " price" : " quantity");
        EXPECT_EQ(slots.askMarks, c.askMarks) << c.slot << (c.price ? " price" : " quantity");
        // Holds for the focus cases too: the marks are kept there, but the slot still counts as
        // edited.
        EXPECT_TRUE(slots.Slot(c.slot).modified);
    }
}

// The result tells the page what to do next. becameModified is true only for the edit that first
// modifies the slot, and refreshState when that edit or a change of marks alters the state.
TEST(MMSlots, EditsAskForTheDefaultCustomerOnceAndForARefreshWhenTheStateChanged)
{
    CMMSlots slots;
    slots.bidMarks = 7;
    const int slot = CMMSlots::BidIndex(2);
    MMEditResult first = slots.PriceChanged(slot);
    EXPECT_TRUE(first.becameModified);
    EXPECT_TRUE(first.refreshState);
    MMEditResult again = slots.PriceChanged(slot);
    EXPECT_FALSE(again.becameModified);
    EXPECT_FALSE(again.refreshState) << "the marks of rows 2 and 3 are gone already";
    // Setting all the marks again gives the next price edit something to clear, 7 down to 1, so it
    // asks for a refresh although the slot was modified before.
    slots.bidMarks = 7;
    EXPECT_TRUE(slots.PriceChanged(slot).refreshState) << "the marks changed";
    slots.bidMarks = 7;
    const MMEditResult quantity = slots.QuantityChanged(slot, false);
    EXPECT_FALSE(quantity.refreshState) << "a modified slot's quantity asks for nothing";
    // The quantity edit did clear the marks of rows 2 and 3, yet it asked for no refresh, unlike
    // the price edit above.
    EXPECT_EQ(slots.bidMarks, 1);
}

// UpdateEntryState returns whether anything is modified and records the opposite in
// nothingModified. Unmodified live slots are shaded, and modified ones are white.
TEST(MMSlots, EntryStateColoursModifiedSlotsWhiteAndEnablesSendForThem)
{
    CMMSlots slots = MMLiveSlots();
    EXPECT_FALSE(slots.UpdateEntryState());
    EXPECT_TRUE(slots.nothingModified);
    for (int index = 0; index < kMMSlotCount; ++index)
        EXPECT_EQ(slots.SlotColour(index), 0xFFDDDDu) << index;
    slots.SetModified(CMMSlots::AskIndex(3));
    EXPECT_TRUE(slots.UpdateEntryState());
    EXPECT_FALSE(slots.nothingModified);
    EXPECT_EQ(slots.SlotColour(CMMSlots::AskIndex(3)), 0xFFFFFFu);
    EXPECT_EQ(slots.SlotColour(CMMSlots::AskIndex(2)), 0xFFDDDDu);
    // The terms are shared, so choosing them modifies every live slot, and all six are white
    // below. Only the first choice returns true.
    EXPECT_TRUE(slots.ChooseTerms());
    EXPECT_FALSE(slots.ChooseTerms()) << "only the first choice repaints the shared combos";
    slots.UpdateEntryState();
    for (int index = 0; index < kMMSlotCount; ++index)
        EXPECT_EQ(slots.SlotColour(index), 0xFFFFFFu) << index;
}

// Each name is offered by its first letter if the instrument has the matching flag, in the order
// of the names. A blank always comes first and the days 0 to 10 always come last.
TEST(MMSlots, RegimeListOffersTheClearingCodesTheInstrumentHasThenTheDays)
{
    const QStringList names = {QStringLiteral("QDZ"), QStringLiteral("KVZ"), QStringLiteral("MSK"),
                               QStringLiteral("CCP"), QString()};
    QStringList days;
    for (int d = 0; d <= 10; ++d)
        days << QString::number(d);
    EXPECT_EQ(MMRegimeTexts(names, 0x20000), QStringList({" ", "Q", "M"}) + days)
        << "QDZ's bit is there, KVZ's and CCP's are not; MSK has none; an empty name needs bit 1";
    // Here 0x40000 brings "K", 0x800 brings "C" and 0x1 lets the empty name in as a blank. "Q"
    // drops out without 0x20000, while "M" needs no flag.
    EXPECT_EQ(MMRegimeTexts(names, 0x40000 | 0x800 | 0x1), QStringList({" ", "K", "M", "C", " "}) + days);
    EXPECT_EQ(MMRegimeTexts({}, 0), QStringList({" "}) + days);
}

// The currency key is the first letter of the first pay condition with the wanted currency: the
// instrument's own, or the settlement currency when both settlement flags are set. The regime key
// follows from the flags.
TEST(MMSlots, StartingTermsFollowTheInstrumentsFlagsTypeAndCurrency)
{
    // Two rows share USD, and "D" in the cases shows that the earlier one wins. The nameless EUR
    // row gives a blank, which differs from the empty text for a currency that no row has.
    const std::vector<MMPayConditionRow> pay = {
        {QStringLiteral("Roubles"), QStringLiteral("RUR")},
        {QStringLiteral("Dollars"), QStringLiteral("USD")},
        {QStringLiteral("Usd-cash"), QStringLiteral("USD")},
        {QString(), QStringLiteral("EUR")},
    };
    struct Case {
        const char* what;
        std::uint32_t type;
        std::uint32_t issueType;
        const char* currency;
        const char* settlCurrency;
        const char* curr;
        const char* reg;
    };
    // With only 0x800 and type 3 the currency key stays empty although USD has a condition. Where
    // 0x20000 and 0x40000 are both set, the first decides and gives "M"; 0x40000 alone gives "R".
    const std::vector<Case> cases = {
        {"both settlement flags", 0x800 | 0x10000000, 2, "RUR", "USD", "D", "C"},
        {"both flags, nameless condition", 0x800 | 0x10000000, 1, "RUR", "EUR", " ", "C"},
        {"only 0x800, type 3", 0x800, 3, "USD", "USD", "", " "},
        {"type 1 with 0x20000", 0x20000 | 0x40000, 1, "RUR", "USD", "R", "M"},
        {"type 4 with 0x40000", 0x40000, 4, "USD", "RUR", "D", "R"},
        {"type 1 without a regime flag", 0, 1, "RUR", "RUR", "R", " "},
        {"a currency no condition has", 0, 4, "CHF", "RUR", "", " "},
        {"both flags, no condition of the settlement currency", 0x800 | 0x10000000, 1, "RUR", "CHF", "", "C"},
    };
    for (const Case& c : cases) {
        CIssuesWideItem issue;
        // The flags go into type and the small type number into issue_type; swapping the two would
        // still compile, as both take plain numbers.
        issue.type = c.type;
        issue.issue_type = c.issueType;
        issue.currency = QString::fromLatin1(c.currency);
        issue.settl_currency = QString::fromLatin1(c.settlCurrency);
        const MMTerms terms = MMTermsDefaults(issue, pay);
        EXPECT_EQ(terms.curr, QString::fromLatin1(c.curr)) << c.what;
        EXPECT_EQ(terms.reg, QString::fromLatin1(c.reg)) << c.what;
    }
}

}  // namespace
