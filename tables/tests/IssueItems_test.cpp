// Order of instrument records and the tokens of their properties.
#include "tables/IssueItems.h"
#include "tables/TokenLists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Case decides only between names that are otherwise equal: "acme" comes before "GULD28" although
// small letters have higher codes, while "NWND", "Nwnd" and "nwnd" follow each other by character
// code.
TEST(IssueItemsTest, OrdersByNameWithoutCaseThenExactly)
{
    std::vector<CIssuesSmallItem> items = {CIssuesSmallItem("nwnd"), CIssuesSmallItem("GULD28"),
                                           CIssuesSmallItem("NWND"), CIssuesSmallItem("acme"),
                                           CIssuesSmallItem("Nwnd")};
    std::sort(items.begin(), items.end());
    std::vector<std::string> names;
    for (const auto& i : items)
        names.push_back(i.name.toStdString());
    EXPECT_EQ(names, (std::vector<std::string>{"acme", "GULD28", "NWND", "Nwnd", "nwnd"}));
    // Equal names must not be less than each other in either direction; std::sort relies on this.
    EXPECT_FALSE(CIssuesTinyItem("NWND") < CIssuesTinyItem("NWND"));
}

TEST(IssueItemsTest, FindsPropertyTokensOnlyAsWholeItems)
{
    struct Case {
        const char* list;
        const char* token;
        bool found;
    };
    // Items end at a comma or semicolon, and blanks or tabs after the separator are skipped. A
    // blank before it belongs to the item, so "NOREPO ,A" does not match. In "XNOREPO,NOREPO" the
    // search must go on past the first, partial hit.
    const std::vector<Case> cases = {
        {"NOREPO", "NOREPO", true},       {"A,NOREPO", "NOREPO", true},  {"A; \tNOREPO;B", "NOREPO", true},
        {"XNOREPO", "NOREPO", false},     {"NOREPOX", "NOREPO", false},  {"NOREPO ,A", "NOREPO", false},
        {"X NOREPO", "NOREPO", false},    {"XNOREPO,NOREPO", "NOREPO", true}, {"", "NOREPO", false},
        {"AUC_PO", "AUC_P", false},       {"norepo", "NOREPO", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsTokenInList(QString::fromLatin1(c.list), QString::fromLatin1(c.token)), c.found)
            << "'" << c.list << "' / " << c.token;
}

TEST(IssueItemsTest, AnAuctionIssueNeedsTheTypeBitAndAnAuctionToken)
{
    struct Case {
        std::uint32_t type;
        const char* properties;
        bool auction;
    };
    // The type may carry other bits: 0x104 contains 0x100 and counts. The token must start an
    // item, so "XAUC_P" fails, and "AUC_O" is not among the accepted ones.
    const std::vector<Case> cases = {
        {0x100, "AUC_PO", true}, {0x000, "AUC_PO", false}, {0x104, "X,AUC_Y", true},
        {0x100, "XAUC_P", false}, {0x100, "AUC_O", false},  {0x100, "", false},
    };
    for (const Case& c : cases) {
        CIssuesSmallItem item("X");
        item.type = c.type;
        item.properties = QString::fromLatin1(c.properties);
        EXPECT_EQ(item.IsAuctionIssue(), c.auction) << c.type << " " << c.properties;
    }
}

}  // namespace
