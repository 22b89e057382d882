#pragma once
// The base of every record of a table object: the row id the data server sends with each row.
// Record types add their fields, a constructor from a RowCursor (columns in the requested order,
// the cursor's row id as id), a less-than operator that is the table's order and a strict weak
// ordering (break ties by id when rows may compare equal), their name text and their cell texts.
#include "tables/DataDriver.h"

#include <QString>

class CFERecordItem {
public:
    CFERecordItem() = default;
    explicit CFERecordItem(int rowId) : id(rowId) {}
    virtual ~CFERecordItem() = default;
    CFERecordItem(const CFERecordItem&) = default;
    CFERecordItem& operator=(const CFERecordItem&) = default;

    virtual bool IsMarked(int kind) const;
    // Exports the record into a new container and puts its block on the clipboard; false when the
    // clipboard cannot be opened.
    virtual bool CopyToClipboard(int mode) const;
    // Exports the record into a new container and drags its block (copy only).
    virtual bool DragRecord(int mode) const;
    // The record's own export: class tag, table, one column per field, one row.
    virtual void ExportRecord(CDataDriver& container, int mode) const;
    // The columns of a multi-row export, then one row at a time.
    virtual void ExportColumns(CDataDriver& container, int mode) const;
    virtual void ExportRow(CDataDriver& container, int mode, int row) const;

    // The text FindByPrefix and FindByName compare: the record's first text field. None here.
    QString NameText() const { return {}; }
    int GetId() const { return id; }

    int id = 0;
};
