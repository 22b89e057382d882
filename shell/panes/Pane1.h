#pragma once

#include "shell/panes/PaneLayout.h"

#include "quotes/MarketMinder.h"
#include "quotes/OwnQuotes.h"

#include "toolkit/FECurWnd.h"
#include "toolkit/FESplitter.h"

#include <vector>

class CmdUI;
class Menu;

// The left pane of the main window: the Market Minder over the Firm Minder in a two-row splitter, with their
// row heights kept per screen width ([Res<width>] "Pane1WinNum", "Pane1-<i>") and their items in the Window
// menu. Its minimum size is that of the Market Minder's first header and the Firm Minder's header.
class CPane1 : public CFECurWnd {
public:
    static constexpr int kMarketMinderHelpContext = 25;
    static constexpr int kFirmMinderHelpContext = 26;

    explicit CPane1(StreamRegistry& registry = TheStreamRegistry());
    ~CPane1() override;

    // The toolkit window, then the splitter (id 1000) and its two rows; FALSE when either fails.
    BOOL Create(const QString& className, const QString& windowName, DWORD style, const RECT& rect, Window* parent,
                UINT id = 0) override;
    using CFECurWnd::Create;

    // The frame counts a pane as present when this answers non-null: the pane itself.
    Window* GetListWnd() override;
    // The larger width and height of the two rows' minimum sizes.
    void GetMinSize(SIZE* size) override;
    // The width its rows need to show themselves whole: where the frame starts it when no width is kept.
    int GetFirstRunWidth();
    // The Market Minder first, then the Firm Minder, then the pane.
    BOOL OnCmdMsg(UINT id, int code, CmdUI* ui) override;

    // The rows laid out from the stored heights (the frame's Arrange command).
    void Arrange();
    // A separator, the Firm Minder's item, the Market Minder's item.
    void AppendWindowMenu(Menu& windowMenu);

    CFESplitter& GetSplitter() { return m_splitter; }
    CMarketMinder& GetMarketMinder() { return m_marketMinder; }
    COwnQuotes& GetFirmMinder() { return m_firmMinder; }

protected:
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;

private:
    // The two tab controls with their header windows' minimum sizes.
    std::vector<PaneRow> Rows();

    CFESplitter m_splitter;
    CMarketMinder m_marketMinder;
    COwnQuotes m_firmMinder;
};
