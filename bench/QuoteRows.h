#pragma once
// The replication floor's work: row messages of a Quote stream decoded into quote records as the
// workstation's row cursor reads them, then sorted in the order of the bid side of a book.
#include "link/RowCursor.h"
#include "platform/comm/Larnix.h"
#include "tables/QuoteItem.h"

#include <algorithm>
#include <cstdint>
#include <vector>

inline std::vector<CQuoteBidItem> DecodeAndSortQuoteRows(const std::vector<LarnixMsg*>& messages)
{
    std::vector<CQuoteBidItem> rows;
    rows.reserve(messages.size());
    for (LarnixMsg* msg : messages) {
        LarnixParseState parse;
        LarnixMsgBeginPartialParse(msg, &parse);
        std::uint32_t connection = 0;
        LarnixMsgPartialParse(msg, &parse, "4", &connection);
        RowCursor row(msg, &parse);
        row.PreParse();
        rows.emplace_back(row);
        LarnixMsgEndPartialParse(msg, &parse);
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}
