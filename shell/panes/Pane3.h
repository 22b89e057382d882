#pragma once

#include "trades/BQWnd.h"
#include "trades/CallsHeaderWnd.h"
#include "trades/GlassWnd.h"

#include "toolkit/FECurWnd.h"
#include "toolkit/FESplitter.h"

#include <vector>

// The right pane of the main window: "Pending Trades", "Confirmed Trades" and "Calls" stacked in a
// three-row splitter, with their row heights kept per screen width ([Res<width>] "Pane3WinNum",
// "Pane3-<i>"). It adds nothing to the Window menu. The Confirmed Trades times are read when the pane is
// constructed and saved when its list goes.
class CPane3 : public CFECurWnd {
public:
    // Constructs the rows (the two trade lists open their streams) and reads the Confirmed Trades times.
    explicit CPane3(StreamRegistry& registry = TheStreamRegistry());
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
    CGlassWnd& GetPendingTrades() { return m_glass; }
    CBQWnd& GetConfirmedTrades() { return m_bq; }
    CCallsHeaderWnd& GetCalls() { return m_calls; }

protected:
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;

private:
    std::vector<CEasyDragHeaderWnd*> Rows();

    CFESplitter m_splitter;
    // Destroyed in reverse: the calls list, then the Confirmed Trades list (its times saved), then Pending.
    CGlassWnd m_glass;
    CBQWnd m_bq;
    CCallsHeaderWnd m_calls;
};
