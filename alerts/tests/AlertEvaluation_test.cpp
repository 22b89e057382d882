// The engine's rules on live rows of the sandbox exchange, changed after the tables are synchronized:
// which alerts fire, in which order and with which texts, and what a locked rule list does to a stream.
#include "alerts/AlertEvaluation.h"
#include "alerts/AlertDescriptions.h"
#include "alerts/AlertLogDataObject.h"
#include "alerts/AlertsList.h"
#include "alerts/tests/AlertTestSupport.h"

#include "tables/WholeTable.h"
#include "link/Bcd.h"
#include "tables/tests/RegistryTestSupport.h"
#include "toolkit/localisation/LanguageFileText.h"
#include "toolkit/localisation/Localization.h"
#include "toolkit/tests/ToolkitTestSupport.h"

#include <QLocale>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using alert_test::Level;
using alert_test::ScopedUserSettings;
using alert_test::Selection;

// Row ids in the Issue table: they address the rows to change and are compared with the
// m_nObjectId of fired alerts.
constexpr std::uint32_t kNwnd = 1;
constexpr std::uint32_t kAcme = 2;

// Waits on a condition with a generous bound.
template <class Condition>
bool EvalEventually(Condition condition)
{
    // The condition is tried before the clock, so one that already holds returns at once. The loop
    // yields but turns no Qt event loop: whatever is delivered to this thread by events needs
    // WaitUntil instead.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::yield();
    }
    return true;
}

// The bits go to m_nActivity for a firm-activity rule and to m_nPriceTypes for the other kinds.
// The rule is enabled from the start, as the engine disarms single-shot rules by clearing that
// field.
CAlertRecord Rule(AlertKind kind, const char* instrument, std::uint32_t bits = 0)
{
    CAlertRecord rule;
    rule.m_nType = kind;
    rule.m_bEnabled = 1;
    rule.m_Issue = Selection(instrument);
    if (kind == kAlertFirmActivity)
        rule.m_nActivity = bits;
    else
        rule.m_nPriceTypes = bits;
    return rule;
}

// A news rule carries no event bits. What it looks for comes from three places: the names of the
// instrument group, those of the firm group and the plain words.
CAlertRecord NewsRule(CItemGroup instrument, std::vector<QString> words = {}, std::vector<QString> tapes = {})
{
    CAlertRecord rule = Rule(kAlertNews, "");
    rule.m_Issue = std::move(instrument);
    rule.m_Firm = Selection("", 2);
    rule.m_NewsTapes = Selection("", tapes.empty() ? 2 : 1, std::move(tapes));
    rule.m_Words = std::move(words);
    return rule;
}

// The part of an alert that the tables of cases compare. The firm-activity test reuses the fields:
// there event holds m_nActivity and rising holds m_nEvent.
struct FiredView {
    std::string caption;
    std::uint32_t event;
    std::uint32_t bitmap;
    std::uint32_t rising;
    friend bool operator==(const FiredView&, const FiredView&) = default;
};
// Lets a failed comparison print the values instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const FiredView& f)
{
    return out << '{' << f.caption << ' ' << f.event << ' ' << f.bitmap << ' ' << f.rising << '}';
}

class AlertEngineLive : public registry_test::RegistrySandboxTest {
protected:
    void SetUp() override
    {
        RegistrySandboxTest::SetUp();
        list = std::make_unique<CAlertsList>(registry);
        Engine().Create();
        // The tests change rows only after the three tables are synchronized. A change that
        // slipped into the load would fire nothing, and the test would wait for an alert that
        // cannot come.
        for (CFEDataObject* table : std::initializer_list<CFEDataObject*>{&Engine().Prices(), &Engine().Quotes(),
                                                                           &Engine().News()})
            ASSERT_TRUE(table->WaitSynchronized(20000));
    }
    void TearDown() override
    {
        // The list was built on the registry, so it goes first, before the base class takes the
        // sandbox down.
        list.reset();
        RegistrySandboxTest::TearDown();
    }

    CAlertsListImpl& Engine() { return list->GetImpl(); }
    void SetRules(std::vector<CAlertRecord> rules)
    {
        // The stream threads read the rules while they evaluate rows, so the list is swapped under
        // its lock.
        CAlertsDataLock lock(Engine().Rules());
        Engine().Rules().records = std::move(rules);
    }
    // Returns a copy made under the lock, so the tests can look at it while the stream goes on
    // firing.
    std::vector<CAlertRecord> Log()
    {
        CAlertsDataLock lock(Engine().Log());
        return {Engine().Log().records.begin(), Engine().Log().records.end()};
    }
    // The alerts fired until one with the sentinel's caption, which is left out.
    std::vector<CAlertRecord> FiredUntil(const QString& sentinel)
    {
        // Tests that expect silence cannot wait for nothing, so they cause one more alert after
        // the changes in question. Once this sentinel is logged, whatever the earlier changes
        // fired is in the log too. That holds when both travel in order on the same table's
        // stream.
        std::vector<CAlertRecord> fired;
        EXPECT_TRUE(EvalEventually([&] {
            fired = Log();
            return std::any_of(fired.begin(), fired.end(), [&](const CAlertRecord& a) { return a.m_strCaption == sentinel; });
        })) << "the sentinel never fired";
        const auto end = std::find_if(fired.begin(), fired.end(),
                                      [&](const CAlertRecord& a) { return a.m_strCaption == sentinel; });
        // Drops the sentinel and what follows it. If it never came, end is fired.end() and the
        // whole log is returned, after the failure above was recorded.
        fired.erase(end, fired.end());
        {
            // Emptied for the next case, so the same sentinel caption can be used again.
            CAlertsDataLock log(Engine().Log());
            Engine().Log().records.clear();
        }
        return fired;
    }
    static std::vector<FiredView> Views(const std::vector<CAlertRecord>& fired)
    {
        std::vector<FiredView> views;
        for (const CAlertRecord& a : fired)
            views.push_back({a.m_strCaption.toStdString(), a.m_nEvent, a.m_nBitmap, a.m_bRising});
        return views;
    }
    void Change(const char* table, std::uint32_t id, const CellTexts& cells)
    {
        std::string error;
        ASSERT_TRUE(Exchange().ChangeRow(table, id, cells, &error)) << error;
    }
    // An instrument row with its three change marks 'N' unless the cells say otherwise.
    void ChangeIssue(std::uint32_t id, const CellTexts& cells)
    {
        // The marks, not the prices, say which sides changed. Setting the unnamed ones to N keeps
        // a U left by an earlier change from firing again: passing only trade_change U writes N,
        // N, U.
        std::map<std::string, std::string> all{{"bid_change_alert", "N"}, {"ask_change_alert", "N"}, {"trade_change", "N"}};
        for (const auto& [column, value] : cells)
            all[column] = value;
        Change("Issue", id, CellTexts(all.begin(), all.end()));
    }
    // Returns the id the exchange gave the row, or 0 if the insert failed, which is recorded as a
    // failure.
    std::uint32_t Insert(const char* table, const CellTexts& cells)
    {
        std::uint32_t id = 0;
        std::string error;
        EXPECT_TRUE(Exchange().InsertRow(table, cells, &id, &error)) << error;
        return id;
    }

    // Constructed with the fixture, so the settings are in place before SetUp makes the engine.
    ScopedUserSettings settings;
    std::unique_ptr<CAlertsList> list;
};

TEST_F(AlertEngineLive, PriceRulesFireOnChangedSidesInBidAskTradeOrderAndSingleShotRulesOnce)
{
    struct Case {
        const char* what;
        std::vector<CAlertRecord> rules;
        std::vector<CellTexts> changes;  // of NWND, one batch each
        std::vector<FiredView> fired;
    };
    CAlertRecord target = Rule(kAlertTargetPrice, "NWND", kAlertBestBid | kAlertBestAsk);
    target.m_Rise = Level("100", "USD");
    CAlertRecord lossPercent = Rule(kAlertPriceGainLoss, "NWND", kAlertLastTrade);
    // The last argument chooses how the 5 is measured: 1 as a percentage of the reference 200,
    // which is a loss of 10 and a limit of 190; 0 as an amount, which gives 195.
    lossPercent.m_Drop = Level("5", "USD", "200", 0, 1);
    CAlertRecord lossAmount = Rule(kAlertPriceGainLoss, "NWND", kAlertLastTrade);
    lossAmount.m_Drop = Level("5", "USD", "200", 0, 0);
    CAlertRecord noReference = Rule(kAlertPriceGainLoss, "NWND", kAlertLastTrade);
    // Without a reference value there is nothing to measure a loss from, so even a fall to 1.00000
    // must stay silent.
    noReference.m_Drop = Level("5", "USD", "", 0, 0);
    const std::uint32_t all = kAlertBestBid | kAlertBestAsk | kAlertLastTrade;
    // The target case shows both rules of the title. The first change brings bid 100 and ask 101,
    // both past the level; the bid is looked at first, fires and disarms the rule, so neither the
    // ask nor the later bid of 100.5 fires. The loss cases first stop 0.01 short of the limit and
    // then land exactly on it.
    const Case cases[] = {
        {"change mark N", {Rule(kAlertPriceChange, "NWND", all)}, {{{"bid_inside_price", "99.00000"}}}, {}},
        {"target rise 100 fires once at exactly 100",
         {target},
         {{{"bid_inside_price", "100.00000"}, {"bid_change_alert", "U"}, {"ask_inside_price", "101.00000"},
           {"ask_change_alert", "U"}},
          {{"bid_inside_price", "100.50000"}, {"bid_change_alert", "U"}}},
         {{"NWND", kAlertBestBid, IDB_ALERT_TARGETPRICE_RISE, 1}}},
        {"price change on all three sides",
         {Rule(kAlertPriceChange, "NWND", all)},
         {{{"bid_change_alert", "U"}, {"ask_change_alert", "D"}, {"trade_change", "U"}}},
         {{"NWND", kAlertBestBid, IDB_ALERT_PRICECHANGE_RISE, 1},
          {"NWND", kAlertBestAsk, IDB_ALERT_PRICECHANGE_DROP, 0},
          {"NWND", kAlertLastTrade, IDB_ALERT_PRICECHANGE_RISE, 1}}},
        {"five percent loss against 200 at 190",
         {lossPercent},
         {{{"trade_price", "190.01000"}, {"trade_change", "D"}}, {{"trade_price", "190.00000"}, {"trade_change", "D"}}},
         {{"NWND", kAlertLastTrade, IDB_ALERT_PRICE_LOSSES, 0}}},
        {"loss of 5 against 200 at 195",
         {lossAmount},
         {{{"trade_price", "195.01000"}, {"trade_change", "D"}}, {{"trade_price", "195.00000"}, {"trade_change", "D"}}},
         {{"NWND", kAlertLastTrade, IDB_ALERT_PRICE_LOSSES, 0}}},
        {"no reference value", {noReference}, {{{"trade_price", "1.00000"}, {"trade_change", "D"}}}, {}},
    };
    for (const Case& c : cases) {
        std::vector<CAlertRecord> rules = c.rules;
        // The sentinel rule goes in front so that back() below is still the rule of the case.
        rules.insert(rules.begin(), Rule(kAlertPriceChange, "ACME", kAlertLastTrade));
        SetRules(rules);
        for (const CellTexts& change : c.changes)
            ChangeIssue(kNwnd, change);
        // Sent on the same table after the changes of the case, so its alert closes the list of
        // what they fired.
        ChangeIssue(kAcme, {{"trade_change", "U"}});
        EXPECT_EQ(Views(FiredUntil(QStringLiteral("ACME"))), c.fired) << c.what;
        // Price change rules stay armed after firing. A case that fired nothing has no disarmed
        // rule to check.
        if (c.rules[0].m_nType != kAlertPriceChange && !c.fired.empty()) {
            CAlertsDataLock lock(Engine().Rules());
            EXPECT_EQ(Engine().Rules().records.back().m_bEnabled, 0u) << c.what << ": a single-shot rule is disarmed";
        }
    }
}

TEST_F(AlertEngineLive, RowsOfATablesLoadFireNothingAndChangesAfterItsSynchronizationDo)
{
    // Rows that would fire if a load handed them over: marked sides of NWND, a quote of ALFA, a news
    // item naming ABC; in the tables before the rules on them exist. The news table keeps nothing:
    // the item's arrival shows as its own alert, which is then cleared.
    SetRules({NewsRule(Selection("ABC"))});
    // Just the news rule exists at this point, so these marked sides and the quote are stored
    // without an alert.
    ChangeIssue(kNwnd, {{"bid_change_alert", "U"}, {"ask_change_alert", "D"}, {"trade_change", "U"}});
    const std::uint32_t quote = Insert("Quote", {{"type", "B"}, {"issue_name", "NWND"}, {"firm_name", "ALFA"},
                                                 {"price", "100.00000"}, {"qty", "10"}, {"visible", "1"}});
    Insert("News", {{"source_id", "WIRE"}, {"subject", "ABC shares up"}, {"body", ""}, {"priority", "0"}});
    // All three rows must have come through before the tables are reopened; otherwise one could
    // arrive later as an ordinary change and fire rightly. For the news item the single log entry
    // is the proof.
    ASSERT_TRUE(EvalEventually([&] {
        CAlertIssueItem nwnd(QStringLiteral("NWND"));
        return Engine().Prices().Find(nwnd) && nwnd.trade.change == 'U' &&
               Engine().Quotes().FindIndexById(static_cast<int>(quote)) >= 0 && Log().size() == 1;
    }));
    {
        CAlertsDataLock log(Engine().Log());
        Engine().Log().records.clear();
    }
    // With all six activity bits the rule would take the quote as whatever event a load might make
    // of it.
    CAlertRecord alfa = Rule(kAlertFirmActivity, "NWND", 1 | 2 | 4 | 8 | 16 | 32);
    alfa.m_Firm = Selection("ALFA");
    SetRules({Rule(kAlertPriceChange, "ACME", kAlertLastTrade),
              Rule(kAlertPriceChange, "NWND", kAlertBestBid | kAlertBestAsk | kAlertLastTrade), alfa,
              NewsRule(Selection("ABC"))});

    // Reopened, as when the data server returns: the rows come again as a load.
    for (CFEDataObject* table : std::initializer_list<CFEDataObject*>{&Engine().Prices(), &Engine().Quotes(),
                                                                       &Engine().News()}) {
        table->Close();
        table->Open(1);
        ASSERT_TRUE(table->WaitSynchronized(20000));
    }
    // The quote did come again with the load, so the silence checked next is not that of an empty
    // table.
    ASSERT_GE(Engine().Quotes().FindIndexById(static_cast<int>(quote)), 0);
    ChangeIssue(kAcme, {{"trade_change", "U"}});
    EXPECT_EQ(Views(FiredUntil(QStringLiteral("ACME"))), std::vector<FiredView>{}) << "the load fired";

    // The same rules do fire on a change after the load. Bid and ask go back to N here, so the
    // trade side alone is expected.
    ChangeIssue(kNwnd, {{"trade_change", "U"}});
    ChangeIssue(kAcme, {{"trade_change", "U"}});
    EXPECT_EQ(Views(FiredUntil(QStringLiteral("ACME"))),
              (std::vector<FiredView>{{"NWND", kAlertLastTrade, IDB_ALERT_PRICECHANGE_RISE, 1}}));
}

TEST_F(AlertEngineLive, APriceAlertCarriesItsTextsCellsAndLogTexts)
{
    CAlertRecord rule = Rule(kAlertTargetPrice, "NWND", kAlertBestBid);
    rule.m_Rise = Level("100", "USD");
    SetRules({rule});
    ChangeIssue(kNwnd, {{"bid_inside_price", "1234.50000"}, {"bid_inside_size", "1500000"}, {"bid_change_alert", "U"},
                        {"bid_changed", "2026/12/14 11:07:30.00"}});
    std::vector<CAlertRecord> fired;
    // The copy is kept by the condition itself, so the alert examined below is the one that ended
    // the wait.
    ASSERT_TRUE(EvalEventually([&] { return !(fired = Log()).empty(); }));
    ASSERT_EQ(fired.size(), 1u);
    const CAlertRecord& a = fired[0];
    // The phrase comes from the function that describes price types, so this test fixes how the
    // text is put together and not the wording of the phrase.
    const QString phrase = DescribePriceTypes(a, kAlertBestBid);
    const QString text = phrase + QStringLiteral(" NWND rose");
    // 1500000 is grouped by the default locale; a fixed comma would fail on machines set to
    // another one.
    const QString quantity = QStringLiteral("1") + QLocale().groupSeparator() + QStringLiteral("500") +
                             QLocale().groupSeparator() + QStringLiteral("000");
    EXPECT_EQ(a.m_strCaption, QStringLiteral("NWND"));
    EXPECT_EQ(a.m_nObjectId, static_cast<int>(kNwnd));
    EXPECT_EQ(a.m_nMask, IDB_ALERT_TARGETPRICE_RISE_MASK);
    EXPECT_EQ(a.m_moment.hour, 11);
    EXPECT_EQ(a.m_moment.minute, 7);
    // The type name is the entry at index 1 of the engine's kinds.
    EXPECT_EQ(a.m_strTypeName, Engine().GetKinds()[1].first);
    EXPECT_EQ(a.m_strAlert, text);
    EXPECT_EQ(a.m_strPrice, QStringLiteral("1234.50000"));
    EXPECT_EQ(a.m_strCurrency, QStringLiteral("USD"));
    EXPECT_EQ(a.m_strQuantity, quantity);
    EXPECT_TRUE(a.m_strFirm.isEmpty());
    struct Cell {
        int width;
        std::uint32_t format;
        COLORREF back;
        COLORREF text;
        QString value;
    };
    // The time and the text come first, then three headings and the three values below them with
    // the same widths 40, 20, 0. The currency has an empty heading. A COLORREF of 255 is pure red,
    // as the low byte is the red one.
    const Cell cells[] = {
        {10, kAlertCellCentred, kAlertHeadingColor, 0, QStringLiteral("11:07")},
        {0, kAlertCellLeft, kAlertValueColor, 0, text},
        {40, kAlertCellCentred, kAlertHeadingColor, 0, phrase},
        {20, kAlertCellCentred, kAlertHeadingColor, 0, QString()},
        {0, kAlertCellCentred, kAlertHeadingColor, 0, QStringLiteral("Quantity")},
        {40, kAlertCellCentred, kAlertValueColor, 255, QStringLiteral("1234.50000")},
        {20, kAlertCellCentred, kAlertValueColor, 0, QStringLiteral("USD")},
        {0, kAlertCellCentred, kAlertValueColor, 0, quantity},
    };
    // Stops the test on a wrong count, since the loop below indexes both arrays up to it.
    ASSERT_EQ(a.m_Lines.size(), std::size(cells));
    for (std::size_t i = 0; i < std::size(cells); ++i) {
        EXPECT_EQ(a.m_Lines[i].m_nWidth, cells[i].width) << i;
        EXPECT_EQ(a.m_Lines[i].m_nFormat, cells[i].format) << i;
        EXPECT_EQ(a.m_Lines[i].m_crBack, cells[i].back) << i;
        EXPECT_EQ(a.m_Lines[i].m_crText, cells[i].text) << i;
        EXPECT_EQ(a.m_Lines[i].m_strText, cells[i].value) << i;
    }
}

TEST_F(AlertEngineLive, AnInstrumentMarkedDeletedKeepsItsValuesAndFiresNothingUntilItIsRemoved)
{
    SetRules({Rule(kAlertPriceChange, "ACME", kAlertLastTrade), Rule(kAlertPriceChange, "NWND", kAlertLastTrade)});
    // The row would fire by its mark, yet the deletion mark wins: neither the alert nor the new
    // price 7.00000 gets through, and 101.50000 stays.
    ChangeIssue(kNwnd, {{"trade_price", "7.00000"}, {"trade_change", "U"}, {"deleted", "*"}});
    ChangeIssue(kAcme, {{"trade_change", "U"}});
    EXPECT_TRUE(FiredUntil(QStringLiteral("ACME")).empty());
    CAlertIssueItem nwnd(QStringLiteral("NWND"));
    ASSERT_TRUE(Engine().Prices().Find(nwnd));
    char price[80];
    BcdToTextA(price, nwnd.trade.price, static_cast<BcdFormat>(nwnd.trade.priceFormat));
    EXPECT_STREQ(price, "101.50000");
    CAlertIssueItem listed(QStringLiteral("NWND"));
    // Marked as deleted, the instrument is still listed; removing the row is what takes it out of
    // both tables below.
    EXPECT_TRUE(Engine().Issues().Find(listed));

    std::string error;
    ASSERT_TRUE(Exchange().DeleteRow("Issue", kNwnd, &error)) << error;
    ASSERT_TRUE(EvalEventually([&] {
        CAlertIssueItem gone(QStringLiteral("NWND"));
        return !Engine().Prices().Find(gone) && !Engine().Issues().Find(gone);
    }));
}

TEST_F(AlertEngineLive, NewsRulesFindInstrumentsAsWordsWordsAsTextAndKeepToTheirTapes)
{
    struct Case {
        const char* subject;
        const char* tape;
        std::vector<std::string> captions;  // the matched names, in rule order last to first
    };
    // Two of these rules look for the same kind of thing on different terms: XYZ on whatever tape
    // the item comes from, QRS on SYS alone. The last rule catches the sentinel item.
    SetRules({NewsRule(Selection("ABC")),
              NewsRule(Selection("", 2), {QStringLiteral("XYZ")}),
              NewsRule(Selection("", 2), {QStringLiteral("QRS")}, {QStringLiteral("SYS")}),
              NewsRule(Selection("", 2), {QStringLiteral("ZZEND")})});
    // ABC is an instrument and needs to stand as a word: ABCD does not count, lower case abc does.
    // XYZ is a plain word and is found inside XYZW. QRS is passed over on WIRE and found on SYS.
    const Case cases[] = {
        {"ABCD rallies", "WIRE", {}},
        {"abc shares up", "WIRE", {"ABC"}},
        {"ABCD and ABC", "WIRE", {"ABC"}},
        {"XYZW merger", "WIRE", {"XYZ"}},
        {"QRS on the wire", "WIRE", {}},
        {"QRS on the system tape", "SYS", {"QRS"}},
    };
    for (const Case& c : cases) {
        Insert("News", {{"source_id", c.tape}, {"subject", c.subject}, {"body", "nothing more"}, {"priority", "1"},
                        {"moment", "2026/12/14 12:34:00.00"}});
        // A closing item after each case, so that a case expecting no captions ends with the
        // sentinel instead of a timeout.
        Insert("News", {{"source_id", "WIRE"}, {"subject", "ZZEND"}, {"body", ""}, {"priority", "0"}});
        const std::vector<CAlertRecord> fired = FiredUntil(QStringLiteral("ZZEND"));
        std::vector<std::string> captions;
        for (const CAlertRecord& a : fired) {
            captions.push_back(a.m_strCaption.toStdString());
            EXPECT_EQ(a.m_nBitmap, IDB_ALERT_NEWS_1);
            EXPECT_EQ(a.m_nMask, IDB_ALERT_NEWS_MASK);
            EXPECT_EQ(a.m_strAlert, QString::fromUtf8(c.subject));
            ASSERT_EQ(a.m_Lines.size(), 3u);
            EXPECT_EQ(a.m_Lines[0].m_strText, QStringLiteral("12:34"));
            EXPECT_EQ(a.m_Lines[0].m_nWidth, 15);
            EXPECT_EQ(a.m_Lines[1].m_strText, QString::fromUtf8(c.tape));
            EXPECT_EQ(a.m_Lines[2].m_crBack, kAlertValueColor);
        }
        // Compared even when nothing fired: the loop above then checks nothing, and the empty list
        // is the whole result.
        EXPECT_EQ(captions, c.captions) << c.subject;
    }
}

TEST(AlertNewsRules, ARuleFiresOnceOnItsFirstNameFoundInstrumentsAsWordsThenFirmsThenWordsLastToFirst)
{
    // One rule with names in all three places, so that each subject below has to choose between
    // them.
    CAlertRecord rule = NewsRule(Selection("", 1, {QStringLiteral("ACME"), QStringLiteral("NWND")}),
                                 {QStringLiteral("merger"), QStringLiteral("profit")});
    rule.m_Firm = Selection("Alfa Bank");
    // In the first case both instruments are present and NWND wins as the later in its list;
    // profit beats merger in the same way. ACMEX is not the word ACME, so the search goes on to
    // the firm. Firms match as text in any case, hence ALFA BANKING, but the whole name is needed:
    // ALFA alone is passed over and merger is found inside mergers.
    const struct {
        const char* subject;
        const char* body;
        const char* caption;  // empty: no alert
    } cases[] = {
        {"NWND and ACME", "", "NWND"},
        {"ACMEX up", "Alfa Bank down", "Alfa Bank"},
        {"profit and merger", "", "profit"},
        {"ALFA BANKING news", "", "Alfa Bank"},
        {"x", "acme rises", "ACME"},
        {"NWNDS", "mergers of ALFA", "merger"},
        {"nothing", "to see", ""},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case, because EvaluateNewsRules writes the caption it found into
        // the rule as well.
        std::vector<CAlertRecord> rules{rule};
        CAlertNewsItem news;
        news.id = 9;
        news.source_id = QStringLiteral("WIRE");
        news.subject = QString::fromUtf8(c.subject);
        news.body = QString::fromUtf8(c.body);
        std::vector<CAlertRecord> fired;
        EvaluateNewsRules(rules, news, fired);
        if (*c.caption == 0) {
            EXPECT_TRUE(fired.empty()) << c.subject;
            continue;
        }
        // One alert at most for an item, even when several names of the rule occur in it.
        ASSERT_EQ(fired.size(), 1u) << c.subject;
        EXPECT_EQ(fired[0].m_strCaption, QString::fromUtf8(c.caption)) << c.subject;
        EXPECT_EQ(rules[0].m_strCaption, QString::fromUtf8(c.caption)) << c.subject;
        EXPECT_EQ(fired[0].m_nObjectId, 9);
    }
}

// The words of a firm-activity alert follow the trader's language from one firing to the next.
class AlertQuoteWords : public LanguageFileTest {};

TEST_F(AlertQuoteWords, AFiringWritesTheWordsOfTheLanguageOfTheMoment)
{
    // The file holds texts for RUS alone, so the ENG cases show the built-in words.
    WriteLanguageFile("[FILEINFO]\nVERSION=1.0.0.0\nLOCALSET=ENG;RUS\n[RUS:STRINGTABLE]\n" +
                      KeyOfId(200).toUtf8() + "=podnyal\n" + KeyOfId(174).toUtf8() + "=Cena\n");
    CAlertRecord rule = Rule(kAlertFirmActivity, "NWND", kAlertRisePrice);
    rule.m_Firm = Selection("ALFA");
    CAlertQuoteItem quote;
    quote.id = 3;
    quote.ask = true;
    quote.issue_name = QStringLiteral("NWND");
    quote.firm_name = QStringLiteral("ALFA");
    // Packed decimals are read together with their format, so the formats are set along with the
    // values.
    quote.price.priceFormat = static_cast<std::int32_t>(kBcdPrice);
    quote.price.sizeFormat = static_cast<std::int32_t>(kBcdQuantity);
    BcdFromTextA(quote.price.price, kBcdPrice, "101.50000");
    BcdFromTextA(quote.price.size, kBcdQuantity, "100");
    quote.price.change = 'U';
    // The previous quote is identical, so the rise is taken from the mark U, and no size of move
    // follows the price word.
    const CAlertQuoteItem previous = quote;
    // The third case goes back to ENG: a word remembered from an earlier firing would show there
    // or already in the RUS case.
    const struct {
        const char* language;
        const char* alert;
        const char* heading;
    } cases[] = {
        {"ENG", "ALFA raised NWND Price", " Price"},
        {"RUS", "ALFA podnyal NWND Cena", " Cena"},
        {"ENG", "ALFA raised NWND Price", " Price"},
    };
    for (const auto& c : cases) {
        CurrentLanguageCode = QString::fromLatin1(c.language);
        std::vector<CAlertRecord> fired;
        EvaluateQuoteRules({rule}, kAlertQuoteChanged, quote, previous, {}, 4, fired);
        ASSERT_EQ(fired.size(), 1u) << c.language;
        EXPECT_EQ(fired[0].m_strAlert, QString::fromLatin1(c.alert)) << c.language;
        ASSERT_EQ(fired[0].m_Lines.size(), 8u) << c.language;
        // The heading is a cell of its own and is translated separately from the alert's sentence,
        // so both are checked.
        EXPECT_EQ(fired[0].m_Lines[2].m_strText, QString::fromLatin1(c.heading)) << c.language;
    }
}

// Rules on the instrument by name and on groups holding it fire together, from the last rule to the first.
TEST(AlertQuoteRules, RulesOnTheInstrumentAndOnItsGroupsFireFromTheLastToTheFirst)
{
    // The note is carried from the rule into the alert, which makes it possible to tell which of
    // several equal-looking rules fired.
    const auto rule = [](CItemGroup issue, const char* note) {
        CAlertRecord r = Rule(kAlertFirmActivity, "", kAlertRisePrice);
        r.m_Issue = std::move(issue);
        r.m_Firm = Selection("ALFA");
        r.m_strNote = QString::fromLatin1(note);
        return r;
    };
    // Rules 3, 1 and 0 match NWND and fire in that order. The group without NWND, the rule on ACME
    // and the group with no members stay silent; an empty group does not stand for all
    // instruments.
    const std::vector<CAlertRecord> rules = {
        rule(Selection("NWND"), "named first"),
        rule(Selection("Banks", 1, {QStringLiteral("ACME"), QStringLiteral("NWND")}), "group"),
        rule(Selection("ACME"), "other instrument"),
        rule(Selection("NWND"), "named last"),
        rule(Selection("Miners", 1, {QStringLiteral("ACME")}), "group without it"),
        rule(Selection("Empty", 1), "empty group"),
    };
    CAlertQuoteItem quote;
    quote.issue_name = QStringLiteral("NWND");
    quote.firm_name = QStringLiteral("ALFA");
    quote.price.change = 'U';
    std::vector<CAlertRecord> fired;
    // The quote serves as its own previous state, as the mark is enough for a rise.
    EvaluateQuoteRules(rules, kAlertQuoteChanged, quote, quote, {}, 4, fired);
    std::vector<QString> notes;
    for (const CAlertRecord& alert : fired)
        notes.push_back(alert.m_strNote);
    EXPECT_EQ(notes, (std::vector<QString>{QStringLiteral("named last"), QStringLiteral("group"),
                                           QStringLiteral("named first")}));
}

TEST_F(AlertEngineLive, ANewsRuleEditedInPlaceLooksForItsNewWords)
{
    SetRules({NewsRule(Selection("", 2), {QStringLiteral("OLDWORD")})});
    const auto insert = [&](const char* subject) {
        Insert("News", {{"source_id", "WIRE"}, {"subject", subject}, {"body", ""}, {"priority", "0"}});
    };
    insert("OLDWORD first");
    // The first item must be evaluated before the edit, or it would be searched for the new word
    // and never fire.
    ASSERT_TRUE(EvalEventually([&] { return Log().size() == 1; }));
    {
        CAlertsDataLock lock(Engine().Rules());
        // The record stays in the list and just its words change, so anything the engine prepared
        // from the old words has to be noticed as out of date.
        Engine().Rules().records[0].m_Words = {QStringLiteral("NEWWORD")};
    }
    // Sent before the new word on purpose: if the old word were still looked for, this item would
    // be the second log entry and the caption check below would fail.
    insert("OLDWORD again");
    insert("NEWWORD now");
    ASSERT_TRUE(EvalEventually([&] { return Log().size() == 2; }));
    EXPECT_EQ(Log().back().m_strCaption, QStringLiteral("NEWWORD"));
    EXPECT_EQ(Log().back().m_strAlert, QStringLiteral("NEWWORD now"));
}

TEST_F(AlertEngineLive, FirmActivityRulesFireTheEventOfTheQuoteChange)
{
    const std::uint32_t everything = 1 | 2 | 4 | 8 | 16 | 32;
    CAlertRecord alfa = Rule(kAlertFirmActivity, "NWND", everything);
    alfa.m_Firm = Selection("ALFA");
    // An update fires when the rule has a bit for some kind of update, not necessarily the one
    // that happened: this rule with more volume alone still reports BETA's higher price, while the
    // rule below with new quotes alone ignores an update.
    CAlertRecord volumeOnly = Rule(kAlertFirmActivity, "NWND", kAlertIncreaseVolume);
    volumeOnly.m_Firm = Selection("BETA");
    CAlertRecord addOnly = Rule(kAlertFirmActivity, "NWND", kAlertAddQuote);
    addOnly.m_Firm = Selection("GAMMA");
    CAlertRecord sentinel = Rule(kAlertFirmActivity, "ACME", kAlertAddQuote);
    sentinel.m_Firm = Selection("Any", 1, {QStringLiteral("ALFA"), QStringLiteral("BETA"), QStringLiteral("GAMMA")});
    SetRules({sentinel, alfa, volumeOnly, addOnly});
    // The sentinel here is a new ACME quote of ALFA, inserted afresh each time. The views are
    // built by hand because activity alerts are told apart by m_nActivity and by the side in
    // m_nEvent.
    const auto endWith = [&] {
        Insert("Quote", {{"type", "A"}, {"issue_name", "ACME"}, {"firm_name", "ALFA"}, {"price", "54.00000"},
                         {"qty", "1"}, {"visible", "1"}});
        std::vector<FiredView> views;
        std::vector<CAlertRecord> fired = FiredUntil(QStringLiteral("ALFA ACME"));
        for (const CAlertRecord& a : fired)
            views.push_back({a.m_strCaption.toStdString(), a.m_nActivity, a.m_nBitmap, a.m_nEvent});
        return std::make_pair(views, fired);
    };
    struct Case {
        const char* what;
        std::function<void()> act;
        std::vector<FiredView> fired;  // caption, event, bitmap, box letter (2 bid, 4 ask)
    };
    // The cases run in order on the same quotes and lean on each other: quote 1 goes to 101.50 and
    // then down to 101.00, its quantity to 800 and then 600, and it is deleted last. In the volume
    // cases the mark is blank, so the quantities are what is compared.
    const Case cases[] = {
        {"an update with U", [&] { Change("Quote", 1, {{"change", "U"}, {"price", "101.50000"}}); },
         {{"ALFA NWND", kAlertRisePrice, IDB_ALERT_PRICECHANGE_RISE, 2}}},
        {"an update with D", [&] { Change("Quote", 1, {{"change", "D"}, {"price", "101.00000"}}); },
         {{"ALFA NWND", kAlertDecreasePrice, IDB_ALERT_PRICECHANGE_DROP, 2}}},
        {"volume up", [&] { Change("Quote", 1, {{"change", " "}, {"qty", "800"}}); },
         {{"ALFA NWND", kAlertIncreaseVolume, IDB_ALERT_FIRM_VOLUME_INCR, 2}}},
        {"volume down", [&] { Change("Quote", 1, {{"change", " "}, {"qty", "600"}}); },
         {{"ALFA NWND", kAlertDecreaseVolume, IDB_ALERT_FIRM_VOLUME_DECR, 2}}},
        {"a rule asking only for more volume fires a rise",
         [&] { Change("Quote", 2, {{"change", "U"}, {"price", "101.10000"}}); },
         {{"BETA NWND", kAlertRisePrice, IDB_ALERT_PRICECHANGE_RISE, 2}}},
        {"a rule sharing no bit with an update", [&] { Change("Quote", 3, {{"change", "U"}}); }, {}},
        {"a new quote",
         [&] {
             Insert("Quote", {{"type", "A"}, {"issue_name", "NWND"}, {"firm_name", "ALFA"}, {"price", "102.00000"},
                              {"qty", "50"}, {"visible", "1"}});
         },
         {{"ALFA NWND", kAlertAddQuote, IDB_ALERT_FIRM_ADDQ, 4}}},
        {"a withdrawn quote",
         [&] {
             std::string error;
             ASSERT_TRUE(Exchange().DeleteRow("Quote", 1, &error)) << error;
         },
         {{"ALFA NWND", kAlertWithdrawQuote, IDB_ALERT_FIRM_WITHDRAWQ, 2}}},
    };
    for (const Case& c : cases) {
        c.act();
        EXPECT_EQ(endWith().first, c.fired) << c.what;
    }
}

TEST_F(AlertEngineLive, AFirmActivityAlertCarriesThePriceMoveItsCurrencyAndCells)
{
    CAlertRecord alfa = Rule(kAlertFirmActivity, "NWND", kAlertRisePrice);
    alfa.m_Firm = Selection("ALFA");
    SetRules({alfa});
    Change("Quote", 1, {{"change", "U"}, {"price", "101.50000"}, {"qty", "1500"}, {"moment", "2026/12/14 13:05:00.00"}});
    std::vector<CAlertRecord> fired;
    ASSERT_TRUE(EvalEventually([&] { return !(fired = Log()).empty(); }));
    const CAlertRecord& a = fired[0];
    // This character stands between the instrument and the price word in the sentence and opens
    // the price heading, so it is built once for both.
    const QString mark(QChar(0x0113));
    const QString quantity = QStringLiteral("1") + QLocale().groupSeparator() + QStringLiteral("500");
    EXPECT_EQ(a.m_strAlert, QStringLiteral("ALFA raised NWND") + mark + QStringLiteral(" Price"));
    EXPECT_EQ(a.m_strFirm, QStringLiteral("ALFA"));
    // The quote stood at 101.25000, so the move is +0.25000. The trailing space belongs to the
    // text.
    EXPECT_EQ(a.m_strPrice, QStringLiteral("101.50000 (+0.25000) "));
    EXPECT_EQ(a.m_strCurrency, QStringLiteral("USD"));
    EXPECT_EQ(a.m_strQuantity, quantity);
    EXPECT_EQ(a.m_nObjectId, static_cast<int>(kNwnd));
    EXPECT_EQ(a.m_bRising, 1u);
    EXPECT_EQ(a.m_Issue.name, QStringLiteral("NWND"));
    const std::vector<QString> texts = {QStringLiteral("13:05"), a.m_strAlert, mark + QStringLiteral(" Price"),
                                        QStringLiteral("Curr"), QStringLiteral("Quantity"), a.m_strPrice,
                                        QStringLiteral("USD"), quantity};
    // The second line's widths 45, 10, 0 repeat those of the headings, which keeps each value
    // under its heading.
    const std::vector<int> widths = {15, 0, 45, 10, 0, 45, 10, 0};
    ASSERT_EQ(a.m_Lines.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(a.m_Lines[i].m_strText, texts[i]) << i;
        EXPECT_EQ(a.m_Lines[i].m_nWidth, widths[i]) << i;
    }
    EXPECT_EQ(a.m_Lines[5].m_crText, kAlertPriceTextColor);
}

// The move is written whole, also between the largest and the smallest values the columns hold.
TEST_F(AlertEngineLive, AFirmActivityAlertWritesTheWholeMoveOfItsPriceOrQuantity)
{
    CAlertRecord alfa = Rule(kAlertFirmActivity, "NWND", 1 | 2 | 4 | 8 | 16 | 32);
    alfa.m_Firm = Selection("ALFA");
    SetRules({alfa});
    const QString group = QLocale().groupSeparator();
    // The expected texts are written with commas and turned into the default locale's grouping.
    const auto grouped = [&](const char* text) { return QString::fromLatin1(text).replace(u',', group); };
    struct Case {
        const char* what;
        CellTexts cells;
        const char* price;     // null: not checked
        const char* quantity;  // with ',' for the locale's group separator
    };
    // Each row is the starting point of the next. From 101.25 to the largest price is
    // 99999999898.74999, and from there to 0.00001 is -99999999999.99998. These 16-digit values do
    // not fit a double exactly: 9999999999999999 would become 10000000000000000, so the
    // differences have to be taken in decimal.
    const Case cases[] = {
        {"from a known quote", {{"change", " "}, {"price", "101.25000"}, {"qty", "1"}}, nullptr, nullptr},
        {"up to the largest quantity", {{"change", " "}, {"qty", "9999999999999999"}}, nullptr,
         "9,999,999,999,999,999 (+9,999,999,999,999,998)"},
        {"down to one", {{"change", " "}, {"qty", "1"}}, nullptr, "1 (-9,999,999,999,999,998)"},
        {"up to the largest price", {{"change", "U"}, {"price", "99999999999.99999"}},
         "99999999999.99999 (+99999999898.74999) ", "1"},
        {"down to the smallest", {{"change", "D"}, {"price", "0.00001"}}, "0.00001 (-99999999999.99998) ", "1"},
    };
    for (const Case& c : cases) {
        // The log is not cleared between cases; growth past this count marks the new alert, which
        // is then the last one.
        const std::size_t before = Log().size();
        Change("Quote", 1, c.cells);
        std::vector<CAlertRecord> log;
        ASSERT_TRUE(EvalEventually([&] { return (log = Log()).size() > before; })) << c.what;
        if (c.price) {
            EXPECT_EQ(log.back().m_strPrice, QString::fromLatin1(c.price)) << c.what;
        }
        if (c.quantity) {
            EXPECT_EQ(log.back().m_strQuantity, grouped(c.quantity)) << c.what;
        }
    }
}

TEST_F(AlertEngineLive, AFirmActivityAlertGroupsItsQuantityAsTheLocaleOfTheMomentDoes)
{
    CAlertRecord alfa = Rule(kAlertFirmActivity, "NWND", kAlertIncreaseVolume | kAlertDecreaseVolume);
    alfa.m_Firm = Selection("ALFA");
    SetRules({alfa});
    // A default-constructed QLocale is a copy of the current default, kept for the end of the test
    // because the default is shared by the whole process.
    const QLocale before;
    // Three locales with three different separators. The quantities go up and then down again,
    // which is why the rule asks for both volume directions.
    const struct {
        QLocale::Language language;
        QLocale::Territory territory;
        const char* qty;
        const char* grouped;  // with ',' for the locale's group separator
    } cases[] = {
        {QLocale::German, QLocale::Germany, "1234567", "1,234,567"},
        {QLocale::English, QLocale::UnitedStates, "7654321", "7,654,321"},
        {QLocale::German, QLocale::Switzerland, "2345678", "2,345,678"},
    };
    for (const auto& c : cases) {
        const QLocale locale(c.language, c.territory);
        // Set before the change is sent, because the stream thread formats the quantity when it
        // evaluates the row.
        QLocale::setDefault(locale);
        const std::size_t logged = Log().size();
        Change("Quote", 1, {{"change", " "}, {"qty", c.qty}});
        std::vector<CAlertRecord> log;
        ASSERT_TRUE(EvalEventually([&] { return (log = Log()).size() > logged; })) << c.qty;
        const QString grouped = QString::fromLatin1(c.grouped).replace(u',', locale.groupSeparator());
        // The space after the number makes sure that the whole quantity was matched; the move in
        // brackets follows it.
        EXPECT_TRUE(log.back().m_strQuantity.startsWith(grouped + u' ')) << log.back().m_strQuantity.toStdString();
    }
    QLocale::setDefault(before);
}

TEST_F(AlertEngineLive, TheQuoteTableKeepsEveryLiveQuoteOfTheSandbox)
{
    // An insert, a deletion and a long run of updates hit the table, while quote 1 is left alone
    // to show that none of them pushes it out.
    const std::uint32_t fresh = Insert("Quote", {{"type", "B"}, {"issue_name", "ACME"}, {"firm_name", "BETA"},
                                                 {"price", "54.00000"}, {"qty", "10"}, {"visible", "1"}});
    std::string error;
    ASSERT_TRUE(Exchange().DeleteRow("Quote", 2, &error)) << error;
    for (int i = 0; i < 200; ++i)
        Change("Quote", 3, {{"qty", std::to_string(100 + i)}});
    ASSERT_TRUE(EvalEventually([&] {
        return Engine().Quotes().FindIndexById(2) < 0 && Engine().Quotes().FindIndexById(static_cast<int>(fresh)) >= 0;
    }));
    CAlertQuoteItem entered;
    EXPECT_TRUE(Engine().Quotes().CopyItemById(1, entered)) << "a quote of the first load, never changed, is kept";
    // The updates run from 100 to 299, and the table has to end on the last of them. The insert
    // and the deletion being visible does not promise that yet, hence a wait of its own.
    ASSERT_TRUE(EvalEventually([&] {
        CAlertQuoteItem last;
        if (!Engine().Quotes().CopyItemById(3, last))
            return false;
        char size[80];
        BcdToTextA(size, last.price.size, static_cast<BcdFormat>(last.price.sizeFormat));
        return std::string(size) == "299";
    }));
}

TEST_F(AlertEngineLive, ARowAppliedWhileTheRulesAreHeldIsStoredAndOnlyItsEvaluationIsSkipped)
{
    SetRules({Rule(kAlertPriceChange, "NWND", kAlertLastTrade)});
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    bool held = false;
    // The lock has to stay held while this thread changes the row and watches the counter. Its
    // bound of 30 seconds is longer than the 20 of EvalEventually, so it does not let go during
    // that wait.
    std::thread holder([&] {
        CAlertsDataLock rules(Engine().Rules());
        std::unique_lock lock(mutex);
        held = true;
        released.notify_all();
        released.wait_for(lock, std::chrono::seconds(30), [&] { return release; });
    });
    {
        std::unique_lock lock(mutex);
        // Waits for the flag and not just the signal, so it does not matter if the holder
        // signalled first. The row must not change before the rules are really locked.
        released.wait(lock, [&] { return held; });
    }
    ChangeIssue(kNwnd, {{"trade_price", "103.00000"}, {"trade_change", "U"}});
    // The stream gives up on the locked rules and counts it, instead of waiting for them and
    // holding back the rows behind.
    ASSERT_TRUE(EvalEventually([&] { return Engine().GetSkippedEvaluations() == 1; }));
    CAlertIssueItem nwnd(QStringLiteral("NWND"));
    ASSERT_TRUE(Engine().Prices().Find(nwnd));
    char price[80];
    BcdToTextA(price, nwnd.trade.price, static_cast<BcdFormat>(nwnd.trade.priceFormat));
    EXPECT_STREQ(price, "103.00000") << "the row is applied";
    {
        std::lock_guard lock(mutex);
        release = true;
    }
    released.notify_all();
    // Once the holder has ended, the rules are free again and the next change can be evaluated.
    holder.join();

    ChangeIssue(kNwnd, {{"trade_price", "104.00000"}, {"trade_change", "U"}});
    std::vector<CAlertRecord> fired;
    ASSERT_TRUE(EvalEventually([&] { return !(fired = Log()).empty(); })) << "the stream goes on";
    // The skipped evaluation is not made up for later: of the two changes, 103 and 104, just the
    // second has an alert.
    EXPECT_EQ(fired.size(), 1u);
    EXPECT_EQ(Engine().GetSkippedEvaluations(), 1);
}

TEST_F(AlertEngineLive, AnAttachedLogViewShowsTheLogNewestFirstAndTheEngineEndDetachesIt)
{
    WholeTable<CAlertLogDataObject> view(registry);
    int resets = 0;
    // The first routine is the reset; it gets the pointer given to AddListener, here the counter.
    static const ListenerRoutines routines{[](void* c) { ++*static_cast<int*>(c); }, nullptr, nullptr, nullptr, nullptr};
    view.AddListener(&routines, &resets);
    view.Attach(&Engine());
    // Attaching is itself one reset, so the counts below start from 1.
    EXPECT_EQ(resets, 1);
    for (const char* caption : {"first", "second"}) {
        CAlertRecord alert = Rule(kAlertPriceChange, "NWND", kAlertLastTrade);
        alert.m_strCaption = QString::fromLatin1(caption);
        Engine().FireAlert(alert);
    }
    // The view reads the log at once; it hears of the firings at the next turn of the loop, once for both.
    EXPECT_EQ(view.GetCount(), 2);
    EXPECT_EQ(resets, 1);
    EXPECT_TRUE(WaitUntil([&] { return resets == 2; }));
    // Row 0 is the latest alert: the log holds first, second and the view turns them round. Two
    // entries make index 2 out of range, and selecting it is refused.
    ASSERT_TRUE(view.SelectItem(0));
    EXPECT_EQ(view.GetCurrentRecord().m_strCaption, QStringLiteral("second"));
    EXPECT_FALSE(view.SelectItem(2));

    // A row firing on its three sides on the stream thread: the view hears of it once, on this thread.
    SetRules({Rule(kAlertPriceChange, "NWND", kAlertBestBid | kAlertBestAsk | kAlertLastTrade)});
    ChangeIssue(kNwnd, {{"bid_change_alert", "U"}, {"ask_change_alert", "U"}, {"trade_change", "U"}});
    // Two alerts from before and three from the sides make five. This wait turns no event loop, so
    // the view has not heard of them yet and the reset still has to be counted below.
    ASSERT_TRUE(EvalEventually([&] { return view.GetCount() == 5; }));
    EXPECT_TRUE(WaitUntil([&] { return resets == 3; }));
    // Two frames more, long enough for a second, separate notification to show itself if the three
    // alerts had not been joined into one.
    QTest::qWait(2 * CAlertLogRefresh::kFrame.count());
    EXPECT_EQ(resets, 3);

    // The engine goes while the view is still attached. It has to detach the view, which then
    // stands empty and no longer points to it.
    EXPECT_NO_THROW(list.reset());
    EXPECT_EQ(view.GetEngine(), nullptr);
    EXPECT_EQ(view.GetCount(), 0);
    // The counter is declared after the view and so is destroyed before it; the listener is
    // removed first, so no late reset can write to it.
    view.RemoveListener(&resets);
}

}  // namespace
