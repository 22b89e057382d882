#pragma once

#include "shell/options/OptionPageSupport.h"

// The options sheet's "Quote Retrieval" page (5243): the quote windows' colouring time, whether they
// write thousands and millions in full, and the higher precision of converted prices. Apply writes
// [QuoteRetreival] and tells the quote windows (5306) and every window to repaint (57649).
class CQRPropPage : public COptionsPage {
public:
    CQRPropPage();
    BOOL OnApply() override;

    int m_nColorTime = 300;
    int m_bUseAbbreviation = 0;
    int m_bHiPrecision = 0;

protected:
    void DoDataExchange(DataExchange* dx) override;
};
