#pragma once
// The exchange's news (table "News"): the record, the table object every news list derives from,
// the News window's filtered list and the list of news sources.
//
// A news record needs the data server's scheme, which says whether the body travels as UTF-16 or
// 8-bit text: making one before the scheme is loaded throws the scheme's XHandle. The table
// objects catch it for rows that arrive on the stream (the row is dropped and logged), so only
// their creator sees the error.
#include "link/Moment.h"
#include "link/RowCursor.h"
#include "tables/DynamicDataSource.h"

#include <QString>

#include <optional>

inline constexpr const char* kNewsTable = "News";
inline constexpr const char* kNewsColumns = "moment, source_id, subject, keywords, priority,body";
inline constexpr const char* kNewsKey = "source_id, moment";
// The subject's leading marker of the exchange's administrators.
inline constexpr const char* kNewsAdminMarker = "!KVZ!";
inline constexpr int kNewsColorFolder = '0';
inline constexpr int kCmdNewsPage = 5303;

// The next text column of a row as UTF-16, or empty.
QString RowTextW(RowCursor& row);

class CNewsItem : public CFERecordItem {
public:
    // Both ask the scheme how the body is encoded (XHandle when no scheme is loaded).
    CNewsItem();
    explicit CNewsItem(RowCursor& row);

    // Highest id first (unsigned).
    friend bool operator<(const CNewsItem& a, const CNewsItem& b)
    {
        return static_cast<unsigned>(a.id) > static_cast<unsigned>(b.id);
    }
    QString NameText() const { return subject; }
    // 0 moment, 1 source, 2 subject.
    void GetColumnText(int column, QString& text) const;
    void ExportRecord(CDataDriver& container, int mode) const override;
    // The record, and beside it the id, moment and source as lines of text.
    bool CopyToClipboard(int mode) const override;
    QString ClipboardText() const;

    Moment moment{};
    QString source_id;
    QString subject;
    QString keywords;
    bool priority = false;
    QString body;
    bool m_bWideBody = false;
    bool m_bAdmin = false;
};

// The stream of table "News" with the news colours and cells; rows never change once listed.
class CNewsBaseDataObject : public TDynamicDataSource<CNewsItem> {
public:
    explicit CNewsBaseDataObject(bool waitable, StreamRegistry& registry = TheStreamRegistry());

    void OnRowInsert(RowCursor& row) override;
    void OnRowUpdate(RowCursor& row) override;
    void OnRowDelete(RowCursor& row) override;

    void GetCellText(int column, QString& text) const override;
    void GetDisplayText(int column, QString& text) const override;
    int GetColorFolder() const override { return kNewsColorFolder; }
    void LoadColors() override;
    // "Active" for a priority news of the exchange's own source "QVL", "ActiveNotSYS" for other
    // priority news, "Text" otherwise.
    COLORREF GetRowTextColor(int row) const override;
    QString GetTableName() const override { return QString::fromLatin1(kNewsTable); }
    // Removes the first row from the top with that id (the row-deleted notice first, once
    // synchronized); nothing when there is none. The caller holds the registry lock.
    void RemoveNewsById(int id);

protected:
    // The record of a row; none (logged) when no scheme says how to read it.
    static std::optional<CNewsItem> ReadRow(RowCursor& row);

    COLORREF m_clrText = 0;
    COLORREF m_clrActive = 0;
    COLORREF m_clrActiveNotSys = 0;
};

// The News window's list: the rows of one source (asked of the data server by the key range) that
// pass the keywords and text filters.
class CNewsDataObject : public CNewsBaseDataObject {
public:
    explicit CNewsDataObject(bool waitable = true, StreamRegistry& registry = TheStreamRegistry());

    // Empties the list, takes the three texts and reopens the stream.
    void SetFilter(const QString& keywords, const QString& source, const QString& text);
    bool Passes(const CNewsItem& item) const;

    void InsertItem(const CNewsItem& item) override;
    void UpdateItem(const CNewsItem& item) override;
    void OnSynchronized() override;
    const char* GetKeyFrom(char* buffer) override;
    const char* GetKeyTo(char* buffer) override;
    int GetDefaultCommand() const override { return kCmdNewsPage; }

    QString m_strKeywordsFilter;
    QString m_strSource;
    QString m_strTextFilter;

private:
    const char* SourceBound(char* buffer, bool end) const;
    bool m_bRefillPending = false;
};

template <class Item>
class THotNewsDataObject;

// The hot news line's own list: only news newer than the line's start, at most the newest one
// when the stack size is 1, none when it is 0 or less.
template <>
class THotNewsDataObject<CNewsItem> : public CNewsBaseDataObject {
public:
    explicit THotNewsDataObject(StreamRegistry& registry = TheStreamRegistry()) : CNewsBaseDataObject(false, registry)
    {
    }

    void OnRowInsert(RowCursor& row) override;
    void SetStack(std::int32_t stackSize, const Moment& since);

    std::int32_t m_nStackSize = 0;  // [HotLine] StackNews
    Moment m_since{};
};

class CNewsSourceItem : public CFERecordItem {
public:
    CNewsSourceItem() = default;
    explicit CNewsSourceItem(QString source) : source_id(std::move(source)) {}
    explicit CNewsSourceItem(RowCursor& row);
    friend bool operator<(const CNewsSourceItem& a, const CNewsSourceItem& b)
    {
        return QString::compare(a.source_id, b.source_id, Qt::CaseSensitive) < 0;
    }
    QString NameText() const { return source_id; }

    QString source_id;
};

// One row per distinct non-empty source of the news table, in source order.
class CNewsSourceDataObject : public TDynamicDataSource<CNewsSourceItem> {
public:
    explicit CNewsSourceDataObject(StreamRegistry& registry = TheStreamRegistry());

    void InsertItem(const CNewsSourceItem& item) override;
    // The first load is told as a reset, so that a combo listening from the start shows it whole.
    void OnSynchronized() override;
    void GetCellText(int column, QString& text) const override;
    void GetDisplayText(int column, QString& text) const override { GetCellText(column, text); }
    // The news folder, without row colours of its own.
    int GetColorFolder() const override { return kNewsColorFolder; }
    QString GetTableName() const override { return QString::fromLatin1(kNewsTable); }
};

// Compiled once, in the tables library (TableInstances*.cpp).
VANTOR_EXTERN_DYNAMIC_TABLE(CNewsItem);
VANTOR_EXTERN_DYNAMIC_TABLE(CNewsSourceItem);
