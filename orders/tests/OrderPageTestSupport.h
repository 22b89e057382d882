#pragma once
// The order pages over the sandbox: the reference tables they read, opened and synchronized, a window to
// hold the pages, and quotes of the book and of the firm minder as their lists export them.
#include "orders/resources/PortfolioSymbols.h"
#include "orders/resources/StockOrderSymbols.h"
#include "orders/StockOrderDlg.h"
#include "orders/tests/OrderSandboxTest.h"

#include "toolkit/ProfileWriter.h"
#include "toolkit/tests/UserInputSupport.h"
#include "toolkit/ToolkitRecordTransfer.h"
#include "toolkit/ToolkitTableServices.h"
#include "toolkit/localisation/StandardCommands.h"

#include "platform/ui/WinApp.h"
#include "sandbox/SandboxExchange.h"
#include "tables/Bond.h"
#include "tables/DataDriver.h"
#include "tables/DefaultCustomer.h"
#include "tables/Firm.h"
#include "tables/IssuesShortDataObjects.h"
#include "tables/OwnQuoteItem.h"
#include "tables/QuoteItem.h"
#include "tables/RecordTransfer.h"
#include "tables/ReferenceLists.h"
#include "tables/SettlPair.h"
#include "tables/tests/QuoteTestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>

namespace order_page_test {

inline bool SameDecimal(const std::uint8_t* value, BcdFormat format, const char* text)
{
    std::uint8_t expected[16] = {};
    EXPECT_EQ(BcdFromTextA(expected, format, text), 0u) << text;
    return CompareBcd(value, format, expected, format) == 0;
}

inline std::string DecimalText(const std::uint8_t* value, BcdFormat format)
{
    char text[80] = {};
    BcdToTextA(text, value, format);
    return text;
}

// A quote of the order book as its list exports it; a null text leaves the item's own value.
struct BookQuote {
    const char* issue = "NWND";
    char side = 'B';
    const char* firm = "BETA";
    std::uint32_t id = 2;
    const char* price = "101.00000";
    const char* qty = "300";
    const char* reserve = "50";
    char paycond = 'U';
    std::int32_t days = 2;
    const char* dcc = "";
    const char* pair = "BET01";
    const char* memo = "";
    std::int32_t orderType = 1;
    std::int32_t catalyst = 1;
    const char* stop = "0";
    std::uint8_t allNon = 0;
    std::int32_t visible = 1;
    std::int32_t typeWks = 0;
    std::int32_t leave = 0;
};

inline CDataDriver Export(const BookQuote& q)
{
    CDumbQuoteItem item;
    item.type = q.side;
    item.id = static_cast<std::int32_t>(q.id);
    item.issue_name = QString::fromLatin1(q.issue);
    item.firm_name = QString::fromLatin1(q.firm);
    BcdFromTextA(item.price, kBcdPrice, q.price);
    BcdFromTextA(item.qty, kBcdQuantity, q.qty);
    if (q.reserve)
        BcdFromTextA(item.res_qty, kBcdQuantity, q.reserve);
    if (q.stop)
        BcdFromTextA(item.act_price, kBcdPrice, q.stop);
    item.paycond = q.paycond;
    item.delivery_days = q.days;
    item.dcc = QString::fromLatin1(q.dcc);
    item.settl_pair = QString::fromLatin1(q.pair);
    if (q.memo)
        item.memo = QString::fromLatin1(q.memo);
    item.order_type = q.orderType;
    item.catalyst = q.catalyst;
    item.all_non = q.allNon;
    item.visible = q.visible;
    item.type_wks = q.typeWks;
    item.leave = q.leave;
    CDataDriver records;
    item.ExportRecord(records, nullptr);
    return records;
}

// A row of the firm minder: the firm's two-sided quote of an instrument (a null pair leaves the pair empty).
inline CDataDriver ExportOwnQuote(const char* issue, const char* firm, std::uint32_t bidId, std::uint32_t askId,
                                  const char* bid, const char* ask, const char* pair = "ALF01")
{
    COwnQuoteItem item;
    item.issue_name = QString::fromLatin1(issue);
    item.firm_name = QString::fromLatin1(firm);
    if (pair)
        item.settl_pair = QString::fromLatin1(pair);
    item.bid_id = bidId;
    item.ask_id = askId;
    BcdFromTextA(item.bid_price, kBcdPrice, bid);
    BcdFromTextA(item.ask_price, kBcdPrice, ask);
    item.order_type = 1;
    item.catalyst = 1;
    item.visible = 1;
    CDataDriver records;
    item.ExportRecord(records, 0);
    return records;
}

class OrderPageSandboxTest : public OrderSandboxTest {
protected:
    void SetUp() override
    {
        OrderSandboxTest::SetUp();
        RegisterStockOrderResources();
        RegisterPortfolioResources();
        anonym = std::make_unique<WholeTable<CAnonymStockDataObject>>(registry);
        conditions = std::make_unique<WholeTable<CPayConditionDataObject>>(registry);
        shortConditions = std::make_unique<WholeTable<CPayShortConditionDataObject>>(registry);
        clearing = std::make_unique<WholeTable<CUserClearingDataObject>>(registry);
        bonds = std::make_unique<WholeTable<CAdminBondDataObject>>(registry);
        pairs = std::make_unique<WholeTable<CAdminSettlPairDataObject>>(registry);
        for (CFEDataObject* t : std::initializer_list<CFEDataObject*>{anonym.get(), conditions.get(),
                                                                      shortConditions.get(), clearing.get(),
                                                                      bonds.get()})
            if (t->State() == kDsClosed)
                t->Reopen();
        ASSERT_TRUE(quote_test::WaitUntil([&] {
            return anonym->IsSynchronized() && conditions->IsSynchronized() && shortConditions->IsSynchronized() &&
                   clearing->IsSynchronized() && bonds->IsSynchronized() && pairs->IsSynchronized();
        }));
        g_pAnonymStockDataObject = anonym.get();
        g_pPayConditionDataObject = conditions.get();
        g_pPayShortConditionDataObject = shortConditions.get();
        g_pUserClearingDataObject = clearing.get();
        g_pAdminBondDataObject = bonds.get();
        g_pSettlPairDataObject = pairs.get();
        ASSERT_TRUE(host.Create(QStringLiteral("OrderStrip"), QStringLiteral("Orders"), WS_POPUP,
                                RECT{0, 0, 820, 300}, nullptr));
    }
    // The pages go first: the derived fixtures destroy theirs before calling this.
    void TearDown() override
    {
        host.DestroyWindow();
        g_pAnonymStockDataObject = nullptr;
        g_pPayConditionDataObject = nullptr;
        g_pPayShortConditionDataObject = nullptr;
        g_pUserClearingDataObject = nullptr;
        g_pAdminBondDataObject = nullptr;
        g_pSettlPairDataObject = nullptr;
        pairs.reset();
        bonds.reset();
        clearing.reset();
        shortConditions.reset();
        conditions.reset();
        anonym.reset();
        SetStockOrderClock(nullptr);
        OrderSandboxTest::TearDown();
    }

    std::unique_ptr<WholeTable<CAnonymStockDataObject>> anonym;
    std::unique_ptr<WholeTable<CPayConditionDataObject>> conditions;
    std::unique_ptr<WholeTable<CPayShortConditionDataObject>> shortConditions;
    std::unique_ptr<WholeTable<CUserClearingDataObject>> clearing;
    std::unique_ptr<WholeTable<CAdminBondDataObject>> bonds;
    std::unique_ptr<WholeTable<CAdminSettlPairDataObject>> pairs;
    Window host;
};

// The order pages that take records: the firms, the firm's customers of depository accounts "A" (ALF01
// the default), both pay conditions and the toolkit's record transfer.
class CustomerPageSandboxTest : public OrderPageSandboxTest {
protected:
    void SetUp() override
    {
        OrderPageSandboxTest::SetUp();
        firms = std::make_unique<WholeTable<CParticipantsDataObject>>(true, registry);
        ASSERT_TRUE(quote_test::WaitUntil([&] { return firms->IsSynchronized(); }));
        g_pParticipantsDataObject = firms.get();
        WriteSetting("CustomersFilter", "A", "ALF01;ALF02;");
        WriteSetting("DefaultCustomers", "A", "ALF01");
        customers = std::make_unique<CCustomersFilter>();
        g_pCustomersFilter = customers.get();
        for (const char* letter : {"U", "E"})
            InsertRegistry("bl_pay_condition", letter, letter[0] == 'U' ? "USD" : "EUR");
        SetRecordTransfer(&transfer);
    }
    // The pages go first: the derived fixtures destroy theirs before calling this.
    void TearDown() override
    {
        SetRecordTransfer(nullptr);
        g_pCustomersFilter = nullptr;
        customers.reset();
        g_pParticipantsDataObject = nullptr;
        firms.reset();
        OrderPageSandboxTest::TearDown();
    }

    // The records copied, then "Paste" chosen from the page's context menu (a right-click on the page
    // itself, between its fields).
    template <class Page>
    void Paste(Page& page, const CDataDriver& records)
    {
        ASSERT_TRUE(transfer.PutOnClipboard(records.Serialize()));
        PasteFromMenu(page);
    }
    // "Paste" chosen from the page's context menu, whatever the clipboard holds.
    template <class Page>
    void PasteFromMenu(Page& page)
    {
        user_input::ShowOnScreen(page);
        const auto menu = user_input::RightClick(page, user_input::BackgroundPoint(page), ID_EDIT_PASTE);
        ASSERT_TRUE(menu);
        const QStringList shown = menu->Texts();
        // Greyed when the page refuses the records: then nothing is pasted.
        ASSERT_TRUE(shown.contains(QStringLiteral("&Paste")) || shown.contains(QStringLiteral("&Paste (grey)")))
            << shown.join(QLatin1Char('|')).toStdString();
    }

    CToolkitRecordTransfer transfer;
    std::unique_ptr<WholeTable<CParticipantsDataObject>> firms;
    std::unique_ptr<CCustomersFilter> customers;
};

// The listing of NWND, "A", known to the order check while it lives: rules named "A" apply to NWND.
class ListingA {
public:
    explicit ListingA(StreamRegistry& registry) : listings_(registry)
    {
        CControlPropertyItem listing(QStringLiteral("list-A"), QStringLiteral("t_rules"));
        listing.id = 1;
        listings_.InsertItem(listing);
        g_pListingDataObjectDS = &listings_;
    }
    ~ListingA() { g_pListingDataObjectDS = nullptr; }
    ListingA(const ListingA&) = delete;
    ListingA& operator=(const ListingA&) = delete;

private:
    WholeTable<CListingDataObjectDS> listings_;
};

}  // namespace order_page_test
