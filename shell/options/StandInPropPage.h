#pragma once

#include "shell/panes/StandIn.h"
#include "toolkit/dialogs/OpPropPage.h"

// A page of the options sheet whose part of the workstation is not built yet: its tab, and one line
// naming the missing page. Nothing is read or written.
class CStandInPropPage : public COpPropPage {
public:
    CStandInPropPage(UINT templateId, const StandInPage& standIn);

    QString GetText() const;

protected:
    BOOL OnInitDialog() override;

private:
    StandInPage m_standIn;
};
