/*
 * Presents the alert engine's log as a table whose row 0 is the newest alert. SelectItem copies
 * one entry into the current record, and the display text, the bold mark and the double click are
 * then served from that copy. The mouse actions select their row first, then drag it or flip flags
 * in the log itself. Where the table lock and the log's gate are both needed, the table lock is
 * taken first.
 */
#include "alerts/AlertLogDataObject.h"

#include "alerts/AlertDrag.h"
#include "alerts/AlertsList.h"

#include "link/MomentText.h"

#include "platform/ui/Window.h"
#include "platform/ui/WinDefs.h"

CAlertLogDataObject::CAlertLogDataObject(StreamRegistry& registry) : TDynamicDataSource<CAlertLogItem>("", "", "", registry)
{
}

CAlertLogDataObject::~CAlertLogDataObject()
{
    if (m_pEngine)
        m_pEngine->RemoveLogView(this);
}

void CAlertLogDataObject::Attach(CAlertsListImpl* engine)
{
    if (!engine || m_pEngine == engine)
        return;
    // Leaving the old engine first keeps this view in one engine's set at a time; a null or
    // repeated engine has already returned with the attachment unchanged.
    if (m_pEngine)
        m_pEngine->RemoveLogView(this);
    m_pEngine = engine;
    // The registry before the engine's lock, as on the stream threads.
    TableLock lock(Lock());
    engine->AddLogView(this);
    m_bSynchronized = 1;
    NotifyReset();
}

CAlertsListImpl* CAlertLogDataObject::GetEngine() const { return m_pEngine; }

void CAlertLogDataObject::Detach() { m_pEngine = nullptr; }

void CAlertLogDataObject::Open(int) {}

int CAlertLogDataObject::GetCount() const
{
    if (!m_pEngine)
        return 0;
    CAlertsDataLock log(m_pEngine->Log());
    return static_cast<int>(m_pEngine->Log().records.size());
}

bool CAlertLogDataObject::SelectItem(int row)
{
    if (!m_pEngine)
        return false;
    CAlertsDataLock log(m_pEngine->Log());
    const auto& records = m_pEngine->Log().records;
    if (row < 0 || static_cast<std::size_t>(row) >= records.size())
        return false;
    // With 5 entries, row 0 reads index 4 and row 4 reads index 0. The copy stays readable after
    // the gate is released; a refused row leaves the former record in place.
    m_record = records[records.size() - 1 - static_cast<std::size_t>(row)];
    return true;
}

QString AlertLogText(const CAlertRecord& alert, int column)
{
    QString text;
    switch (column) {
    case 0:
        return FormatMomentDateTime(alert.m_moment);
    case 2:
        text = alert.m_strAlert;
        break;
    case 3:
        text = alert.m_strFirm;
        break;
    case 4:
        text = alert.m_strPrice;
        break;
    case 5:
        text = alert.m_strCurrency;
        break;
    case 6:
        text = alert.m_strQuantity;
        break;
    case 7:
        text = alert.m_strTypeName;
        break;
    case 8:
        text = alert.m_strNote;
        break;
    // Column 1, the icon, has no text and ends here with the numbers outside 0 to 8.
    default:
        return {};
    }
    // One blank per character, so a carriage return and line feed pair becomes two blanks.
    if (text.contains(u'\r') || text.contains(u'\n')) {
        text.replace(u'\r', u' ');
        text.replace(u'\n', u' ');
    }
    return text;
}

void CAlertLogDataObject::GetDisplayText(int column, QString& text) const
{
    text = AlertLogText(m_record, column);
}

bool CAlertLogDataObject::IsCurrentMarked(int column) const
{
    return column == 2 && (m_record.m_nAction != 0 || m_record.m_nAction2 != 0);
}

bool CAlertLogDataObject::OnRowAction(int row, int)
{
    if (!m_pEngine || !SelectItem(row))
        return false;
    DragAlert(m_record, *m_pEngine, false, m_pOwner);
    return true;
}

bool CAlertLogDataObject::OnRowAction2(int row, int)
{
    if (!m_pEngine || !SelectItem(row))
        return true;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    {
        // The table lock before the log's gate, as everywhere else.
        TableLock lock(Lock());
        CAlertsDataLock log(m_pEngine->Log());
        auto& records = m_pEngine->Log().records;
        // SelectItem released the gate, so the size is tested again; a negative row was refused
        // there.
        if (static_cast<std::size_t>(row) >= records.size())
            return true;
        CFiledAlert& clicked = records[records.size() - 1 - static_cast<std::size_t>(row)];
        if (shift) {
            // Taken once before the loop, which overwrites the clicked row's flag too: a clicked 1
            // clears every row.
            const std::uint32_t flag = clicked.m_bSelected ? 0 : 1;
            for (CFiledAlert& alert : records)
                alert.m_bSelected = flag;
        } else {
            clicked.m_bSelected = clicked.m_bSelected ? 0 : 1;
        }
    }
    m_pEngine->NotifyLogViews();
    return true;
}

int CAlertLogDataObject::GetDefaultCommand() const
{
    if (m_pEngine)
        DragAlert(m_record, *m_pEngine, true, nullptr);
    return 0;
}
