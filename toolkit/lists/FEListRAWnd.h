#pragma once

#include "toolkit/lists/FEListWnd.h"

// A list whose focus stays on the same record while rows are inserted, deleted and re-sorted (the
// news list): it remembers the focused record's id and finds its row again after every change; when
// the focused record goes, the focus moves to the row above it. The table's notices only restore the
// focus under the table object's lock, mark rows and post; scrolling the focus into view and the
// scroll bars happen on the user-interface thread.
class CFEListRAWnd : public CFEListWnd {
public:
    explicit CFEListRAWnd(int flags);

    // Under the table object's lock: the focus to the row, then its record remembered.
    virtual void SelectRowKeepRecord(int row);

    void ScrollTo(int row) override;
    // Refresh, any thread.
    void OnViewRateChanged() override;
    void AttachData(CFEDataObject* data) override;

    // The focused record's id, -1 for none.
    int GetFocusRecordId() const { return Locked(m_nFocusRecordId); }

    static const ListenerRoutines RAListenerRoutines;

protected:
    const ListenerRoutines& GetListenerRoutines() const override { return RAListenerRoutines; }
    void OnSize(UINT type, int cx, int cy) override;
    void OnLButtonDown(UINT flags, POINT point) override;
    void OnRButtonDown(UINT flags, POINT point) override;
    void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;

    // The state lock held.
    void RememberFocusRecord();
    void RestoreFocusRecord();

    int m_nFocusRecordId = -1;

private:
    // The state lock held: the page and focus after a row came (kind 0) or is going (kind 2), the
    // focus already on its row.
    void FollowRowChange(int row, int kind, int oldFocus);
    // Scrolls the focus row into view (user-interface thread).
    LRESULT OnShowFocusMessage(WPARAM wParam, LPARAM lParam);
    void PostShowFocus();

    static void RAReset(void* context);
    static void RARowsMoved(void* context, int lower, int higher);
    static void RARowInserted(void* context, int row);
    static void RARowDeleted(void* context, int row);
    static void RARowChanged(void* context, int row);
};
