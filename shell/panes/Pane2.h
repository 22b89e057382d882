#pragma once

#include "shell/panes/Pane2Splitter.h"
#include "shell/panes/TabLoWnd.h"
#include "shell/panes/TabUpWnd.h"

#include "toolkit/FECurWnd.h"

#include <functional>
#include <memory>

class CDataDriver;
class CmdUI;
class Menu;
class StreamRegistry;

// The middle pane of the main window: the upper tab strip over the lower tab strip in a two-row splitter
// whose lower row is either at the full height the lower strip needs or collapsed to its tabs. It gives the
// alert engine its settings and the open-alert handler (entry pages of the lower strip, news on the upper),
// passes the main window's WM_MAIN_FORWARD on to the upper strip, contributes both strips' pages to the
// Window menu, and keeps the row heights per screen width ([Res<width>] "Pane2WinNum", "Pane2-<i>").
class CPane2 : public CFECurWnd, public ILowerRowPane {
public:
    explicit CPane2(StreamRegistry& registry);
    // With strips made elsewhere (tests); each must be non-null.
    CPane2(std::unique_ptr<CTabUpWnd> upper, std::unique_ptr<CTabLoWnd> lower);
    ~CPane2() override;

    // The toolkit window, the splitter (id 1000), the two strips, the stored row heights and the alert
    // engine's settings; FALSE when the toolkit window cannot be made.
    BOOL Create(const QString& className, const QString& windowName, DWORD style, const RECT& rect, Window* parent,
                UINT id = 0) override;
    using CFECurWnd::Create;

    Window* GetListWnd() override;
    // The wider strip's width; the two strips' heights added.
    void GetMinSize(SIZE* size) override;
    // While the pane has a window: the upper strip, the lower strip, then the pane.
    BOOL OnCmdMsg(UINT id, int code, CmdUI* ui) override;
    // Records dropped or pasted on the pane go to the upper strip's current page.
    BOOL Drop(const RecordDataObject* data, DROPEFFECT effect, int x, int y) override;

    // The lower row at the lower strip's minimum height, the upper row the rest; the upper strip's grids
    // laid out again.
    void Arrange();
    // A separator, the upper strip's pages in tab order, a separator, the lower strip's pages.
    void AppendWindowMenu(Menu& windowMenu);
    // Run after a Tabs order change of either strip: the frame rebuilds its Window menu.
    void SetWindowMenuHandler(std::function<void()> handler) { m_windowMenuHandler = std::move(handler); }

    // ILowerRowPane
    void ExpandLowerRow() override;
    void SetLowerRowExpanded(bool expand) override;

    // The alert engine's open-alert handler: the lower strip's entry page of the kind, else the upper strip's
    // news (kind 6); non-zero when either took it.
    static int OpenAlertRecord(int kind, void* pane, CDataDriver* records);

    CPane2Splitter& GetSplitter() { return m_splitter; }
    CTabUpWnd& GetUpperStrip() { return *m_pUpper; }
    CTabLoWnd& GetLowerStrip() { return *m_pLower; }

protected:
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;

private:
    LRESULT OnMainForward(WPARAM wParam, LPARAM lParam);
    // Rows 0 and 1 at these ideal heights (minimum 0 each), laid out again.
    void SetRows(int upper, int lower);
    void OnTabsOrderChanged(bool lowerStrip);

    CPane2Splitter m_splitter;
    std::unique_ptr<CTabUpWnd> m_pUpper;
    std::unique_ptr<CTabLoWnd> m_pLower;
    std::function<void()> m_windowMenuHandler;
};
