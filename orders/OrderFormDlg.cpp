/*
 * Runs the window side of an order form over one instrument: control exchange, the combo timer,
 * focus around dialogs and the portfolio windows it opens. The m_bExchanging flag starts true and
 * nothing here clears it for good; ReadInstrumentCombo raises it for one read and puts back the
 * value it found. Portfolio windows are remembered by handle, so one that has been closed simply
 * stops resolving, which the count and DestroyForm both rely on. SaveControls, LoadControls and
 * EnableControl test for a window first and do nothing before it exists.
 */
#include "orders/OrderFormDlg.h"

#include "orders/OrderFormParts.h"
#include "orders/PortfolioDlg.h"

#include "toolkit/AcceptedDrops.h"
#include "toolkit/ShellServices.h"
#include "toolkit/controls/ComboKeys.h"
#include "toolkit/dialogs/ControlRect.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dc.h"
#include "platform/ui/GdiConstants.h"
#include "platform/ui/WinDefs.h"
#include "tables/IssuesWideItem.h"

#include "orders/OrderPictures.h"

COrderFormDlg::COrderFormDlg(int flags, UINT templateId, int cornerControl)
    : CFECurDlg(flags, templateId), m_nCornerControl(cornerControl)
{
}

bool COrderFormDlg::LookupInstrument(CIssuesWideItem& issue) const { return LookupFormInstrument(m_strIssue, issue); }

int COrderFormDlg::GetOpenPortfolioCount() const
{
    int open = 0;
    // Handles of closed windows stay in the list, so its size is not the answer; only those that
    // still resolve to a window count.
    for (const Hwnd h : m_portfolios)
        open += Window::FromHandle(h) != nullptr;
    return open;
}

void COrderFormDlg::GetMinSize(SIZE* size)
{
    RECT r{};
    *size = ControlClientRect(*this, m_nCornerControl, r) ? SIZE{r.right, r.bottom} : SIZE{0, 0};
}

const AcceptedDrop* COrderFormDlg::GetAcceptedDrops() { return kIssueTradeQuoteDrops; }

BOOL COrderFormDlg::PreTranslateMessage(MSG* msg)
{
    // Only keyboard messages are tried. A key the table takes ends here and never reaches the
    // focused control.
    if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST && TranslateAccelerator(this, m_accel, msg))
        return TRUE;
    return CFECurDlg::PreTranslateMessage(msg);
}

const Brush* COrderFormDlg::OnCtlColor(Dc* dc, Window* control, UINT ctlColor)
{
    // The base class picks the brush; only the background mode is changed after it, so its colours
    // stand.
    const Brush* brush = CFECurDlg::OnCtlColor(dc, control, ctlColor);
    if (ctlColor == CTLCOLOR_STATIC)
        dc->SetBkMode(TRANSPARENT);
    return brush;
}

bool COrderFormDlg::SaveControls()
{
    if (!GetSafeHwnd())
        return false;
    return UpdateData(TRUE) != FALSE;
}

void COrderFormDlg::LoadControls()
{
    if (GetSafeHwnd())
        UpdateData(FALSE);
}

void COrderFormDlg::EnableControl(int id, bool enable)
{
    if (!GetSafeHwnd())
        return;
    if (Window* control = GetDlgItem(id))
        control->EnableWindow(enable ? TRUE : FALSE);
}

QString COrderFormDlg::ReadInstrumentCombo(int id, QString name)
{
    // An exchange object of its own reads this one combo; UpdateData would save the other fields
    // as well.
    DataExchange dx(this, TRUE);
    const ExchangingScope scope(m_bExchanging);
    DDX_DataKeyCombo(&dx, id, name);
    return name;
}

void COrderFormDlg::StartInstrumentTimer(UINT_PTR id, UINT delay)
{
    // Each start cancels the running timer, so the delay counts from the last change and a burst
    // of edits fires once.
    if (m_nInstrumentTimer)
        KillTimer(m_nInstrumentTimer);
    m_nInstrumentTimer = SetTimer(id, delay);
}

void COrderFormDlg::StopInstrumentTimer(UINT_PTR id)
{
    KillTimer(id);
    m_nInstrumentTimer = 0;
}

void COrderFormDlg::RunFavourites(int kind, Hwnd& savedFocus, const std::function<void(const QString&)>& take)
{
    Window* focus = Window::GetFocus();
    // A handle is kept because the control may be destroyed while the dialog or take runs; it then
    // resolves to null and no focus is set.
    savedFocus = focus ? focus->GetSafeHwnd() : Hwnd{};
    QString chosen;
    if (GetShellServices().RunFavorites(kind, this, &chosen))
        take(chosen);
    if (Window* w = Window::FromHandle(savedFocus))
        w->SetFocus();
}

void COrderFormDlg::SetButtonPictures(Bitmap* bitmaps, std::initializer_list<UINT> pictures,
                                      std::initializer_list<ButtonPicture> buttons)
{
    // The array needs room for each picture, and ButtonPicture::bitmap indexes it in the order of
    // the list. Buttons are sent addresses into it, so it must outlive them.
    int i = 0;
    for (const UINT picture : pictures)
        bitmaps[i++].LoadFromImage(OrderButtonPicture(picture));
    for (const ButtonPicture& b : buttons)
        if (Window* button = GetDlgItem(b.id))
            button->SendMessage(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(&bitmaps[b.bitmap]));
}

POINT COrderFormDlg::ControlCentre(Window& control)
{
    RECT r;
    control.GetWindowRect(&r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

void COrderFormDlg::OpenPortfolio(CPortfolioPopup* portfolio, UINT templateId)
{
    if (!portfolio->Create(templateId, this)) {
        // The form takes over the pointer: a caller must not use it after a failed creation.
        delete portfolio;
        return;
    }
    portfolio->ShowWindow(SW_SHOWNORMAL);
    m_portfolios.push_back(portfolio->GetSafeHwnd());
}

void COrderFormDlg::DestroyForm()
{
    // The portfolio windows were created with this form as parent, so they go while it still
    // exists.
    for (const Hwnd h : m_portfolios)
        if (Window* w = Window::FromHandle(h))
            w->DestroyWindow();
    if (GetSafeHwnd())
        DestroyWindow();
}
