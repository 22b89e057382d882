#pragma once
// The one-shot fetch behind dragging or opening a fired alert: the row of "Issue" or "News" the
// alert points to, in snapshot mode, turned into a record container of every column the data
// server's scheme lists, plus the side ("is_Ask") and the instrument's name ("issue_name").
#include "tables/AlertDataObject.h"
#include "tables/DataDriver.h"
#include "tables/DynamicDataSource.h"

#include <QString>

#include <string>
#include <utility>
#include <vector>

class CAlertCoolItem : public CDummyRecordItem {
public:
    CAlertCoolItem() = default;
    explicit CAlertCoolItem(int rowId) : CDummyRecordItem(rowId) {}
    explicit CAlertCoolItem(RowCursor& row) : CDummyRecordItem(row.GetRowId()) {}
    friend bool operator<(const CAlertCoolItem& a, const CAlertCoolItem& b) { return a.id < b.id; }
};

class CAlertCoolDataObject : public TDynamicDataSource<CAlertCoolItem> {
public:
    // The row of table with that id; columns: (name, format) as the scheme lists them. event: the
    // alert's event (bit 4: the ask side).
    CAlertCoolDataObject(const char* table, std::vector<std::pair<std::string, std::string>> columns, int id,
                         std::uint32_t event, StreamRegistry& registry);

    // The first row's container; empty before it came. Under the table's lock.
    const CDataDriver& GetRecords() const { return m_container; }
    bool IsConverted() const { return m_bConverted; }

    void OnRowInsert(RowCursor& row) override;

protected:
    const char* GetKeyFrom(char* buffer) override;
    const char* GetKeyTo(char* buffer) override;

private:
    void Convert(RowCursor& row);

    std::string m_strTable;
    std::string m_strColumns;
    std::string m_strKey;
    std::string m_strFirst;
    std::string m_strSecond;
    QString m_strClass = QStringLiteral("Alert");
    std::uint32_t m_nValue = 0;
    bool m_bConverted = false;
    std::vector<std::pair<std::string, std::string>> m_scheme;
    CDataDriver m_container;
};
