#include "tables/RoundBcdToScale.h"

#include "link/Bcd.h"
#include "tables/IssuesWideItem.h"

void RoundBcdToScale(const CIssuesWideItem& issue, std::uint8_t (&price)[8], bool cut)
{
    const int decimals = issue.frac;
    if (decimals < 0 || decimals > 4)
        return;
    // Both leave the price untouched when they fail (the raise past the top digit).
    if (cut)
        TruncateBcd(price, kBcdPrice, decimals);
    else
        RoundBcd(price, kBcdPrice, decimals);
}
