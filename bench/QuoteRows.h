#pragma once
// The replication floor's work: row messages of a Quote stream decoded into quote records as the
// workstation's row cursor reads them, then sorted in the order of the bid side of a book.
#include "bench/RowMessage.h"
#include "tables/QuoteItem.h"

#include <algorithm>
#include <cstdint>
#include <vector>

inline std::vector<CQuoteBidItem> DecodeAndSortQuoteRows(const std::vector<LarnixMsg*>& messages)
{
    std::vector<CQuoteBidItem> rows;
    rows.reserve(messages.size());
    for (LarnixMsg* msg : messages)
        ReadRowMessage(msg, [&rows](RowCursor& row) { rows.emplace_back(row); });
    std::sort(rows.begin(), rows.end());
    return rows;
}
