#pragma once

#include "platform/ui/post/WinTypes.h"

// What the handle table points at: the window that receives sent and posted messages. Implemented by
// the window layer's Window; called on the user-interface thread only.
class PostTarget {
public:
    virtual LRESULT DeliverMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // A coalesced Invalidate from another thread arrived: repaint the whole client area.
    virtual void DeliverInvalidate() = 0;

protected:
    ~PostTarget() = default;
};
