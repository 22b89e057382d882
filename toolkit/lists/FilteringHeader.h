#pragma once

#include "toolkit/lists/HeaderWnd.h"

// A header window that owns its table object and the filter the window's filter panel edits (of class
// F); the owner applies the filter to the table object. The header itself reads nothing of the filter.
template <class L, class D, class S, class F, class H>
class TFilteringHeader : public THeaderWnd<L, D, S, H> {
public:
    template <class... Args>
    explicit TFilteringHeader(int flags, Args&&... args) : THeaderWnd<L, D, S, H>(flags, std::forward<Args>(args)...)
    {
    }

    F& GetFilter() { return m_filter; }
    const F& GetFilter() const { return m_filter; }

protected:
    F m_filter;
};
