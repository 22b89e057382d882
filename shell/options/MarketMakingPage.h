#pragma once

#include "platform/ui/CheckListBox.h"
#include "platform/ui/PropertyPage.h"

#include <QStringList>

// The options sheet's "Market Making" page (5832): every instrument the market-making page has met this
// run, ticked unless hidden. An apply after a change of the marks hides the unticked ones and shows the
// ticked ones again, keeps hidden what the page does not list, writes the list to [MarketMakingFilter]
// "HiddenIssues" and tells the market-making page's window (WM_COMMAND 2002); an apply with nothing
// changed writes nothing.
class CMarketMakingPage : public PropertyPage {
public:
    CMarketMakingPage();
    BOOL OnApply() override;

    // The instruments listed, in order (those met by the market-making page when the sheet opened).
    QStringList m_issues;

protected:
    BOOL OnInitDialog() override;

private:
    void SetAll(int mode);  // 1 check, 0 uncheck, -1 invert

    CheckListBox m_list;
};
