#include "tables/RecordTransfer.h"

#include <atomic>

namespace {
std::atomic<RecordTransfer*> g_transfer{nullptr};
}

void SetRecordTransfer(RecordTransfer* transfer) { g_transfer = transfer; }
RecordTransfer* GetRecordTransfer() { return g_transfer.load(); }

std::optional<DataBlock> GetTransferBlock(const RecordDataObject* data)
{
    if (data)
        return data->GetRecordBlock();
    RecordTransfer* transfer = GetRecordTransfer();
    if (!transfer)
        return std::nullopt;
    return transfer->ReadClipboard();
}

bool GetTransferNames(const RecordDataObject* data, QString& tableName, QString& classTag)
{
    tableName.clear();
    classTag.clear();
    const std::optional<DataBlock> block = GetTransferBlock(data);
    return block && ReadTransferNames(*block, tableName, classTag);
}
