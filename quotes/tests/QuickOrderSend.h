#pragma once
// The modal hook of a test that sends a counter order: the quick order is answered by pressing its
// Send; every other modal box by OK.
#include "orders/QuickOrderDlg.h"
#include "orders/resources/QuickOrderSymbols.h"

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
        dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_QO_SEND, BN_CLICKED),
                            static_cast<LPARAM>(dialog->GetDlgItem(IDC_QO_SEND)->GetSafeHwnd().ToParam()));
        return dialog->GetEndResult() != 0 ? ModalAnswer{} : ModalAnswer{IDCANCEL};
    };
}

}  // namespace quote_window_test
