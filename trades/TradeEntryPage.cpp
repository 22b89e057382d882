/*
 * Carries a user's action between the controls and the derived page's model: commands pull the
 * controls into the model, let the page's own virtual methods refresh or send it, then push the
 * result back. The model's fields are reached through virtual accessors that return references, so
 * a write to StatusLine() or FailureShown() changes the model itself. An instrument choice takes a
 * slower path through a timer, which ends in OnInstrumentChanged. A watched report comes back in
 * through OnDataDropped, the same way as a dropped row.
 */
#include "trades/TradeEntryPage.h"

#include "trades/ReportPrint.h"
#include "trades/TradePageHelpers.h"
#include "trades/resources/TradeAssetAlertSymbols.h"

#include "toolkit/controls/InstrDataKeyCombo.h"
#include "toolkit/dialogs/PopUpWarning.h"
#include "toolkit/localisation/StandardCommands.h"

#include "platform/ui/CmdUI.h"
#include "platform/ui/Dc.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/post/PrivateMessages.h"
#include "tables/DataDriver.h"
#include "tables/IssuesWideItem.h"
#include "tables/SettlPair.h"

CTradeEntryPage::CTradeEntryPage(UINT templateId, int cornerId) : CReportPage(templateId, cornerId) {}

void CTradeEntryPage::MapEntryCommands()
{
    MapCommand(IDC_DELETE, [this] { OnDeleteReport(); });
    MapCommand(IDC_CONNECT, [this] { OnConnect(); });
    MapCommand(IDC_PRINT, [this] { OnPrint(); });
    MapCommand(ID_FILE_PRINT, [this] { OnPrint(); });
    MapUpdateCommand(ID_FILE_PRINT, [this](CmdUI* ui) { ui->Enable(PrintOffered()); });
    MapFavouriteCommands();
    MapMessage(WM_FE_DEFCUSTCHANGED, [this](WPARAM, LPARAM) -> LRESULT {
        CustomerList().Reopen();
        return 0;
    });
}

void CTradeEntryPage::SetUpEntryPage()
{
    if (m_stateFont.CreatePointFont(180, QStringLiteral("Arial")))
        if (Window* state = GetDlgItem(IDC_STATE))
            state->SetFont(m_stateFont.ToQFont(DeviceDpiY(nullptr)));
    SetUpFavourites();
    m_clearBrush.CreateHollowBrush();
}

// --- the instrument chosen in the combo

void CTradeEntryPage::OnInstrumentSelected()
{
    // A zero guard means the page itself is writing the combo, so that selection must not start an
    // apply.
    if (!m_nUpdate)
        return;
    // Each new choice restarts the delay, so stepping through the list applies once: choices at 0,
    // 200 and 400 ms lead to one OnInstrumentChanged at about 900 ms.
    if (m_nInstrumentTimer)
        KillTimer(m_nInstrumentTimer);
    m_nInstrumentTimer = SetTimer(kTradeInstrumentTimer, kTradeInstrumentDelay);
}

void CTradeEntryPage::StopInstrumentTimer()
{
    // Without a window there is nothing to kill, but the id is zeroed either way, so the call is
    // harmless before creation and when repeated.
    if (m_nInstrumentTimer && GetSafeHwnd())
        KillTimer(m_nInstrumentTimer);
    m_nInstrumentTimer = 0;
}

void CTradeEntryPage::OnTimer(UINT_PTR id)
{
    if (id != kTradeInstrumentTimer) {
        CReportPage::OnTimer(id);
        return;
    }
    // A window timer repeats until killed, so it is stopped before the instrument is applied;
    // otherwise the apply would run again every 500 ms.
    KillTimer(id);
    m_nInstrumentTimer = 0;
    OnInstrumentChanged();
}

// --- refresh

void CTradeEntryPage::RepaintState()
{
    if (Window* state = GetDlgItem(IDC_STATE))
        state->Invalidate();
    if (Window* status = GetDlgItem(IDC_REPLY))
        status->Invalidate();
}

// The model overwrites the controls here. Call PullControls first wherever the user may have
// typed, or that input is lost.
void CTradeEntryPage::RefreshAndPush()
{
    Refresh();
    RepaintState();
    PushControls();
}

void CTradeEntryPage::RefreshKeepingStatus()
{
    // A copy, not a reference: StatusLine() refers to the model's own field, which Refresh may
    // rewrite.
    const QString text = StatusLine();
    Refresh();
    StatusLine() = text;
    RepaintState();
    PushControls();
}

void CTradeEntryPage::RefillFromReport(const CReportSnoopy& watcher)
{
    CReportItem report;
    // With no record under watch the page stays as it is.
    if (!watcher.GetObject(report))
        return;
    CDataDriver records;
    report.ExportRecord(records, 0);
    OnDataDropped(&records, 0, 0);
}

void CTradeEntryPage::WaitForList(CFEDataObject& list) { TradeWaitForList(list, kTradeListWait); }

// Enabled and Disabled switch the window itself, while Editable and its counterpart switch only
// the read-only flag, so text that cannot be changed can still be selected and copied. Each branch
// also sets the tab stop, so the keyboard skips a control that takes no input.
void CTradeEntryPage::ApplyControlState(Window& control, TradeControlState state)
{
    using S = TradeControlState;
    if (state == S::Unchanged)
        return;
    if (state == S::Hidden) {
        control.ShowWindow(SW_HIDE);
        control.ModifyStyle(WS_TABSTOP, 0);
        return;
    }
    // The style bit tells whether this control itself was hidden, even while its parent page is
    // not on screen.
    if ((control.GetStyle() & WS_VISIBLE) == 0)
        control.ShowWindow(SW_SHOWNORMAL);
    const bool on = state == S::Enabled || state == S::Editable;
    if (state == S::Enabled || state == S::Disabled) {
        control.EnableWindow(on ? TRUE : FALSE);
    } else {
        // An earlier Disabled state would otherwise remain and keep the edit grey whatever its
        // read-only flag says.
        control.EnableWindow(TRUE);
        if (control.GetDlgCtrlID() == IDC_MEMO)  // a combo: its edit
            control.EnableWindow(on ? TRUE : FALSE);
        else
            control.SendMessage(EM_SETREADONLY, on ? FALSE : TRUE);
    }
    control.ModifyStyle(on ? 0 : WS_TABSTOP, on ? WS_TABSTOP : 0);
}

void CTradeEntryPage::TakeFirstIssueCode(const CInstrDataKeyCombo& combo, const CIssuesWideItem& issue, bool bound,
                                         QString& issueCode)
{
    // Never the combo's "Any" entry: that names no code.
    const int firstCode = combo.HasAnyItem() ? 1 : 0;
    // A code already present survives only when the instrument has the flags; without them the
    // first listed code replaces it. With an "Any" entry, a count of 1 means no codes, and with a
    // count of 2 entry 1 is taken.
    if (!bound || (!issueCode.isEmpty() && IssueHasFlags4And200(issue)) || combo.GetCount() <= firstCode)
        return;
    QString first;
    combo.GetLBText(firstCode, first);
    if (!first.trimmed().isEmpty())
        issueCode = first;
}

// --- commands

bool CTradeEntryPage::RunTransaction(char action, int nextMode)
{
    // Raised before the send and lowered only on success, so a failed send leaves it set for the
    // painting of the status line.
    FailureShown() = true;
    if (DoTransaction(action)) {
        FailureShown() = false;
        SetMode(nextMode);
        return true;
    }
    SetMode(ErrorMode());
    ShowWarningBox(StatusLine(), this);
    return false;
}

void CTradeEntryPage::OnDeleteReport()
{
    // The setting defaults to 0, which asks nothing. The question comes before the controls are
    // pulled, so a refusal leaves the model untouched.
    if (Lookups().ProfileInt("TradeReport", "ConfDel", 0) != 0 &&
        AfxMessageBox(TradeString(597), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    PullControls();
    // The step is chosen from the refreshed model, so it reflects what the controls hold now. A
    // step whose action is zero sends nothing, and the closing refresh runs whatever the outcome.
    RefreshAndPush();
    const TradeStep step = DeleteStep();
    if (step.action)
        RunTransaction(step.action, step.nextMode);
    RefreshAndPush();
}

void CTradeEntryPage::OnConnect()
{
    PullControls();
    TradeCallContra(*this, Contra());
}

// --- printing

void CTradeEntryPage::OnPrint()
{
    PullControls();
    PrintTradeReportAsSet(this, ReportPrintLines());
}

bool CTradeEntryPage::PrintReport() { return PrintTradeReport(this, ReportPrintLines()); }

bool CTradeEntryPage::PrintReportToFile() { return AppendTradeReportToPrintFile(this, ReportPrintLines()); }

// --- messages

const Brush* CTradeEntryPage::EntryLineColours(Dc* dc, Window* control, UINT ctlColor, COLORREF stateBack,
                                               COLORREF stateText, COLORREF statusText)
{
    const Brush* brush = CReportPage::OnCtlColor(dc, control, ctlColor);
    const int id = control ? control->GetDlgCtrlID() : 0;
    if (id == IDC_STATE) {
        dc->SetBkColor(stateBack);
        dc->SetTextColor(stateText);
        // The brush fills the area round the text and stateBack lies behind the letters, so the
        // two must be kept in the same colour.
        return &m_stateBrush;
    }
    if (id == IDC_REPLY) {
        dc->SetTextColor(statusText);
        // The text colour is taken only with a brush: a hollow one leaves the line's own background.
        if (!brush)
            return &m_clearBrush;
    }
    return brush;
}
