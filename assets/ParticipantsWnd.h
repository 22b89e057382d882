#pragma once
// The "Firms" page of the upper strip: the exchange's member firms with, on each row, the limits they grant
// to the user's firm and the limits it grants them, followed live from the Limit table; above it the filter
// panel with the four limit commands (set, clear, import, export). The rows come from the global firms
// table, which feeds this page's table object as its single filtered child: one Firms page at a time.
#include "toolkit/FECurWnd.h"
#include "toolkit/dialogs/FilterPanelDlg.h"
#include "toolkit/lists/DragHeaderWnd.h"
#include "toolkit/lists/FEListFilterWnd.h"
#include "toolkit/lists/HeaderWnd.h"
#include "toolkit/lists/ListColumnSets.h"

#include "tables/Firm.h"

#include <QString>

#include <vector>

class StreamRegistry;

// The panel (5329): the typed filter goes to the page 700 ms after the last keystroke (WM_FE_CONTROLCMD
// 39), the hidden "Deleted" switch at once (37); the buttons send the page its limit commands, the import
// and export after their file dialogs.
class CFirmFilterDlg : public CFilterPanelDlg {
public:
    static constexpr WPARAM kDeletedChanged = 37;
    static constexpr WPARAM kFilterTextChanged = 39;
    // Both file dialogs'.
    static const QString kLimitsFileFilter;

    CFirmFilterDlg();

    BOOL OnInitDialog() override;
    QString QuerySettingsKey() override { return QStringLiteral("CFirmFilterDlg"); }

    int m_nDeleted = 0;

protected:
    void DoDataExchange(DataExchange* dx) override;

private:
    void OnDeletedClicked();
    void OnImport();
    void OnExport();
};

using CFirmListComposite = THeaderWnd<CFEListFilterWnd, CSParticipantsDataObject, CParticipantsSizeInfo, CDragHeaderWnd>;

class CParticipantsWnd : public TFilterPanelPage<CFECurWnd, CFirmFilterDlg, CFirmListComposite> {
public:
    static constexpr UINT kListId = 1000;
    static constexpr int kListFlags = 0x124;

    explicit CParticipantsWnd(StreamRegistry& registry);
    ~CParticipantsWnd() override;

    // FALSE while another Firms page holds the global firms table, or when a window fails.
    BOOL Create(const QString& className, const QString& windowName, DWORD style, const RECT& rect, Window* parent,
                UINT id = 0) override;

    UINT GetNewWindowCommand() override;
    QString GetNewWindowText() override;
    const AcceptedDrop* GetAcceptedDrops() override;
    int OnDataDropped(CDataDriver* records, int x, int y) override;
    QString QuerySettingsKey() override { return QStringLiteral("CParticipantsWnd"); }

    bool IsFed() const;
    // The firm names of the selected rows that still exist, in row order.
    std::vector<QString> SelectedFirms();

protected:
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;

private:
    LRESULT OnControlCmd(WPARAM code, LPARAM value);
    LRESULT OnSetLimits(WPARAM, LPARAM);
    LRESULT OnClearLimits(WPARAM, LPARAM);
    LRESULT OnExportLimits(WPARAM path, LPARAM);
    LRESULT OnImportLimits(WPARAM path, LPARAM);
    static void ResetGlobalFilter();
    static void Repaint(void* context);
    static void RepaintRows(void* context, int, int);
    static void RepaintRow(void* context, int);
    static const ListenerRoutines kLimitListener;

    std::vector<QString> m_importedNames;
    int m_nPanelHeight = 0;
    bool m_bLimitListening = false;
    Hwnd m_hList;
};
