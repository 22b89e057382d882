// The quote texts read the live limits and issue codes tables by default: the firm column's limit
// mark and the orders page's Issue column, each read without moving the tables' selected rows.
#include "tables/AllOrders.h"
#include "tables/IssueCode.h"
#include "tables/Limit.h"
#include "tables/QuoteIssue.h"
#include "tables/WholeTable.h"
#include "tables/tests/QuoteTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace quote_test;

class QuoteLookupsTest : public QuoteSandboxTest {
protected:
    void TearDown() override
    {
        g_pAdminLimitDataObject = nullptr;
        g_pIssueCodeDataObject = nullptr;
        QuoteSandboxTest::TearDown();
    }
};

TEST_F(QuoteLookupsTest, FirmColumnMarksTheLimitTheQuotesFirmGrantsTheUsersFirm)
{
    OpenCurrencies();
    InsertIssue({{"name", "SHR12"}, {"issue_type", "12"}, {"currency", "USD"}, {"price_currency", "USD"},
                 {"nominal", "1.00000"}, {"lot", "1"}, {"prec", "6"}, {"frac", "-1"}, {"deleted", " "}});
    ASSERT_TRUE(WaitUntil([&] {
        CIssuesWideItem i(QStringLiteral("SHR12"));
        return LookupIssue(i);
    }));
    SetQuoteLimitLookup(nullptr);
    WholeTable<CAdminLimitDataObject> limits(registry);
    ASSERT_TRUE(limits.WaitSynchronized(20000));
    g_pAdminLimitDataObject = &limits;
    ASSERT_TRUE(limits.SelectItem(0));
    const int selected = limits.GetCurrentId();

    // BETA grants ALFA 750000 in all, 400000 in shares, bids allowed; GAMMA grants ALFA nothing.
    struct Case {
        const char* firm;
        const char* qty;
        QString text;
    };
    const Case cases[] = {
        {"BETA", "100", QStringLiteral("BETA+")},
        {"BETA", "50000", QStringLiteral("BETA") + QChar(0x00B1)},  // 500000 is above the share limit
        {"GAMMA", "100", QStringLiteral("GAMMA")},
    };
    for (const Case& c : cases) {
        CQuoteBidItem q;
        q.firm_name = QString::fromLatin1(c.firm);
        q.issue_name = QStringLiteral("SHR12");
        SetPrice(q.price, "10");
        SetQty(q.qty, c.qty);
        q.catalyst = 1;
        QString text;
        q.GetColumnText(text, 0, nullptr);
        EXPECT_EQ(text, c.text) << c.firm << " " << c.qty;
    }
    EXPECT_EQ(limits.GetCurrentId(), selected);

    // Without the limits table there is no mark.
    g_pAdminLimitDataObject = nullptr;
    CQuoteBidItem q;
    q.firm_name = QStringLiteral("BETA");
    q.issue_name = QStringLiteral("SHR12");
    SetPrice(q.price, "10");
    SetQty(q.qty, "100");
    EXPECT_EQ(q.GetLimitMark(), QString());
}

TEST_F(QuoteLookupsTest, OrdersIssueColumnShowsTheCodesSecondForm)
{
    SetIssueCodeTextLookup(nullptr);
    WholeTable<CAdminIssueCodeDataObject> codes(registry);
    codes.Open(1);
    ASSERT_TRUE(codes.WaitSynchronized(20000));
    g_pIssueCodeDataObject = &codes;
    ASSERT_TRUE(codes.SelectItem(0));
    const int selected = codes.GetCurrentId();

    const char* cases[][3] = {
        {"NWND", "US0000000017", "NWND-US"},
        {"NWND", "DE0000000024", ""},  // another instrument's code: nothing
        {"ZZZZ", "US0000000017", ""},
    };
    for (const auto& c : cases) {
        CMyAllQuoteItem order;
        order.issue_name = QString::fromLatin1(c[0]);
        order.i_code = QString::fromLatin1(c[1]);
        QString text;
        order.GetExportText(text, 1);
        EXPECT_EQ(text, QString::fromLatin1(c[2])) << c[0] << "/" << c[1];
    }
    EXPECT_EQ(codes.GetCurrentId(), selected);
}

}  // namespace
