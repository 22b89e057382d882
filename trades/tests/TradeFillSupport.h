/*
 * Builds one-row record sets and offers them to the trade page by two routes. Quotes and reports
 * are filled in as items and written out by their own ExportRecord, while alert and firm rows are
 * laid out column by column. Accepts passes a set through the clipboard and asks the page whether
 * it would take it; HandOver calls the drop handler directly and skips that question. Both work on
 * the page member, so a test makes its page before calling either.
 */
#pragma once
// Records for the Trade Report page as the program's own exporters make them (a quote of BETA, a
// report, an alert's row, a firm), and the page over the sandbox with the pay conditions and schemes
// those records name, handed records as a drop or the shell hands them over.
#include "trades/tests/TradePageTestSupport.h"

#include "toolkit/ToolkitRecordTransfer.h"

#include "tables/DataDriver.h"
#include "tables/QuoteItem.h"
#include "tables/RecordTransfer.h"
#include "tables/ReportItem.h"

namespace trade_dlg_test {

// A quote of the book; its "dcc" is the payment condition's letter, then the scheme or, without one, the
// delivery days.
inline CDataDriver TradeFillQuote(const char* issue, const char* scheme, int days = 0, char paycond = 'U', char side = 'A',
                                  const char* price = "12.5", const char* qty = "40")
{
    CDumbQuoteItem item;
    item.type = side;
    item.id = 812;
    item.issue_name = QString::fromLatin1(issue);
    item.firm_name = QStringLiteral("BETA");
    // The two numbers are parsed at different scales: the default "12.5" is expected on the page
    // as "12.50000", while "40" stays "40".
    BcdFromTextA(item.price, kBcdPrice, price);
    BcdFromTextA(item.qty, kBcdQuantity, qty);
    item.paycond = paycond;
    // Days matter only without a scheme: "JMP" with 0 days shows the clearing's 2 on the page, an
    // empty scheme with 3 shows 3.
    item.delivery_days = days;
    item.dcc = QString::fromLatin1(scheme);
    item.memo = QStringLiteral("their quote");
    item.settl_pair = QStringLiteral("BET01");
    CDataDriver records;
    item.ExportRecord(records, nullptr);
    return records;
}

// A quote from outside whose "dcc" is empty.
inline CDataDriver TradeFillQuoteWithoutScheme(const char* issue)
{
    // An empty scheme argument would not do, because the exporter would still write the letter and
    // the days; the cell is blanked after the export instead.
    CDataDriver records = TradeFillQuote(issue, "DVP");
    records.SetString(0, records.FindColumn(QStringLiteral("dcc")), QString());
    return records;
}

// Only the first character of typeExt is used, so it must not be null. With ownership 2 the page
// is expected to take the confirmer's side, with BETA as the contra.
inline CDataDriver TradeFillReport(const char* issue, int ownership, const char* typeExt = " ")
{
    CReportItem item;
    item.id = 31;
    item.issue_name = QString::fromLatin1(issue);
    BcdFromTextA(item.price, kBcdPrice, "101.5");
    BcdFromTextA(item.qty, kBcdQuantity, "25");
    item.type = 'B';
    item.type_ext = typeExt[0];
    item.status = 1;
    item.ownership = ownership;
    item.trade_moment = Moment{2026, 12, 14, 10, 10, 0, 0};
    item.delivery_date = Moment{2026, 12, 16, 0, 0, 0, 0};
    item.init.initiator = 1;
    item.init.name = QStringLiteral("BETA");
    item.init.action = 'P';
    item.init.pair = QStringLiteral("BET01");
    // The confirmer gets no pair on purpose: the page then has to fill that customer from the
    // instrument's default, while the initiator's BET01 is carried over.
    item.conf.name = QStringLiteral("ALFA");
    item.conf.action = 'S';
    CDataDriver records;
    item.ExportRecord(records, 0);
    return records;
}

// A row of the instrument in the universal record format, as the alert box drags it.
inline CDataDriver TradeFillAlert(const char* issue, std::int32_t flags, bool ask)
{
    CDataDriver records;
    records.SetTableName(QStringLiteral("Issue"));
    records.SetClassTag(QStringLiteral("Alert"));
    const int name = records.AddColumn(QStringLiteral("name"), kColTextA, 0, 0);
    const int type = records.AddColumn(QStringLiteral("type"), kColInt, 0, 0);
    const int isAsk = records.AddColumn(QStringLiteral("is_Ask"), kColInt, 0, 0);
    // Price and size exist for the ask side only, so a row made with ask false carries no bid
    // figures.
    const int price = records.AddColumn(QStringLiteral("ask_inside_price"), kColTextA, 0, 0);
    const int size = records.AddColumn(QStringLiteral("ask_inside_size"), kColTextA, 0, 0);
    const int currency = records.AddColumn(QStringLiteral("price_currency"), kColTextA, 0, 0);
    const int issueName = records.AddColumn(QStringLiteral("issue_name"), kColTextA, 0, 0);
    records.AddRows(1);
    records.SetString(0, name, QString::fromLatin1(issue));
    records.SetInt(0, type, flags);
    records.SetInt(0, isAsk, ask ? 1 : 0);
    records.SetString(0, price, QStringLiteral("99.25"));
    records.SetString(0, size, QStringLiteral("7"));
    records.SetString(0, currency, QStringLiteral("USD"));
    records.SetString(0, issueName, QString::fromLatin1(issue));
    return records;
}

inline CDataDriver TradeFillFirm(const char* firm)
{
    CDataDriver records;
    records.SetTableName(QStringLiteral("Firm"));
    const int name = records.AddColumn(QStringLiteral("firm_name"), kColTextA, 0, 0);
    records.AddRows(1);
    records.SetString(0, name, QString::fromLatin1(firm));
    return records;
}

class TradeFillTest : public TradeDlgTest {
protected:
    void SetUp() override
    {
        TradeDlgTest::SetUp();
        SetRecordTransfer(&transfer);
        // U settles in one currency, which the page can fill in by itself; W has two, so the page
        // must leave the choice open.
        InsertRegistry("bl_pay_condition", "U", "USD");
        InsertRegistry("bl_pay_condition", "W", "USD,EUR");
        InsertRegistry("bl_depo", "JMP", "2");
        conditions = std::make_unique<WholeTable<CPayConditionDataObject>>(registry);
        if (conditions->State() == kDsClosed)
            conditions->Reopen();
        // Being synchronized is not enough here: the wait also asks for the W row, so no test
        // starts before the conditions can be found.
        ASSERT_TRUE(WaitUntil([&] {
            CPayConditionItem wide(QStringLiteral("W"));
            return conditions->IsSynchronized() && conditions->Find(wide);
        }));
        g_pPayConditionDataObject = conditions.get();
        ASSERT_TRUE(WaitUntil([] { return GetClearingSettleDays(QStringLiteral("JMP")) == 2; }));
    }
    void TearDown() override
    {
        // The page goes first, while the conditions it may use still exist, and the global pointer
        // is cleared before its table is destroyed.
        page.reset();
        g_pPayConditionDataObject = nullptr;
        conditions.reset();
        SetRecordTransfer(nullptr);
        TradeDlgTest::TearDown();
    }
    bool Accepts(const CDataDriver& records)
    {
        EXPECT_TRUE(transfer.PutOnClipboard(records.Serialize()));
        return page->CanAcceptData(nullptr, 0, 0, 0) != FALSE;
    }
    // Taken by value, so the page works on a copy and the caller's records stay as they were. The
    // tests read 1 as taken and 0 as refused.
    int HandOver(CDataDriver records) { return page->OnDataDropped(&records, 0, 0); }

    CToolkitRecordTransfer transfer;
    std::unique_ptr<WholeTable<CPayConditionDataObject>> conditions;
};

}  // namespace trade_dlg_test
