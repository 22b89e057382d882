/*
 * Supplies the parameter dialogs and the pop-up menu of the administrator commands. Small helpers
 * make the parts that repeat, a label and the OK and Cancel pair, and the template functions
 * combine them with each dialog's own fields. Two of those functions take ids and texts as
 * arguments and serve several dialogs. The registrar at the end builds everything once and adds it
 * with the symbols and one message text.
 */
#include "toolkit/resources/AdminCommandSymbols.h"
#include "toolkit/resources/FilterSymbols.h"
#include "toolkit/resources/TemplateItems.h"
#include "toolkit/resources/ToolkitBaseSymbols.h"
#include "toolkit/resources/ToolkitResourceItems.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Menu.h"

namespace {

// A list to choose from without free typing. Dialogs that need sorting or a disabled combo add
// their flag to this.
constexpr DWORD kDropList = kTab | WS_VSCROLL | CBS_DROPDOWNLIST;

// A label for the field whose top edge is passed in: it starts two units lower and is 8 high, so
// top 25 gives 27 to 35. All such labels share IDC_STATIC and cannot be told apart by id.
DialogItemTemplate Label(const char* text, int top)
{
    return Item(IDC_STATIC, "IDC_STATIC", "STATIC", text, kChild | SS_LEFT, RECT{7, top + 2, 68, top + 10});
}

// OK and Cancel at the bottom right of a dialog of the width.
void AddButtons(DialogTemplate& d, const char* ok = "OK", const char* cancel = "Cancel")
{
    // Positions follow from d.rect, so that must be set first. For a 190 by 70 dialog right is 183
    // and top is 49, which puts OK at 79 to 129 and Cancel at 133 to 183, with 7 units left below
    // them.
    const LONG right = d.rect.right - 7;
    const LONG top = d.rect.bottom - 21;
    // Appends to the items, so the call has to come after the assignment of d.items, which would
    // otherwise throw the buttons away.
    d.items.push_back(Item(IDOK, "IDOK", "BUTTON", ok, kTab | WS_GROUP | BS_DEFPUSHBUTTON,
                           RECT{right - 104, top, right - 54, top + 14}));
    d.items.push_back(Item(IDCANCEL, "IDCANCEL", "BUTTON", cancel, kTab | BS_PUSHBUTTON,
                           RECT{right - 50, top, right, top + 14}));
}

// A group combo over the accounts groups and the type the group's section gives (5230, 5920).
DialogTemplate GroupClearTemplate(UINT id, const char* symbol, int groupId, const char* groupSymbol,
                                  const char* groupLabel)
{
    // The type combo is disabled because the user does not choose it. The bottom of a combo's
    // rectangle includes its dropped list, which is why 100 may lie beyond the dialog's height of
    // 70.
    DialogTemplate d = Modal(id, symbol, QStringLiteral("Command params"), RECT{0, 0, 190, 70});
    d.items = {
        Label(groupLabel, 7),
        Item(groupId, groupSymbol, "COMBOBOX", "", kDropList, RECT{70, 7, 183, 100}),
        Label("Type:", 25),
        Item(IDC_ADMINTYPE, "IDC_ADMINTYPE", "COMBOBOX", "", kDropList | WS_DISABLED, RECT{70, 25, 110, 80}),
    };
    AddButtons(d);
    return d;
}

// Two groups to choose, one for each side of a pair. The second combo reuses IDC_ADMINTYPE, but
// here it is enabled and holds the bank group, so code that handles this id must know which dialog
// it is in. The Cyrillic caption goes through UTF-16.
DialogTemplate SettlPairGroupClearTemplate()
{
    DialogTemplate d = Modal(IDD_SETTLPAIRGRPCLEAR, "IDD_SETTLPAIRGRPCLEAR",
                             QString::fromUtf16(u"Аргументы команды"), RECT{0, 0, 190, 70});
    d.items = {
        Label("Depo Group:", 7),
        Item(IDC_ACCGROUP, "IDC_ACCGROUP", "COMBOBOX", "", kDropList, RECT{70, 7, 183, 100}),
        Label("Bank Group:", 25),
        Item(IDC_ADMINTYPE, "IDC_ADMINTYPE", "COMBOBOX", "", kDropList, RECT{70, 25, 183, 100}),
    };
    AddButtons(d);
    return d;
}

// A dialog with a single choice, 52 units high. The caption is read as Latin-1, so a Cyrillic one
// cannot be passed here. The caller gives the whole combo style, which lets one dialog sort its
// list and the others keep the order of insertion.
DialogTemplate OneComboTemplate(UINT id, const char* symbol, const char* caption, const char* label, int comboId,
                                const char* comboSymbol, DWORD comboStyle)
{
    DialogTemplate d = Modal(id, symbol, QString::fromLatin1(caption), RECT{0, 0, 190, 52});
    d.items = {
        Label(label, 7),
        Item(comboId, comboSymbol, "COMBOBOX", "", comboStyle, RECT{70, 7, 183, 120}),
    };
    AddButtons(d);
    return d;
}

// The parameter is free text next to a fixed list of types, so the template puts no limit on what
// is typed for a given type.
DialogTemplate ListRightsTemplate()
{
    DialogTemplate d = Modal(IDD_LISTRIGHTS, "IDD_LISTRIGHTS", QStringLiteral("List rights parameter"),
                             RECT{0, 0, 190, 70});
    d.items = {
        Label("Parameter type:", 7),
        Item(IDC_RIGHTSTYPE, "IDC_RIGHTSTYPE", "COMBOBOX", "", kDropList, RECT{70, 7, 183, 80}),
        Label("Parameter:", 25),
        Item(IDC_RIGHTSPARAM, "IDC_RIGHTSPARAM", "EDIT", "", kTab | WS_BORDER | ES_AUTOHSCROLL, RECT{70, 25, 183, 37}),
    };
    AddButtons(d);
    return d;
}

// The labels sit where Label would put them, at 9 and 27, but are written out because they need
// ids of their own. ES_NUMBER admits only digits as typed input, yet the count can still be left
// empty. With CBS_SORT an entry's position does not tell the order in which it was added.
DialogTemplate RevisionTemplate()
{
    DialogTemplate d = Modal(IDD_REVISION, "IDD_REVISION", QStringLiteral("Update revision data"), RECT{0, 0, 190, 70});
    d.items = {
        Item(IDC_TABLENAME_LABEL, "IDC_TABLENAME_LABEL", "STATIC", "Table name:", kChild | SS_LEFT, RECT{7, 9, 68, 17}),
        Item(IDC_TABLENAME, "IDC_TABLENAME", "COMBOBOX", "", kDropList | CBS_SORT, RECT{70, 7, 183, 120}),
        Item(IDC_ROWCOUNT_LABEL, "IDC_ROWCOUNT_LABEL", "STATIC", "Count of rows:", kChild | SS_LEFT,
             RECT{7, 27, 68, 35}),
        Item(IDC_ROWCOUNT, "IDC_ROWCOUNT", "EDIT", "", kTab | WS_BORDER | ES_AUTOHSCROLL | ES_NUMBER,
             RECT{70, 25, 130, 37}),
    };
    AddButtons(d, "&OK", "&Cancel");
    return d;
}

// The only combo here with CBS_DROPDOWN, so a command missing from the list can be typed. The
// reply edit is read-only and ends at 122, 7 units above the buttons. Send and Close are still
// IDOK and IDCANCEL, so a handler for IDOK here means sending.
DialogTemplate AdminHelpCoreTemplate()
{
    DialogTemplate d = Modal(IDD_ADMINHELPCORE, "IDD_ADMINHELPCORE", QString::fromUtf16(u"Универсальная команда"),
                             RECT{0, 0, 280, 150});
    d.items = {
        Label("Command:", 7),
        Item(IDC_CORECOMMAND, "IDC_CORECOMMAND", "COMBOBOX", "", kTab | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL,
             RECT{70, 7, 273, 140}),
        Label("Parameter(s):", 25),
        Item(IDC_COREPARAMS, "IDC_COREPARAMS", "EDIT", "", kTab | WS_BORDER | ES_AUTOHSCROLL, RECT{70, 25, 273, 37}),
        Label("Reply:", 43),
        Item(IDC_COREREPLY, "IDC_COREREPLY", "EDIT", "",
             kTab | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY, RECT{70, 43, 273, 122}),
    };
    AddButtons(d, "&Send...", "&Close");
    return d;
}

// The Admin pop-up; the administrators' main menu (5254) is the main menu with it in third place.
MenuResource AdminPopupMenu()
{
    // Built first because it is placed by value among the items of the Admin menu below. An item
    // with MF_POPUP has id 0 and carries children instead of a command.
    MenuResourceItem options{MF_POPUP, 0, QStringLiteral("Options"),
                             {Command(ID_ADMIN_EMPTYCUSTOMERCOMBO, u"Empty Customer Combo")}};
    MenuResourceItem admin{
        MF_POPUP,
        0,
        QStringLiteral("Admin"),
        {
            Command(ID_ADMIN_GLOBALPAR, u"Global Par"),
            Command(ID_ADMIN_UPDATEREV, u"Update Rev"),
            Command(ID_ADMIN_LISTRIGHTS, u"List Rights"),
            Separator(),
            Command(ID_ADMIN_REFRESH, u"Refresh"),
            Command(ID_ADMIN_REFRESHBYFIRM, u"Refresh by firm"),
            Command(ID_ADMIN_EXPORT, u"Export"),
            Command(ID_ADMIN_SETBESTBIDASK, u"Set Best Bid Ask"),
            Command(ID_ADMIN_REPLINFO, u"Repl Info"),
            Command(ID_ADMIN_GENERIC, u"Generic command..."),
            Separator(),
            Command(ID_ADMIN_NEWDAY, u"New Day"),
            Command(ID_ADMIN_RECALCAGGREGATE, u"Recalc Aggregate"),
            Command(ID_ADMIN_RECALCBQ, u"Recalc BQ"),
            Command(ID_ADMIN_RECALCBQB, u"Recalc BQB"),
            Command(ID_ADMIN_RECALCPREVCLOSE, u"Recalc Prev Close"),
            Command(ID_ADMIN_RECALCASSETENOUGH, u"Recalc Asset Enough"),
            Separator(),
            Command(ID_ADMIN_STOP, u"Stop"),
            Command(ID_ADMIN_START, u"Start"),
            Command(ID_ADMIN_STARTHVN, u"Start HVN"),
            Command(ID_ADMIN_STOPHVN, u"Stop HVN"),
            Separator(),
            Command(ID_ADMIN_GRNTCLEAR, u"GRNT Clear "),
            Command(ID_ADMIN_ASSETCLEAR, u"Asset Clear"),
            Command(ID_ADMIN_ASSETGRPCLEAR, u"Asset Group Clear"),
            Command(ID_ADMIN_SETTLPAIRCLEAR, u"SettlPair Clear"),
            Command(ID_ADMIN_SETTLPAIRGRPCLEAR, u"SettlPair Group Clear"),
            Command(ID_ADMIN_HVNQUOTECLEAR, u"HVN Quote Clear"),
            Command(ID_ADMIN_HVNTRADECLEAR, u"HVN Trade Clear"),
            Command(ID_ADMIN_TABLECLEAR, u"Table Clear"),
            Separator(),
            Command(ID_VIEW_IPO_PARTICIP, u"IPO &Participants..."),
            options,
            Separator(),
            Command(ID_ADMIN_COREEXIT, u"Core Exit..."),
        }};
    // The resource holds one top-level item, the Admin pop-up itself, with its commands one level
    // down.
    return MenuResource{IDR_ADMINPOPUP, QStringLiteral("IDR_ADMINPOPUP"), {admin}};
}

const ResourceRegistrar kAdminCommandResources([] {
    // Registers the names for the ids used below. The %1 in the message is the place for the
    // rejected value.
    VANTOR_ADMIN_COMMAND_SYMBOLS(VANTOR_ADD_SYMBOL)
    AddStringTable({
        {IDS_ADMIN_BADARGUMENT, u"The value \"%1\" holds a blank or a control character, which the core would read as "
                                u"more than one argument. Nothing was sent."},
    });
    // Both clear dialogs come from one function and differ in the id, symbol and label of the
    // group combo; the type combo is the same in both.
    Resources::AddDialog(GroupClearTemplate(IDD_HVNCLEAR, "IDD_HVNCLEAR", IDC_ACCGROUP, "IDC_ACCGROUP", "Accounts Group:"));
    Resources::AddDialog(GroupClearTemplate(IDD_ASSETGRPCLEAR, "IDD_ASSETGRPCLEAR", IDC_ASSETGROUP, "IDC_ASSETGROUP",
                                            "Group:"));
    Resources::AddDialog(SettlPairGroupClearTemplate());
    Resources::AddDialog(OneComboTemplate(IDD_SETBESTBIDASK, "IDD_SETBESTBIDASK", "Command params", "Instr:", IDC_ISSUE,
                                          "IDC_ISSUE", kDropList));
    Resources::AddDialog(OneComboTemplate(IDD_LISTING, "IDD_LISTING", "Select Listing", "List:", IDC_LISTKEY,
                                          "IDC_LISTKEY", kDropList));
    // Only this one asks for a sorted list. Its combo has the same id as the table combo of the
    // revision dialog, which is a separate template.
    Resources::AddDialog(OneComboTemplate(IDD_TABLECLR, "IDD_TABLECLR", "Table clear", "Table name:", IDC_TABLENAME,
                                          "IDC_TABLENAME", kDropList | CBS_SORT));
    Resources::AddDialog(ListRightsTemplate());
    Resources::AddDialog(RevisionTemplate());
    Resources::AddDialog(AdminHelpCoreTemplate());
    Resources::AddMenu(AdminPopupMenu());
});

}  // namespace
