#include "shell/admin/RegistryListWnd.h"

#include "toolkit/output/ListExport.h"

#include "tables/FEDataObject.h"

BOOL CRegistryListWnd::ExportXls()
{
    const ListContents list = Contents();
    CFEDataObject* data = list.data;
    if (!data)
        return FALSE;
    // Asked with the row current: section, item name and value are the table's columns 0..2.
    const auto holdsSomething = [data] {
        QString text;
        for (int column = 0; column < 3; ++column) {
            data->GetCellText(column, text);
            if (!text.isEmpty())
                return true;
        }
        return false;
    };
    return ::ExportXls(list, holdsSomething) ? TRUE : FALSE;
}
