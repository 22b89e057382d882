#pragma once

#include "toolkit/lists/FEListWnd.h"

// A list whose typed characters go to the filter of the window around it: letters, digits, the
// numeric pad's digits and the punctuation keys, without Ctrl, are sent as WM_FE_FILTERKEY to the
// parent of the list's parent (the window that owns the filter) and neither move the focus row nor
// start a type-ahead search. Every other key, Ctrl+C among them, is the list's.
class CFEListFilterWnd : public CFEListWnd {
public:
    using CFEListWnd::CFEListWnd;

    // The keys that go to the filter (virtual-key codes).
    static bool IsFilterKey(UINT vk);

protected:
    void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;
    void OnChar(UINT ch, UINT repeat, UINT flags) override;

private:
    // The character of a key sent to the filter is not typed into the list.
    bool m_bSwallowChar = false;
};
