#pragma once

#include "platform/ui/post/Hwnd.h"
#include "platform/ui/post/WinTypes.h"

class CFEDataObject;

// WM_FE_CONTROLCMD's code that refills a data-bound control (lParam: the row to start from).
inline constexpr WPARAM kControlCmdRefill = 21;

// A data-bound control's entry in its table's listener list: every change of the table posts
// WM_FE_CONTROLCMD (21, 0) to the control's window, from whatever thread the change arrives on. The
// entry carries the window's handle and nothing else, so a post to a window that is gone is dropped.
// The control detaches before its window goes.
class CRefillListener {
public:
    CRefillListener() = default;
    ~CRefillListener() { Detach(); }
    CRefillListener(const CRefillListener&) = delete;
    CRefillListener& operator=(const CRefillListener&) = delete;

    // Appends the entry (after removing an earlier one).
    void Attach(CFEDataObject* data, Hwnd window);
    void Detach();
    bool IsAttached() const { return m_pData != nullptr; }

private:
    CFEDataObject* m_pData = nullptr;
    void* m_pContext = nullptr;
};
