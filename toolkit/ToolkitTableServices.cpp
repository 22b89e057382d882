#include "toolkit/ToolkitTableServices.h"

#include "toolkit/AppColorTable.h"
#include "toolkit/Localization.h"

QString CToolkitTableServices::LoadLocalizedString(int id)
{
    return MakeLocalizedString(static_cast<UINT>(id));
}

COLORREF CToolkitTableServices::GetAppColor(int folder, int colour) { return ::GetAppColor(folder, colour); }
