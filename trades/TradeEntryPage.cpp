#include "trades/TradeEntryPage.h"

#include "trades/TradePageHelpers.h"
#include "trades/resources/TradeAssetAlertSymbols.h"

#include "toolkit/ShellServices.h"
#include "toolkit/controls/ComboKeys.h"
#include "toolkit/dialogs/ControlRect.h"
#include "toolkit/resources/CustomerChoiceSymbols.h"

#include "platform/ui/Dc.h"

CTradeEntryPage::CTradeEntryPage(UINT templateId, int cornerId)
    : CFECurDlg(FE_DROPTARGET, templateId), m_cornerId(cornerId)
{
}

void CTradeEntryPage::GetMinSize(SIZE* size)
{
    RECT r{};
    *size = ControlClientRect(*this, m_cornerId, r) ? SIZE{r.right, r.bottom} : SIZE{0, 0};
}

void CTradeEntryPage::MapFavouriteCommands()
{
    MapCommand(IDC_FAVORITE_INSTR, [this] { OnFavouriteInstruments(); });
    MapCommand(IDC_FAVORITE_CUST, [this] { OnFavouriteCustomers(); });
    MapCommandRange(ID_FAVORITE_INSTR0, ID_FAVORITE_INSTR0 + 9, [this](UINT id) { OnFavouriteInstrument(id); });
    MapCommandRange(ID_FAVORITE_CUST0, ID_FAVORITE_CUST0 + 9, [this](UINT id) { OnFavouriteCustomer(id); });
}

void CTradeEntryPage::SetUpEntryPage()
{
    if (m_stateFont.CreatePointFont(180, QStringLiteral("Arial")))
        if (Window* state = GetDlgItem(IDC_STATE))
            state->SetFont(m_stateFont.ToQFont(DeviceDpiY(nullptr)));
    m_accel.LoadAccelerators(IDR_QUOTEDLG);
    m_clearBrush.CreateHollowBrush();
}

// --- the instrument chosen in the combo

void CTradeEntryPage::OnInstrumentSelected()
{
    if (!m_nUpdate)
        return;
    if (m_nInstrumentTimer)
        KillTimer(m_nInstrumentTimer);
    m_nInstrumentTimer = SetTimer(kTradeInstrumentTimer, kTradeInstrumentDelay);
}

void CTradeEntryPage::StopInstrumentTimer()
{
    if (m_nInstrumentTimer && GetSafeHwnd())
        KillTimer(m_nInstrumentTimer);
    m_nInstrumentTimer = 0;
}

void CTradeEntryPage::OnTimer(UINT_PTR id)
{
    if (id != kTradeInstrumentTimer) {
        CFECurDlg::OnTimer(id);
        return;
    }
    KillTimer(id);
    m_nInstrumentTimer = 0;
    OnInstrumentChanged();
}

// --- favourites

void CTradeEntryPage::OnFavouriteInstruments()
{
    QString chosen;
    if (TradeChooseFavourite(*this, 1, IDC_FAVORITE_INSTR, chosen))
        SelectFavouriteInstrument(chosen);
}

void CTradeEntryPage::OnFavouriteCustomers()
{
    QString chosen;
    if (TradeChooseFavourite(*this, 0, IDC_FAVORITE_CUST, chosen))
        TakeFavouriteCustomer(chosen);
}

void CTradeEntryPage::OnFavouriteInstrument(UINT id)
{
    if (!TradeControlEnabled(*this, IDC_FAVORITE_INSTR))
        return;
    SelectFavouriteInstrument(GetShellServices().GetFavouriteInstrument(id));
    PullControls();
}

void CTradeEntryPage::OnFavouriteCustomer(UINT id)
{
    if (TradeControlEnabled(*this, IDC_FAVORITE_CUST))
        TakeFavouriteCustomer(GetShellServices().GetFavouriteCustomer(id));
}

bool CTradeEntryPage::SelectFavouriteInstrument(const QString& name)
{
    if (name.isEmpty() || SelectComboKey(name, InstrumentCombo()) < 0)
        return false;
    OnFavouriteInstrumentSelected();
    return true;
}

// --- messages

BOOL CTradeEntryPage::PreTranslateMessage(MSG* msg)
{
    if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST && TranslateAccelerator(this, m_accel, msg))
        return TRUE;
    return CFECurDlg::PreTranslateMessage(msg);
}

const Brush* CTradeEntryPage::EntryLineColours(Dc* dc, Window* control, UINT ctlColor, COLORREF stateBack,
                                              COLORREF stateText, COLORREF statusText)
{
    const Brush* brush = CFECurDlg::OnCtlColor(dc, control, ctlColor);
    const int id = control ? control->GetDlgCtrlID() : 0;
    if (id == IDC_STATE) {
        dc->SetBkColor(stateBack);
        dc->SetTextColor(stateText);
        return &m_stateBrush;
    }
    if (id == IDC_REPLY) {
        dc->SetTextColor(statusText);
        // The text colour is taken only with a brush: a hollow one leaves the line's own background.
        if (!brush)
            return &m_clearBrush;
    }
    return brush;
}
