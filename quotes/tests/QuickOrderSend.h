#pragma once
// The modal hook of a test that sends a counter order: the quick order is answered by choosing the
// customer ALF01 where none is preset and a click on its Send; every other modal box by OK.
#include "orders/QuickOrderDlg.h"
#include "orders/resources/QuickOrderSymbols.h"
#include "toolkit/tests/UserInputSupport.h"

#include "platform/ui/ModalHook.h"

namespace quote_window_test {

// Counts the quick orders run; the dialog ends as its Send ends it, or by Cancel when the send kept it.
inline ModalHookFunction PressQuickOrderSend(int& opened)
{
    return [&opened](ModalRequest& r) -> ModalAnswer {
        if (r.kind != ModalKind::Dialog || r.id != static_cast<int>(IDD_QUICK_ORDER))
            return IDOK;
        ++opened;
        auto* dialog = dynamic_cast<CQuickOrderDlg*>(Window::FromWidget(r.widget));
        if (!dialog)
            return IDCANCEL;
        // The trader names the customer when none is preset.
        if (dialog->GetDlgItem(IDC_QO_CUSTOMER)->GetWindowText().isEmpty())
            EXPECT_TRUE(user_input::ChooseComboItem(*dialog->GetDlgItem(IDC_QO_CUSTOMER), QStringLiteral("ALF01")));
        const bool sent = user_input::ClickButton(dialog->GetDlgItem(IDC_QO_SEND));
        EXPECT_TRUE(sent) << "Send is greyed";
        if (!sent)
            return IDCANCEL;
        return dialog->GetEndResult() != 0 ? ModalAnswer{} : ModalAnswer{IDCANCEL};
    };
}

}  // namespace quote_window_test
