/*
 * Keeps a firm's orders as rows that pair the bid and the ask of one instrument and settlement
 * pair, or as single orders under a header for grouped instruments. The stream handlers build a
 * record from each row and pass it to the matching Apply method, which takes the table lock, finds
 * the place in the sorted rows and edits it through Inserted, Changed or Erased. Those three also
 * tell the listeners, but stay silent until the table is synchronized. The firm is the whole
 * stream key, so a new firm takes effect with a reopen.
 */
#include "tables/OwnQuoteDataObject.h"

#include "link/FormatText.h"
#include "link/Link.h"
#include "platform/os/CodePage.h"
#include "platform/os/Profile.h"
#include "tables/DataFilter.h"
#include "tables/QuoteIssue.h"
#include "tables/TableServices.h"
#include "tables/TradeSortOrder.h"

#include <algorithm>
#include <cstring>

namespace {

// A grouped instrument keeps one row per order under a header row.
bool IsGroupedIssue(const CIssuesWideItem& issue)
{
    return (issue.type & 0x4) != 0 || IsTokenInList(issue.properties, QStringLiteral("MUL"));
}

const PasteFormat kOwnQuotePaste[] = {
    {1, "Firm", ""},
    {1, "Limits", ""},
    {1, "Trade", "class_CReportItem"},
    {1, "Quote", "class_CQuoteItem"},
    {1, "Quote", "class_COwnQuoteItem"},
    {1, "Quote", "Alert"},
    {},
};

}  // namespace

COwnQuoteDataObject::COwnQuoteDataObject(StreamRegistry& registry)
    : Base(kQuoteTable, kOwnQuoteColumns, "firm_name", registry)
{
    LoadColors();
}

// An empty settlement pair is replaced by one blank, and the update and delete handlers do the
// same. The pair takes part in finding the row, so the three must agree or a later change would
// search under another key.
void COwnQuoteDataObject::OnRowInsert(RowCursor& row)
{
    COwnQuoteItem item(row);
    if (item.settl_pair.isEmpty()) {
        item.settl_pair = QStringLiteral(" ");
        item.no_settl_pair = 1;
    }
    ApplyInsert(std::move(item));
}

void COwnQuoteDataObject::OnRowUpdate(RowCursor& row)
{
    COwnQuoteItem item(row);
    if (item.settl_pair.isEmpty())
        item.settl_pair = QStringLiteral(" ");
    ApplyUpdate(std::move(item));
}

void COwnQuoteDataObject::OnRowDelete(RowCursor& row)
{
    COwnQuoteItem item(row);
    if (item.settl_pair.isEmpty())
        item.settl_pair = QStringLiteral(" ");
    ApplyDelete(std::move(item));
}

// The index is taken before the insert, which may invalidate the iterator. Listeners are told
// afterwards, when the row can be read at that index.
void COwnQuoteDataObject::Inserted(RowList::iterator at, const COwnQuoteItem& item)
{
    const auto index = static_cast<int>(m_rows.IndexOf(at));
    m_rows.insert(at, item);
    if (m_bSynchronized)
        NotifyRowInserted(index);
}

void COwnQuoteDataObject::Changed(RowList::iterator at)
{
    if (m_bSynchronized)
        NotifyRowChanged(static_cast<int>(m_rows.IndexOf(at)));
}

// The reverse order of Inserted: the index and the notification need the iterator while it still
// points at the row, so erasing comes last.
void COwnQuoteDataObject::Erased(RowList::iterator at)
{
    if (m_bSynchronized)
        NotifyRowDeleted(static_cast<int>(m_rows.IndexOf(at)));
    m_rows.erase(at);
}

void COwnQuoteDataObject::ApplyInsert(COwnQuoteItem item)
{
    TableLock lock(Lock());
    if (Ignored(item))
        return;
    CIssuesWideItem issue(item.issue_name);
    // An order in an unknown instrument gets no row, because without the instrument's data it
    // can't be decided whether it is grouped.
    if (!LookupIssue(issue))
        return;
    auto at = m_rows.lower_bound(item);
    if (IsGroupedIssue(issue)) {
        const COwnQuoteItem header(item.issue_name);
        // A record made from the name alone sorts ahead of the instrument's orders, so this finds
        // the instrument's first row. The first order of a grouped instrument therefore adds two
        // rows, the header and itself, and the next order adds one.
        const auto first = m_rows.lower_bound(header);
        if (first == m_rows.end() || first->issue_name != item.issue_name) {
            Inserted(first, header);
            // Inserting the header moved the rows, so the earlier position no longer holds and is
            // searched again.
            at = m_rows.lower_bound(item);
        }
        item.is_detail = 1;
        Inserted(at, item);
        return;
    }
    // Both sides of one instrument and settlement pair share a row.
    if (at != m_rows.end() && at->SameRow(item)) {
        at->TakeSide(item);
        Changed(at);
        return;
    }
    Inserted(at, item);
}

// Several orders of a grouped instrument can match SameRow, so the walk goes on until the id on
// the order's own side fits. A type other than 'A' or 'B' finds nothing and gives end(). The
// caller must hold the lock, and the iterator is good until the rows next change.
COwnQuoteDataObject::RowList::iterator COwnQuoteDataObject::FindSideRow(const COwnQuoteItem& item)
{
    const auto id = static_cast<std::uint32_t>(item.id);
    for (auto at = m_rows.lower_bound(item); at != m_rows.end() && at->SameRow(item);
         ++at) {
        if ((item.type == 'A' && at->ask_id == id) || (item.type == 'B' && at->bid_id == id))
            return at;
    }
    return m_rows.end();
}

void COwnQuoteDataObject::ApplyUpdate(COwnQuoteItem item)
{
    TableLock lock(Lock());
    if (Ignored(item))
        return;
    const auto at = FindSideRow(item);
    if (at == m_rows.end())
        return;
    at->TakeSide(item);
    // These fields exist once per row, not once per side, so a row with both a bid and an ask
    // shows those of the side updated last.
    CopyBcd(at->act_price, item.act_price, kBcdPrice);
    at->catalyst = item.catalyst;
    at->order_type = item.order_type;
    at->visible = item.visible;
    Changed(at);
}

void COwnQuoteDataObject::ApplyDelete(COwnQuoteItem item)
{
    TableLock lock(Lock());
    if (Ignored(item))
        return;
    const auto at = FindSideRow(item);
    if (at == m_rows.end())
        return;
    // An id of 0 means that side is empty. With ask 7 and bid 9 in one row, deleting ask 7 clears
    // the ask and keeps the row; deleting bid 9 after that erases it.
    const bool otherSide = item.type == 'A' ? at->bid_id != 0 : at->ask_id != 0;
    if (otherSide) {
        at->ClearSide(item.type);
        Changed(at);
    } else {
        Erased(at);
    }
    // The header row of a grouped instrument goes with its last order.
    const COwnQuoteItem header(item.issue_name);
    // Searched afresh, since erasing the order may have moved the rows. For an instrument that is
    // not grouped the first row is no header, and the method ends at the next test.
    const auto first = m_rows.lower_bound(header);
    if (first == m_rows.end() || !first->IsHeader() || first->issue_name != item.issue_name)
        return;
    if (!IsBcdZero(first->bid_price, kBcdPrice) || !IsBcdZero(first->ask_price, kBcdPrice))
        return;
    // The rows are sorted by instrument, so looking at the one row behind the header is enough to
    // tell whether an order is left.
    const auto next = first + 1;
    if (next != m_rows.end() && next->issue_name == item.issue_name)
        return;
    Erased(first);
}

// Kind 0 is suppressed while the list shows another firm than the login firm, unless
// ShowContraQuoteOutbounds is on. Other kinds depend on the row alone.
bool COwnQuoteDataObject::IsCurrentMarked(int kind) const
{
    if (kind == 0 && !m_bShowContraQuoteOutbounds && m_strFirm != g_strLoginName1.Get())
        return false;
    return m_current.IsMarked(kind);
}

const PasteFormat* COwnQuoteDataObject::GetPasteFormats() const { return kOwnQuotePaste; }

int COwnQuoteDataObject::OnPaste(CDataDriver& container, int, int)
{
    // The firm comes from the first pasted row and must be set before Reopen, as the new stream's
    // key is built from it.
    SetFirm(container.GetCellText(0, container.FindColumn(QStringLiteral("firm_name"))));
    Reopen();
    return 1;
}

void COwnQuoteDataObject::GetDisplayText(int column, QString& text) const
{
    m_current.GetColumnText(text, column, nullptr);
}

void COwnQuoteDataObject::GetCellText(int column, QString& text) const
{
    m_current.GetColumnText(text, column, nullptr);
}

QString COwnQuoteDataObject::GetTableName() const { return QString::fromLatin1(kQuoteTable); }

void COwnQuoteDataObject::LoadColors()
{
    using namespace firm_minder_colors;
    TableServices& services = GetTableServices();
    m_colorText = services.GetAppColor(kFolder, kText);
    m_colorUp = services.GetAppColor(kFolder, kUp);
    m_colorDown = services.GetAppColor(kFolder, kDown);
    m_colorStop = services.GetAppColor(kFolder, kStopOrder);
}

// Column 0 is neither the bid nor the ask column, so the row colour is the plain or the stop
// colour, never up or down.
COLORREF COwnQuoteDataObject::GetRowTextColor(int row) const
{
    return GetCellTextColor(row, 0);
}

// The first matching case wins: header, stop order, then a recent change. Column 1 looks at the
// bid and column 2 at the ask, so an ask_recent row with ask_change 'D' is drawn in the down
// colour in column 2 and in the plain one elsewhere. The lock is held throughout because item may
// refer to a row inside m_rows.
COLORREF COwnQuoteDataObject::GetCellTextColor(int row, int column) const
{
    TableLock lock(Lock());
    const COwnQuoteItem& item = RowOrCurrent(m_rows, row, m_current);
    // A grouped instrument's header row holds no order.
    if (item.IsHeader())
        return m_colorText;
    if (item.catalyst == 0)
        return m_colorStop;
    const bool bid = column == 1 && item.bid_recent;
    const bool ask = column == 2 && item.ask_recent;
    if (!bid && !ask)
        return m_colorText;
    switch (bid ? item.bid_change : item.ask_change) {
    case 'U': return m_colorUp;
    case 'D': return m_colorDown;
    default: return m_colorText;
    }
}

void COwnQuoteDataObject::LoadSettings()
{
    const std::string profile = GetTableServices().GetProfilePath();
    // The present value is passed as the default, so a missing entry leaves the colour time
    // unchanged.
    g_nOwnQuoteColorTime = GetPrivateProfileIntA("OwnQuotes", "ColorTime", g_nOwnQuoteColorTime, profile.c_str());
    char value[16] = {};
    GetPrivateProfileStringA("OwnQuotes", "ShowContraQuoteOutbounds", "", value, sizeof value, profile.c_str());
    // The comparison is exact: a missing entry, or "on" in small letters, switches the setting
    // off.
    m_bShowContraQuoteOutbounds = std::strcmp(value, "ON") == 0;
}

void COwnQuoteDataObject::SaveSettings()
{
    WriteUserProfileString("OwnQuotes", "ShowContraQuoteOutbounds", m_bShowContraQuoteOutbounds ? "ON" : "OFF");
}

bool COwnQuoteDataObject::RefreshRecentFlags()
{
    TableLock lock(Lock());
    bool changed = false;
    for (COwnQuoteItem& row : m_rows)
        changed = row.RefreshRecent() || changed;
    return changed;
}

// An empty firm becomes "-", so the key is never an empty text.
void COwnQuoteDataObject::SetFirm(const QString& firm) { m_strFirm = firm.isEmpty() ? QStringLiteral("-") : firm; }

const char* COwnQuoteDataObject::GetKeyFrom(char* buffer)
{
    FormatText(buffer, 1024, "%s", Utf16ToCodePage(m_strFirm.toStdU16String()).c_str());
    return buffer;
}

// Both ends are the same firm key, so the range holds that firm's orders in all instruments.
const char* COwnQuoteDataObject::GetKeyTo(char* buffer) { return GetKeyFrom(buffer); }
