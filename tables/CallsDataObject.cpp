/*
 * Keeps an in-memory list of chat calls in which an ended call is told apart from a live one with
 * the same call id by its end serial. The methods that change or search the rows take the registry
 * lock first, and additions, removals and state changes are passed to listeners as row indexes. An
 * index is only a position: removing a call shifts the later rows down, so an index kept across a
 * removal must be looked up again by key or address.
 */
#include "tables/CallsDataObject.h"

#include <atomic>
#include <cstring>

CCallsDataObject* g_pCallsDataObject = nullptr;

std::uint32_t NextCallEndSerial()
{
    static std::atomic<std::uint32_t> counter{1};
    // fetch_add returns the value before the increment, so the first serial is 1 and 0 stays free
    // to mark a call that has not ended. The counter is atomic, so this needs no table lock.
    return counter.fetch_add(1);
}

void CCallsItem::GetColumnText(int column, QString& text) const
{
    switch (column) {
    case 0: text = trader; break;
    case 1: text = address; break;
    case 2: text = QString::number(callid); break;
    case 3: text = QString::number(endSerial); break;
    default: text.clear(); break;
    }
}

void CCallsItem::ExportRecord(CDataDriver& container, int) const
{
    container.SetClassTag(QStringLiteral("class_CCallsItem"));
    container.SetTableName(QStringLiteral("Chart"));
    container.AddColumn("id", kColUint, 0, 0);
    container.AddColumn("name", kColTextA, 0, 0);
    container.AddColumn("addr", kColTextA, 0, 0);
    const int keyColumn = container.AddColumn("callid", kColCallId, 0, 0);
    container.AddRows(1);
    container.SetInt(0, 0, id);
    container.SetString(0, 1, trader);
    container.SetString(0, 2, address);
    // The call key, each half little-endian, as the page reads it back from a drop.
    std::uint8_t key[8];
    // For callid 0x01020304 the first four bytes become 04 03 02 01; the end serial fills the last
    // four in the same way.
    for (int i = 0; i < 4; ++i) {
        key[i] = static_cast<std::uint8_t>(callid >> (8 * i));
        key[4 + i] = static_cast<std::uint8_t>(endSerial >> (8 * i));
    }
    // The column's type is asked back from the container, and the key is written only when it is
    // one of the two types handled here; otherwise the cell is left unset.
    const std::int32_t type = container.GetColumnProperty(1, keyColumn);
    if (type == kColRaw8 || type == kColCallId)
        container.SetRawValue(0, keyColumn, key, type);
}

CCallsDataObject::CCallsDataObject(StreamRegistry& registry) : TDynamicDataSource<CCallsItem>("", "", "", registry)
{
    // Nothing to wait for: listeners hear of every change from the start.
    m_bSynchronized = 1;
    LoadColors();
}

// Takes no lock itself: the caller must hold it for as long as it uses the pointer, because an
// insertion or removal can invalidate pointers into m_rows.
CCallsItem* CCallsDataObject::At(int index)
{
    if (index < 0 || index >= static_cast<int>(m_rows.size()))
        return nullptr;
    return &m_rows[static_cast<std::size_t>(index)];
}

int CCallsDataObject::AddCall(const CCallsItem& call)
{
    TableLock lock(Lock());
    m_rows.push_back(call);
    const int index = static_cast<int>(m_rows.size()) - 1;
    // Sent after the append, so a listener that reads this index finds the new row.
    NotifyRowInserted(index);
    return index;
}

int CCallsDataObject::FindCall(std::uint32_t callid, std::uint32_t endSerial) const
{
    TableLock lock(Lock());
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].callid == callid && m_rows[i].endSerial == endSerial)
            return static_cast<int>(i);
    return -1;
}

int CCallsDataObject::FindCallByAddress(const QString& address) const
{
    TableLock lock(Lock());
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].address == address)
            return static_cast<int>(i);
    return -1;
}

void CCallsDataObject::RemoveCall(std::uint32_t callid, std::uint32_t endSerial)
{
    TableLock lock(Lock());
    // FindCall takes the same lock again on this thread, so the lock has to allow nesting. Holding
    // it here keeps the index valid until the erase.
    const int index = FindCall(callid, endSerial);
    if (index < 0)
        return;
    // Sent before the erase, so the index still names the departing row while listeners run.
    NotifyRowDeleted(index);
    m_rows.erase(m_rows.begin() + index);
}

void CCallsDataObject::SetCallState(int index, int state)
{
    TableLock lock(Lock());
    CCallsItem* call = At(index);
    if (!call)
        return;
    call->state = state;
    // Ending a call changes its key: {7, 0} becomes {7, 1} if this is the first serial drawn, and
    // a lookup by the old key no longer finds it. Ending an already ended call draws another
    // serial.
    call->endSerial = state == kCallEnded ? NextCallEndSerial() : 0;
    NotifyRowChanged(index);
}

void CCallsDataObject::HoldAllCalls()
{
    TableLock lock(Lock());
    // Calls that had already ended are included and get new serials too, so keys taken earlier
    // stop matching. A single reset then replaces one notification per row.
    for (CCallsItem& call : m_rows) {
        call.state = kCallEnded;
        call.endSerial = NextCallEndSerial();
    }
    NotifyReset();
}

void CCallsDataObject::SetCallCurrent(int index, bool current)
{
    TableLock lock(Lock());
    CCallsItem* call = At(index);
    if (!call)
        return;
    call->current = current ? 1 : 0;
    NotifyRowChanged(index);
}

void CCallsDataObject::AppendConversation(int index, const QString& text)
{
    TableLock lock(Lock());
    if (CCallsItem* call = At(index))
        call->conversation += text;
}

bool CCallsDataObject::GetCall(int index, CCallsItem& call) const
{
    TableLock lock(Lock());
    // The range test is repeated here because At is not const. The copy is made under the lock, so
    // the caller can use it after the lock is released.
    if (index < 0 || index >= static_cast<int>(m_rows.size()))
        return false;
    call = m_rows[static_cast<std::size_t>(index)];
    return true;
}

void CCallsDataObject::GetCellText(int column, QString& text) const
{
    TableLock lock(Lock());
    // The text comes from m_current, so the wanted row must have been made current beforehand.
    m_current.GetColumnText(column, text);
}

void CCallsDataObject::LoadColors()
{
    TableServices& services = GetTableServices();
    m_clrText = services.GetAppColor(kCallsColorFolder, 5);
    m_clrActive = services.GetAppColor(kCallsColorFolder, 15);
    m_clrInactive = services.GetAppColor(kCallsColorFolder, 18);
}

COLORREF CCallsDataObject::GetRowTextColor(int row) const
{
    TableLock lock(Lock());
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
        return m_clrText;
    switch (m_rows[static_cast<std::size_t>(row)].state) {
    case kCallWaiting: return m_clrText;
    case kCallEnded: return m_clrInactive;
    // Covers on-line calls and also a state value outside the three constants.
    default: return m_clrActive;
    }
}
