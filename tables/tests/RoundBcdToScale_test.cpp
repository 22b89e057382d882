// Prices brought to an instrument's step: cut for a buy, raised for a sell.
#include "tables/RoundBcdToScale.h"

#include "link/Bcd.h"
#include "tables/IssuesWideItem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string RoundedPriceText(int frac, const char* price, bool cut)
{
    CIssuesWideItem issue;
    issue.frac = frac;
    std::uint8_t value[8] = {};
    EXPECT_EQ(BcdFromTextA(value, kBcdPrice, price), kResultOk) << price;
    RoundBcdToScale(issue, value, cut);
    char text[BcdTextCapacity(kBcdPrice)] = {};
    BcdToTextA(text, value, kBcdPrice);
    return text;
}

TEST(RoundBcdToScaleTest, CutsABuyPriceAndRaisesASellPriceToTheInstrumentsStep)
{
    struct Case {
        int frac;
        const char* price;
        bool cut;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {2, "10.12300", true, "10.12000"},
        {2, "10.12300", false, "10.13000"},
        {2, "10.12000", true, "10.12000"},
        {2, "10.12000", false, "10.12000"},
        {2, "9.99900", false, "10.00000"},
        {2, "9.99900", true, "9.99000"},
        {0, "0.00001", false, "1.00000"},
        {4, "1.23456", false, "1.23460"},
        {4, "1.23456", true, "1.23450"},
        // No step known, or finer than the price holds: unchanged.
        {-1, "10.12345", true, "10.12345"},
        {-1, "10.12345", false, "10.12345"},
        {5, "10.12345", true, "10.12345"},
        {5, "10.12345", false, "10.12345"},
        // A raise past the top digit would wrap the price to zero: it stays as it was.
        {2, "99999999999.99999", false, "99999999999.99999"},
        {2, "99999999999.99999", true, "99999999999.99000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RoundedPriceText(c.frac, c.price, c.cut), c.expected)
            << "frac " << c.frac << " price " << c.price << (c.cut ? " cut" : " raised");
}

} // namespace
