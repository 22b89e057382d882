/*
 * Keeps the process-wide pointer through which windows reach the application shell, and the base
 * class answers used while nothing is installed. These answers do nothing and report zero, false,
 * or an empty value, so callers need no special case for running without a shell.
 */
#include "toolkit/ShellServices.h"

namespace {

ShellServices g_defaultShellServices;
// Null selects the default object, so GetShellServices can hand out a reference in either state.
ShellServices* g_pShellServices = nullptr;

}  // namespace

int ShellServices::OpenEntryPage(CDataDriver*, int)
{
    return 0;
}

bool ShellServices::ShowUpperPage(const QString&)
{
    return false;
}

QString ShellServices::GetFavouriteEntry(const QString&, int)
{
    return {};
}

QString ShellServices::GetFavouriteInstrument(UINT)
{
    return {};
}

QString ShellServices::GetFavouriteCustomer(UINT)
{
    return {};
}

bool ShellServices::RunFavorites(int, Window*, QString*)
{
    return false;
}

int ShellServices::IsNamedByDefault()
{
    return 0;
}

bool ShellServices::InSizeMove()
{
    return false;
}

bool ShellServices::TransparencyMode()
{
    return false;
}

Hwnd ShellServices::GetMainWindow()
{
    return Hwnd();
}

Menu ShellServices::GetViewMenu()
{
    return Menu();
}

void ShellServices::RecalcPaneLayout() {}

bool ShellServices::RunGroupManager(const GroupManagerRequest&)
{
    return false;
}

void SetShellServices(ShellServices* services)
{
    g_pShellServices = services;
}

ShellServices& GetShellServices()
{
    // Decided afresh on each call; a reference kept across SetShellServices goes on naming the
    // earlier object.
    return g_pShellServices ? *g_pShellServices : g_defaultShellServices;
}
