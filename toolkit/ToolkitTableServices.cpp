#include "toolkit/ToolkitTableServices.h"

#include "toolkit/Localization.h"

QString CToolkitTableServices::LoadLocalizedString(int id)
{
    return MakeLocalizedString(static_cast<UINT>(id));
}
