#pragma once

#include "shell/panes/BQWnd.h"
#include "shell/panes/StandIn.h"

#include "toolkit/FECurWnd.h"
#include "toolkit/FESplitter.h"

#include <vector>

// The right pane of the main window: "Pending Trades", "Confirmed Trades" and "Calls" stacked in a
// three-row splitter, with their row heights kept per screen width ([Res<width>] "Pane3WinNum",
// "Pane3-<i>"). It adds nothing to the Window menu. Until the trades part is built the rows are stand-ins
// with a header window's minimum size; the Confirmed Trades stand-in already keeps the list's two times.
class CPane3 : public CFECurWnd {
public:
    // Constructs the rows and reads the Confirmed Trades times.
    CPane3();
    ~CPane3() override;

    // The toolkit window, then the splitter (id 1000) and its three rows; FALSE when either fails.
    BOOL Create(const QString& className, const QString& windowName, DWORD style, const RECT& rect, Window* parent,
                UINT id = 0) override;
    using CFECurWnd::Create;

    // The pane itself: the frame counts the pane as present.
    Window* GetListWnd() override;
    // The larger width and height of the three rows' minimum sizes.
    void GetMinSize(SIZE* size) override;
    // The width its rows need to show themselves whole: where the frame starts it when no width is kept.
    int GetFirstRunWidth();
    // The rows laid out from the stored heights (the frame's Arrange command).
    void Arrange();

    CFESplitter& GetSplitter() { return m_splitter; }
    CStandInWnd& GetPendingTrades() { return m_glass; }
    CBQWnd& GetConfirmedTrades() { return m_bq; }
    CStandInWnd& GetCalls() { return m_calls; }

protected:
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;

private:
    std::vector<CFECurWnd*> Rows();

    CFESplitter m_splitter;
    // Destroyed in reverse: the calls list, then the Confirmed Trades list (its times saved), then Pending.
    CStandInWnd m_glass;
    CBQWnd m_bq;
    CStandInWnd m_calls;
};
