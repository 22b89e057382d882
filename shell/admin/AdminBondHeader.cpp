/*
 * Sorts a bonds list: the shared order is set before this list's rows are resorted, and the header
 * is then repainted.
 */
#include "shell/admin/AdminBondHeader.h"

#include "toolkit/lists/FEListWnd.h"

#include "tables/Bond.h"

void CAdminBondHeader::Sort(int columnId, int direction)
{
    SetBondSortOrder(columnId, direction);
    CFEListWnd* list = GetListWnd();
    if (auto* bonds = list ? dynamic_cast<CAdminBondFilteredDataObject*>(list->GetDataObject()) : nullptr)
        bonds->Resort();
    if (GetSafeHwnd())
        Invalidate(TRUE);
}
