#pragma once
// What the export and print tests share: a table object of text rows held in memory, a column layout
// of named columns, the settings file and fixed text widths of the column layout tests, and answers to
// the file dialogs and boxes the export and print show.
#include "ColumnLayoutSupport.h"

#include "toolkit/ListContents.h"
#include "toolkit/SizeInfoEx.h"

#include "link/RowCursor.h"
#include "platform/ui/CommonDialogs.h"
#include "tables/DynamicDataSource.h"
#include "tables/WholeTable.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>

#include <initializer_list>
#include <memory>
#include <vector>

namespace list_output_test {

// A row of display texts, one per data column.
class TextRow : public CFERecordItem {
public:
    TextRow() = default;
    TextRow(int rowId, QStringList texts) : CFERecordItem(rowId), cells(std::move(texts)) {}
    explicit TextRow(RowCursor& row) : CFERecordItem(row.GetRowId()) {}

    friend bool operator<(const TextRow& a, const TextRow& b) { return a.id < b.id; }
    QString NameText() const { return cells.value(0); }

    QStringList cells;
};

// Rows put in by the test, in the order put; never opened on a stream.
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

// Every definition shown, in order, captioned with its name.
inline std::unique_ptr<CSizeInfoEx> MakeLayout(const QStringList& names, const std::vector<ColumnFormat>& formats = {})
{
    auto layout = std::make_unique<CSizeInfoEx>();
    const std::vector<QString> all(names.begin(), names.end());
    const std::vector<int> multipliers(all.size(), 100);
    std::vector<ColumnFormat> columnFormats = formats;
    columnFormats.resize(all.size(), 0);
    layout->InitColumns(all, multipliers, columnFormats, all);
    layout->ResetVisibleColumns();
    return layout;
}

inline QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline QByteArray Utf16Le(const QString& text)
{
    QByteArray bytes;
    for (const QChar c : text) {
        bytes += static_cast<char>(c.unicode() & 0xFF);
        bytes += static_cast<char>(c.unicode() >> 8);
    }
    return bytes;
}

// Answers the save and open file dialogs with a path (an empty one cancels) and records what they
// proposed; records every message box and answers it with OK.
class DialogAnswers {
public:
    explicit DialogAnswers(QString path = {})
        : m_path(std::move(path)), m_hook([this](ModalRequest& r) -> ModalAnswer {
              if (r.kind == ModalKind::MessageBox) {
                  boxes.push_back(r);
                  return IDOK;
              }
              if (r.kind != ModalKind::CommonDialog || (r.name != u"FileSave" && r.name != u"FileOpen"))
                  return std::nullopt;
              proposed.push_back(r.reply.toString());
              filters.push_back(r.text);
              if (m_path.isEmpty())
                  return IDCANCEL;
              r.reply = m_path;
              return IDOK;
          })
    {
    }
    void SetPath(const QString& path) { m_path = path; }

    std::vector<QString> proposed;
    std::vector<QString> filters;
    std::vector<ModalRequest> boxes;

private:
    QString m_path;
    ScopedModalHook m_hook;
};

// A settings file, fixed text widths and a folder of its own for the files written.
class ListOutputTest : public ColumnLayoutTest {
protected:
    QString FilePath(const QString& name) const { return dir_.filePath(name); }
};

}  // namespace list_output_test
