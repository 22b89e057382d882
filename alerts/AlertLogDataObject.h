#pragma once
// The table object of an alert log window: no stream of its own; its rows are the engine's log list,
// newest first, read under the log's gate. Attached to an engine it is told when the log changes
// (a whole-table change); the engine's end detaches it, and its own end leaves the engine's set.
// It must live on the engine's stream registry: the engine notifies it under that registry's lock.
#include "alerts/AlertRecord.h"

#include "tables/DynamicDataSource.h"

class CAlertsListImpl;
class Window;

// The log's columns: Moment, Icon, Alert, Firm, Price, Curr, Quantity, Type, Note.
inline constexpr int kAlertLogColumns = 9;
// The text of a log column for a fired alert, on one line (a carriage return or line feed is a blank);
// empty outside the columns.
QString AlertLogText(const CAlertRecord& alert, int column);

// A log row: no fields of its own.
class CAlertLogItem : public CFERecordItem {
public:
    CAlertLogItem() = default;
    explicit CAlertLogItem(RowCursor& row) : CFERecordItem(row.GetRowId()) {}
    friend bool operator<(const CAlertLogItem& a, const CAlertLogItem& b) { return a.id < b.id; }
    QString NameText() const { return {}; }
};

class CAlertLogDataObject : public TDynamicDataSource<CAlertLogItem> {
public:
    explicit CAlertLogDataObject(StreamRegistry& registry);
    ~CAlertLogDataObject() override;

    // Joins the engine's log views (a null engine: nothing) and shows the log.
    void Attach(CAlertsListImpl* engine);
    CAlertsListImpl* GetEngine() const;

    void Open(int mode) override;
    // The entries of the engine's log; 0 without an engine.
    int GetCount() const override;
    // Row r is the log entry count - 1 - r, copied into the current record; false outside the log.
    bool SelectItem(int row) override;
    const CAlertRecord& GetCurrentRecord() const { return m_record; }
    QString GetTableName() const override { return {}; }
    // The rows take the colours of the log page's folder.
    int GetColorFolder() const override { return 11; }
    // The current record's text of the column (AlertLogText).
    void GetDisplayText(int column, QString& text) const override;
    // The Alert column of an alert with an action is drawn bold.
    bool IsCurrentMarked(int column) const override;
    // A left press drags the row's alert (DragAlert); false for a row that does not exist.
    bool OnRowAction(int row, int column) override;
    // A right press toggles the row's selected flag; with Shift every row's flag becomes the opposite
    // of the row's. Then every log view is told.
    bool OnRowAction2(int row, int column) override;
    // A double click opens the current row's alert; the list runs no command of its own.
    int GetDefaultCommand() const override;
    // The window a drag that ends without a drop hands the release to (none by default).
    void SetOwnerWindow(Window* owner) { m_pOwner = owner; }

private:
    friend class CAlertsListImpl;
    // The engine's end: no engine from here on.
    void Detach();

    CAlertsListImpl* m_pEngine = nullptr;  // changed under the engine lock, on the user-interface thread
    CAlertRecord m_record;
    Window* m_pOwner = nullptr;
};
