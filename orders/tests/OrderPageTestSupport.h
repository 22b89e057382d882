#pragma once
// Order entry over the sandbox: a profile of the test's own with the toolkit's table services and the
// currency lists; for the order pages also the reference tables they read, opened and synchronized, and a
// window to hold the pages.
#include "orders/resources/PortfolioSymbols.h"
#include "orders/resources/StockOrderSymbols.h"
#include "orders/StockOrderDlg.h"
#include "orders/YieldRequest.h"

#include "toolkit/ProfileWriter.h"
#include "toolkit/ToolkitTableServices.h"

#include "platform/ui/WinApp.h"
#include "sandbox/SandboxExchange.h"
#include "tables/Bond.h"
#include "tables/IssuesShortDataObjects.h"
#include "tables/ReferenceLists.h"
#include "tables/SettlPair.h"
#include "tables/tests/QuoteTestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>

namespace order_page_test {

class OrderSandboxTest : public quote_test::QuoteSandboxTest {
protected:
    void SetUp() override
    {
        QuoteSandboxTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        app = std::make_unique<WinApp>(QStringLiteral("Karvel Vantor"));
        app->m_pszProfileName = dir.filePath(QStringLiteral("USER.ini"));
        GetProfileWriter().Reset(app->m_pszProfileName);
        SetTableServices(&services);
        OpenCurrencies();
    }
    void TearDown() override
    {
        SetTableServices(nullptr);
        app.reset();
        QuoteSandboxTest::TearDown();
    }

    void WriteSetting(const char* section, const char* key, const char* value)
    {
        ASSERT_TRUE(GetProfileWriter().WriteProfileString(QString::fromLatin1(section), QString::fromLatin1(key),
                                                          QString::fromLatin1(value)));
    }
    // Yields are asked of the sandbox's yield service, named in a library file of the test's own.
    void UseSandboxYieldServer()
    {
        const std::string ini = dir.filePath(QStringLiteral("VAZUZO.ini")).toStdString();
        std::ofstream(ini) << "[ROOT]\nYieldServ=" << SandboxAddresses().yieldServ << "\n";
        LoadYieldServer(ini);
    }
    void ForgetYieldServer() { LoadYieldServer(dir.filePath(QStringLiteral("none.ini")).toStdString()); }

    QTemporaryDir dir;
    std::unique_ptr<WinApp> app;
    CToolkitTableServices services;
};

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
