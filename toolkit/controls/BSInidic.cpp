#include "toolkit/controls/BSInidic.h"

#include "toolkit/localisation/Localization.h"
#include "toolkit/resources/ControlSymbols.h"

#include "platform/ui/Dc.h"

void CBSInidic::OnPaint()
{
    PaintDc dc(GetClientWidget(), GetPaintRegion());
    RECT client = GetClientRect();
    dc.FillSolidRect(client, m_bBuy ? kBuyColor : kSellColor);
    Font font;
    font.CreatePointFont(m_nFontSize, QStringLiteral("Tahoma"), GetClientWidget());
    dc.SelectObject(font);
    dc.SetTextColor(RGB(255, 255, 255));
    dc.SetBkMode(TRANSPARENT);
    dc.DrawText(MakeLocalizedString(m_bBuy ? IDS_Buy : IDS_Sell), &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}
