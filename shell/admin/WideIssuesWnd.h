#pragma once

#include "shell/admin/IssueFilterDlg.h"
#include "shell/panes/StripPageWnd.h"

#include "toolkit/lists/DragHeaderWnd.h"
#include "toolkit/lists/FEListFilterWnd.h"
#include "toolkit/lists/HeaderWnd.h"
#include "toolkit/lists/ListColumnSets.h"

#include "tables/IssuesWideDataObject.h"

class StreamRegistry;

// The Instruments page's list: typed characters go to the filter strip; its context menu carries Export
// and the issuer-information command (588).
class CWideIssueListWnd : public CFEListFilterWnd {
public:
    explicit CWideIssueListWnd(int flags);
    void PrepareContextMenu(Menu& menu) override;
    // Column 0 of the current row (the first selected row is made current first); empty without rows.
    QString CurrentInstrument();

private:
    void OnIssuerInfo();
};

// The list under its drag header, with its table object and column layout (both owned).
using CIssueListComposite = THeaderWnd<CWideIssueListWnd, CIssuesLstgWideDataObject, CIssueSizeInfo, CDragHeaderWnd>;

// The "Instruments" page: every instrument of the exchange, narrowed by the words typed into the filter
// strip above the list (all of them must occur in the name or full name, in any order and case) and by
// a chosen listing; deleted instruments are never listed. The rows come from the global instruments
// table, which feeds this page's table object as its filtered child: the workstation has one
// Instruments window at a time, and a second one is refused at creation. A dropped instrument, trade or
// quote selects its instrument (the exact name first, else the first name it begins) and brings the page
// forward. Nothing the page holds (filter text, listing) is saved.
class CWideIssuesWnd : public TFilterPanelPage<CStripPageWnd, CIssueFilterDlg, CIssueListComposite> {
public:
    using CWideIssueListWnd = ::CWideIssueListWnd;

    static constexpr int kListFlags = 0x124;

    explicit CWideIssuesWnd(StreamRegistry& registry);
    ~CWideIssuesWnd() override;

    // The page window, the strip (5335) and the list (id 1000); FALSE when any of them fails, or while
    // another Instruments window exists.
    BOOL Create(const QString& className, const QString& windowName, DWORD style, const RECT& rect, Window* parent,
                UINT id = 0) override;

    UINT GetNewWindowCommand() override;
    QString GetNewWindowText() override;
    const AcceptedDrop* GetAcceptedDrops() override;
    int OnDataDropped(CDataDriver* records, int x, int y) override;
    QString QuerySettingsKey() override { return QStringLiteral("CWideIssuesWnd"); }

    // True while this window's table object is the one the global instruments table feeds.
    bool IsFed() const;

protected:
    Window& StripWindow() override { return m_filterDlg; }
    Window& ListCompositeWindow() override { return m_header; }

private:
    LRESULT OnControlCmd(WPARAM code, LPARAM value);
    LRESULT OnSetViewRateIfSetHere(WPARAM wParam, LPARAM lParam);
    // The global table's filter text emptied and the filter applied.
    static void ResetGlobalFilter();
};
