/*
 * Ties a check box to an order's visible value: one function sets its enabled state and supplies
 * the default, the other carries the value both ways.
 */
#include "orders/NamedBox.h"

#include "orders/OrderHelpers.h"
#include "toolkit/ShellServices.h"

#include "platform/ui/DataExchange.h"
#include "platform/ui/Window.h"

int ApplyHiddenOrderKind(Window* namedBox, int kind)
{
    if (!namedBox)
        return 1;
    switch (kind) {
    case kHiddenOrderNone:
        namedBox->EnableWindow(FALSE);
        return 1;
    case kHiddenOrderNVis:
    case kHiddenOrderNVisQ:
        namedBox->EnableWindow(FALSE);
        return 0;
    case kHiddenOrderNVisNo:
    case kHiddenOrderNVisQNo:
        namedBox->EnableWindow(TRUE);
        return GetShellServices().IsNamedByDefault();
    default:
        return 1;
    }
}

void ExchangeNamedBox(DataExchange* dx, int id, const QString& issueName, std::int32_t& visible)
{
    // Any value but 1 shows as unchecked.
    int checked = visible == 1 ? 1 : 0;
    DDX_Check(dx, id, checked);
    if (!dx->m_bSaveAndValidate)
        return;
    if (checked == 1)
        visible = 1;
    else if (HiddenOrderKind(issueName) != kHiddenOrderNone)
        visible = 0;
}
