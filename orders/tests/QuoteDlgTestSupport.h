#pragma once
// The Quote Update page over the sandbox: the reference tables it reads, the firm's customers, a page made
// and its instrument list loaded, records as the lists export them, and the controls driven by id.
#include "orders/StockUpdateDlg.h"
#include "orders/tests/OrderPageTestSupport.h"
#include "orders/resources/PortfolioSymbols.h"
#include "orders/resources/QuoteUpdateSymbols.h"

#include "toolkit/ToolkitRecordTransfer.h"
#include "toolkit/controls/ComboKeys.h"
#include "toolkit/localisation/StandardCommands.h"
#include "toolkit/resources/CustomerChoiceSymbols.h"
#include "toolkit/resources/ShellSymbols.h"
#include "toolkit/tests/UserInputSupport.h"
#include "toolkit/tests/ToolkitTestSupport.h"
#include "toolkit/tests/support/FakeShellServices.h"

#include "platform/ui/Clipboard.h"
#include "platform/ui/post/Post.h"
#include "platform/ui/post/PrivateMessages.h"
#include "sandbox/SandboxExchange.h"
#include "tables/DataDriver.h"
#include "tables/DefaultCustomer.h"
#include "tables/Firm.h"
#include "tables/OwnQuoteItem.h"
#include "tables/QuoteDataSource.h"
#include "tables/RecordTransfer.h"
#include "tables/tests/QuoteTestSupport.h"

#include <QTest>

#include <gtest/gtest.h>

#include <chrono>

namespace quote_dlg_test {

using quote_test::WaitUntil;

using order_page_test::DecimalText;
using order_page_test::Export;
using order_page_test::ExportOwnQuote;
using order_page_test::SameDecimal;

// A row of the order book as the Quote Update tests export it: no reserve, stop or memo of its own, and
// a leave of 65000.
struct BookRow : order_page_test::BookQuote {
    BookRow()
    {
        reserve = nullptr;
        stop = nullptr;
        memo = nullptr;
        leave = 65000;
    }
};

// An instrument row of an alert: the inside prices and sizes.
inline CDataDriver AlertInstrument(const char* issue)
{
    CDataDriver records;
    records.SetTableName(QStringLiteral("Issue"));
    records.SetClassTag(QStringLiteral("Alert"));
    const int name = records.AddColumn(QStringLiteral("issue_name"), kColTextA, 0, 0);
    const char* const decimals[4] = {"bid_inside_price", "bid_inside_size", "ask_inside_price", "ask_inside_size"};
    const char* const values[4] = {"54.05", "70", "54.45", "90"};
    int columns[4];
    for (int i = 0; i < 4; ++i)
        columns[i] = records.AddColumn(QString::fromLatin1(decimals[i]), kColTextA, 0, 0);
    records.AddRows(1);
    records.SetString(0, name, QString::fromLatin1(issue));
    for (int i = 0; i < 4; ++i)
        records.SetString(0, columns[i], QString::fromLatin1(values[i]));
    return records;
}

// An instrument record naming its instrument in one column only.
inline CDataDriver NamedRecord(const char* column, const char* name)
{
    CDataDriver records;
    records.SetTableName(QStringLiteral("Issue"));
    const int c = records.AddColumn(QString::fromLatin1(column), kColTextA, 0, 0);
    records.AddRows(1);
    records.SetString(0, c, QString::fromLatin1(name));
    return records;
}

struct DraggedRecords : RecordDataObject {
    std::optional<DataBlock> block;
    std::optional<DataBlock> GetRecordBlock() const override { return block; }
};

class QuoteDlgTest : public order_page_test::CustomerPageSandboxTest {
protected:
    void SetUp() override
    {
        CustomerPageSandboxTest::SetUp();
        RegisterQuoteUpdateResources();
    }
    void TearDown() override
    {
        pages.clear();
        CustomerPageSandboxTest::TearDown();
    }

    // An own order of ALFA in the book; its id.
    std::uint32_t InsertOwnOrder(const char* issue, char side, const char* price, const char* qty, int leave = 1)
    {
        const std::string issueId = issue == std::string("NWND") ? "1" : "2";
        std::uint32_t id = 0;
        std::string error;
        EXPECT_TRUE(Exchange().InsertRow(
            "Quote",
            {{"moment", "2026/12/14 10:07:00.00"}, {"type", std::string(1, side)}, {"issueID", issueId},
             {"issue_name", issue}, {"firmID", "1"}, {"firm_name", "ALFA"}, {"wks", "trader1"}, {"price", price},
             {"qty", qty}, {"res_qty", "0"}, {"init_qty", qty}, {"paycond", "U"}, {"delivery_days", "2"},
             {"settl_pair", "ALF02"}, {"visible", "1"}, {"lstg", "A"}, {"order_type", "1"}, {"catalyst", "1"},
             {"leave", std::to_string(leave)}, {"type_wks", "0"}, {"e_s", "0"}},
            &id, &error))
            << error;
        return id;
    }

    CStockUpdateDlg& MakePage()
    {
        auto page = std::make_unique<CStockUpdateDlg>(registry);
        EXPECT_TRUE(page->Create(&host));
        host.MoveWindow(0, 0, 1000, 300);  // the whole page on screen, its right-hand buttons too
        page->MoveWindow(0, 0, 1000, 220);
        user_input::ShowOnScreen(*page);
        Window* combo = page->GetDlgItem(IDC_QU_INSTRUMENT);
        EXPECT_TRUE(WaitUntil([&] { return FindComboKey(QStringLiteral("ACME"), *combo) >= 0; }));
        pages.push_back(std::move(page));
        return *pages.back();
    }
    static void Select(CStockUpdateDlg& page, const char* name)
    {
        Window* combo = page.GetDlgItem(IDC_QU_INSTRUMENT);
        SelectComboKey(QString::fromLatin1(name), *combo);
        page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_QU_INSTRUMENT, CBN_SELCHANGE),
                         static_cast<LPARAM>(combo->GetSafeHwnd().ToParam()));
    }
    // The instrument chosen and applied as the combo's timer applies it, its own orders loaded.
    static void Choose(CStockUpdateDlg& page, const char* name)
    {
        Select(page, name);
        page.SendMessage(WM_TIMER, kQuoteInstrumentTimer);
        Settle(page);
    }
    // Waits until both sides' own orders of the instrument have loaded and the page has heard it.
    static void Settle(CStockUpdateDlg& page)
    {
        for (const bool bid : {true, false}) {
            CMyQuoteDataObject& own = page.GetSide(bid).model.OwnOrders();
            ASSERT_TRUE(WaitUntil([&] {
                const TableLock lock = own.LockRows();
                return own.IsSynchronized() && own.m_strIssue == page.m_strIssue;
            }));
        }
        ASSERT_TRUE(WaitUntil([&] { return PendingPostCount() == 0 && !page.GetLoadRequest().pending; }));
    }
    // The page shown and its window active, so that its controls take the focus.
    void ShowActive(CStockUpdateDlg& page)
    {
        host.ShowWindow(SW_SHOW);
        page.ShowWindow(SW_SHOW);
        host.GetWidget()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(host.GetWidget()));
    }
    static bool Enabled(CStockUpdateDlg& page, int id) { return page.GetDlgItem(id)->IsWindowEnabled() != FALSE; }
    static QString Text(CStockUpdateDlg& page, int id) { return page.GetDlgItem(id)->GetWindowText(); }
    static void Press(CStockUpdateDlg& page, int id) { user_input::ClickButton(page.GetDlgItem(id)); }
    static std::int32_t Bound(CStockUpdateDlg& page, bool bid) { return page.GetSide(bid).model.m_nBoundId; }
    static CQuoteData& Form(CStockUpdateDlg& page, bool bid) { return page.GetSide(bid).model.m_order; }
    // Records dropped on the page, and the own orders they ask for loaded.
    static void DropSettled(CStockUpdateDlg& page, CDataDriver records)
    {
        page.OnDataDropped(&records, 0, 0);
        Settle(page);
    }
    // The side bound to no own order, with the price the record gave it.
    static void ExpectUnboundAt(CStockUpdateDlg& page, bool bid, const char* price)
    {
        EXPECT_EQ(Bound(page, bid), 0);
        EXPECT_TRUE(SameDecimal(Form(page, bid).price, kBcdPrice, price));
    }
    FakeShellServices shell;
    std::vector<std::unique_ptr<CStockUpdateDlg>> pages;
};

}  // namespace quote_dlg_test
