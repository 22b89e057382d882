/*
 * Describes the one-row filter panel of the Firms page and enters it once, with its symbols, into
 * the resource tables.
 */
#include "assets/resources/ParticipantsSymbols.h"

#include "toolkit/resources/TemplateItems.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/Dialog.h"

namespace {

constexpr DWORD kFfChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kFfTab = kFfChild | WS_TABSTOP;
constexpr DWORD kFfButton = kFfTab | BS_PUSHBUTTON;

// The Firms page's filter panel (5329): the filter text, the hidden "Deleted" switch and the four limit
// commands in one row.
DialogTemplate FirmFilterTemplate()
{
    // The row fills the whole width: the four buttons are 62 wide with gaps of 4, from 210 to 470,
    // which is the panel's right edge. A further button needs a wider rectangle here.
    DialogTemplate d = Template(IDD_FIRM_FILTER, "IDD_FIRM_FILTER", QString(), kStripTemplateStyle,
                                RECT{0, 0, 470, 18});
    // The "Deleted" box has WS_VISIBLE and a tab stop like its neighbours, so these styles alone
    // do not hide it.
    d.items = {
        Item(IDC_FIRM_FILTER_STATIC, "IDC_FIRM_FILTER_STATIC", "STATIC", "&Filter:", kFfChild | SS_LEFT,
             RECT{4, 5, 30, 13}),
        Item(IDC_FIRM_FILTER_EDIT, "IDC_FIRM_FILTER_EDIT", "EDIT", "", kFfTab | WS_BORDER | ES_AUTOHSCROLL,
             RECT{32, 3, 160, 15}),
        Item(IDC_FIRM_DELETED, "IDC_FIRM_DELETED", "BUTTON", "&Deleted", kFfTab | BS_AUTOCHECKBOX,
             RECT{164, 5, 206, 13}),
        Item(IDC_FIRM_SET_LIMITS, "IDC_FIRM_SET_LIMITS", "BUTTON", "&Set Limits...", kFfButton,
             RECT{210, 2, 272, 16}),
        Item(IDC_FIRM_CLEAR_LIMITS, "IDC_FIRM_CLEAR_LIMITS", "BUTTON", "&Clear Limits...", kFfButton,
             RECT{276, 2, 338, 16}),
        Item(IDC_FIRM_IMPORT_LIMITS, "IDC_FIRM_IMPORT_LIMITS", "BUTTON", "&Import Limits...", kFfButton,
             RECT{342, 2, 404, 16}),
        Item(IDC_FIRM_EXPORT_LIMITS, "IDC_FIRM_EXPORT_LIMITS", "BUTTON", "&Export Limits...", kFfButton,
             RECT{408, 2, 470, 16}),
    };
    return d;
}

}  // namespace

void RegisterParticipantsResources()
{
    static bool registered = false;
    if (registered)
        return;
    // Set before the tables are filled, so any later call returns above and nothing is entered
    // twice.
    registered = true;
    VANTOR_PARTICIPANTS_SYMBOLS(VANTOR_ADD_SYMBOL)
    Resources::AddDialog(FirmFilterTemplate());
}
