#pragma once
// What the status bar's and the options sheet's tests share: a settings file of the test's own (read by
// the tables too), the user-defined currency forgotten around each test, and a main window that makes
// the status bar and refreshes its panes as the main frame does.
#include "shell/frame/Status.h"

#include "tables/CurrencyUserSettings.h"
#include "tables/TableServices.h"
#include "toolkit/ToolkitTableServices.h"
#include "toolkit/tests/ColumnLayoutSupport.h"

#include "platform/ui/CmdUI.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/ModalHook.h"
#include "platform/ui/PropertySheet.h"

#include <functional>

class StatusSettingsTest : public ColumnLayoutTest {
protected:
    void SetUp() override
    {
        ColumnLayoutTest::SetUp();
        SetTableServices(&services_);
        ForgetUserCurrency();
    }
    void TearDown() override
    {
        ForgetUserCurrency();
        SetTableServices(nullptr);
        ColumnLayoutTest::TearDown();
    }

    CToolkitTableServices services_;
};

// The frame's part: makes the bar, applies its panes and fills the item panes from the bar's texts in
// the idle pass; the connection pane's text is set from outside.
class StatusFrame : public FrameWnd {
public:
    StatusFrame()
    {
        MapUpdateCommandRange(1085, 1094, [this](CmdUI* ui) {
            const QString text = status.GetItemText(ui->m_nID);
            status.SetItemWidth(text, ui->m_nID, false);
            ui->Enable(TRUE);
            ui->SetText(text);
        });
        MapUpdateCommandRange(1082, 1084, [](CmdUI* ui) { ui->Enable(TRUE); });
    }
    CStatus status;

protected:
    int OnCreate(CREATESTRUCT* cs) override
    {
        FrameWnd::OnCreate(cs);
        if (!status.Create(this))
            return -1;
        status.ApplyIndicators();
        return 0;
    }
};

// Runs the sheet modally: drive acts once it is up and may press OK or Cancel (the sheet is cancelled
// after it otherwise); every later modal request goes to others (Cancel without).
inline void RunSheet(PropertySheet& sheet, const std::function<void()>& drive,
                     const std::function<ModalAnswer(ModalRequest&)>& others = {})
{
    bool driven = false;
    ScopedModalHook hook([&](ModalRequest& r) -> ModalAnswer {
        if (r.kind == ModalKind::Dialog && !driven) {
            driven = true;
            drive();
            return sheet.GetSafeHwnd() && sheet.IsWindowVisible() ? ModalAnswer(IDCANCEL) : std::nullopt;
        }
        return others ? others(r) : ModalAnswer(IDCANCEL);
    });
    sheet.DoModal();
}
