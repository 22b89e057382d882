#pragma once
// The table object of an alert log window: no stream of its own; its rows are the engine's log list,
// newest first, read under the log's gate. Attached to an engine it is told when the log changes
// (a whole-table change); the engine's end detaches it, and its own end leaves the engine's set.
// It must live on the engine's stream registry: the engine notifies it under that registry's lock.
#include "alerts/AlertRecord.h"

#include "tables/DynamicDataSource.h"

class CAlertsListImpl;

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

private:
    friend class CAlertsListImpl;
    // The engine's end: no engine from here on.
    void Detach();

    CAlertsListImpl* m_pEngine = nullptr;  // changed under the engine lock, on the user-interface thread
    CAlertRecord m_record;
};
