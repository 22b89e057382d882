// The IPO bid rules over the sandbox: auction kinds and their status against the exchange clock, the
// instrument's flags, the control table, the amounts, the pay condition, every refusal before a send,
// the signed bids as the check server receives them, and the reading of the reply. Also the own-bid
// list: its rows, its posts, its stream and its captions.
#include "ipo/IPOBidRules.h"
#include "ipo/IPOBidsWnd.h"
#include "ipo/tests/IPOBidTestSupport.h"

#include "orders/tests/QuickOrderTestSupport.h"
#include "toolkit/dialogs/FECurDlg.h"
#include "toolkit/dialogs/TransactionBuffers.h"
#include "toolkit/tests/ToolkitTestSupport.h"

#include "link/Bcd.h"
#include "link/TransactionXml.h"
#include "link/Transactions.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinDefs.h"
#include "tables/Firm.h"
#include "tables/ReferenceLists.h"
#include "tables/SettlPair.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using ipo_bid_test::OrderText;
using quote_test::At;
using quote_test::TestClock;
using quote_test::VoiceBeepsDuring;
using quote_test::WaitUntil;
using quote_test::WatchWindow;

// The rules with the hooks a dialog overrides recorded.
class RecordingRules : public CIPOBidRules {
public:
    using CIPOBidRules::CIPOBidRules;
    // Holds the ids in the order they were asked for. Tests compare the whole vector, so a second
    // load of the same captions would fail them too.
    std::vector<UINT> captions;
    int shown = 0;
    int repainted = 0;
    int memosSaved = 0;

protected:
    void ShowFields() override { ++shown; }
    void RepaintReply() override { ++repainted; }
    void SaveMemoToHistory() override { ++memosSaved; }
    void LoadListCaptions(UINT id) override { captions.push_back(id); }
};

// The rules bound to the toolkit's transaction frame, as the bid dialog binds them.
class BidFrame : public CFECurDlg, public RecordingRules {
public:
    // The two bases share no state through their constructors: the frame gets its own argument,
    // the rules get the stream registry.
    explicit BidFrame(StreamRegistry& registry) : CFECurDlg(3), RecordingRules(registry) {}
    BOOL ComposeRequest(int kind, MsgRecord* record, LarnixMsg* request, BOOL* sync) override
    {
        // The qualified name picks the rules' version, so a DoTransaction on the frame composes
        // its request there. OnReply below is routed the same way.
        return CIPOBidRules::ComposeRequest(kind, record, request, sync);
    }
    BOOL OnReply(MsgRecord* record, LarnixMsg* reply, int sent) override
    {
        return CIPOBidRules::OnReply(record, reply, sent);
    }
    void OnTransactionFailed() override
    {
        // Counted before the rules react, so a test can tell that the frame reported a failure
        // whatever the rules do with it.
        ++failures;
        CIPOBidRules::OnTransactionFailed(this);
    }
    int failures = 0;
};

// The array reference accepts a 13-byte field only, so a price or quantity of another size does
// not compile. A failed ASSERT here leaves just this helper; the calling test goes on.
void SetMoney(std::uint8_t (&field)[13], const char* text)
{
    ASSERT_EQ(BcdFromTextA(field, kBcdMoney, text), kResultOk);
}
// Always writes two decimals, so an amount entered as "900" reads back as "900.00". The buffer
// capacity is worked out for the same two decimals that the conversion is given.
std::string MoneyText(const std::uint8_t* value)
{
    char text[BcdTextCapacity(kBcdMoney, 2) + 2] = {};
    BcdToTextA(text, value, kBcdMoney, 2);
    return text;
}
// Passes no number of decimals, and the expected texts show five: "12.5" reads back as "12.50000".
std::string PriceText(const std::uint8_t* value)
{
    char text[BcdTextCapacity(kBcdPrice) + 2] = {};
    BcdToTextA(text, value, kBcdPrice);
    return text;
}

// Adds auctions and one customer in pounds to the quick-order sandbox. The auctions differ in
// properties, type, currency and end, so that a test can pick the one that triggers the rule it
// checks.
class IPOBidTest : public quick_order_test::QuickOrderSandboxTest {
protected:
    void SetUp() override
    {
        QuickOrderSandboxTest::SetUp();
        // A fatal failure in the base SetUp returns from that function only, so it has to be asked
        // for here before the sandbox is used.
        if (HasFatalFailure())
            return;
        // Auctions as the exchange lists them: open until after the test clock's day unless named closed.
        const char* openUntil = "2027/03/31 18:00:00.00";
        // Type 400 is 0x190, which includes the bit 0x100 that an auction needs. It is the
        // common-price auction that most tests bid on.
        InsertIssue(Auction("AUCA27", "AUC_A", "400", "USD", "USD", "1.00000", "0", openUntil));
        // The id is kept because the exchange assigns it and the signed yield bid must carry it.
        // The price currency differs from the currency, as the price is quoted in percent.
        auctionY = InsertIssue(Auction("AUCY27", "AUC_Y", "272", "USD", "PCT", "100.00000", "1", openUntil));
        // Ends at exactly the time the test clock shows, which makes it the one auction here that
        // is already closed.
        InsertIssue(Auction("AUCE26", "AUC_E", "256", "USD", "USD", "1.00000", "0", "2026/12/14 10:10:00.00"));
        // Has two kinds in its property list, with the one that must win placed last.
        InsertIssue(Auction("AUCM27", "X1; AUC_Y, AUC_M", "256", "USD", "USD", "1.00000", "0", openUntil));
        // Type 144 is 0x90 and lacks bit 0x100, so its "AUC_A" property must not make it an
        // auction.
        InsertIssue(Auction("AUCN27", "AUC_A", "144", "USD", "USD", "1.00000", "0", openUntil));
        InsertIssue(Auction("AUCG27", "AUC_P", "256", "GBP", "GBP", "1.00000", "0", openUntil));
        // A customer in pounds.
        InsertPair("ALF03", "GBP");
        // The rows reach the workstation's tables some time after they are inserted. The last
        // auction and the last customer are waited for before a test looks anything up.
        ASSERT_TRUE(WaitUntil([&] {
            CIssuesWideItem issue(QStringLiteral("AUCG27"));
            CSettlPairItem pair(QStringLiteral("A"), QStringLiteral("ALF03"));
            return LookupIssue(issue) && LookupSettlPair(pair);
        }));
        // A global that ApplyYieldEntry changes. It is reset here and in TearDown so that no test
        // sees the mode left by another.
        IPOYieldMode = 0;
    }
    void TearDown() override
    {
        IPOYieldMode = 0;
        QuickOrderSandboxTest::TearDown();
    }

    // Fills the columns that are the same for all auctions and leaves the ones the rules depend on
    // to the caller. The settlement currency is the instrument's currency, while the price
    // currency is given separately.
    static CellTexts Auction(const char* name, const char* properties, const char* type, const char* currency,
                             const char* priceCurrency, const char* nominal, const char* issueType,
                             const char* endIpo)
    {
        return {{"name", name},           {"properties", properties}, {"full_name", "Sandbox auction"},
                {"currency", currency},   {"nominal", nominal},       {"price_currency", priceCurrency},
                {"settl_currency", currency}, {"total_amt", "1000000"}, {"type", type},
                {"issue_type", issueType}, {"end_ipo", endIpo},       {"trade_on_off", "49"},
                {"prec", "6"},            {"frac", "-1"},             {"deleted", " "},
                {"depo_accounts", "A"}};
    }
    // The exchange keeps names of six letters at most; a row of the workstation's own instruments
    // table stands in for a longer one.
    void AddLocalAuction(const char* name, int id)
    {
        CIssuesWideItem longer;
        longer.id = id;
        longer.name = QString::fromLatin1(name);
        longer.properties = QStringLiteral("AUC_A");
        // The same value as the "400" of AUCA27, so the local row counts as a common-price auction
        // as well.
        longer.type = 0x190;
        longer.currency = longer.price_currency = QStringLiteral("USD");
        longer.depo_accounts = QStringLiteral("A");
        longer.deleted = ' ';
        {
            // The inner block releases the row lock before the wait below looks the new row up.
            const TableLock lock = issues->LockRows();
            issues->InsertItem(longer);
        }
        ASSERT_TRUE(WaitUntil([&] {
            CIssuesWideItem issue(QString::fromLatin1(name));
            return LookupIssue(issue);
        }));
    }
    void InsertPair(const char* code, const char* currency)
    {
        std::string error;
        // A failed insert is reported with the exchange's error text but does not stop SetUp; the
        // wait there then fails on the missing row.
        EXPECT_TRUE(Exchange().InsertRow("SettlPair",
                                         {{"firm_name", "ALFA"}, {"settl_pair", code}, {"depo_code", "DEPO"},
                                          {"depo_num", "D-0001"}, {"bank_code", "BANK"}, {"bank_num", "B-0001"},
                                          {"curr_code", currency}, {"depo_accounts", "A"}, {"bank_accounts", "A"}},
                                         nullptr, &error))
            << error;
    }
    // A limit bid of the customer ready to send: price x quantity, the amount worked out.
    void EnterLimitBid(CIPOBidRules& rules, const char* issue, const char* customer, const char* price,
                       const char* qty)
    {
        // The instrument and its auction kind come first because RecomputeAmount depends on the
        // kind. With price 12.5 and quantity 40 the amount becomes 500.00. The bid kind is not
        // touched, so a market bid has to be set up separately.
        rules.m_strIssueName = QString::fromLatin1(issue);
        rules.ApplyAuctionKind();
        rules.m_strCustomer = QString::fromLatin1(customer);
        quote_test::SetPrice(rules.WorkingBid().price, price);
        quote_test::SetQty(rules.WorkingBid().qty, qty);
        rules.RecomputeAmount();
    }
    MsgOrder Expected(char action, std::uint32_t id, std::uint32_t issueId, const char* issue, const char* customer)
    {
        return ipo_bid_test::ExpectedBid(action, id, issueId, issue, customer);
    }
    std::vector<std::string> SignedTexts() { return ipo_bid_test::SignedTexts(Exchange()); }

    // The exchange's id for AUCY27, filled in by SetUp.
    std::uint32_t auctionY = 0;
};

TEST_F(IPOBidTest, TheAuctionKindIsTheFirstTokenAndItIsOpenUntilEndIpo)
{
    const QString open = QStringLiteral("\r\nAuction\r\nis open\r\nfor bids");
    const QString closed = QStringLiteral("\r\nAuction\r\nis\r\nclosed");
    // Covers each auction kind once, then the ways of not being one: a missing type bit, an
    // ordinary instrument, an unknown name and an empty name. These four are expected to show as
    // closed with no captions loaded.
    const struct {
        const char* issue;
        const char* kind;
        const char* text;
        UINT captions;  // 0: none loaded
        bool open;
    } cases[] = {
        {"AUCA27", "AUC_A", "Common Price", 6220, true},
        {"AUCY27", "AUC_Y", "Yield", 571, true},
        {"AUCM27", "AUC_M", "Mixed", 6220, true},   // "AUC_M" before "AUC_Y" whatever the list's order
        {"AUCG27", "AUC_P", "Price Cut-off #2", 6220, true},
        {"AUCE26", "AUC_E", "Standard", 6220, false},  // the clock at end_ipo exactly
        {"AUCN27", "", "", 0, false},                  // "AUC_A" without type bit 0x100: no auction
        {"NWND", "", "", 0, false},
        {"NOSUCH", "", "", 0, false},
        {"", "", "", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.issue);
        // A fresh object for each case, so captions and texts from the case before cannot satisfy
        // a check.
        RecordingRules rules(registry);
        rules.m_strIssueName = QString::fromLatin1(c.issue);
        rules.ApplyAuctionKind();
        EXPECT_EQ(rules.AuctionKind, QString::fromLatin1(c.kind));
        EXPECT_EQ(rules.m_strAuctionType, QString::fromLatin1(c.text));
        EXPECT_EQ(rules.captions, c.captions ? std::vector<UINT>{c.captions} : std::vector<UINT>{});
        EXPECT_EQ(rules.m_strStatus, c.open ? open : closed);
    }
    // One hundredth before the end the auction is still open.
    TestClock() = Moment{2026, 12, 14, 10, 9, 59, 99};
    // With the clock at 10:09:59.99 and the end at 10:10:00.00, the same auction that was closed
    // in the table above must now be open.
    RecordingRules rules(registry);
    rules.m_strIssueName = QStringLiteral("AUCE26");
    rules.ApplyAuctionKind();
    EXPECT_EQ(rules.m_strStatus, open);
    // Puts the clock back to the time at which AUCE26 is closed. Only EXPECTs come before this
    // line, so a failed check does not skip it.
    TestClock() = At(10, 10, 0);
}

TEST_F(IPOBidTest, TheInstrumentsFlagsAllowAonAndMarketBids)
{
    // In hexadecimal the types are 0x190, 0x110, 0x100 and 0x90. The rows that expect AON have bit
    // 0x10 set, and those that expect market bids have bit 0x80. AUCN27 shows that both work
    // without the auction bit.
    const struct {
        const char* issue;
        int aon, market;
    } cases[] = {{"AUCA27", 1, 1}, {"AUCY27", 1, 0}, {"AUCE26", 0, 0}, {"AUCN27", 1, 1}, {"NOSUCH", 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.issue);
        CIPOBidRules rules(registry);
        rules.m_strIssueName = QString::fromLatin1(c.issue);
        // The bid starts as a market bid with AON set, the state that an instrument may have to
        // undo.
        rules.m_nOrderKind = kIPOMarketBid;
        rules.WorkingBid().all_non = 1;
        rules.ReadIssueFlags();
        EXPECT_EQ(rules.m_bAonAllowed, c.aon);
        EXPECT_EQ(rules.m_bMarketAllowed, c.market);
        EXPECT_EQ(rules.WorkingBid().all_non, 1) << "not ready: the bid stays";
        EXPECT_EQ(rules.m_nOrderKind, kIPOMarketBid);
        // The flags are read in either state, but the bid itself is corrected only once the rules
        // are ready.
        rules.m_bReady = 1;
        rules.ReadIssueFlags();
        // Expected for every row, so AON is cleared even on an instrument that allows it.
        EXPECT_EQ(rules.WorkingBid().all_non, 0);
        EXPECT_EQ(rules.m_nOrderKind, c.market ? kIPOMarketBid : kIPOLimitBid);
    }
}

TEST_F(IPOBidTest, TheControlTableFollowsTheBidKindAndTheAuction)
{
    // Marks an entry that leaves a control's state as it is, as opposed to 0 for disabled and 1
    // for enabled.
    constexpr int U = kIPOStateUnchanged;
    // Amount, the two labels, Price, Yield, Quantity, AON, Max Amount, market Amount.
    const struct {
        const char* what;
        const char* issue;
        int kind;
        std::vector<int> enabled;
    } cases[] = {
        {"limit, common price", "AUCA27", kIPOLimitBid, {0, 1, 0, 1, 0, 1, 1, 1, 0}},
        {"limit, standard", "AUCE26", kIPOLimitBid, {0, 1, 0, 1, 0, 1, 0, 0, 0}},
        {"limit, yield", "AUCY27", kIPOLimitBid, {0, 0, 1, 0, 1, 1, 1, 0, 0}},
        {"market", "AUCA27", kIPOMarketBid, {0, U, U, 0, 0, 0, 0, 0, 1}},
    };
    // The table must begin with these nine controls in this order, since the loop below compares
    // by position.
    const std::vector<UINT> ids = {IDC_IPO_AMOUNT, IDC_IPO_PRICE_LABEL, IDC_IPO_YIELD_LABEL,
                                   IDC_IPO_PRICE,  IDC_IPO_YIELD,       IDC_IPO_QUANTITY,
                                   IDC_IPO_AON,    IDC_IPO_MAX_AMOUNT,  IDC_IPO_MARKET_AMOUNT};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CIPOBidRules rules(registry);
        rules.m_strIssueName = QString::fromLatin1(c.issue);
        rules.ApplyAuctionKind();
        rules.ReadIssueFlags();
        rules.m_nOrderKind = c.kind;
        const std::vector<IPOControlState> table = rules.EnableControls();
        for (std::size_t i = 0; i < ids.size(); ++i) {
            // Fatal, because a shifted table would make the enabled values that follow belong to
            // other controls.
            ASSERT_EQ(table[i].id, ids[i]);
            EXPECT_EQ(table[i].enabled, c.enabled[i]) << ids[i];
            EXPECT_EQ(table[i].tabStop, U) << ids[i];
        }
    }

    // Customer and the three buttons: what can be sent, and whether a bid is loaded.
    const auto states = [](const CIPOBidRules& rules) {
        // Picks the four entries in table order, so the expected pairs read customer, send new,
        // send, withdraw.
        std::vector<std::pair<int, int>> s;
        for (const IPOControlState& state : rules.EnableControls())
            if (state.id == IDC_IPO_CUSTOMER || state.id == IDC_IPO_SEND_NEW || state.id == IDC_IPO_SEND ||
                state.id == IDC_IPO_WITHDRAW)
                s.push_back({state.enabled, state.tabStop});
        return s;
    };
    using S = std::vector<std::pair<int, int>>;
    CIPOBidRules rules(registry);
    EXPECT_EQ(states(rules), (S{{0, U}, {0, 0}, {0, 0}, {0, 0}})) << "no instrument";
    rules.m_strIssueName = QStringLiteral("AUCA27");
    // The amount is set directly, without price or quantity: what unlocks sending here is a
    // non-zero amount, an instrument and a customer.
    SetMoney(rules.m_amount, "500");
    EXPECT_EQ(states(rules), (S{{1, U}, {0, 0}, {0, 0}, {0, 0}})) << "no customer";
    rules.m_strCustomer = QStringLiteral("ALF01");
    EXPECT_EQ(states(rules), (S{{1, U}, {1, 1}, {0, 0}, {0, 0}}));
    // A non-zero id stands for a loaded bid. It enables Send and Withdraw, while Send New did not
    // need it.
    rules.EditedBidId() = 42;
    EXPECT_EQ(states(rules), (S{{1, U}, {1, 1}, {1, 1}, {1, 1}}));
    // The 500 in the amount field no longer counts and the market amount is still zero, so both
    // send buttons go off. Withdraw needs only the loaded bid and stays on.
    rules.m_nOrderKind = kIPOMarketBid;
    EXPECT_EQ(states(rules), (S{{1, U}, {0, 0}, {0, 0}, {1, 1}})) << "a market bid sends its market amount";
    SetMoney(rules.m_marketAmount, "750");
    EXPECT_EQ(states(rules), (S{{1, U}, {1, 1}, {1, 1}, {1, 1}}));
}

TEST_F(IPOBidTest, CommonPriceKeepsALargerAmountOtherKindsTakePriceTimesQuantityAndAMarketBidItsPrice)
{
    // Each case enters 12.5 x 40 = 500. Only the common-price auction may keep the 900 that was
    // there before; with 100 before, it is raised to 500.
    const struct {
        const char* issue;
        const char* amountBefore;
        const char* amountAfter;
    } cases[] = {
        {"AUCA27", "900", "900.00"},  // larger: kept
        {"AUCA27", "100", "500.00"},
        {"AUCE26", "900", "500.00"},
        {"AUCY27", "900", "500.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.issue) + " " + c.amountBefore);
        CIPOBidRules rules(registry);
        rules.m_strIssueName = QString::fromLatin1(c.issue);
        rules.ApplyAuctionKind();
        // Set between choosing the kind and recomputing, so that RecomputeAmount finds an earlier
        // amount to keep or replace.
        SetMoney(rules.m_amount, c.amountBefore);
        quote_test::SetPrice(rules.WorkingBid().price, "12.5");
        quote_test::SetQty(rules.WorkingBid().qty, "40");
        rules.RecomputeAmount();
        EXPECT_EQ(MoneyText(rules.m_amount), c.amountAfter);
    }
    CIPOBidRules market(registry);
    market.m_nOrderKind = kIPOMarketBid;
    SetMoney(market.m_amount, "1000");
    // A decoy: dividing this amount by 3 would give 1.66667, whereas 1000 / 3 gives the expected
    // 333.33333.
    SetMoney(market.m_marketAmount, "5");
    quote_test::SetQty(market.WorkingBid().qty, "3");
    market.RecomputeAmount();
    EXPECT_EQ(PriceText(market.WorkingBid().price), "333.33333") << "from the amount field, not the market amount";
    // A zero quantity cannot be divided by, so the price from the step before must survive.
    quote_test::SetQty(market.WorkingBid().qty, "0");
    market.RecomputeAmount();
    EXPECT_EQ(PriceText(market.WorkingBid().price), "333.33333") << "no quantity: the last price stays";
}

TEST_F(IPOBidTest, AYieldAuctionEntersTheYieldAndShowsTheNominalAsPrice)
{
    CIPOBidRules rules(registry);
    // The helper puts 4.75 into the price field, from where ApplyYieldEntry moves it to the yield
    // and puts the auction's nominal of 100 in its place.
    EnterLimitBid(rules, "AUCY27", "ALF01", "4.75", "10");
    rules.ApplyYieldEntry();
    EXPECT_EQ(PriceText(rules.m_yield), "4.75000");
    EXPECT_EQ(PriceText(rules.WorkingBid().price), "100.00000");
    EXPECT_EQ(IPOYieldMode, 1);
    // Switching the same object to a common-price auction must clear the yield and the mode. The
    // price remains 100 although this instrument's nominal is 1.
    rules.m_strIssueName = QStringLiteral("AUCA27");
    rules.ApplyAuctionKind();
    rules.ApplyYieldEntry();
    EXPECT_EQ(PriceText(rules.m_yield), "0.00000");
    EXPECT_EQ(PriceText(rules.WorkingBid().price), "100.00000") << "the price stays";
    EXPECT_EQ(IPOYieldMode, 0);
}

TEST_F(IPOBidTest, ThePayConditionIsTheFirstRowOfTheCurrencyAndNoneForAnotherCurrencyOrNoCustomer)
{
    CIPOBidRules rules(registry);
    const struct {
        bool found;
        const char* currency;
        const char* payCondition;
    } cases[] = {{true, "USD", "U"}, {true, "EUR", "E"}, {true, "GBP", ""}, {false, "USD", ""}, {true, "", ""}};
    for (const auto& c : cases) {
        // A leftover value is planted before each case, so an empty result proves that the old
        // condition was cleared and not merely never set.
        rules.PayCondition = QStringLiteral("X");
        rules.SetPayCondition(c.found, QString::fromLatin1(c.currency));
        EXPECT_EQ(rules.PayCondition, QString::fromLatin1(c.payCondition)) << c.currency << c.found;
    }
}

TEST_F(IPOBidTest, EachCheckRefusesInItsOrderWithItsTextAndSoundAndSendsNothing)
{
    // Eight letters, one more than the seven-letter name that the signing test sends successfully.
    AddLocalAuction("AUCTA278", 999);
    // The first rows fail several checks at once, which proves the order: with neither instrument
    // nor customer known, the missing firm is named first, then the missing instrument. The pound
    // customer matches its auction's currency and fails only for want of a pay condition. An empty
    // reply here means that the text is not compared in this loop.
    const struct {
        const char* what;
        const char* issue;
        const char* customer;
        const char* memo;
        QString reply;
        std::size_t beeps;
        bool noFirm;
    } cases[] = {
        {"no firm", "NOSUCH", "NOPAIR", "", QStringLiteral("Error: Firm not found"), 1, true},
        {"no instrument", "NOSUCH", "NOPAIR", "", QStringLiteral("Error: Issue not found"), 1, false},
        {"no customer", "AUCA27", "NOPAIR", "", QStringLiteral("Error: Customer not found"), 1, false},
        {"no customer chosen", "AUCA27", "", "", QStringLiteral("Error: Customer not found"), 1, false},
        {"another currency", "AUCA27", "ALF02", "",
         QStringLiteral("Error: Customer's currency does not match issue's one"), 1, false},
        {"no pay condition", "AUCG27", "ALF03", "", QStringLiteral("Error: PayCondition is incorrect"), 1, false},
        {"instrument too long", "AUCTA278", "ALF01", "", QString(), 1, false},
        {"memo too long", "AUCA27", "ALF01", "12345678901234567890123456789012", QString(), 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BidFrame frame(registry);
        EnterLimitBid(frame, c.issue, c.customer, "12.5", "40");
        frame.m_strMemo = QString::fromLatin1(c.memo);
        // An earlier reply is planted to show whether a refusal replaces it.
        frame.m_strReply = QStringLiteral("the last reply");
        if (c.noFirm)
            g_pParticipantsDataObject = nullptr;
        // Drops what earlier cases sent, so the emptiness checks below speak for this bid alone.
        Exchange().ClearReceived();
        // Starts as TRUE, so the expected FALSE has to come from DoTransaction.
        BOOL sent = TRUE;
        const std::size_t beeps = VoiceBeepsDuring(Exchange(), [&] { sent = frame.DoTransaction('N'); });
        // The firm table is put back before the checks, so the next case finds it whatever the
        // outcome here.
        g_pParticipantsDataObject = firms.get();
        EXPECT_FALSE(sent);
        EXPECT_EQ(beeps, c.beeps);
        EXPECT_EQ(frame.failures, 1);
        EXPECT_TRUE(SignedTexts().empty());
        EXPECT_TRUE(Exchange().ReceivedAt("ROOT.BackServ").empty());
        if (!c.reply.isEmpty()) {
            EXPECT_EQ(frame.m_strReply, c.reply);
        }
        // The missing firm is refused before the reply is repainted; the other refusals come after
        // one repaint.
        EXPECT_EQ(frame.repainted, c.noFirm ? 0 : 1) << "the old reply is gone before the other checks";
        // A bid refused before the send must not enter its memo in the history.
        EXPECT_EQ(frame.memosSaved, 0);
    }
    // A text one byte too long is refused with its field named.
    const struct {
        const char* issue;
        const char* customer;
        const char* memo;
        const char* field;
    } tooLong[] = {{"AUCTA278", "ALF01", "", "issue_name"},
                   {"AUCA27", "ALF01", "12345678901234567890123456789012", "memo"}};
    // Repeats the two refusals that had no text above and looks for the field name only, leaving
    // the rest of the wording free.
    for (const auto& c : tooLong) {
        BidFrame frame(registry);
        EnterLimitBid(frame, c.issue, c.customer, "12.5", "40");
        frame.m_strMemo = QString::fromLatin1(c.memo);
        EXPECT_FALSE(frame.DoTransaction('N'));
        EXPECT_TRUE(frame.m_strReply.contains(QString::fromLatin1(c.field))) << frame.m_strReply.toStdString();
    }
}

TEST_F(IPOBidTest, ASigningFailureIsShownAndNothingIsSent)
{
    const SendFault fault = SigningFails();
    BidFrame frame(registry);
    EnterLimitBid(frame, "AUCA27", "ALF01", "12.5", "40");
    // Arranged after the bid is entered, so the fault can affect only the transaction, and
    // restored before the checks run.
    fault.arrange();
    Exchange().ClearReceived();
    const std::size_t beeps = VoiceBeepsDuring(Exchange(), [&] { EXPECT_FALSE(frame.DoTransaction('N')); });
    fault.restore();
    // Unlike the refusals by the rules, a signing failure makes no sound, but its text is shown
    // through ShowFields.
    EXPECT_EQ(beeps, 0u);
    EXPECT_FALSE(frame.m_strReply.isEmpty());
    EXPECT_EQ(frame.shown, 1);
    EXPECT_EQ(frame.failures, 1);
    EXPECT_TRUE(SignedTexts().empty());
}

TEST_F(IPOBidTest, TheSignedBidsCarryEveryFieldAsTheCheckServerReadsThem)
{
    // 31 bytes and the terminator make up the 32 that are copied into the expected record below.
    const std::string memo(31, 'm');
    BidFrame frame(registry);

    // A common-price limit bid: a seven-letter instrument name and a 31-byte memo fill their fields;
    // the larger of the maximum amount and the amount goes out.
    AddLocalAuction("AUCTA27", 998);
    EnterLimitBid(frame, "AUCTA27", "ALF01", "12.5", "40");
    frame.WorkingBid().all_non = 1;
    // Smaller than the amount of 12.5 x 40 = 500, so 500 is what must go out.
    SetMoney(frame.m_maxAmount, "300");
    frame.m_strMemo = QString::fromStdString(memo);
    Exchange().ScriptReply("ROOT.check", SandboxExchange::ScriptedReply{0, 76, "", "Taken", 0, 0, {}});
    // Clears the record before each send, so that exactly one signed text is expected after it.
    Exchange().ClearReceived();
    ASSERT_TRUE(frame.DoTransaction('N')) << frame.m_strReply.toStdString();
    MsgOrder limit = Expected('N', 0, 998, "AUCTA27", "ALF01");
    quote_test::SetPrice(limit.price, "12.5");
    quote_test::SetQty(limit.qty, "40");
    std::memcpy(limit.memo, memo.c_str(), 32);
    limit.all_non = 1;
    SetMoney(limit.max_asset, "500");
    ASSERT_EQ(SignedTexts().size(), 1u);
    EXPECT_EQ(SignedTexts()[0], OrderText(limit));
    EXPECT_EQ(frame.memosSaved, 1);

    // The same as a market bid replacing bid 77: no price, no quantity, the market amount.
    frame.m_nOrderKind = kIPOMarketBid;
    frame.WorkingBid().all_non = 0;
    frame.m_strMemo.clear();
    SetMoney(frame.m_marketAmount, "750");
    // The id of the bid to replace. It has to appear in the signed record together with the action
    // 'U'.
    frame.EditedBidId() = 77;
    Exchange().ScriptReply("ROOT.check", SandboxExchange::ScriptedReply{0, 77, "", "Replaced", 0, 0, {}});
    Exchange().ClearReceived();
    ASSERT_TRUE(frame.DoTransaction('U')) << frame.m_strReply.toStdString();
    // The working bid still holds price 12.5 and quantity 40 from the limit bid. The expected
    // record does not set them, which checks that a market bid leaves them out.
    MsgOrder market = Expected('U', 77, 998, "AUCTA27", "ALF01");
    market.order_type = 0;
    SetMoney(market.max_asset, "750");
    ASSERT_EQ(SignedTexts().size(), 1u);
    EXPECT_EQ(SignedTexts()[0], OrderText(market));

    // A yield bid: the yield is the price; the amount stays in the customer's currency.
    BidFrame yield(registry);
    EnterLimitBid(yield, "AUCY27", "ALF01", "4.75", "10");
    // Must come before RecomputeAmount: with the nominal as the price the amount is 100 x 10 =
    // 1000, while the yield as the price would give 47.5.
    yield.ApplyYieldEntry();
    yield.RecomputeAmount();
    Exchange().ClearReceived();
    ASSERT_TRUE(yield.DoTransaction('N')) << yield.m_strReply.toStdString();
    MsgOrder bid = Expected('N', 0, auctionY, "AUCY27", "ALF01");
    // The yield goes out in the price field, although the working bid now holds the nominal there.
    quote_test::SetPrice(bid.price, "4.75");
    quote_test::SetQty(bid.qty, "10");
    SetMoney(bid.max_asset, "1000");
    ASSERT_EQ(SignedTexts().size(), 1u);
    EXPECT_EQ(SignedTexts()[0], OrderText(bid));
}

TEST_F(IPOBidTest, ABidSentComesBackInTheOwnBidList)
{
    BidFrame frame(registry);
    WatchWindow dialog;
    // Set before SetIssue opens the list, so the window is there for the first change that is
    // posted.
    frame.m_bid.OwnOrders().m_pNotifyWnd = dialog.hwnd;
    EnterLimitBid(frame, "AUCA27", "ALF01", "12.5", "40");
    frame.m_bid.SetIssue(QStringLiteral("AUCA27"));
    // The list must have finished its first load; after that, the new row has to arrive as a
    // change and not as part of the load.
    ASSERT_TRUE(WaitUntil([&] { return frame.m_bid.OwnOrders().IsSynchronized(); }));
    ASSERT_TRUE(frame.DoTransaction('N')) << frame.m_strReply.toStdString();
    EXPECT_EQ(frame.failures, 0);
    // Waits for both the row and its post, as either may be seen first.
    ASSERT_TRUE(WaitUntil([&] { return frame.m_bid.OwnOrders().GetCount() == 1 && dialog.Count(0) == 1; }));
    ASSERT_TRUE(frame.m_bid.SelectRow(0));
    EXPECT_EQ(frame.m_bid.m_found.settl_pair, QStringLiteral("ALF01"));
    EXPECT_EQ(frame.m_bid.m_found.type, QStringLiteral("B"));
    EXPECT_EQ(PriceText(frame.m_bid.m_found.price), "12.50000");
}

TEST_F(IPOBidTest, TheReplyIsJudgedByItsStatusAloneAndShownEveryTime)
{
    using Reply = SandboxExchange::ScriptedReply;
    // Each case changes what the check server or the bus answers. Only the refusal by the bus
    // beeps. The last one has status 0 with a non-zero code and must still count as accepted.
    const struct {
        const char* what;
        std::function<void()> arrange;
        std::function<void()> restore;
        bool accepted;
        QString reply;
        std::size_t beeps;
    } cases[] = {
        {"the bus refuses", [&] { sandbox.SetRefusal("ROOT.check", "No route to the check server"); },
         [&] { sandbox.SetRefusal("ROOT.check", ""); }, false, QStringLiteral("No route to the check server"), 1},
        {"unparseable", [&] { Exchange().ScriptReply("ROOT.check", Reply{0, 0, "", "", 0, 0, std::string("xx")}); },
         [] {}, false, QStringLiteral("COREMSG reply parse error"), 0},
        {"rejected", [&] { Exchange().ScriptReply("ROOT.check", Reply{1, 0, "", "Bid refused", 0, 0, {}}); }, [] {},
         false, QStringLiteral("Bid refused"), 0},
        {"status 0, code 201", [&] { Exchange().ScriptReply("ROOT.check", Reply{0, 9, "", "Bid taken", 0, 201, {}}); },
         [] {}, true, QStringLiteral("Bid taken"), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BidFrame frame(registry);
        EnterLimitBid(frame, "AUCA27", "ALF01", "12.5", "40");
        // Runs after the bid is entered, so that only the send meets the arranged answer.
        c.arrange();
        BOOL accepted = FALSE;
        const std::size_t beeps = VoiceBeepsDuring(Exchange(), [&] { accepted = frame.DoTransaction('N'); });
        c.restore();
        EXPECT_EQ(accepted != FALSE, c.accepted);
        EXPECT_EQ(frame.m_strReply, c.reply);
        EXPECT_EQ(beeps, c.beeps);
        EXPECT_EQ(frame.shown, 1);
        // The memo is saved even when the reply is a refusal, in contrast to the checks that stop
        // a bid before the send.
        EXPECT_EQ(frame.memosSaved, 1);
        EXPECT_EQ(frame.failures, c.accepted ? 0 : 1);
    }
    // The send itself failed.
    CIPOBidRules rules(registry);
    CTransactionBuffers buffers;
    // Calls OnReply directly with sent as 0, because the text for a failed send does not depend on
    // the reply buffer.
    EXPECT_FALSE(rules.OnReply(&buffers.record, &buffers.reply, 0));
    EXPECT_EQ(rules.m_strReply, QStringLiteral("Send Failed"));
}

// The own-bid list over the sandbox.
class IPOBidListTest : public IPOBidTest {};

TEST_F(IPOBidListTest, TheListShowsTheFirmsBidsByCustomerAndPostsEachChange)
{
    WatchWindow dialog;
    // The B customers are inserted before A1, so the order expected below can come only from
    // sorting by customer. Rows of the same customer follow in the order of their insertion.
    const std::uint32_t b1 = InsertQuote({{"issue_name", "AUCA27"}, {"issueID", "0"}, {"settl_pair", "B"}});
    const std::uint32_t b2 = InsertQuote({{"issue_name", "AUCA27"}, {"issueID", "0"}, {"settl_pair", "B"}});
    const std::uint32_t a1 = InsertQuote({{"issue_name", "AUCA27"}, {"issueID", "0"}, {"settl_pair", "A1"}});
    // A sell quote on the same instrument, which the bid list must leave out.
    const std::uint32_t ask = InsertQuote({{"issue_name", "AUCA27"}, {"issueID", "0"}, {"type", "S"}});
    CQuoteSingle<CIPODataObject> holder(kQuoteSingleBuy, 0, registry);
    EXPECT_EQ(holder.m_nKind, 0) << "the bid side";
    holder.OwnOrders().m_pNotifyWnd = dialog.hwnd;
    holder.SetIssue(QStringLiteral("AUCA27"));
    ASSERT_TRUE(WaitUntil([&] { return holder.OwnOrders().IsSynchronized(); }));
    EXPECT_EQ(quote_test::Ids(holder.OwnOrders()), (std::vector<int>{int(a1), int(b1), int(b2)}));
    // Drops the posts from the first load, so the counts below cover later changes only.
    dialog.changes.clear();

    // Asking again for the applied instrument keeps the stream.
    const std::size_t streams = Exchange().StreamCount();
    holder.SetIssue(QStringLiteral("AUCA27"));
    EXPECT_EQ(Exchange().StreamCount(), streams);
    EXPECT_TRUE(holder.OwnOrders().IsSynchronized());

    // The ask is changed and deleted before b2 is touched. Waiting for b2's post then gives any
    // wrong post for the ask time to show up in the counts.
    ChangeQuote(ask, {{"qty", "5"}});
    DeleteQuote(ask);
    ChangeQuote(b2, {{"qty", "7"}});
    ASSERT_TRUE(WaitUntil([&] { return dialog.Count(1) == 1; }));
    EXPECT_EQ(dialog.Count(0) + dialog.Count(2), 0) << "the ask posts nothing";
    DeleteQuote(b1);
    // Deleting b1 must post once and close the gap, leaving the others in order.
    ASSERT_TRUE(WaitUntil([&] { return dialog.Count(2) == 1; }));
    EXPECT_EQ(quote_test::Ids(holder.OwnOrders()), (std::vector<int>{int(a1), int(b2)}));
}

TEST_F(IPOBidListTest, TheListWindowOpensTheTableKeepsItsColumnsUnderTheDialogAndSwitchesToYieldCaptions)
{
    InsertQuote({{"issue_name", "AUCY27"}, {"issueID", "0"}, {"settl_pair", "ALF01"}, {"price", "4.75000"},
                 {"max_asset", "1000.00"}});
    CQuoteSingle<CIPODataObject> holder(kQuoteSingleBuy, 0, registry);
    // The names are set directly instead of through SetIssue, so the table is still closed when
    // the list window is made.
    holder.m_strIssue = QStringLiteral("AUCY27");
    holder.OwnOrders().m_strIssue = QStringLiteral("AUCY27");

    class Host : public CFECurDlg {
    public:
        Host() : CFECurDlg(3) {}
        // The list is expected to take this key from its parent, which is what places its column
        // settings under the dialog.
        QString QuerySettingsKey() override { return QStringLiteral("CIPODlg"); }
    } host;
    DialogTemplate t;
    t.style = WS_POPUP;
    t.rect = RECT{0, 0, 300, 120};
    ASSERT_TRUE(host.CreateIndirect(t));
    {
        // The list works on the holder's table through a pointer, so the holder must outlive it.
        // The block ends the list before its host window is destroyed.
        CIPOBidsWnd list(kIPOBidsWndFlags, &holder.OwnOrders());
        EXPECT_NE(holder.OwnOrders().State(), kDsClosed) << "a closed table is opened by the list";
        ASSERT_TRUE(list.Create(QString(), WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, RECT{0, 0, 420, 160}, &host,
                                IDD_IPO));
        ASSERT_TRUE(WaitUntil([&] { return holder.OwnOrders().GetCount() == 1; }));
        EXPECT_EQ(list.GetSettingsKey(), QStringLiteral("CIPODlg"));
        const std::vector<QString> price = {QStringLiteral("Customer"), QStringLiteral("Type"),
                                            QStringLiteral("Price"), QStringLiteral("Quantity"),
                                            QStringLiteral("(Max)Amount")};
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(list.GetSizeInfo()->GetCaption(i), price[static_cast<std::size_t>(i)]);
        // The two ids are the ones the auction kinds ask for in the first test: 571 for yield,
        // 6220 for the others. Going back to 6220 shows that the switch works in both directions.
        LoadIPOBidCaptions(list, 571);
        EXPECT_EQ(list.GetSizeInfo()->GetCaption(2), QStringLiteral("Yield"));
        LoadIPOBidCaptions(list, 6220);
        EXPECT_EQ(list.GetSizeInfo()->GetCaption(2), QStringLiteral("Price"));
        list.DestroyWindow();
    }
    host.DestroyWindow();
}

}  // namespace
