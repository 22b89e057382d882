// The resource tables of news, chat and charts, and IPO and market making register under their ids and
// symbols.
#include "news/resources/NewsChartIpoSymbols.h"

#include "toolkit/tests/support/ResourceSymbolCheck.h"

#include "platform/ui/Resources.h"

#include <gtest/gtest.h>

namespace {

TEST(NewsResources, TheTextsAndSymbolsRegisterUnderTheirIds)
{
    RegisterNewsChartIpoResources();
    EXPECT_EQ(Resources::LoadString(125), QStringLiteral("Events"));
    EXPECT_EQ(Resources::LoadString(132), QStringLiteral("&News"));
    EXPECT_TRUE(HasResourceSymbol("IDD_IPO_PARTICIP", IDD_IPO_PARTICIP));
}

}  // namespace
