// How the quote windows reach the shell and their own resources, without the shell's library: the fake
// shell records what they ask, and the subsystem's resource tables register under their ids.
#include "quotes/resources/QuoteOrderSymbols.h"

#include "toolkit/ShellServices.h"
#include "toolkit/tests/support/FakeShellServices.h"
#include "toolkit/tests/support/ResourceSymbolCheck.h"

#include "platform/ui/Resources.h"
#include "tables/DataDriver.h"
#include "tables/ItemGroup.h"

#include <gtest/gtest.h>

namespace {

// The answer for each kind is checked as well as what reached the fake: the four named entry kinds
// return 1, while 6, 0 and -1 return 0.
TEST(QuotesShellReach, AnEntryPageOpensByKindWithTheRecordsThroughTheInstalledShell)
{
    // Constructing the fake makes it the object GetShellServices returns, so it has to stand
    // before the first call.
    FakeShellServices shell;
    CDataDriver records;
    const struct {
        int kind;
        int answer;
    } cases[] = {
        {kEntryQuoteUpdate, 1}, {kEntrySellOrder, 1}, {kEntryBuyOrder, 1}, {kEntryMarketMaking, 1},
        {6, 0}, {0, 0}, {-1, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetShellServices().OpenEntryPage(&records, c.kind), c.answer) << c.kind;
    // Seven calls are made and four recorded. The ASSERT stops the test here on a mismatch,
    // because front() on an empty vector is undefined.
    ASSERT_EQ(shell.entryPages.size(), 4u) << "unknown kinds open nothing";
    EXPECT_EQ(shell.entryPages.front().kind, kEntryQuoteUpdate);
    // Addresses are compared, so the caller's own record object must arrive, not a copy.
    EXPECT_EQ(shell.entryPages.front().records, &records);
}

TEST(QuotesShellReach, TheFavouritesTheFrameStateAndTheGroupManagerComeFromTheShell)
{
    FakeShellServices shell;
    // Only this one favourite is stored: id 6055 is answered from it, while 6063 finds nothing and
    // gives an empty string.
    shell.favourites.insert(QStringLiteral("FavouriteInstruments/2"), QStringLiteral("ALFA1"));
    shell.favoritesAccepted = true;
    shell.favoritesSelection = QStringLiteral("BETA2");
    shell.inSizeMove = true;
    shell.namedByDefault = 1;
    shell.upperPageNames = {QStringLiteral("Aggregated Orders")};

    ShellServices& services = GetShellServices();
    EXPECT_EQ(services.GetFavouriteInstrument(6055), QStringLiteral("ALFA1"));
    EXPECT_EQ(services.GetFavouriteCustomer(6063), QString());
    QString picked;
    EXPECT_TRUE(services.RunFavorites(1, nullptr, &picked));
    EXPECT_EQ(picked, QStringLiteral("BETA2"));
    EXPECT_EQ(shell.favoritesRuns, std::vector<int>{1});
    EXPECT_TRUE(services.InSizeMove());
    EXPECT_FALSE(services.TransparencyMode());
    EXPECT_EQ(services.IsNamedByDefault(), 1);
    EXPECT_TRUE(services.ShowUpperPage(QStringLiteral("Aggregated Orders")));
    EXPECT_FALSE(services.ShowUpperPage(QStringLiteral("Quote Retrieval"))) << "a page the strip does not have";
    services.RecalcPaneLayout();
    EXPECT_EQ(shell.paneLayouts, 1);
    std::vector<CItemGroup> groups;
    // The call returns false and is still recorded. The seventh value, 36, must come back as
    // sizeLimit.
    EXPECT_FALSE(services.RunGroupManager({nullptr, nullptr, 10, 1, &groups, QStringLiteral("Repo"), 36, false}));
    ASSERT_EQ(shell.groupManagerRuns.size(), 1u);
    EXPECT_EQ(shell.groupManagerRuns.front().sizeLimit, 36);
}

TEST(QuotesShellReach, WithoutAShellNothingOpensAndThePreviousServicesComeBackWhenTheFakeGoes)
{
    // Taken before any fake exists, so the address can be compared again once the inner block has
    // destroyed the fake.
    ShellServices& defaults = GetShellServices();
    {
        FakeShellServices shell;
        EXPECT_EQ(&GetShellServices(), &shell);
    }
    EXPECT_EQ(&GetShellServices(), &defaults);
    CDataDriver records;
    EXPECT_EQ(defaults.OpenEntryPage(&records, kEntryQuoteUpdate), 0);
    EXPECT_FALSE(defaults.ShowUpperPage(QStringLiteral("Aggregated Orders")));
    // Filled beforehand to show that a refused RunFavorites leaves the caller's string as it was.
    QString picked = QStringLiteral("kept");
    EXPECT_FALSE(defaults.RunFavorites(0, nullptr, &picked));
    EXPECT_EQ(picked, QStringLiteral("kept"));
    EXPECT_FALSE(defaults.GetMainWindow());
    EXPECT_TRUE(defaults.GetViewMenu().IsNull());
}

TEST(QuotesResources, TheQuoteWindowsTextsAndSymbolsRegisterUnderTheirIds)
{
    // The registration comes first, as the lookups below depend on it.
    RegisterQuoteOrderResources();
    EXPECT_EQ(Resources::LoadString(112), QStringLiteral("Aggregated Orders"));
    EXPECT_EQ(Resources::LoadString(6245), QStringLiteral("Firm,Price,Cond,Qty"));
    EXPECT_TRUE(HasResourceSymbol("IDD_AGG_DETAILS", IDD_AGG_DETAILS));
}

}  // namespace
