// The resource tables of the trade, asset and alert windows register under their ids and symbols.
#include "trades/resources/TradeAssetAlertSymbols.h"

#include "toolkit/tests/support/ResourceSymbolCheck.h"

#include "platform/ui/Resources.h"

#include <gtest/gtest.h>

namespace {

TEST(TradesResources, TheTextsAndSymbolsRegisterUnderTheirIds)
{
    RegisterTradeAssetAlertResources();
    EXPECT_EQ(Resources::LoadString(104), QStringLiteral("Alert log"));
    EXPECT_EQ(Resources::LoadString(119), QStringLiteral("Assets\tF8"));
    EXPECT_TRUE(HasResourceSymbol("IDC_LEND_MONEY", IDC_LEND_MONEY));
}

}  // namespace
