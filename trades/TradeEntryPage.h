#pragma once
// What the Trade Report and Repo Report pages share beyond every report page: the delayed apply of an
// instrument chosen in the combo, the state line's font and the colours of the state and status lines,
// the refresh that repaints both lines and writes the controls, the report sent as one step that leaves
// the page in the next mode or in its error mode, Delete with its confirmation, Connect, printing, the
// watched report refilled into the page, and the customer list reopened when the default customers change.
#include "trades/ReportPage.h"
#include "trades/TradeReportModel.h"

#include "platform/ui/Font.h"
#include "platform/ui/GdiObjects.h"
#include "tables/ReportDataSource.h"

#include <QString>
#include <QStringList>

#include <cstdint>

class CAssetInstrDataObject;
class CFEDataObject;
class CInstrDataKeyCombo;
class CIssuesWideItem;
class CSettlPairDataObjectByCurr;

// The timer that applies an instrument chosen in the combo, and its delay.
inline constexpr UINT_PTR kTradeInstrumentTimer = 256;
inline constexpr UINT kTradeInstrumentDelay = 500;
// The longest wait for a reopened list.
inline constexpr std::uint32_t kTradeListWait = 1000;

class CTradeEntryPage : public CReportPage {
public:
    // The mode, and the rules that follow from it, applied to the controls.
    virtual void SetMode(int mode) = 0;
    // The derived fields and the control states worked out again.
    virtual void Refresh() = 0;
    // Refresh, the state and status lines repainted, the controls written.
    void RefreshAndPush();
    // Sends the report with the action: on success the page takes nextMode, on failure its error mode and
    // the status line shows in a warning box. False on failure.
    bool RunTransaction(char action, int nextMode);
    void OnConnect();
    // As [Print] says: appended to the print file, printed, or both.
    void OnPrint();
    // The print dialog, then one page on the chosen printer; false when cancelled or failed.
    bool PrintReport();
    bool PrintReportToFile();
    // The printed report's lines after its header.
    virtual QStringList ReportPrintLines() const = 0;

protected:
    CTradeEntryPage(UINT templateId, int cornerId);

    void OnTimer(UINT_PTR id) override;

    // --- what the page's model holds
    virtual const TradeReportLookups& Lookups() const = 0;
    virtual TradeStep DeleteStep() = 0;
    virtual int ErrorMode() const = 0;
    // The flag that draws the status line dark red: set while a send runs and left set when it fails.
    virtual bool& FailureShown() = 0;
    virtual QString& StatusLine() = 0;
    virtual const QString& Contra() const = 0;
    // Whether Ctrl+P is offered in the current mode.
    virtual bool PrintOffered() const = 0;
    virtual CSettlPairDataObjectByCurr& CustomerList() = 0;
    // The instrument chosen in the combo, when its timer runs out.
    virtual void OnInstrumentChanged() = 0;

    // Edit, Delete, Connect, Print with Ctrl+P, the favourites and the default customers' change.
    void MapEntryCommands();
    // Restarts the timer that applies the chosen instrument; nothing while the guard is down.
    void OnInstrumentSelected();
    void StopInstrumentTimer();
    // The large state line's font, the favourites, the entry keys and the status line's hollow brush.
    void SetUpEntryPage();
    // The state line on its state colour and the status line in its text colour; the rest as the dialog
    // paints them.
    const Brush* EntryLineColours(Dc* dc, Window* control, UINT ctlColor, COLORREF stateBack, COLORREF stateText,
                                  COLORREF statusText);
    void RepaintState();
    // Delete: confirmed when [TradeReport] ConfDel asks for it, the step sent between two refreshes.
    void OnDeleteReport();
    // After a failed signature: the page refreshed with the failure's text kept in the status line.
    void RefreshKeepingStatus();
    // The watched report's current record filled into the page as if it had been dropped.
    void RefillFromReport(const CReportSnoopy& watcher);
    // Waits for a reopened list unless this thread holds the registry lock; a time-out leaves it.
    static void WaitForList(CFEDataObject& list);
    // The issue codes the instrument's customer holds: the first one listed is taken when the list was
    // bound and the code is empty or not the trader's to choose.
    // The control shown, hidden, enabled or made read-only (a combo's edit: disabled), with its tab stop.
    static void ApplyControlState(Window& control, TradeControlState state);
    static void TakeFirstIssueCode(const CInstrDataKeyCombo& combo, const CIssuesWideItem& issue, bool bound,
                                   QString& issueCode);

    UINT_PTR m_nInstrumentTimer = 0;
    Font m_stateFont;
    Brush m_stateBrush;
    Brush m_clearBrush;
};
