#pragma once
// One row message of a table stream read as the workstation's stream client reads it: past the
// connection id, its row cursor handed to `read`.
#include "link/RowCursor.h"
#include "platform/comm/Larnix.h"

#include <cstdint>

template <typename Read>
void ReadRowMessage(LarnixMsg* msg, Read read)
{
    LarnixParseState parse;
    LarnixMsgBeginPartialParse(msg, &parse);
    std::uint32_t connection = 0;
    LarnixMsgPartialParse(msg, &parse, "4", &connection);
    RowCursor row(msg, &parse);
    row.PreParse();
    read(row);
    LarnixMsgEndPartialParse(msg, &parse);
}
