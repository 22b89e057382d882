/*
 * Sets up a list page over the registry table: the base template holds the list, and the
 * constructor opens the table object behind its header.
 */
#include "shell/admin/RegistryWnd.h"

#include "toolkit/localisation/Localization.h"
#include "toolkit/resources/ShellSymbols.h"

namespace {

constexpr UINT kRegistryText = 123;

}  // namespace

CRegistryWnd::CRegistryWnd(StreamRegistry& registry) : TListPageWnd(kListFlags, registry)
{
    m_header.GetDataObject()->Open(1);
}

UINT CRegistryWnd::GetNewWindowCommand()
{
    return ID_WINDOW_REGISTRY;
}

QString CRegistryWnd::GetNewWindowText()
{
    return MakeLocalizedString(kRegistryText);
}
