/*
 * Turns typing in the strip's edits into one filter text and keeps the edits aligned with the
 * list's columns. A change starts a wait, and when it runs out OnTimer sends the joined text to
 * the parent. Each WM_SIZE places the edits anew, but only once SetLayout has supplied a layout
 * and a window.
 */
#include "shell/admin/WksFilterDlg.h"

#include "toolkit/localisation/Localization.h"
#include "toolkit/lists/SizeInfoEx.h"
#include "toolkit/resources/FilterSymbols.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/post/PrivateMessages.h"

const UINT CWksFilterDlg::kEditIds[kEditCount] = {IDC_WKSF_FIRM, IDC_WKSF_WKS, IDC_WKSF_PROPERTY, IDC_WKSF_VERSIONS,
                                                  IDC_WKSF_LANGUAGE};

CWksFilterDlg::CWksFilterDlg() : CFECurDlg(0, IDD_WKSFILTER)
{
    for (const UINT id : kEditIds)
        MapControl(EN_CHANGE, id, &CWksFilterDlg::OnEditChange);
}

BOOL CWksFilterDlg::OnInitDialog()
{
    CFECurDlg::OnInitDialog();
    LocalizeDialog(IDD_WKSFILTER, this);
    return TRUE;
}

void CWksFilterDlg::SetLayout(const CSizeInfoEx* layout, Window* columnsWindow)
{
    m_pLayout = layout;
    m_pColumnsWindow = columnsWindow;
}

QString CWksFilterDlg::FilterText()
{
    QStringList parts;
    for (const UINT id : kEditIds) {
        // A missing edit still adds an empty part, so later parts keep their positions: firm "AB"
        // and language "EN" alone give "AB;;;;EN".
        const Window* edit = GetDlgItem(id);
        parts << (edit ? edit->GetWindowText() : QString());
    }
    return parts.join(u';');
}

void CWksFilterDlg::OnEditChange()
{
    // Restarts the wait: changes at 0 and 500 ms lead to one message, at about 1200 ms.
    if (m_nTimer)
        KillTimer(m_nTimer);
    m_nTimer = SetTimer(kTypingTimer, kTypingDelay);
}

void CWksFilterDlg::OnTimer(UINT_PTR id)
{
    if (id != kTypingTimer) {
        CFECurDlg::OnTimer(id);
        return;
    }
    // Windows timers repeat until killed. Stopping before the send also lets a change made
    // meanwhile start a fresh wait.
    KillTimer(kTypingTimer);
    m_nTimer = 0;
    Window* parent = GetParent();
    if (!parent || !parent->GetSafeHwnd())
        return;
    m_strFilter = FilterText();
    parent->SendMessage(WM_FE_CONTROLCMD, kFilterTextChanged, reinterpret_cast<LPARAM>(&m_strFilter));
}

void CWksFilterDlg::OnSize(UINT type, int cx, int cy)
{
    CFECurDlg::OnSize(type, cx, cy);
    PlaceEdits();
}

void CWksFilterDlg::PlaceEdits()
{
    if (!m_pLayout || !m_pColumnsWindow || !m_pColumnsWindow->GetSafeHwnd())
        return;
    for (int definition = 0; definition < kEditCount; ++definition) {
        Window* edit = GetDlgItem(kEditIds[definition]);
        if (!edit)
            continue;
        edit->ShowWindow(SW_HIDE);
        // Shown order can differ from definition order, so the position is searched by id; -1
        // means the column is hidden.
        int shown = -1;
        for (int column = 0; column < m_pLayout->GetColumnCount() && shown < 0; ++column)
            if (m_pLayout->GetColumnId(column) == definition)
                shown = column;
        if (shown < 0) {
            // A hidden column filters nothing: its edit is emptied (the change restarts the timer).
            if (!edit->GetWindowText().isEmpty())
                edit->SetWindowText(QString());
            continue;
        }
        RECT cell = m_pLayout->GetColumnRect(shown);
        // The rectangle is relative to the columns window, so it passes through screen coordinates
        // into the strip's own.
        m_pColumnsWindow->ClientToScreen(&cell);
        ScreenToClient(&cell);
        RECT place{};
        edit->GetWindowRect(&place);
        ScreenToClient(&place);
        edit->MoveWindow(cell.left, place.top, cell.right - cell.left, place.bottom - place.top);
        edit->ShowWindow(SW_SHOW);
        edit->Invalidate();
    }
}
