/*
 * Fills the client area with the colour of the current side and centres one line of localised text
 * on it, reading the public fields at each paint.
 */
#include "toolkit/controls/BSInidic.h"

#include "toolkit/localisation/Localization.h"
#include "toolkit/resources/ControlSymbols.h"

#include "platform/ui/Dc.h"
#include "platform/ui/Font.h"
#include "platform/ui/GdiConstants.h"

void CBSInidic::OnPaint()
{
    PaintDc dc(GetClientWidget(), GetPaintRegion());
    RECT client = GetClientRect();
    dc.FillSolidRect(client, m_bBuy ? kBuyColor : kSellColor);
    Font font = m_nFontSize == 0 ? GetStockFont(SYSTEM_FONT) : Font();
    if (m_nFontSize != 0)
        font.CreatePointFont(m_nFontSize, QStringLiteral("Tahoma"), GetClientWidget());
    dc.SelectObject(font);
    dc.SetTextColor(RGB(255, 255, 255));
    dc.SetBkMode(TRANSPARENT);
    // Each side falls back separately: with only m_nBuyText set, the sell side still shows
    // IDS_Sell.
    const UINT text = m_bBuy ? (m_nBuyText ? m_nBuyText : IDS_Buy) : (m_nSellText ? m_nSellText : IDS_Sell);
    dc.DrawText(MakeLocalizedString(text), &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}
