#pragma once

#include "tables/RecordDragEffect.h"
#include "tables/RecordTransfer.h"

#include "platform/ui/post/WinTypes.h"

class DataObject;

// The clipboard format of record sets, "KVZ Universal Format", registered on first use and kept for the
// program's life.
UINT UniversalClipboardFormat();

// Records on the window layer's clipboard and in its drags: the block under the universal format (with a
// plain text beside it when the table object gives one), drags that allow copying only. Start-up and test
// fixtures install one with SetRecordTransfer. UI thread.
class CToolkitRecordTransfer : public RecordTransfer, public RecordDragEffect {
public:
    bool PutOnClipboard(const DataBlock& block) override;
    bool PutOnClipboardWithText(const DataBlock& block, const QString& text) override;
    std::optional<DataBlock> ReadClipboard() override;
    bool DragCopy(const DataBlock& block) override;
    // The drag's effect (DROPEFFECT_NONE when it ended without a drop or could not start).
    std::uint32_t DragCopyEffect(const DataBlock& block) override;
};

// Dropped data as the record code reads it. Does not own the data object, which must outlive it.
class CToolkitRecordDataObject : public RecordDataObject {
public:
    explicit CToolkitRecordDataObject(const DataObject& data) : m_data(data) {}
    std::optional<DataBlock> GetRecordBlock() const override;

private:
    const DataObject& m_data;
};
