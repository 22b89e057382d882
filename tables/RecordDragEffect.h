#pragma once
// How a drag of records ended: the installed transfer (tables/RecordTransfer.h) that can tell
// answers the effect the drop target chose, so that a drag that ended without a drop is known.
#include "tables/DataDriver.h"

#include <cstdint>

class RecordDragEffect {
public:
    virtual ~RecordDragEffect() = default;
    // Runs a drag of the block that allows copying only; the drop's effect, 0 when the drag ended
    // without a drop or did not start.
    virtual std::uint32_t DragCopyEffect(const DataBlock& block) = 0;
};

// The effect of a drag of the block through the installed transfer; 0 without one. A transfer that
// cannot tell counts as a copy once its drag started. UI thread.
std::uint32_t DragRecordCopy(const DataBlock& block);
