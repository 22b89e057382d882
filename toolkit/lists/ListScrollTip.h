#pragma once

#include "platform/ui/Font.h"
#include "platform/ui/GdiTypes.h"
#include "platform/ui/Window.h"

#include <QString>

// The small bordered pop-up beside the pointer that says where a dragged scroll-bar thumb would take a
// list ("7 of 120"). There are two for the whole program, one for the vertical and one for the
// horizontal scroll bar (ListScrollTip), each made on demand, owned by the list that shows it and
// destroyed when the thumb is released or that list goes. It never takes the activation or the
// keyboard focus. User-interface thread.
class CListScrollTip {
public:
    // Shows the text at the screen rectangle in the font, making the pop-up (owned by owner) when there
    // is none or another list owns it.
    void Show(Window* owner, const QString& text, const RECT& screenRect, const LOGFONT& font);
    void Destroy();

    bool IsShown() const { return m_tip.GetSafeHwnd() && m_tip.IsWindowVisible(); }
    QString GetText() const { return m_tip.GetSafeHwnd() ? m_tip.GetWindowText() : QString(); }
    const Window* GetOwner() const { return m_tip.GetSafeHwnd() ? m_owner : nullptr; }
    Window& GetTipWindow() { return m_tip; }

private:
    Window m_tip;
    Window* m_owner = nullptr;
};

// The tip of the bar: SB_VERT or SB_HORZ.
CListScrollTip& ListScrollTip(int bar);
