#pragma once
// What the export and print tests share: a table object of text rows (TextTable.h), a column layout
// of named columns, the settings file and fixed text widths of the column layout tests, and answers to
// the file dialogs and boxes the export and print show.
#include "ColumnLayoutSupport.h"
#include "TextTable.h"

#include "toolkit/lists/ListContents.h"
#include "toolkit/lists/SizeInfoEx.h"

#include "platform/ui/CommonDialogs.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>

#include <initializer_list>
#include <memory>
#include <vector>

namespace list_output_test {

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
