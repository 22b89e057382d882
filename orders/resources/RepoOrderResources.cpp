#include "orders/resources/RepoOrderSymbols.h"

#include "toolkit/resources/TemplateItems.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinDefs.h"

namespace {

constexpr DWORD kROChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kROTab = kROChild | WS_TABSTOP;
constexpr DWORD kRORadio = kROTab | BS_AUTORADIOBUTTON;
constexpr DWORD kRODropList = kROTab | WS_VSCROLL | CBS_DROPDOWNLIST;
constexpr DWORD kROButton = kROTab | BS_PUSHBUTTON;
constexpr DWORD kROLabel = kROChild | SS_LEFT;

void ROAdd(DialogTemplate& d, int id, const char* symbol, const char* className, const char* text, DWORD style,
           RECT rect)
{
    d.items.push_back(Item(id, symbol, className, text, style, rect));
}

// The instrument's modes: all, one instrument (with the favourites button), a listing (hidden: the lists
// carry no listing choice) and a group with its editor.
DialogTemplate RepoOrderFilterTemplate()
{
    DialogTemplate d = Template(IDD_REPOORDERFILTER, "IDD_REPOORDERFILTER", "Set Filter for Money Repo",
                                kModalTemplateStyle, RECT{0, 0, 236, 104});
    d.fontName = QStringLiteral("MS Sans Serif");
    d.fontPointSize = 8;
    ROAdd(d, IDC_STATIC, "IDC_STATIC", "BUTTON", "Instrument", kROChild | BS_GROUPBOX, RECT{7, 4, 229, 78});
    ROAdd(d, IDC_ROF_ALL, "IDC_ROF_ALL", "BUTTON", "All", kRORadio | WS_GROUP, RECT{14, 15, 54, 25});
    ROAdd(d, IDC_ROF_INSTR, "IDC_ROF_INSTR", "BUTTON", "Instr:", kRORadio, RECT{14, 30, 54, 40});
    ROAdd(d, IDC_ROF_LIST, "IDC_ROF_LIST", "BUTTON", "List:", kRORadio & ~WS_VISIBLE, RECT{14, 45, 54, 55});
    ROAdd(d, IDC_ROF_GROUP, "IDC_ROF_GROUP", "BUTTON", "Group:", kRORadio, RECT{14, 60, 54, 70});
    ROAdd(d, IDC_ROF_INSTRUMENT, "IDC_ROF_INSTRUMENT", "COMBOBOX", "", kRODropList | WS_GROUP | CBS_SORT,
          RECT{56, 29, 142, 140});
    ROAdd(d, ID_FAVORITES_INSTR, "ID_FAVORITES_INSTR", "BUTTON", "", kROButton | BS_BITMAP, RECT{145, 29, 159, 41});
    ROAdd(d, IDC_ROF_LISTING, "IDC_ROF_LISTING", "COMBOBOX", "", kRODropList & ~WS_VISIBLE, RECT{56, 44, 142, 150});
    ROAdd(d, IDC_ROF_ISSUEGROUP, "IDC_ROF_ISSUEGROUP", "COMBOBOX", "", kRODropList | CBS_SORT, RECT{56, 59, 142, 160});
    ROAdd(d, IDC_ROF_GROUPS, "IDC_ROF_GROUPS", "BUTTON", "Instrument Groups...", kROButton, RECT{145, 58, 222, 71});
    ROAdd(d, IDOK, "IDOK", "BUTTON", "OK", kROButton | WS_GROUP | BS_DEFPUSHBUTTON, RECT{125, 84, 175, 98});
    ROAdd(d, IDCANCEL, "IDCANCEL", "BUTTON", "Cancel", kROButton, RECT{179, 84, 229, 98});
    return d;
}

// The four defaults of a new repo order, each a label over its drop list.
DialogTemplate RepoOptionsPageTemplate()
{
    DialogTemplate d = Template(IDD_OPTIONS_REPO, "IDD_OPTIONS_REPO", "Repo", kPageTemplateStyle, RECT{0, 0, 246, 122});
    d.fontName = QStringLiteral("MS Sans Serif");
    d.fontPointSize = 8;
    const struct {
        int id;
        const char* symbol;
        const char* label;
    } rows[] = {
        {IDC_ROP_CLASSICREG, "IDC_ROP_CLASSICREG", "Default Reg for classic repo orders:"},
        {IDC_ROP_NONCLASSICREG, "IDC_ROP_NONCLASSICREG", "Default Reg for non-classic repo orders:"},
        {IDC_DEFREG4GRP, "IDC_DEFREG4GRP", "Default Reg for groups of instruments:"},
        {IDC_DEFSETTLCURRGRP, "IDC_DEFSETTLCURRGRP", "Default Settl curr for groups of instruments :"},
    };
    int y = 9;
    for (const auto& row : rows) {
        ROAdd(d, IDC_STATIC, "IDC_STATIC", "STATIC", row.label, kROLabel, RECT{7, y + 2, 170, y + 10});
        ROAdd(d, row.id, row.symbol, "COMBOBOX", "", kRODropList, RECT{174, y, 239, y + 100});
        y += 26;
    }
    return d;
}

}  // namespace

void RegisterRepoOrderResources()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    VANTOR_REPO_ORDER_SYMBOLS(VANTOR_ADD_SYMBOL)
    Resources::AddDialog(RepoOrderFilterTemplate());
    Resources::AddDialog(RepoOptionsPageTemplate());
}
