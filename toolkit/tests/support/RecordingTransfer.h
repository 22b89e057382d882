#pragma once
// Keeps the record blocks a window puts on the clipboard or starts a drag with, instead of handing them
// to the window layer, while it lives.
#include "tables/RecordTransfer.h"

#include <optional>
#include <vector>

class RecordingTransfer : public RecordTransfer {
public:
    RecordingTransfer() { SetRecordTransfer(this); }
    ~RecordingTransfer() override { SetRecordTransfer(nullptr); }
    RecordingTransfer(const RecordingTransfer&) = delete;
    RecordingTransfer& operator=(const RecordingTransfer&) = delete;

    bool PutOnClipboard(const DataBlock& block) override
    {
        blocks.push_back(block);
        return true;
    }
    std::optional<DataBlock> ReadClipboard() override { return std::nullopt; }
    bool DragCopy(const DataBlock& block) override
    {
        blocks.push_back(block);
        drags.push_back(block);
        return true;
    }

    std::vector<DataBlock> blocks;  // copies and drags, in order
    std::vector<DataBlock> drags;
};
