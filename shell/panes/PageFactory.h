#pragma once
// The pages of the main window's two tab strips, one row per internal tab name: which window each name
// makes, how it is announced (help context), how its tab is painted (colour folder), whether the fonts page
// may reach it, and which command brings it forward.
//
// How a subsystem (quotes/, orders/, trades/, assets/, alerts/, news/, ipo/) joins the shell:
// - Its pages: in PageFactory.cpp, the row's maker is MakePage<CTheWindow> (a window made with the stream
//   registry when it takes one, else without), or MakeOrderPage<CTheDialog> for an entry dialog that reads
//   [Options] ShowGateOrders. Name, command, help context, colour folder, entry kind and window id are read
//   by the strips, the Tabs order dialog, the help and the tests.
// - Its option pages: a COptionsSheet member is the subsystem's page class, in its place of the tab order
//   (COptionsSheet::PageTemplates keeps the template ids), as m_tradeReportPage is trades' CTradeRptPg
//   and m_repoPage orders' CRepoOrderPage.
// - The dialogs behind the shell's buttons and commands are the subsystems' dialogs run modally (the
//   deactivate and restore orders and the asset history of the upper strip, the alert manager, the group
//   manager, the clearing warning, the favourites).
// - What the subsystem's windows ask of the shell goes through toolkit/ShellServices.h, never through a
//   shell/ header (the build checks it); a new need is a new operation there, answered in
//   shell/frame/AppShellServices.cpp and by the fake of the subsystems' tests.
// - Its resources live in <folder>/resources/ with their ids unchanged, entered by its Register...Resources
//   function, which RegisterSubsystemResources (shell/frame/SubsystemResources.cpp) calls at start-up.
#include "platform/ui/GdiTypes.h"
#include "platform/ui/post/WinTypes.h"

#include <QString>

#include <climits>
#include <memory>
#include <vector>

class CAlertsListImpl;
class CDataDriver;
class StreamRegistry;
class Window;

// What pages are made with.
struct PageContext {
    StreamRegistry& registry;
    CAlertsListImpl* alerts = nullptr;  // the upper strip's alert engine; null: none
};

// Constructs a page and creates its window as a child of the strip (id: the upper strip's child id; caption:
// the tab's caption); null when the window could not be made.
using PageMaker = std::unique_ptr<Window> (*)(const PageContext& context, Window* strip, UINT id,
                                              const QString& caption);

// No help context is sent to the page.
inline constexpr int kNoHelpContext = INT_MIN;

// Which tabs the upper strip offers: shown unless the user's tab list leaves them out, made only when the
// user adds them (the Tabs order dialog lists them among the available tabs), or never.
enum class TabOffer { Shown, OnRequest, Never };

struct UpperPageRow {
    const char16_t* name;       // the internal tab name
    UINT command;               // the command that selects the page
    PageMaker make;
    int helpContext;            // sent right after creation; kNoHelpContext: none
    int colorFolder;            // whose "Stripe" and "Text" paint the tab
    bool fontRegistry;          // entered in the font registry under its name
    TabOffer offer;
    UINT panelTemplate = 0;     // the dialog of the page's filter strip (0: none), which the help lists
};

struct LowerPageRow {
    const char16_t* name;
    UINT command;
    PageMaker make;
    int helpContext;
    int entryKind;              // the kind by which other windows open it prefilled (0: none)
    int windowId;               // the page's window id after creation (0: as created)
};

// A page command whose name the strip never makes (it does nothing, and leaves its menu item alone).
struct AbsentPageCommand {
    UINT command;
    const char16_t* name;
};

// The upper strip's rows: the fifteen offered pages in tab order, then the pages never offered.
const std::vector<UpperPageRow>& UpperPageRows();
// The lower strip's rows, all offered, in tab order.
const std::vector<LowerPageRow>& LowerPageRows();
// The lower strip's commands of names it has no page for.
const std::vector<AbsentPageCommand>& LowerAbsentPageCommands();

// The row of an internal name; null when the strip has no such page.
const UpperPageRow* FindUpperPageRow(const QString& name);
const LowerPageRow* FindLowerPageRow(const QString& name);

// The page of a row, made as the row says; null when it could not be made.
std::unique_ptr<Window> MakeUpperPage(const UpperPageRow& row, const PageContext& context, Window* strip, UINT id);
std::unique_ptr<Window> MakeLowerPage(const LowerPageRow& row, const PageContext& context, Window* strip);

// A page's minimum size (a toolkit window or dialog); 0 x 0 for any other window.
SIZE PageMinSize(Window* page);
// Hands records to a page as a drop does (a toolkit window or dialog); 0 for any other window.
int PageDataDropped(Window* page, CDataDriver* records);
// An integer of the user's settings file (USER.ini); the default without one.
int ReadUserProfileInt(const char* section, const char* key, int defaultValue);
