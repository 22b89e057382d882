#pragma once
// A table object of text rows held in memory, as a list's rows are to its export and print: each row
// the display texts of its data columns, in the order put. Never opened on a stream. Shared by the
// toolkit's tests and the export's benchmark.
#include "link/RowCursor.h"
#include "tables/DynamicDataSource.h"
#include "tables/WholeTable.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace list_output_test {

class TextRow : public CFERecordItem {
public:
    TextRow() = default;
    TextRow(int rowId, QStringList texts) : CFERecordItem(rowId), cells(std::move(texts)) {}
    explicit TextRow(RowCursor& row) : CFERecordItem(row.GetRowId()) {}

    friend bool operator<(const TextRow& a, const TextRow& b) { return a.id < b.id; }
    QString NameText() const { return cells.value(0); }

    QStringList cells;
};

class TextTable : public TDynamicDataSource<TextRow> {
public:
    explicit TextTable(QString tableName = {}) : m_name(std::move(tableName)) {}

    void Add(QStringList cells) { InsertItem(TextRow(++m_lastId, std::move(cells))); }
    void GetDisplayText(int column, QString& text) const override { text = m_current.cells.value(column); }
    QString GetTableName() const override { return m_name; }

private:
    QString m_name;
    int m_lastId = 0;
};

inline std::unique_ptr<TextTable> MakeTable(const QString& tableName = {})
{
    return std::make_unique<WholeTable<TextTable>>(tableName);
}

}  // namespace list_output_test
