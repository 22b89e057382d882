/*
 * Copy and drag each fill a local container through the virtual ExportRecord and hand over its
 * serialized block, so a type that overrides only ExportRecord gets both. Without an installed
 * transfer they return false before anything is exported.
 */
#include "tables/FERecordItem.h"

#include "tables/RecordTransfer.h"

bool CFERecordItem::IsMarked(int) const { return false; }

bool CFERecordItem::CopyToClipboard(int mode) const
{
    RecordTransfer* transfer = GetRecordTransfer();
    if (!transfer)
        return false;
    CDataDriver container;
    ExportRecord(container, mode);
    return transfer->PutOnClipboard(container.Serialize());
}

bool CFERecordItem::DragRecord(int mode) const
{
    RecordTransfer* transfer = GetRecordTransfer();
    if (!transfer)
        return false;
    CDataDriver container;
    ExportRecord(container, mode);
    return transfer->DragCopy(container.Serialize());
}

void CFERecordItem::ExportRecord(CDataDriver&, int) const {}
void CFERecordItem::ExportColumns(CDataDriver&, int) const {}
void CFERecordItem::ExportRow(CDataDriver&, int, int) const {}
