#pragma once

#include "platform/ui/Static.h"

// The coloured side label of order and trade dialogs: white "Buy" on green or "Sell" on red, in
// Tahoma at the control's size. The dialog sets the side and repaints. A dialog may name texts of its
// own and ask for the system font (font size 0).
class CBSInidic : public Static {
public:
    // fontSize: tenths of a point (the dialogs use 100 and 120); 0: the system font.
    explicit CBSInidic(int fontSize = 100) : m_nFontSize(fontSize) {}

    static constexpr COLORREF kBuyColor = 0x008000;
    static constexpr COLORREF kSellColor = 0x0000C0;

    bool m_bBuy = true;
    int m_nFontSize;
    // String ids of the two texts; 0: "Buy" and "Sell".
    UINT m_nBuyText = 0;
    UINT m_nSellText = 0;

protected:
    void OnPaint() override;
};
