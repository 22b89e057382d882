/*
 * Keeps one static-control pop-up per scroll bar and moves it from list to list. The first Show
 * creates the window and sets its font, later ones for the same owner only move it and change its
 * text, and Destroy lets the next Show start afresh.
 */
#include "toolkit/lists/ListScrollTip.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/WinDefs.h"

#include <QWidget>

void CListScrollTip::Show(Window* owner, const QString& text, const RECT& screenRect, const LOGFONT& font)
{
    // The owner is given at creation, so another list's pop-up is destroyed here and made again
    // below.
    if (m_tip.GetSafeHwnd() && m_owner != owner)
        Destroy();
    if (!m_tip.GetSafeHwnd()) {
        if (!m_tip.Create(QStringLiteral("STATIC"), text, WS_POPUP | WS_BORDER | SS_CENTER | SS_NOPREFIX, screenRect,
                          owner))
            return;
        m_owner = owner;
        QWidget* widget = m_tip.GetWidget();
        widget->setAttribute(Qt::WA_ShowWithoutActivating);
        widget->setWindowFlag(Qt::WindowStaysOnTopHint);
        widget->setFocusPolicy(Qt::NoFocus);
        m_tip.SetFont(LogFontToQFont(font, DeviceDpiY(nullptr)));
    } else {
        m_tip.MoveWindow(screenRect);
    }
    m_tip.SetWindowText(text);
    m_tip.ShowWindow(SW_SHOWNOACTIVATE);
}

void CListScrollTip::Destroy()
{
    if (m_tip.GetSafeHwnd())
        m_tip.DestroyWindow();
    m_owner = nullptr;
}

CListScrollTip& ListScrollTip(int bar)
{
    static CListScrollTip tips[2];
    return tips[bar == SB_HORZ ? 0 : 1];
}
