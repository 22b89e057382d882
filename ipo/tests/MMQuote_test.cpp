// The market-making quote record (row reading, clearing, the order of one side's slots) and its table
// object, which forwards the firm's market-making quotes of one instrument to the page over the sandbox.
#include "ipo/MMQuoteDataObject.h"
#include "ipo/MMQuoteItem.h"

#include "platform/ui/post/HandleTable.h"
#include "platform/ui/post/Post.h"
#include "platform/ui/post/PostTarget.h"
#include "platform/ui/post/PrivateMessages.h"
#include "tables/IssueCode.h"
#include "tables/WholeTable.h"
#include "tables/tests/QuoteTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using quote_test::WaitUntil;

// Writes the decimal out at the scale of its format, so a test compares exact text: a price has
// five decimals ("101.5" reads back as "101.50000"), money two, a quantity none.
std::string MMText(const void* value, BcdFormat format)
{
    char text[64] = {};
    BcdToTextA(text, value, format);
    return text;
}

// Sets only the side and the amount, the two things the ordering tests vary. The check is an
// EXPECT because a gtest ASSERT cannot return from a function that has a value; a bad text is
// reported and the slot still comes back.
CMMQuoteItem MMSlot(char type, const char* amount)
{
    CMMQuoteItem slot;
    slot.type = type;
    EXPECT_EQ(BcdFromTextA(slot.amount.amount, kBcdPrice, amount), kResultOk) << amount;
    return slot;
}

// Sorts slots of a single side through their operator< and reads the amounts back as text. Mixing
// sides in one list would compare a bid with an ask, which these tests say nothing about.
std::vector<std::string> MMSortedAmounts(char type, const std::vector<const char*>& amounts)
{
    std::vector<CMMQuoteItem> slots;
    for (const char* amount : amounts)
        slots.push_back(MMSlot(type, amount));
    std::stable_sort(slots.begin(), slots.end());
    std::vector<std::string> sorted;
    for (const CMMQuoteItem& slot : slots)
        sorted.push_back(MMText(slot.amount.amount, kBcdPrice));
    return sorted;
}

TEST(MMQuoteOrder, BidsSortGreatestFirstAndAsksSmallestFirstWithZeroLast)
{
    EXPECT_EQ(MMSortedAmounts('B', {"0", "10.5", "10.7"}),
              (std::vector<std::string>{"10.70000", "10.50000", "0.00000"}));
    // The asks show that zero is a special case: plain ascending order would put 0 before 10.5,
    // yet an empty slot has to end up behind the real prices.
    EXPECT_EQ(MMSortedAmounts('A', {"0", "10.7", "10.5"}),
              (std::vector<std::string>{"10.50000", "10.70000", "0.00000"}));
    // Two zeros are equivalent to each other, so both go to the back: 0, 3, 0, 1 becomes 1, 3, 0,
    // 0.
    EXPECT_EQ(MMSortedAmounts('A', {"0", "3", "0", "1"}),
              (std::vector<std::string>{"1.00000", "3.00000", "0.00000", "0.00000"}));
}

// The standard sort requires a strict weak ordering, and a comparison that breaks it is undefined
// behaviour. The loops therefore check irreflexivity, asymmetry and both kinds of transitivity on
// every triple of the seven amounts, 343 for each side.
TEST(MMQuoteOrder, IsAStrictWeakOrderingWithinEachSide)
{
    // The repeated 0 and 10.5 give distinct slots that must count as equivalent. The value 0.00001
    // is the smallest price step above zero, where a rule that puts zero last could go wrong.
    const std::vector<const char*> amounts = {"0", "0", "0.00001", "10.5", "10.5", "10.7", "99999.99999"};
    for (const char side : {'B', 'A'}) {
        std::vector<CMMQuoteItem> slots;
        for (const char* amount : amounts)
            slots.push_back(MMSlot(side, amount));
        // Neither slot sorts before the other. This is what a sort treats as equal, whatever the
        // other fields hold.
        const auto equivalent = [](const CMMQuoteItem& x, const CMMQuoteItem& y) { return !(x < y) && !(y < x); };
        for (const CMMQuoteItem& a : slots) {
            EXPECT_FALSE(a < a) << side << " irreflexive " << MMText(a.amount.amount, kBcdPrice);
            for (const CMMQuoteItem& b : slots) {
                EXPECT_FALSE(a < b && b < a) << side << " asymmetric";
                for (const CMMQuoteItem& c : slots) {
                    const std::string where = std::string(1, side) + " " + MMText(a.amount.amount, kBcdPrice) +
                                              " " + MMText(b.amount.amount, kBcdPrice) + " " +
                                              MMText(c.amount.amount, kBcdPrice);
                    if (a < b && b < c) {
                        EXPECT_TRUE(a < c) << "transitive: " << where;
                    }
                    // Equivalence has to carry over as well. If a matched b and b matched c while
                    // a sorted before c, the slots would not fall into consistent groups.
                    if (equivalent(a, b) && equivalent(b, c)) {
                        EXPECT_TRUE(equivalent(a, c)) << "equivalence transitive: " << where;
                    }
                }
            }
        }
    }
}

// Fills the fields with values other than their defaults before calling Clear, so that a field
// wrongly skipped or wrongly wiped shows up in the checks that follow.
TEST(MMQuoteRecord, ClearEmptiesTheOrderButKeepsSideIdCodeAndStatus)
{
    CMMQuoteItem slot;
    EXPECT_EQ(slot.action, 'N');
    EXPECT_EQ(slot.type, 0);
    EXPECT_TRUE(slot.settl_text.isEmpty());

    slot.id = 41;
    slot.type = 'A';
    slot.mm = 2;
    slot.issue_name = QStringLiteral("NWND");
    slot.settl_pair = QStringLiteral("ALF01");
    slot.settl_text = QStringLiteral("T");
    slot.paycond = QStringLiteral("U");
    slot.memo = QStringLiteral("memo");
    slot.dcc = QStringLiteral("T");
    slot.i_code = QStringLiteral("US0000000017");
    slot.order_type = slot.catalyst = slot.all_non = 1;
    slot.delivery_days = 3;
    slot.ext_id = 9;
    BcdFromTextA(slot.price, kBcdPrice, "101.5");
    BcdFromTextA(slot.qty, kBcdQuantity, "40");
    BcdFromTextA(slot.act_price, kBcdPrice, "100");
    BcdFromTextA(slot.max_asset, kBcdMoney, "-12.5");
    BcdFromTextA(slot.amount.amount, kBcdPrice, "93.2");
    slot.amount.rate = CurRate(QStringLiteral("EUR"));
    slot.issue_code = QStringLiteral("NWND-US");
    slot.status_text = QStringLiteral("Rejected");
    slot.error_mark = 'S';
    slot.action = 'U';
    slot.modified = true;

    // Taken before Clear, so these two checks read the filled values and show that copying carries
    // the nested amount and its currency.
    const CMMQuoteItem copy = slot;
    EXPECT_EQ(MMText(copy.amount.amount, kBcdPrice), "93.20000") << "a copy carries the amount";
    EXPECT_EQ(copy.amount.rate.currency, QStringLiteral("EUR"));

    slot.Clear();
    EXPECT_EQ(slot.id, 41);
    EXPECT_EQ(slot.type, 'A');
    EXPECT_EQ(slot.issue_code, QStringLiteral("NWND-US"));
    EXPECT_EQ(slot.GetStatusText(), QStringLiteral("Rejected"));
    // The settlement text outlives the settlement pair and the dcc code, both of which are emptied
    // below.
    EXPECT_EQ(slot.settl_text, QStringLiteral("T"));
    // The quote number returns to 0 although id and side stay, so a cleared slot no longer answers
    // to its old number.
    EXPECT_EQ(slot.mm, 0);
    for (const QString* text : {&slot.issue_name, &slot.settl_pair, &slot.paycond, &slot.memo, &slot.dcc, &slot.i_code})
        EXPECT_TRUE(text->isEmpty()) << text->toStdString();
    // One sum covers four fields. They were set to 1, 1, 1 and 3, so any of them left as it was
    // would make the total non-zero.
    EXPECT_EQ(slot.order_type + slot.catalyst + slot.all_non + slot.delivery_days, 0);
    EXPECT_EQ(slot.ext_id, 0u);
    EXPECT_EQ(MMText(slot.price, kBcdPrice), "0.00000");
    EXPECT_EQ(MMText(slot.qty, kBcdQuantity), "0");
    EXPECT_EQ(MMText(slot.act_price, kBcdPrice), "0.00000");
    EXPECT_EQ(MMText(slot.max_asset, kBcdMoney), "0.00");
    EXPECT_EQ(MMText(slot.amount.amount, kBcdPrice), "0.00000");
    // Only the number inside the amount is zeroed; the rate beside it stays, so a cleared slot
    // still knows its currency.
    EXPECT_EQ(slot.amount.rate.currency, QStringLiteral("EUR")) << "the amount keeps its currency";
    EXPECT_EQ(slot.error_mark, 0);
    EXPECT_EQ(slot.action, 'N');
    EXPECT_FALSE(slot.modified);
}

// The key is the instrument, a 0x01 separator and the firm's login name, with "-" standing in for
// an empty name. The login name is a global, so the test sets it before each key and empties it at
// the end.
TEST(MMQuoteTable, KeysOnTheInstrumentAndTheFirmWithADashForNoFirm)
{
    WholeTable<CMMQuoteDataObject> quotes;
    quotes.quoteIssue = QStringLiteral("NWND");
    char key[1024];
    g_strLoginName1.Clear();
    EXPECT_STREQ(quotes.GetKeyFrom(key), "NWND\x01-");
    g_strLoginName1.Set(QStringLiteral("ALFA"));
    // The literal is split on purpose. A hex escape takes as many hex digits as follow it, so
    // "\x01ALFA" in one piece would swallow the first A into the escape. The dash above is no hex
    // digit and needs no split.
    EXPECT_STREQ(quotes.GetKeyTo(key), "NWND\x01" "ALFA");
    g_strLoginName1.Clear();
    EXPECT_EQ(quotes.GetColorFolder(), 45);
    EXPECT_EQ(quotes.GetTableName(), QStringLiteral("Quote"));
}

// The page as the quote table sees it: a window that keeps a copy of every quote event.
class MMQuotePage final : public PostTarget {
public:
    // Registers the object itself under a handle, which is how posts addressed to hwnd find their
    // way to DeliverMessage.
    MMQuotePage()
    {
        app_test::EnsureApp();
        hwnd = HandleTable::Register(this);
    }
    ~MMQuotePage() { Destroy(); }
    // The handle table refers to this very object, and a copy would hold the same handle and
    // retire it a second time.
    MMQuotePage(const MMQuotePage&) = delete;
    MMQuotePage& operator=(const MMQuotePage&) = delete;

    // A test may call this early to make the window disappear while the object lives on. The
    // handle is emptied afterwards, so the destructor's second call does nothing.
    void Destroy()
    {
        if (hwnd)
            HandleTable::Retire(hwnd);
        hwnd = {};
    }
    // The event kind comes in wParam and the address of the record in lParam. The record is copied
    // here, so that a test can read it after the message has been handled.
    LRESULT DeliverMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_FE_WATCHCHANGED)
            events.emplace_back(static_cast<int>(wParam), *reinterpret_cast<const CMMQuoteItem*>(lParam));
        return 0;
    }
    void DeliverInvalidate() override {}

    Hwnd hwnd;
    std::vector<std::pair<int, CMMQuoteItem>> events;
};

// Adds the issue code list to the quote sandbox. The tests expect codes such as "NWND-US" in the
// forwarded records, though the rows they insert never name one.
class MMQuoteSandboxTest : public quote_test::QuoteSandboxTest {
protected:
    void SetUp() override
    {
        QuoteSandboxTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be asked
        // for here before the registry is used.
        if (HasFatalFailure())
            return;
        codes = std::make_unique<WholeTable<CAdminIssueCodeDataObject>>(registry);
        codes->Open(1);
        ASSERT_TRUE(codes->WaitSynchronized(20000));
        // Published only once the list is synchronized, so a quote table opened by a test finds it
        // filled.
        g_pIssueCodeDataObject = codes.get();
    }
    void TearDown() override
    {
        // The global is emptied before the table it points to is destroyed, so nothing can reach a
        // dead list through it. The base is torn down last, the reverse of SetUp.
        g_pIssueCodeDataObject = nullptr;
        codes.reset();
        QuoteSandboxTest::TearDown();
    }

    // The instrument is set before Open because the table's key is built from it. The ASSERT ends
    // only this helper, not the calling test. A caller that wants the first quotes must set
    // ownerWnd beforehand.
    void Open(CMMQuoteDataObject& quotes, const char* issue)
    {
        quotes.quoteIssue = QString::fromLatin1(issue);
        quotes.Open(1);
        ASSERT_TRUE(WaitUntil([&] { return quotes.IsSynchronized(); }));
    }

    std::unique_ptr<CAdminIssueCodeDataObject> codes;
};

// Six changes are made and four are forwarded: the ordinary order with mm 0 and the other firm's
// quote must not reach the page.
TEST_F(MMQuoteSandboxTest, ForwardsTheFirmsMarketMakingQuotesInOrderAndKeepsNoRows)
{
    MMQuotePage page;
    WholeTable<CMMQuoteDataObject> quotes(registry);
    quotes.ownerWnd = page.hwnd;
    Open(quotes, "NWND");

    const std::uint32_t ask = InsertQuote({{"type", "A"},
                                           {"mm", "2"},
                                           {"price", "101.50000"},
                                           {"qty", "40"},
                                           {"paycond", "U"},
                                           {"delivery_days", "0"},
                                           {"dcc", "T"},
                                           {"memo", "mm ask"},
                                           {"all_non", "1"},
                                           {"act_price", "100.00000"},
                                           {"max_asset", "4060.00"},
                                           {"ext_id", "77"},
                                           {"i_code", "US0000000017"}});
    InsertQuote({{"settl_pair", "ALF02"}});                            // an ordinary order: mm 0
    InsertQuote({{"firm_name", "BETA"}, {"firmID", "2"}, {"mm", "1"}});  // another firm's quote
    ChangeQuote(ask, {{"price", "101.40000"}});
    DeleteQuote(ask);
    const std::uint32_t bid = InsertQuote({{"mm", "3"}, {"settl_pair", "ALF01"}, {"price", "99.00000"}});

    // The bid is inserted last, so a wrongly forwarded row would arrive ahead of it and spoil the
    // sequence. The exact count is asserted next, which also keeps the indexing below within the
    // vector.
    ASSERT_TRUE(WaitUntil([&] { return page.events.size() >= 4; }));
    ASSERT_EQ(page.events.size(), 4u);
    // The event numbers are 0 for an insert, 1 for an update and 2 for a removal.
    const int expectedEvents[] = {0, 1, 2, 0};
    const std::uint32_t expectedIds[] = {ask, ask, ask, bid};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(page.events[i].first, expectedEvents[i]) << i;
        EXPECT_EQ(static_cast<std::uint32_t>(page.events[i].second.id), expectedIds[i]) << i;
    }
    const CMMQuoteItem& inserted = page.events[0].second;
    EXPECT_EQ(inserted.issue_name, QStringLiteral("NWND"));
    EXPECT_EQ(MMText(inserted.price, kBcdPrice), "101.50000");
    EXPECT_EQ(MMText(inserted.qty, kBcdQuantity), "40");
    EXPECT_EQ(inserted.paycond, QStringLiteral("U"));
    EXPECT_EQ(inserted.delivery_days, 0);
    EXPECT_EQ(inserted.dcc, QStringLiteral("T"));
    EXPECT_EQ(inserted.settl_pair, QStringLiteral("ALF01"));
    EXPECT_EQ(inserted.type, 'A');
    EXPECT_EQ(inserted.memo, QStringLiteral("mm ask"));
    EXPECT_EQ(inserted.all_non, 1);
    EXPECT_EQ(inserted.order_type, 1);
    EXPECT_EQ(inserted.catalyst, 1);
    EXPECT_EQ(MMText(inserted.act_price, kBcdPrice), "100.00000");
    EXPECT_EQ(MMText(inserted.max_asset, kBcdMoney), "4060.00");
    EXPECT_EQ(inserted.mm, 2);
    EXPECT_EQ(inserted.ext_id, 77u);
    EXPECT_EQ(inserted.i_code, QStringLiteral("US0000000017"));
    // Derived, not a column of the row: with 0 delivery days and the code "T", the text is the
    // code's first letter.
    EXPECT_EQ(inserted.settl_text, QStringLiteral("T"));
    EXPECT_EQ(inserted.issue_code, QStringLiteral("NWND-US"));
    // The price is 101.5, yet the amount arrives as zero; forwarding does not fill it.
    EXPECT_EQ(MMText(inserted.amount.amount, kBcdPrice), "0.00000");
    EXPECT_EQ(inserted.action, 'U');
    EXPECT_EQ(inserted.error_mark, 0);
    EXPECT_FALSE(inserted.modified);
    // The first event still reads 101.50000 above while this one reads 101.40000, so each post
    // carries its own state of the quote.
    EXPECT_EQ(MMText(page.events[1].second.price, kBcdPrice), "101.40000");
    EXPECT_EQ(page.events[2].second.mm, 2) << "the removed quote as it was";
    EXPECT_EQ(page.events[3].second.type, 'B');

    // Four events went through the table, yet it holds no rows: it passes quotes on and stores
    // none.
    EXPECT_EQ(quotes.GetCount(), 0);
    EXPECT_TRUE(quotes.Rows().empty());
}

// Days other than 0 win even over a code, so "2" with "TOD" gives "2". With 0 days the code's
// first letter is used, "NXT" giving "N", and without a code the 0 itself is shown.
TEST_F(MMQuoteSandboxTest, SettlementTextIsTheDaysOrTheCodesFirstLetterWithoutDays)
{
    MMQuotePage page;
    WholeTable<CMMQuoteDataObject> quotes(registry);
    quotes.ownerWnd = page.hwnd;
    Open(quotes, "ACME");
    const struct {
        const char* days;
        const char* dcc;
        const char* text;
    } cases[] = {{"0", "T", "T"}, {"3", "", "3"}, {"0", "", "0"}, {"2", "TOD", "2"}, {"0", "NXT", "N"}};
    for (const auto& c : cases)
        InsertQuote({{"issueID", "2"}, {"issue_name", "ACME"}, {"mm", "1"}, {"delivery_days", c.days}, {"dcc", c.dcc}});
    // Events arrive in insertion order, so event i belongs to case i. The ASSERT stops the test
    // before the loop could index events that never came.
    ASSERT_TRUE(WaitUntil([&] { return page.events.size() >= std::size(cases); }));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(page.events[i].second.settl_text, QString::fromLatin1(cases[i].text))
            << cases[i].days << " '" << cases[i].dcc << "'";
        EXPECT_EQ(page.events[i].second.issue_code, QStringLiteral("ACME-DE"));
    }
}

// Covers three moments: a quote with no page set, one whose page goes while the post is waiting,
// and one that arrives after the page has gone.
TEST_F(MMQuoteSandboxTest, AQuoteForAPageThatIsGoneIsDroppedAndItsCopyFreed)
{
    WholeTable<CMMQuoteDataObject> quotes(registry);
    Open(quotes, "NWND");
    InsertQuote({{"mm", "1"}});  // no page yet

    auto page = std::make_unique<MMQuotePage>();
    quotes.ownerWnd = page->hwnd;
    const std::size_t before = PendingPostCount();
    InsertQuote({{"mm", "2"}});
    // Posted, not yet delivered: the page goes before the post is handled.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Sleeps instead of calling WaitUntil, during which the other tests receive their events: the
    // post must still be waiting when the page is destroyed.
    while (PendingPostCount() <= before && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_GT(PendingPostCount(), before);
    // Only the handle is retired. The page object stays alive, so its event list can still be
    // checked at the end.
    page->Destroy();
    InsertQuote({{"mm", "3"}});  // the page is no longer a window

    // A witness on the same instrument hears the last quote: the first table has seen it too.
    MMQuotePage witness;
    WholeTable<CMMQuoteDataObject> watching(registry);
    watching.ownerWnd = witness.hwnd;
    Open(watching, "NWND");
    // The witness opens late and still hears all three quotes. Waiting for no pending posts as
    // well makes sure the post to the vanished page has been dealt with.
    ASSERT_TRUE(WaitUntil([&] { return witness.events.size() == 3 && PendingPostCount() == 0; }));
    EXPECT_TRUE(page->events.empty());
    EXPECT_EQ(quotes.GetCount(), 0);
}

TEST_F(MMQuoteSandboxTest, TheAmountTakesThePriceInTheViewCurrency)
{
    // The rate is looked up in the currency list, so the list has to be open before an amount is
    // set.
    OpenCurrencies();
    CMMQuoteItem slot;
    BcdFromTextA(slot.price, kBcdPrice, "101.25");
    slot.SetAmountFromPrice(QStringLiteral("EUR"));
    EXPECT_EQ(MMText(slot.amount.amount, kBcdPrice), "101.25000") << "unconverted";
    EXPECT_EQ(slot.amount.rate.currency, QStringLiteral("EUR"));
    EXPECT_TRUE(slot.amount.rate.IsValid());
    // A currency missing from the list leaves the rate invalid, which is how a caller can tell
    // that the amount has no usable currency.
    slot.SetAmountFromPrice(QStringLiteral("XXX"));
    EXPECT_FALSE(slot.amount.rate.IsValid()) << "a currency the list does not hold";
}

}  // namespace
