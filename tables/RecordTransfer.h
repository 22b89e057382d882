#pragma once
// How records reach the clipboard and drag and drop. The window layer owns both (they need the
// widget library, which this layer does not link); the toolkit installs an implementation at
// start-up that carries the block under the registered format "KVZ Universal Format". Without one,
// copy, drag and paste give up as with a clipboard that cannot be opened.
#include "tables/DataDriver.h"

#include <optional>

// Data dropped on a window, or the clipboard's contents, as the paste code reads it.
class RecordDataObject {
public:
    virtual ~RecordDataObject() = default;
    // The block in the record format; nullopt when the data holds none.
    virtual std::optional<DataBlock> GetRecordBlock() const = 0;
};

class RecordTransfer {
public:
    virtual ~RecordTransfer() = default;
    // Opens the clipboard, empties it, puts the block, closes it; false when it cannot be opened.
    virtual bool PutOnClipboard(const DataBlock& block) = 0;
    // The same, with a plain text beside the block (as Unicode text). A transfer that carries no
    // text puts the block alone.
    virtual bool PutOnClipboardWithText(const DataBlock& block, const QString& text)
    {
        (void)text;
        return PutOnClipboard(block);
    }
    // The clipboard's block in the record format; nullopt when it cannot be opened or has none.
    virtual std::optional<DataBlock> ReadClipboard() = 0;
    // Runs a drag of the block that allows copying only; false when it did not start.
    virtual bool DragCopy(const DataBlock& block) = 0;
};

// UI thread. Not owned; null removes it.
void SetRecordTransfer(RecordTransfer* transfer);
RecordTransfer* GetRecordTransfer();

// The block of a drop, or of the clipboard when data is null.
std::optional<DataBlock> GetTransferBlock(const RecordDataObject* data);
// GetTransferNames: false when there is no block (or it is too damaged to hold the names).
bool GetTransferNames(const RecordDataObject* data, QString& tableName, QString& classTag);
