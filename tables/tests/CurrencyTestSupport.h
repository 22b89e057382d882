#pragma once
// The sandbox with both currency lists loaded into their globals and the user's view currency set
// to USD; what the rate, price and trade tests start from.
#include "tables/CurrencyDataObject.h"
#include "tables/CurrencyUserSettings.h"
#include "tables/WholeTable.h"
#include "tables/tests/RegistryTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace currency_test {

class CurrencySandboxTest : public registry_test::RegistrySandboxTest {
protected:
    void SetUp() override
    {
        RegistrySandboxTest::SetUp();
        if (HasFatalFailure())
            return;
        currencies = std::make_unique<WholeTable<CCurrencyDataObject>>(registry);
        base = std::make_unique<WholeTable<CBaseCurrencyDataObject>>(registry);
        ASSERT_TRUE(currencies->WaitSynchronized(20000));
        ASSERT_TRUE(base->WaitSynchronized(20000));
        g_pCurrencyDataObject = currencies.get();
        g_pBaseCurrencyDataObject = base.get();
        SetUserCurrency({}, {}, QStringLiteral("USD"));
    }
    void TearDown() override
    {
        g_pCurrencyDataObject = nullptr;
        g_pBaseCurrencyDataObject = nullptr;
        g_pCurrencyListForColors = nullptr;
        SetUserCurrency({}, {}, QStringLiteral("USD"));
        currencies.reset();
        base.reset();
        RegistrySandboxTest::TearDown();
    }

    std::unique_ptr<CCurrencyDataObject> currencies;
    std::unique_ptr<CBaseCurrencyDataObject> base;
};

}  // namespace currency_test
