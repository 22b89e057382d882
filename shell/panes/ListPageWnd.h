#pragma once

#include "toolkit/FECurWnd.h"

#include <utility>

// A page of the upper tab strip that is one list composite (of class C) filling the window: the
// composite is the child with id 1000 and its list counts as the page's list. Pages with a strip
// above the list lay themselves out.
template <class C>
class TListPageWnd : public CFECurWnd {
public:
    static constexpr UINT kListId = 1000;

    template <class... Args>
    explicit TListPageWnd(int listFlags, Args&&... args)
        : CFECurWnd(0), m_header(listFlags, std::forward<Args>(args)...)
    {
    }
    ~TListPageWnd() override
    {
        if (GetSafeHwnd())
            DestroyWindow();
    }

    // The page window and its list composite; FALSE when either fails.
    BOOL Create(const QString& className, const QString& windowName, DWORD style, const RECT& rect, Window* parent,
                UINT id = 0) override
    {
        if (!CFECurWnd::Create(className, windowName, style, rect, parent, id))
            return FALSE;
        if (!m_header.Create(QString(), WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, RECT{0, 0, 0, 0}, this, kListId))
            return FALSE;
        const RECT client = GetClientRect();
        OnSize(SIZE_RESTORED, client.right - client.left, client.bottom - client.top);
        return TRUE;
    }

    Window* GetListWnd() override { return &m_header.GetListWindow(); }
    LOGFONT* GetLogFont() override { return m_header.GetListFont(); }

    C& GetListComposite() { return m_header; }

protected:
    void OnSize(UINT type, int cx, int cy) override
    {
        CFECurWnd::OnSize(type, cx, cy);
        if (m_header.GetSafeHwnd())
            m_header.MoveWindow(0, 0, cx, cy);
    }

    C m_header;
};
