#pragma once

#include "shell/panes/StripPageWnd.h"
#include "shell/admin/WksFilterDlg.h"
#include "shell/admin/WksHeader.h"

#include "toolkit/lists/FEListWnd.h"
#include "toolkit/lists/HeaderWnd.h"
#include "toolkit/lists/ListColumnSets.h"

#include "tables/WholeTable.h"
#include "tables/Workstation.h"

class StreamRegistry;

// The "Wks" page: the member firms' workstations, for administrators, narrowed by the edits standing
// under the list's columns (each text must occur in its column, without regard to case). The page
// owns a live copy of the Workstation table that feeds the list's table object as its filtered child.
// The filter lives only in memory.
class CWksWnd : public CStripPageWnd {
public:
    using CWksComposite = THeaderWnd<CFEListWnd, CWksContainerDataObject, CWksSizeInfo, CWksHeader>;

    static constexpr int kListFlags = 0x420;

    explicit CWksWnd(StreamRegistry& registry);
    ~CWksWnd() override;

    // The page window, its list composite (id 1000) and the filter strip (5844); FALSE when any fails.
    BOOL Create(const QString& className, const QString& windowName, DWORD style, const RECT& rect, Window* parent,
                UINT id = 0) override;

    Window* GetListWnd() override { return &m_header.GetListWindow(); }
    UINT GetNewWindowCommand() override;
    QString GetNewWindowText() override;
    QString QuerySettingsKey() override { return QStringLiteral("CWksWnd"); }
    LOGFONT* GetLogFont() override { return m_header.GetListFont(); }

    CWksFilterDlg& GetFilterStrip() { return m_filterDlg; }
    CWksComposite& GetListComposite() { return m_header; }
    CWorkstationFilterDataObject& GetWorkstations() { return m_workstations; }

protected:
    Window& StripWindow() override { return m_filterDlg; }
    Window& ListCompositeWindow() override { return m_header; }
    // The page's width, or the shown columns plus a vertical scroll bar when wider.
    int StripWidth(int cx) const override;

private:
    LRESULT OnControlCmd(WPARAM code, LPARAM value);
    LRESULT OnSetFontHere(WPARAM wParam, LPARAM lParam);

    CWksFilterDlg m_filterDlg;
    WholeTable<CWorkstationFilterDataObject> m_workstations;
    CWksComposite m_header;
};
