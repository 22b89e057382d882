/*
 * Routes records between clipboard, drops and drags through one installed transfer object, held in
 * a process-wide atomic pointer. With none installed, clipboard reads give no block and drags give
 * 0.
 */
#include "tables/RecordTransfer.h"

#include "tables/RecordDragEffect.h"

#include <atomic>

namespace {
std::atomic<RecordTransfer*> g_transfer{nullptr};
}

void SetRecordTransfer(RecordTransfer* transfer) { g_transfer = transfer; }
RecordTransfer* GetRecordTransfer() { return g_transfer.load(); }

std::optional<DataBlock> GetTransferBlock(const RecordDataObject* data)
{
    // A drop that holds no block ends here; the clipboard is not tried in its place.
    if (data)
        return data->GetRecordBlock();
    RecordTransfer* transfer = GetRecordTransfer();
    if (!transfer)
        return std::nullopt;
    return transfer->ReadClipboard();
}

bool GetTransferNames(const RecordDataObject* data, QString& tableName, QString& classTag)
{
    // Cleared first, so both are empty when there is no block.
    tableName.clear();
    classTag.clear();
    const std::optional<DataBlock> block = GetTransferBlock(data);
    return block && ReadTransferNames(*block, tableName, classTag);
}

std::uint32_t DragRecordCopy(const DataBlock& block)
{
    RecordTransfer* transfer = GetRecordTransfer();
    if (!transfer)
        return 0;
    if (auto* effect = dynamic_cast<RecordDragEffect*>(transfer))
        return effect->DragCopyEffect(block);
    return transfer->DragCopy(block) ? 1 : 0;
}
