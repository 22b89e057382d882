#pragma once
// What the subsystems' windows ask of the application shell, which sits above them: bringing an entry page
// of the lower strip or a page of the upper strip forward, the favourites, the "named by default" option,
// the main frame's size-move and transparency state, its window and the View pop-up of its menu, a new
// layout of the panes, and the group manager. The shell installs its own at start-up, before the first page
// is made; a subsystem's tests install a fake (toolkit/tests/support/FakeShellServices.h). Until one is
// installed the defaults answer as a program without a main window would: nothing opens, no favourites,
// not named, no frame. User-interface thread only.
#include "platform/ui/Menu.h"
#include "platform/ui/post/Hwnd.h"
#include "platform/ui/post/WinTypes.h"

#include <QString>

#include <vector>

class CDataDriver;
class CFEDataObject;
class CItemGroup;
class Window;

// The entry pages of the lower strip that other windows open by kind.
enum EntryPageKind : int {
    kEntryQuoteUpdate = 1,
    kEntryTradeReport = 2,
    kEntrySellOrder = 3,
    kEntryBuyOrder = 4,
    kEntryCommunications = 5,
    kEntryMarketMaking = 7,
};

// What the group manager edits: the groups of one list over the rows of a live table.
struct GroupManagerRequest {
    Window* parent = nullptr;
    CFEDataObject* table = nullptr;
    int groupColumn = -1;        // -1: the items are not split by a column
    int descriptionColumn = -1;
    std::vector<CItemGroup>* groups = nullptr;  // in and out
    QString label;
    int sizeLimit = -1;          // -1: no limit
    bool unique = false;
};

class ShellServices {
public:
    virtual ~ShellServices() = default;

    // Brings the entry page of the kind forward, prefilled from the records for kinds 1 to 5 (7 without
    // them). 0 without a lower strip or for an unknown kind (the caller may offer the records elsewhere);
    // 1 otherwise, also when the page is hidden, which then changes nothing.
    virtual int OpenEntryPage(CDataDriver* records, int kind);
    // Brings the upper strip's page of an internal tab name forward; false when the strip has no such page.
    virtual bool ShowUpperPage(const QString& name);

    // Favourite n (0..9) of [FavouriteCustomers] or [FavouriteInstruments]; empty when missing.
    virtual QString GetFavouriteEntry(const QString& section, int n);
    // The favourite of an Alt+digit command (6053 .. 6062) and of a Ctrl+digit command (6063 .. 6072).
    virtual QString GetFavouriteInstrument(UINT commandId);
    virtual QString GetFavouriteCustomer(UINT commandId);
    // "Favorites" (kind 0 customers, 1 instruments), modal over the parent: true after OK, with the picked
    // entry in *selection.
    virtual bool RunFavorites(int kind, Window* parent, QString* selection);

    // [UseNamed] "Value": whether orders are named by default.
    virtual int IsNamedByDefault();

    // While the user moves or sizes the main window.
    virtual bool InSizeMove();
    // Whether the main window runs in transparency mode ([Quotes] Transparency).
    virtual bool TransparencyMode();
    // The main window, for posts; null without one.
    virtual Hwnd GetMainWindow();
    // The "&View" pop-up of the main menu (a place further on in the administrators' menu); a null menu
    // without a main window.
    virtual Menu GetViewMenu();
    // Lays the main window's panes out again from their minimum widths.
    virtual void RecalcPaneLayout();

    // The group manager: true when the user closed it with "&Close" and the group list was replaced.
    virtual bool RunGroupManager(const GroupManagerRequest& request);
};

// Not owned; null restores the defaults. Set at start-up, before the first page is made.
void SetShellServices(ShellServices* services);
ShellServices& GetShellServices();
