#pragma once
// What the quick order needs to send to the sandbox: the user's settings file, the toolkit's table
// services, the currency lists, the pay conditions, the settlement pairs and the firms in their
// globals, and a host window for the dialog's parent.
#include "orders/resources/QuickOrderSymbols.h"
#include "orders/tests/OrderPageTestSupport.h"

#include "toolkit/ProfileWriter.h"
#include "toolkit/ToolkitTableServices.h"

#include "platform/ui/WinApp.h"
#include "tables/Firm.h"
#include "tables/ReferenceLists.h"
#include "tables/SettlPair.h"
#include "tables/tests/QuoteTestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace quick_order_test {

class QuickOrderSandboxTest : public order_page_test::OrderSandboxTest {
protected:
    void SetUp() override
    {
        OrderSandboxTest::SetUp();
        RegisterQuickOrderResources();
        conditions = std::make_unique<WholeTable<CPayConditionDataObject>>(registry);
        pairs = std::make_unique<WholeTable<CAdminSettlPairDataObject>>(registry);
        firms = std::make_unique<WholeTable<CParticipantsDataObject>>(true, registry);
        if (conditions->State() == kDsClosed)
            conditions->Reopen();
        ASSERT_TRUE(quote_test::WaitUntil(
            [&] { return conditions->IsSynchronized() && pairs->IsSynchronized() && firms->IsSynchronized(); }));
        g_pPayConditionDataObject = conditions.get();
        g_pSettlPairDataObject = pairs.get();
        g_pParticipantsDataObject = firms.get();
    }
    void TearDown() override
    {
        host.DestroyWindow();
        g_pPayConditionDataObject = nullptr;
        g_pSettlPairDataObject = nullptr;
        g_pParticipantsDataObject = nullptr;
        firms.reset();
        pairs.reset();
        conditions.reset();
        OrderSandboxTest::TearDown();
    }

    std::unique_ptr<WholeTable<CPayConditionDataObject>> conditions;
    std::unique_ptr<WholeTable<CAdminSettlPairDataObject>> pairs;
    std::unique_ptr<WholeTable<CParticipantsDataObject>> firms;
    Window host;
};

}  // namespace quick_order_test
