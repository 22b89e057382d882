/*
 * Stands in for the shell with answers taken from public fields. Calls that open pages, run
 * dialogs or recalculate the layout also leave a trace in a list or counter, which the test reads
 * afterwards.
 */
#include "toolkit/tests/support/FakeShellServices.h"

#include <algorithm>

// The current services are fetched before this object replaces them, so fakes alive at the same
// time must end in reverse order.
FakeShellServices::FakeShellServices() : m_pPrevious(&GetShellServices())
{
    SetShellServices(this);
}

FakeShellServices::~FakeShellServices()
{
    SetShellServices(m_pPrevious);
}

int FakeShellServices::OpenEntryPage(CDataDriver* records, int kind)
{
    // An unknown kind is refused before anything is noted, so it leaves no entry in entryPages.
    if (std::find(entryKinds.begin(), entryKinds.end(), kind) == entryKinds.end())
        return 0;
    entryPages.push_back({records, kind});
    return 1;
}

bool FakeShellServices::ShowUpperPage(const QString& name)
{
    if (!upperPageNames.contains(name))
        return false;
    upperPages.append(name);
    return true;
}

QString FakeShellServices::GetFavouriteEntry(const QString& section, int n)
{
    return favourites.value(section + u'/' + QString::number(n));
}

QString FakeShellServices::GetFavouriteInstrument(UINT commandId)
{
    // Command 6055 gives n = 2 and so the key "FavouriteInstruments/2"; a key that was not set
    // gives an empty string.
    return GetFavouriteEntry(QStringLiteral("FavouriteInstruments"), static_cast<int>(commandId) - 6053);
}

QString FakeShellServices::GetFavouriteCustomer(UINT commandId)
{
    return GetFavouriteEntry(QStringLiteral("FavouriteCustomers"), static_cast<int>(commandId) - 6063);
}

bool FakeShellServices::RunFavorites(int kind, Window*, QString* selection)
{
    favoritesRuns.push_back(kind);
    if (favoritesAccepted && selection)
        *selection = favoritesSelection;
    return favoritesAccepted;
}

int FakeShellServices::IsNamedByDefault()
{
    return namedByDefault;
}

bool FakeShellServices::InSizeMove()
{
    return inSizeMove;
}

bool FakeShellServices::TransparencyMode()
{
    return transparencyMode;
}

Hwnd FakeShellServices::GetMainWindow()
{
    return mainWindow;
}

Menu FakeShellServices::GetViewMenu()
{
    return viewMenu;
}

void FakeShellServices::RecalcPaneLayout()
{
    ++paneLayouts;
}

bool FakeShellServices::RunGroupManager(const GroupManagerRequest& request)
{
    groupManagerRuns.push_back(request);
    return groupsChanged;
}
