/*
 * Turns rows of the news stream into records and keeps them in lists for the news views. A news
 * row passes through ReadRow, which yields nothing when the scheme cannot be asked, and then to
 * the virtual InsertItem or DeleteItem, so a derived list applies its own test at InsertItem.
 * Record constructors take columns strictly in the order the table was opened with. Changing the
 * filter empties the list and reopens the stream, whose key range is built from the stored source.
 */
#include "tables/NewsDataObject.h"

#include "link/FormatText.h"
#include "link/MomentText.h"
#include "link/XHandle.h"
#include "tables/RecordTransfer.h"
#include "tables/RegistrySection.h"
#include "tables/ValueText.h"

#include <string>

QString RowTextW(RowCursor& row)
{
    return TextFromUnits(row.GetNextString16());
}

namespace {

bool SchemeHasWideBody() { return g_SchemeWrapper.FieldType(kNewsTable) == 'o'; }

}  // namespace

// --- CNewsItem ---

CNewsItem::CNewsItem() : m_bWideBody(SchemeHasWideBody()) {}

// Each GetNext call consumes one column, so the reads must follow the order of kNewsColumns;
// moving or dropping one shifts every later field.
CNewsItem::CNewsItem(RowCursor& row) : CFERecordItem(row.GetRowId()), m_bWideBody(SchemeHasWideBody())
{
    row.GetNextTime(moment);
    source_id = RegistryText(row);
    subject = RowTextW(row);
    keywords = RegistryText(row);
    // Exactly 1 means priority; 0, 2 or 255 all give false.
    priority = row.GetNextUint8() == 1;
    body = m_bWideBody ? RowTextW(row) : RegistryText(row);
    // The marker is cut off after it is noted: "!KVZ!Halt" is kept as "Halt" with m_bAdmin true.
    // Lists, filters and exports therefore see the bare subject.
    const QString marker = QString::fromLatin1(kNewsAdminMarker);
    m_bAdmin = subject.startsWith(marker);
    if (m_bAdmin)
        subject.remove(0, marker.size());
}

void CNewsItem::GetColumnText(int column, QString& text) const
{
    switch (column) {
    case 0: text = FormatMomentDateTimeShort(moment); break;
    case 1: text = source_id; break;
    case 2: text = subject; break;
    // Clearing keeps a string the caller reuses from showing the previous cell's text.
    default: text.clear(); break;
    }
}

// Writes one row; the column numbers in the Set calls are the positions of the AddColumn calls, so
// both must change together. The mode is ignored.
void CNewsItem::ExportRecord(CDataDriver& container, int) const
{
    container.SetTableName(QString::fromLatin1(kNewsTable));
    container.AddColumn("id", kColUint, 0, 0);
    container.AddColumn("moment", kColMoment, 0, 0);
    container.AddColumn("source_id", kColTextA, 0, 0);
    container.AddColumn("subject", kColTextW, 0, 0);
    container.AddRows(1);
    container.SetInt(0, 0, id);
    container.SetMoment(0, 1, &moment);
    container.SetString(0, 2, source_id);
    container.SetString(0, 3, subject);
}

// The local moment hides the member, while GetColumnText still formats the member. The id prints
// unsigned, so -1 comes out as 4294967295.
QString CNewsItem::ClipboardText() const
{
    QString moment;
    QString source;
    GetColumnText(0, moment);
    GetColumnText(1, source);
    return QString::number(static_cast<unsigned>(id)) + QStringLiteral("\r\n") + moment + QStringLiteral("\r\n") + source +
           QStringLiteral("\r\n");
}

bool CNewsItem::CopyToClipboard(int mode) const
{
    RecordTransfer* transfer = GetRecordTransfer();
    if (!transfer)
        return false;
    CDataDriver container;
    ExportRecord(container, mode);
    return transfer->PutOnClipboardWithText(container.Serialize(), ClipboardText());
}

// --- CNewsBaseDataObject ---

CNewsBaseDataObject::CNewsBaseDataObject(bool waitable, StreamRegistry& registry)
    : TDynamicDataSource<CNewsItem>(kNewsTable, kNewsColumns, kNewsKey, registry)
{
    m_bWaitable = waitable ? 1 : 0;
    LoadColors();
}

// Only XHandle is caught here; other exceptions reach the caller.
std::optional<CNewsItem> CNewsBaseDataObject::ReadRow(RowCursor& row)
{
    try {
        return CNewsItem(row);
    } catch (const XHandle& error) {
        LogStreamError("news row %d dropped: %s\n", row.GetRowId(), error.Text());
        return std::nullopt;
    }
}

void CNewsBaseDataObject::OnRowInsert(RowCursor& row)
{
    if (const std::optional<CNewsItem> item = ReadRow(row))
        InsertItem(*item);
}

// News updates are ignored, so a listed row keeps the texts it was inserted with.
void CNewsBaseDataObject::OnRowUpdate(RowCursor&) {}

void CNewsBaseDataObject::OnRowDelete(RowCursor& row)
{
    if (const std::optional<CNewsItem> item = ReadRow(row))
        DeleteItem(*item);
}

// Reads the shared m_current, not a row number, so the caller has to have set it to the wanted row
// first.
void CNewsBaseDataObject::GetCellText(int column, QString& text) const
{
    TableLock lock(Lock());
    m_current.GetColumnText(column, text);
}

void CNewsBaseDataObject::GetDisplayText(int column, QString& text) const { GetCellText(column, text); }

// Also runs from the constructor, where the virtual call stops at this class and does not reach a
// derived override.
void CNewsBaseDataObject::LoadColors()
{
    TableServices& services = GetTableServices();
    m_clrText = services.GetAppColor(kNewsColorFolder, 5);
    m_clrActive = services.GetAppColor(kNewsColorFolder, 15);
    m_clrActiveNotSys = services.GetAppColor(kNewsColorFolder, 16);
}

// A row number outside the list gets the plain text colour. The source comparison is
// case-sensitive: a priority row from "QVL" gets m_clrActive, one from "qvl" m_clrActiveNotSys.
COLORREF CNewsBaseDataObject::GetRowTextColor(int row) const
{
    TableLock lock(Lock());
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
        return m_clrText;
    const CNewsItem& item = m_rows[static_cast<std::size_t>(row)];
    if (!item.priority)
        return m_clrText;
    return item.source_id == QLatin1String("QVL") ? m_clrActive : m_clrActiveNotSys;
}

void CNewsBaseDataObject::RemoveNewsById(int id)
{
    TableLock lock(Lock());
    const auto at = m_rows.FindId(id);
    if (at == m_rows.end())
        return;
    // The index is valid only while the row is still there, hence notice before erase. The
    // iterator is used again afterwards, so a listener must not remove the row itself.
    if (m_bSynchronized)
        NotifyRowDeleted(static_cast<int>(m_rows.IndexOf(at)));
    m_rows.erase(at);
}

// --- the hot line ---

void THotNewsDataObject<CNewsItem>::SetStack(std::int32_t stackSize, const Moment& since)
{
    // Rows already listed stay; the new limits apply to rows that arrive later.
    TableLock lock(Lock());
    m_nStackSize = stackSize;
    m_since = since;
}

// A row whose moment equals m_since is skipped too. With size 1 the arriving row replaces what is
// listed, with 3 it is added beside it, and with 0 it is dropped.
void THotNewsDataObject<CNewsItem>::OnRowInsert(RowCursor& row)
{
    const std::optional<CNewsItem> item = ReadRow(row);
    if (!item || CompareMoments(item->moment, m_since) <= 0)
        return;
    // Going through RemoveNewsById gives synchronized listeners a notice for each row. The loop
    // ends because the front row's id is always found.
    if (m_nStackSize == 1)
        while (!m_rows.empty())
            RemoveNewsById(m_rows.front().id);
    if (m_nStackSize >= 1)
        InsertItem(*item);
}

// --- CNewsDataObject ---

CNewsDataObject::CNewsDataObject(bool waitable, StreamRegistry& registry) : CNewsBaseDataObject(waitable, registry) {}

void CNewsDataObject::SetFilter(const QString& keywords, const QString& source, const QString& text)
{
    {
        TableLock lock(Lock());
        // A list window that saw rows hears at once that they are gone, and again once the
        // filtered rows are in.
        const bool shown = m_bSynchronized && !m_rows.empty();
        // Cleared after shown is worked out and before the notice, so listeners find the list
        // empty. The source must be stored before Reopen, since GetKeyFrom and GetKeyTo build the
        // range from it.
        m_rows.clear();
        m_strKeywordsFilter = keywords;
        m_strSource = source;
        m_strTextFilter = text;
        m_bRefillPending = true;
        if (shown)
            NotifyReset();
    }
    Reopen();
}

// The source filter is not tested here because the key range handles it. Matching is by
// case-sensitive substring: "div" finds "dividend" but not "Dividend". The text may be in either
// body or subject, and news without a source never passes.
bool CNewsDataObject::Passes(const CNewsItem& item) const
{
    if (!m_strKeywordsFilter.isEmpty() && !item.keywords.contains(m_strKeywordsFilter, Qt::CaseSensitive))
        return false;
    if (item.source_id.isEmpty())
        return false;
    if (!m_strTextFilter.isEmpty() && !item.body.contains(m_strTextFilter, Qt::CaseSensitive) &&
        !item.subject.contains(m_strTextFilter, Qt::CaseSensitive))
        return false;
    return true;
}

void CNewsDataObject::InsertItem(const CNewsItem& item)
{
    if (Passes(item))
        CNewsBaseDataObject::InsertItem(item);
}

void CNewsDataObject::UpdateItem(const CNewsItem& item)
{
    if (Passes(item))
        CNewsBaseDataObject::UpdateItem(item);
}

void CNewsDataObject::OnSynchronized()
{
    CNewsBaseDataObject::OnSynchronized();
    TableLock lock(Lock());
    // The flag limits this extra reset to one per SetFilter refill; later batches pass without it.
    if (m_bRefillPending) {
        m_bRefillPending = false;
        NotifyReset();
    }
}

// Builds a bound in the key order of kNewsKey: source, the separator \x01, then moment. The lowest
// and highest moments enclose all news of that source. An empty source gives nullptr, meaning no
// bound. The buffer must hold 1024 bytes.
const char* CNewsDataObject::SourceBound(char* buffer, bool end) const
{
    if (m_strSource.isEmpty())
        return nullptr;
    const std::string source = Utf16ToCodePage(m_strSource.toStdU16String());
    Moment bound{};
    if (end)
        SetMaxMoment(bound);
    else
        SetMinMoment(bound);
    FormatText(buffer, 1024, "%s\x01%t", source.c_str(), &bound);
    return buffer;
}

const char* CNewsDataObject::GetKeyFrom(char* buffer) { return SourceBound(buffer, false); }
const char* CNewsDataObject::GetKeyTo(char* buffer) { return SourceBound(buffer, true); }

// --- news sources ---

CNewsSourceItem::CNewsSourceItem(RowCursor& row) : CFERecordItem(row.GetRowId()), source_id(RegistryText(row)) {}

// Opens the news table with source_id alone, matching the single column read by
// CNewsSourceItem(RowCursor&).
CNewsSourceDataObject::CNewsSourceDataObject(StreamRegistry& registry)
    : TDynamicDataSource<CNewsSourceItem>(kNewsTable, "source_id", "id", registry)
{
}

void CNewsSourceDataObject::InsertItem(const CNewsSourceItem& item)
{
    if (item.source_id.isEmpty())
        return;
    // The first load is kept too (without duplicates), so that the sources of the news already
    // there are listed; the rows are sorted when the stream is synchronized.
    if (!m_bSynchronized) {
        // Rows are still unsorted here, so duplicates are sought one by one: "A", "B", "A" leaves
        // "A", "B".
        for (const CNewsSourceItem& r : m_rows)
            if (r.source_id == item.source_id)
                return;
        m_rows.push_back(item);
        return;
    }
    // The probe needs only the source text, the one field operator< compares.
    CNewsSourceItem found(item.source_id);
    if (Find(found))
        return;
    TDynamicDataSource<CNewsSourceItem>::InsertItem(item);
}

void CNewsSourceDataObject::OnSynchronized()
{
    TableLock lock(Lock());
    // Taken before the base call so that it holds the state on entry; when already synchronized,
    // no reset is sent from here.
    const bool first = !m_bSynchronized;
    TDynamicDataSource<CNewsSourceItem>::OnSynchronized();
    if (first)
        NotifyReset();
}

void CNewsSourceDataObject::GetCellText(int column, QString& text) const
{
    TableLock lock(Lock());
    text = column == 0 ? m_current.source_id : QString();
}
