/*
 * Carries a fired alert out of the box, either by opening its page or by dragging its row as a
 * record. DragAlert first fetches the row synchronously, so the caller waits for at most the
 * fetch's time limit. It then hands the row to the engine or starts the drag, and afterwards may
 * post the button release that the drag consumed.
 */
#include "alerts/AlertDrag.h"

#include "alerts/AlertCoolDataObject.h"
#include "alerts/AlertScheme.h"
#include "alerts/AlertsList.h"

#include "tables/RecordDragEffect.h"
#include "tables/WholeTable.h"

#include "platform/ui/Window.h"
#include "platform/ui/WinDefs.h"

#include <QCursor>

// The page action for the engine; 0 means that a double click opens nothing. For example, an alert
// with m_bHVN unset gives 1 for m_nAction2 1 and 2 for any other nonzero value.
int AlertOpenAction(const CAlertRecord& alert)
{
    switch (alert.m_nType) {
    case kAlertNews:
        return alert.m_nAction != 0 ? 6 : 0;
    case kAlertMarketMakerRule:
        return 7;
    default:
        if (alert.m_bHVN)
            return alert.m_nAction != 0 ? (alert.m_nEvent == kAlertBestBid ? 3 : 4) : 0;
        return alert.m_nAction2 != 0 ? (alert.m_nAction2 == 1 ? 1 : 2) : 0;
    }
}

namespace {

// The alert's row, fetched once; false when the data server gave none in time.
bool FetchAlertRow(const CAlertRecord& alert, CAlertsListImpl& engine, CDataDriver& records)
{
    const char* table = alert.m_nType == kAlertNews ? "News" : "Issue";
    std::vector<std::pair<std::string, std::string>> columns = AlertTableColumns(table);
    if (columns.empty())
        return false;
    WholeTable<CAlertCoolDataObject> fetch(table, std::move(columns), alert.m_nObjectId, alert.m_nEvent,
                                           engine.GetRegistry());
    fetch.Open(2);
    if (!fetch.WaitSynchronized(kAlertFetchWaitMs))
        return false;
    TableLock lock(fetch.Lock());
    if (!fetch.IsConverted() || fetch.GetCount() < 1)
        return false;
    // Copied while the lock is held, because the fetch and its container end with this function.
    records = fetch.GetRecords();
    return true;
}

}  // namespace

void DragAlert(const CAlertRecord& alert, CAlertsListImpl& engine, bool open, Window* source)
{
    if (!engine.HasActionHandler() || alert.m_nObjectId == 0)
        return;
    CDataDriver records;
    // A market-maker rule's alert names no row: it opens the market-making page alone.
    if (alert.m_nType != kAlertMarketMakerRule && !FetchAlertRow(alert, engine, records))
        return;
    if (open) {
        if (const int action = AlertOpenAction(alert))
            engine.OpenAlert(action, &records);
        return;
    }
    if (records.GetColumnCount() == 0)
        return;
    // The handle is kept instead of the pointer because the window may be destroyed during the
    // drag; FromHandle looks it up again afterwards.
    const Hwnd sourceHandle = source ? source->GetSafeHwnd() : Hwnd{};
    if (DragRecordCopy(records.Serialize()) != 0 || !sourceHandle)
        return;
    // The drag took the button's release: the press still selects the box under the pointer.
    Window* window = Window::FromHandle(sourceHandle);
    if (!window)
        return;
    const QPoint cursor = QCursor::pos();
    POINT point{cursor.x(), cursor.y()};
    window->ScreenToClient(&point);
    UINT flags = 0;
    if (GetKeyState(VK_CONTROL) < 0)
        flags |= MK_CONTROL;
    if (GetKeyState(VK_SHIFT) < 0)
        flags |= MK_SHIFT;
    // Each coordinate travels in 16 bits, so the mask keeps a negative x from spilling into y: -3
    // becomes 0xFFFD.
    window->PostMessage(WM_LBUTTONUP, flags, MAKELPARAM(point.x & 0xFFFF, point.y & 0xFFFF));
}
