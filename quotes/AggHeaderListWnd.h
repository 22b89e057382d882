#pragma once
// The list of an aggregated-orders pane: the ladder of its table object with blank rows shown above the
// book, so that the indicator row stays in the middle of the page while the book is centred. A scroll
// by the user stops the centring; the centre button, a resize and each synchronization restore it.
// Enter, a double click on another firm's quote of an order-driven instrument, and "Quick Order..."
// open the counter order for the focused level and every better one of its side.
//
// Threads. The table object's and the Limit table's notices arrive on the stream's thread with the
// registry lock held: they only mark rows, post one coalesced re-layout, or post the Limit row to
// repaint. The re-layout, scrolling, the copy of the lines to paint and every read of rows for menus and
// orders run on the user-interface thread under the table lock (the Limit table's first when both are
// needed); the lines are drawn from their copies without it.
#include "quotes/AggLadderLayout.h"

#include "toolkit/lists/FEListWnd.h"
#include "toolkit/lists/ListColumnSets.h"

#include <QString>

#include <cstdint>

class CAggDataObject;
class CAggHeaderWnd;
class CAggsWnd;

// The ladder's columns: Firm, Price, Cond, Qty, under a band of chevrons without captions.
class CAggSizeInfo : public CQuoteSizeInfo {
public:
    CAggSizeInfo();
    int GetColorFolder() const override { return 70; }
};

class CAggHeaderListWnd : public CFEListWnd {
public:
    explicit CAggHeaderListWnd(int flags);
    ~CAggHeaderListWnd() override;

    void SetOwner(CAggHeaderWnd* owner) { m_pOwner = owner; }
    BOOL Create(DWORD style, const RECT& rect, Window* parent, UINT id) override;

    // User-interface thread: the rows, the blank rows, the top and the focus again; scroll bar and page.
    void Relayout();
    void CenterBook();
    void ScrollTo(int top) override;
    void MoveFocusRow(int row);
    void SetFocusRow(int row, BOOL notify = TRUE) override;
    // The top row back to the first (a new instrument), then the re-layout.
    void ResetTop();

    // Any thread: a re-layout asked for (one posted message at a time).
    void OnDataRowChanged(int row, int kind) override;
    void OnViewRateChanged() override;

    // The firm of an ask or bid row that is not a stop row; false for any other row.
    bool GetRowFirm(int dataRow, QString& firm) const;
    void OnEnter();
    void OnQuickOrder();
    void OnLimitChanged(int limitRow);

    void CopyLine(int line, const RECT& rect, ListLineCopy& copy) override;
    void DrawRow(int line, Dc& dc, const RECT& rect) override;
    void PrepareContextMenu(Menu& menu) override;
    void OnEnterKey() override { OnEnter(); }

    // Display rows shift the data rows by the blank rows.
    void CutRowAt(int row) override;
    BOOL CopyRowAt(int row) override;
    void PasteAt(int row) override;
    void DeleteRowAt(int row) override;
    BOOL DragRowAt(int row) override;

    int LeadingRows() const { return Locked(m_nLeadingRows); }
    bool IsCentred() const { return Locked(m_bCentred) != 0; }
    // Window rows redrawn for Limit changes (for the tests).
    int LimitRepaintCount() const { return m_nLimitRepaints; }
    CAggDataObject* AggData() const;
    CAggsWnd* Pane() const;

protected:
    void OnSize(UINT type, int cx, int cy) override;
    void OnLButtonDown(UINT flags, POINT point) override;
    void OnRButtonDown(UINT flags, POINT point) override;
    void OnLButtonDblClk(UINT flags, POINT point) override;
    void OnTimer(UINT_PTR id) override;
    void OnDestroy() override;
    const ListenerRoutines& GetListenerRoutines() const override { return kAggListListener; }

private:
    // Under the state lock.
    AggLadderState StateLocked() const;
    void ApplyLocked(const AggLadderLayout& layout);
    void RequestRelayoutLocked();
    void ScrollPage(int moved);
    // The whole page laid out again as computed from the state: scroll bar set, repainted.
    template <class Compute>
    void LayOutPage(Compute compute);
    // A scroll or focus move computed from the state: applied, the page scrolled, the focus rows redrawn.
    template <class Compute>
    void MoveBy(Compute compute);
    // The row under the pointer, moved to, and the click offered to the table object.
    void PressRow(POINT point, bool right);
    bool TakesQuickOrder() const;
    bool OrderDriven() const;

    static void AggListReset(void* context);
    static void AggListRowsMoved(void* context, int lower, int higher);
    static void AggListRowInsertedOrDeleted(void* context, int row);
    static void AggListRowChanged(void* context, int row);
    static const ListenerRoutines kAggListListener;

    static void LimitReset(void* context);
    static void LimitRowsMoved(void* context, int lower, int higher);
    static void LimitRowInsertedOrDeleted(void* context, int index);
    static void LimitRowChanged(void* context, int index);
    static const ListenerRoutines kLimitListener;
    static bool GrantsUsersFirm(int index);

    std::uint8_t m_bCentred = 1;
    int m_nLeadingRows = 0;
    CAggHeaderWnd* m_pOwner = nullptr;
    // Guarded by the state lock.
    bool m_bRelayoutPosted = false;
    bool m_bLimitListening = false;
    bool m_bRefreshTimer = false;
    int m_nLimitRepaints = 0;
};
