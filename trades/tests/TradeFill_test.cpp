// The Trade Report page filled from records the program's own exporters make: which it takes, and
// what each kind of record leaves on the page.
#include "trades/tests/TradeFillSupport.h"

#include <functional>

namespace trade_dlg_test {

TEST_F(TradeFillTest, RecordsThePageCannotUseAreRefusedAndChangeNothing)
{
    // An auction instrument of the data set's kind.
    InsertIssue({{"name", "AUCX"}, {"type", "256"}, {"properties", "AUC_A"}, {"currency", "USD"}, {"depo_accounts", "A"}});
    ScriptedTradeDlg& p = MakePage();
    FillNewReport();
    CDataDriver twoRows = TradeFillQuote("ACME", "DVP");
    twoRows.AddRows(1);
    const struct {
        const char* what;
        CDataDriver records;
        bool accepted;
    } cases[] = {
        {"a report", TradeFillReport("NWND", 2), true},
        {"a repo report", TradeFillReport("NWND", 2, "R"), false},
        {"a repo report's pledge", TradeFillReport("NWND", 2, "P"), false},
        {"a quote", TradeFillQuote("ACME", "DVP"), true},
        {"a quote without its scheme", TradeFillQuoteWithoutScheme("ACME"), false},
        {"a quote on an auction instrument", TradeFillQuote("AUCX", "DVP"), false},
        {"a quote on an unknown instrument", TradeFillQuote("NOPE", "DVP"), false},
        {"two rows", twoRows, false},
        {"a firm", TradeFillFirm("GAMMA"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Accepts(c.records), c.accepted);
    }
    // The shell hands records over without the drop test: a quote without its scheme still changes nothing.
    const TradeReportFields before = p.Model().f;
    EXPECT_EQ(HandOver(TradeFillQuoteWithoutScheme("ACME")), 0);
    EXPECT_EQ(p.Model().f.instrument, before.instrument);
    EXPECT_EQ(p.Model().f.contra, before.contra);
    EXPECT_EQ(p.Model().f.price, before.price);
    EXPECT_EQ(p.Model().mode, kTradeEntry);
}

TEST_F(TradeFillTest, AnAlertFillsTheSideItOffersAndItsModeByTheInstrument)
{
    ScriptedTradeDlg& p = MakePage();
    EXPECT_EQ(HandOver(TradeFillAlert("ACME", 18, true)), 1);
    EXPECT_EQ(p.Model().mode, kTradeQuoteAccept);
    EXPECT_EQ(p.Model().direction, 1);
    EXPECT_EQ(p.Model().f.price, QStringLiteral("99.25000"));
    EXPECT_EQ(p.Model().f.quantity, QStringLiteral("7"));
    EXPECT_EQ(p.Model().quoteId, 0u);
    // On an HVN instrument the fill leaves Blank, and the refresh enters the report.
    EXPECT_EQ(HandOver(TradeFillAlert("BOND26", 6, true)), 1);
    EXPECT_EQ(p.Model().f.instrument, QStringLiteral("BOND26"));
    EXPECT_EQ(p.Model().mode, kTradeEntry);
    EXPECT_EQ(p.Model().f.reg, QStringLiteral("HVN"));
}

TEST_F(TradeFillTest, AQuoteFillsSchemeDaysAndSettlementCurrencyFromItsConditions)
{
    ScriptedTradeDlg& p = MakePage();
    // One character and then a scheme: the scheme, its letter's schemes only, Reg open in QuoteAccept.
    ASSERT_EQ(HandOver(TradeFillQuote("ACME", "JMP")), 1);
    CTradeReportModel& m = p.Model();
    EXPECT_EQ(m.mode, kTradeQuoteAccept);
    EXPECT_EQ(m.f.reg, QStringLiteral("JMP"));
    EXPECT_EQ(m.f.settleDays, QStringLiteral("2"));
    EXPECT_EQ(m.f.contra, QStringLiteral("BETA"));
    EXPECT_EQ(m.quoteId, 812u);
    EXPECT_EQ(m.f.price, QStringLiteral("12.50000"));
    EXPECT_EQ(m.f.quantity, QStringLiteral("40"));
    EXPECT_EQ(m.f.quoteQuantity, QStringLiteral("40"));
    EXPECT_EQ(m.f.initMemo, QStringLiteral("their quote"));
    EXPECT_EQ(m.f.settlCurrency, QStringLiteral("USD"));
    Window* schemes = p.GetDlgItem(IDC_SCHEME);
    // The schemes ACME's flags (0x12) allow under J: DVP (0x2), not PRE (0x8), which it lists otherwise.
    EXPECT_TRUE(WaitUntil([&] { return Lists(*schemes, "DVP") && !Lists(*schemes, "PRE"); }));
    EXPECT_FALSE(Lists(*schemes, "GRS"));
    EXPECT_TRUE(Enabled(IDC_SCHEME));

    // One character and a digit: no scheme, the days.
    ASSERT_EQ(HandOver(TradeFillQuote("ACME", "", 3)), 1);
    EXPECT_TRUE(m.f.reg.isEmpty());
    EXPECT_EQ(m.f.settleDays, QStringLiteral("3"));

    // A payment condition of two currencies: both listed, none chosen.
    ASSERT_EQ(HandOver(TradeFillQuote("ACME", "", 3, 'W')), 1);
    EXPECT_TRUE(m.f.settlCurrency.isEmpty());
    EXPECT_TRUE(WaitUntil([&] {
        const QStringList codes = TradeCurrencyCodes(p.SettlCurrencies());
        return codes == QStringList{"EUR", "USD"};
    })) << TradeCurrencyCodes(p.SettlCurrencies()).join(u',').toStdString();
}

TEST_F(TradeFillTest, AReportFillsItsSideAndTheDefaultCustomerWhereTheOwnOneIsEmpty)
{
    customers->SetDefault(QStringLiteral("NWND"), QStringLiteral("ALF02"));
    ScriptedTradeDlg& p = MakePage();
    Choose("ACME");
    ASSERT_EQ(p.Model().mode, kTradeEntry);
    ASSERT_EQ(HandOver(TradeFillReport("NWND", 2)), 1);
    CTradeReportModel& m = p.Model();
    EXPECT_EQ(m.mode, kTradeNEW);
    EXPECT_FALSE(m.initiatorSide) << "BETA initiated it";
    EXPECT_EQ(m.f.contra, QStringLiteral("BETA"));
    EXPECT_EQ(m.f.transaction, QStringLiteral("000000031"));
    EXPECT_EQ(m.f.confCustomer, QStringLiteral("ALF02")) << "the instrument's default customer";
    EXPECT_EQ(m.f.initCustomer, QStringLiteral("BET01"));
    EXPECT_EQ(m.direction, 0) << "ALFA's own action is a sale";
    EXPECT_EQ(m.f.tradeMoment, QStringLiteral("14/12/26 10:10"));
    EXPECT_EQ(m.f.price, QStringLiteral("101.50000"));
    EXPECT_EQ(m.f.quantity, QStringLiteral("25"));
}

TEST_F(TradeFillTest, AFirmKeepsTheReportInEntryAndAnUnknownInstrumentKeepsOnlyItsTexts)
{
    ScriptedTradeDlg& p = MakePage();
    FillNewReport();
    CTradeReportModel& m = p.Model();
    Pick(IDC_PRCURR, "USD");
    ASSERT_EQ(m.f.priceCurrency, QStringLiteral("USD"));
    ASSERT_EQ(HandOver(TradeFillFirm("GAMMA")), 1);
    EXPECT_EQ(m.mode, kTradeEntry);
    EXPECT_EQ(m.f.instrument, QStringLiteral("ACME"));
    EXPECT_EQ(m.f.price, QStringLiteral("10.00000"));
    EXPECT_EQ(m.f.quantity, QStringLiteral("3"));
    EXPECT_EQ(m.f.contra, QStringLiteral("GAMMA"));
    EXPECT_EQ(m.f.priceCurrency, QStringLiteral("EUR")) << "cleared, then the instrument's own again";

    ASSERT_EQ(HandOver(TradeFillReport("NOPE", 1)), 1);
    EXPECT_EQ(m.f.instrument, QStringLiteral("NOPE"));
    EXPECT_EQ(m.f.price, QStringLiteral("101.50000"));
    EXPECT_TRUE(m.f.instrumentRate.isEmpty());
    EXPECT_TRUE(m.f.issue.isEmpty());
    EXPECT_TRUE(m.f.instrumentName.isEmpty());
}

}  // namespace trade_dlg_test
