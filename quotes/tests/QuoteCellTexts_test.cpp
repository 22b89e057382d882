// The texts of a quote's cells as the order-book lists paint them, cell after cell into one string:
// prices by the instrument's precision (rounded, refused, fractions cut), a bond's signed yield,
// quantities, and the firm with its limit mark; a string that shares its text with another leaves
// the other as it was.
#include "link/Bcd.h"
#include "link/Link.h"
#include "tables/CurrencyDataObject.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/QuoteItem.h"
#include "tables/WholeTable.h"

#include <gtest/gtest.h>

#include <atomic>

namespace quote_cell_texts_test {

class QuoteCellTextsTest : public ::testing::Test {
protected:
    static bool Unlimited(const QString&, const QString&, QuoteLimitTerms& terms)
    {
        terms.total_unlimited = 1;
        terms.shs_unlimited = 1;
        terms.shs_bid = terms.shs_ask = 1;
        return true;
    }

    void SetUp() override
    {
        Issue("SIX", 12, 6, -1);
        Issue("FRAC2", 12, 8, 2);
        Issue("WIDE", 12, 16, -1);
        Issue("BOND", 1, 6, -1);
        Issue("BOND3", 4, 3, -1);
        issues.OnSynchronized();
        CCurrencyItem usd(QStringLiteral("USD"));
        usd.item_value = QStringLiteral("1.000000");
        currencies.InsertItem(usd);
        savedIssues = g_pIssuesWideDataObject;
        savedCurrencies = g_pCurrencyDataObject;
        savedLogin = g_strLoginName1.Get();
        savedAbbreviation = g_quoteUseAbbreviation.load();
        g_pIssuesWideDataObject = &issues;
        g_pCurrencyDataObject = &currencies;
        g_strLoginName1.Set(QStringLiteral("ALFA"));
        g_quoteUseAbbreviation = 0;
        SetQuoteLimitLookup(&Unlimited);
    }
    void TearDown() override
    {
        SetQuoteLimitLookup(nullptr);
        g_pIssuesWideDataObject = savedIssues;
        g_pCurrencyDataObject = savedCurrencies;
        g_strLoginName1.Set(savedLogin);
        g_quoteUseAbbreviation = savedAbbreviation;
    }
    void Issue(const char* name, std::uint32_t issueType, int prec, int frac)
    {
        CIssuesWideItem issue(QString::fromLatin1(name));
        issue.deleted = ' ';
        issue.issue_type = issueType;
        issue.prec = prec;
        issue.frac = frac;
        issue.currency = issue.price_currency = QStringLiteral("USD");
        BcdFromTextA(issue.nominal, kBcdPrice, "1");
        BcdFromTextA(issue.lot_DBQ, kBcdQuantity, "10");
        issues.InsertItem(issue);
    }

    AddressWatch watch;
    StreamRegistry registry{{}, &watch};
    WholeTable<CIssuesWideDataObject> issues{false, registry};
    WholeTable<CCurrencyDataObject> currencies{registry};
    CIssuesWideDataObject* savedIssues = nullptr;
    CCurrencyDataObject* savedCurrencies = nullptr;
    QString savedLogin;
    int savedAbbreviation = 0;
};

struct Cell {
    const char* issue;
    int column;
    const char* value;  // the price (column 1), the yield (column 4) or the remaining quantity
    const char* firm;
    const char* text;
};

TEST_F(QuoteCellTextsTest, EveryCellReadsTheSameWrittenIntoOneStringWhateverItHeldBefore)
{
    const Cell cells[] = {
        {"WIDE", 1, "99999999999.99998", "BETA", "99999999999.99998"},  // every digit the format has
        {"SIX", 1, "101.25", "BETA", "101.250"},                        // decimals up to the precision
        {"SIX", 1, "0.00001", "BETA", "0.00001"},                       // no integer digit
        {"SIX", 1, "123456.789", "BETA", "123457"},                     // no decimal left: rounded
        {"SIX", 1, "1234567", "BETA", ""},                              // more integer digits than fit
        {"FRAC2", 1, "3.14159", "BETA", "3.14"},                        // fractions cut to two
        {"FRAC2", 1, "2.675", "BETA", "2.68"},                          // rounded half up
        {"SIX", 1, "0", "BETA", ""},                                    // no price
        {"NONE", 1, "5", "BETA", ""},                                   // an unknown instrument
        {"SIX", 1, "7", "BETA", "7.00000"},
        {"BOND", 4, "-1.5", "BETA", "-1.50000"},                        // a negative yield
        {"BOND", 4, "12.34567", "BETA", "12.3457"},
        {"BOND3", 4, "-0.12345", "BETA", "-0.123"},
        {"BOND", 4, "0", "BETA", ""},                                   // no yield
        {"SIX", 4, "5000", "BETA", "5 T"},                              // a share shows its rest
        {"SIX", 4, "1500", "BETA", "1500"},
        {"SIX", 0, "0", "BETA", "BETA+"},
        {"SIX", 0, "0", "GAMMAGAMMAGAMMA", "GAMMAGAMMAGAMMA+"},
        {"SIX", 0, "0", "ALFA", "---->"},                               // the user's own quote
        {"NONE", 0, "0", "BETA", "BETA"},                               // no mark without an instrument
        {"SIX", 1, "101.25", "BETA", "101.250"},
    };
    QString text;
    for (const bool shared : {false, true}) {
        for (const Cell& c : cells) {
            CQuoteBidItem q;
            q.issue_name = QString::fromLatin1(c.issue);
            q.firm_name = QString::fromLatin1(c.firm);
            q.catalyst = 1;
            BcdFromTextA(q.qty, kBcdQuantity, "100");
            BcdFromTextA(q.price, kBcdPrice, c.column == 1 ? c.value : "10");
            if (c.column == 4) {
                BcdFromTextA(q.yield, kBcdSignedPrice, c.value);
                BcdFromTextA(q.res_qty, kBcdQuantity, c.value[0] == '-' ? "0" : c.value);
            }
            // Another string holding the text before must keep it.
            const QString before = shared ? text : QString();
            const QString copy = before;
            q.GetColumnText(text, c.column, nullptr);
            EXPECT_EQ(text, QString::fromUtf8(c.text)) << c.issue << " column " << c.column << " " << c.value;
            EXPECT_EQ(before, copy) << c.issue << " column " << c.column;
            QString fresh;
            q.GetColumnText(fresh, c.column, nullptr);
            EXPECT_EQ(fresh, text) << "a new string reads the same";
        }
    }
}

TEST_F(QuoteCellTextsTest, TheLimitMarkIsTheFirmColumnsEnd)
{
    CQuoteBidItem q;
    q.issue_name = QStringLiteral("SIX");
    q.firm_name = QStringLiteral("BETA");
    q.catalyst = 1;
    BcdFromTextA(q.qty, kBcdQuantity, "100");
    BcdFromTextA(q.price, kBcdPrice, "10");
    EXPECT_EQ(q.GetLimitMark(), QStringLiteral("+"));
    q.firm_name = QStringLiteral("ALFA");
    QString text;
    q.GetColumnText(text, 0, nullptr);
    EXPECT_EQ(text, QStringLiteral("---->"));
}

}  // namespace quote_cell_texts_test
