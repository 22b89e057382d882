#pragma once
// The quote dialog's pop-up lists of the user's own orders of one side: a small captioned window
// over the list grid, as tall as its rows (at most twelve, then it scrolls), that reports the order
// the user double-clicks or takes with Enter to its owner with WM_FE_ORDERCHOSEN and closes. It also
// closes on Escape, when it loses the focus, and when the side has no own order left.
//
// The table's notices arrive on the stream's thread: there the list only asks, once until it is
// answered, for a re-fit; the window is sized, closed and told of its selection on the
// user-interface thread.
#include "toolkit/lists/FEListWnd.h"
#include "toolkit/lists/ListColumnSets.h"

#include "platform/ui/post/Hwnd.h"
#include "tables/OrderList.h"
#include "tables/WholeTable.h"

class COrderListWnd : public CFEListWnd {
public:
    // The most rows shown without scrolling.
    static constexpr int kMaxShownRows = 12;

    COrderListWnd();
    ~COrderListWnd() override;

    // Any thread: the window fitted to the rows on the user-interface thread.
    void FitToRows();
    // The focus row reported to the owner when it is a row, then the window destroyed.
    void Choose();
    virtual void NotifyOwner(int orderId) = 0;

    // The re-layout of a refresh and every row notice fit the window.
    void OnViewRateChanged() override;
    void OnDataRowChanged(int row, int kind) override;
    void OnEnterKey() override;
    void OnEscapeKey() override;

    COrderListSizeInfo& GetOrderSizeInfo() { return m_sizeInfo; }
    // The columns' widths from their sample texts (the list stretches them to its width).
    int NaturalWidth() const;
    int GetLaidOutRows() const { return Locked(m_nLaidOutRows); }

protected:
    void OnLButtonDblClk(UINT flags, POINT point) override;
    void OnKillFocus(Window* newWindow) override;

    // User-interface thread: the window's size for the rows, the empty list closed.
    void FitNow();
    // The captioned pop-up over the table (string titleId), reporting to the owner.
    bool CreatePopup(Window* owner, const RECT& rect, UINT titleId, CFEDataObject& table);
    // WM_FE_ORDERCHOSEN (order id, side) sent to the owner, when there is one.
    void SendChosen(int orderId, int side);

    Hwnd m_hOwner;
    int m_nLaidOutRows = 0;

private:
    LRESULT OnFitMessage(WPARAM, LPARAM);

    COrderListSizeInfo m_sizeInfo;
    bool m_bFitPosted = false;  // guarded by the state lock
};

// The side of a pop-up list's table: 'A' asks, 'B' bids.
template <class Table>
struct OrderListSide;
template <int N>
struct OrderListSide<COrderListDataObject<N>> {
    static constexpr int value = N;
};

// One pop-up list per side, with its own table of that side; the window object lives as long as its
// dialog, the window is made each time the list pops up.
template <class Table>
class TOrderListWnd : public COrderListWnd {
public:
    static constexpr int kSide = OrderListSide<Table>::value;

    explicit TOrderListWnd(StreamRegistry& registry = TheStreamRegistry()) : m_table(registry) {}
    // The window and its listening end before the table goes.
    ~TOrderListWnd() override
    {
        if (GetSafeHwnd())
            DestroyWindow();
        DetachData();
    }

    // The captioned window ("Asks" or "Bids") over the table at the rectangle (screen), reporting to
    // the owner; false when it cannot be made.
    bool Create(Window* owner, const RECT& rect)
    {
        return CreatePopup(owner, rect, kSide == 'A' ? 391 : 392, m_table);
    }

    // WM_FE_ORDERCHOSEN (order id, 'A' or 'B') sent to the owner.
    void NotifyOwner(int orderId) override { SendChosen(orderId, kSide); }

    Table& GetTable() { return m_table; }

private:
    WholeTable<Table> m_table;
};

using CAskOrderListWnd = TOrderListWnd<CAskOrderListDataObject>;
using CBidOrderListWnd = TOrderListWnd<CBidOrderListDataObject>;
