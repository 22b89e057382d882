#pragma once
// A row message of a table stream made of the fuzz input's bytes from `at` on (connection id, row id,
// values) and read as the stream client reads it: `read` gets the row cursor once the row's head
// parses, then the check that nothing was read past the body.
#include "link/RowCursor.h"
#include "platform/comm/Larnix.h"

#include "FuzzSupport.h"

#include <cstddef>
#include <cstdint>

namespace fuzz_support {

template <class Read>
void ReadInsertRow(const std::uint8_t* data, std::size_t size, std::size_t at, Read read)
{
    LarnixMsg msg;
    LarnixConstructMsg(&msg);
    msg.type = 0x860B;
    LarnixSetMsgBody(&msg, size > at ? data + at : nullptr, static_cast<std::uint32_t>(size > at ? size - at : 0));
    LarnixParseState state;
    LarnixMsgBeginPartialParse(&msg, &state);
    std::uint32_t connection = 0;
    LarnixMsgPartialParse(&msg, &state, "4", &connection);
    RowCursor row(&msg, &state);
    if (row.PreParse()) {
        read(row);
        Check(state.position <= msg.length, "read past the row");
    }
    LarnixMsgEndPartialParse(&msg, &state);
    LarnixDestructMsg(&msg);
}

}  // namespace fuzz_support
