/*
 * Tests a dropped or pasted record set against a receiver's table and, as a separate call, hands
 * the set over. Both calls load the block anew through LoadRecordSet and share no state, so
 * TakeRecordSet does not repeat the table or row check.
 */
#include "toolkit/AcceptedDrops.h"

#include "tables/DataDriver.h"
#include "tables/RecordTransfer.h"

#include <QString>

#include <optional>

namespace {

// The record set of the drop or the clipboard; nullopt when there is none or it does not load.
std::optional<CDataDriver> LoadRecordSet(const RecordDataObject* data)
{
    const std::optional<DataBlock> block = GetTransferBlock(data);
    if (!block)
        return std::nullopt;
    CDataDriver records;
    if (!records.Load(*block))
        return std::nullopt;
    return records;
}

QString Widened(const char* name)
{
    return QString::fromLatin1(name ? name : "");
}

}  // namespace

bool AcceptsRecordSet(const AcceptedDrop* table, bool multiRows, const RecordDataObject* data)
{
    const std::optional<CDataDriver> records = LoadRecordSet(data);
    if (!records)
        return false;
    if (records->GetRowCount() >= 2 && !multiRows)
        return false;
    if (!table)
        return false;
    // The scan stops at tag 0 before the null names of that entry are compared; a table without it
    // would be read past its end.
    for (const AcceptedDrop* entry = table; entry->tag != 0; ++entry) {
        if (Widened(entry->tableName) == records->TableName() && Widened(entry->classTag) == records->ClassTag())
            return true;
    }
    return false;
}

int TakeRecordSet(const RecordDataObject* data, const std::function<int(CDataDriver*)>& receiver)
{
    std::optional<CDataDriver> records = LoadRecordSet(data);
    return records ? receiver(&*records) : 0;
}
