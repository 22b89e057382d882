/*
 * Provides the "Guarantee" page's command and title, and its header's sorting, which goes through
 * two global settings.
 */
#include "shell/admin/LegalLimitWnd.h"

#include "toolkit/localisation/Localization.h"
#include "toolkit/resources/ShellSymbols.h"

namespace {

constexpr UINT kGuaranteeText = 148;

}  // namespace

void CLegalLimitHdr::Sort(int columnId, int direction)
{
    // Both settings are stored before Resort, which takes no arguments. Direction 0 becomes 1,
    // anything else -1.
    g_legalLimitSortColumn = columnId;
    g_legalLimitSortDirection = direction == 0 ? 1 : -1;
    CFEListWnd* list = GetListWnd();
    // Without a list over a legal-limits table, the new setting is stored but no rows are
    // re-sorted here.
    if (auto* limits = list ? dynamic_cast<CLegalLimitDataObject*>(list->GetDataObject()) : nullptr)
        limits->Resort();
    if (GetSafeHwnd())
        Invalidate(TRUE);
}

CLegalLimitWnd::CLegalLimitWnd(CLegalLimitDataObject* data) : TListPageWnd(kListFlags, data) {}

UINT CLegalLimitWnd::GetNewWindowCommand()
{
    return ID_WINDOW_LEGAL_LIMIT;
}

QString CLegalLimitWnd::GetNewWindowText()
{
    return MakeLocalizedString(kGuaranteeText);
}
