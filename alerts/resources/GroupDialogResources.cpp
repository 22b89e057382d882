/*
 * Builds the three dialogs for working with groups: the list of groups, the editor of one group's
 * members and the prompt for a name. Each template function returns a finished DialogTemplate, and
 * RegisterGroupDialogResources enters them after their symbols. Texts that depend on the group,
 * such as its members, are left empty here.
 */
#include "alerts/resources/GroupDialogSymbols.h"

#include "toolkit/resources/TemplateItems.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/Dialog.h"

namespace {

// None of these styles has WS_GROUP, since the dialogs have no radio buttons to keep apart.
constexpr DWORD kGroupChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kGroupTab = kGroupChild | WS_TABSTOP;
constexpr DWORD kGroupButton = kGroupTab | BS_PUSHBUTTON;
// There is no LVS_SINGLESEL, so several rows can be selected at once, and code handling Add or
// Remove must go through the whole selection. LVS_SHOWSELALWAYS keeps the selection visible when a
// button takes the focus.
constexpr DWORD kGroupListView = kGroupTab | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS;

// "Group Manager" (6150): the groups of one list on the left, the chosen group's members under them.
DialogTemplate GroupManagerTemplate()
{
    DialogTemplate d =
        Template(IDD_SELECT_GROUP, "IDD_SELECT_GROUP", "Group Manager", kModalTemplateStyle, RECT{0, 0, 250, 186});
    // LBS_SORT orders the names by itself, so a row's index need not match the order in which the
    // groups were added. Close has the id IDOK and there is no Cancel button. The content is
    // read-only; it is a multi-line edit so that a long list of members can be scrolled.
    d.items = {
        Item(IDC_GRP_NAME_LABEL, "IDC_GRP_NAME_LABEL", "STATIC", "&Group Name", kGroupChild | SS_LEFT,
             RECT{7, 7, 180, 15}),
        Item(IDC_GRP_LIST, "IDC_GRP_LIST", "LISTBOX", "",
             kGroupTab | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_SORT | LBS_NOINTEGRALHEIGHT, RECT{7, 17, 180, 100}),
        Item(IDC_GRP_CONTENT_LABEL, "IDC_GRP_CONTENT_LABEL", "STATIC", "Group Content", kGroupChild | SS_LEFT,
             RECT{7, 106, 180, 114}),
        Item(IDC_GRP_CONTENT, "IDC_GRP_CONTENT", "EDIT", "",
             kGroupTab | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_READONLY, RECT{7, 116, 180, 179}),
        Item(IDC_GRP_NEW, "IDC_GRP_NEW", "BUTTON", "&New...", kGroupButton, RECT{188, 17, 243, 31}),
        Item(IDC_GRP_EDIT, "IDC_GRP_EDIT", "BUTTON", "&Edit...", kGroupButton, RECT{188, 35, 243, 49}),
        Item(IDC_GRP_COPY, "IDC_GRP_COPY", "BUTTON", "C&opy...", kGroupButton, RECT{188, 53, 243, 67}),
        Item(IDC_GRP_REMOVE, "IDC_GRP_REMOVE", "BUTTON", "&Remove", kGroupButton, RECT{188, 71, 243, 85}),
        Item(IDC_GRP_RENAME, "IDC_GRP_RENAME", "BUTTON", "&Rename", kGroupButton, RECT{188, 89, 243, 103}),
        Item(IDOK, "IDOK", "BUTTON", "&Close", kGroupTab | BS_DEFPUSHBUTTON, RECT{188, 165, 243, 179}),
    };
    return d;
}

// "Edit Group" (6151): the chosen source's items not in the group on the left, its members on the right.
DialogTemplate EditGroupTemplate()
{
    DialogTemplate d =
        Template(IDD_EDIT_GROUP, "IDD_EDIT_GROUP", "Edit Group", kModalTemplateStyle, RECT{0, 0, 380, 214});
    // The two lists are both 153 units wide, 7 to 160 and 220 to 373, with the buttons that move
    // items between them from 166 to 214. The limit text is empty in the template and lies under
    // the lists, from 182 to 190, clear of the buttons at 193.
    d.items = {
        Item(IDC_GRP_SOURCE_LABEL, "IDC_GRP_SOURCE_LABEL", "STATIC", "Select available from:", kGroupChild | SS_LEFT,
             RECT{7, 9, 90, 17}),
        Item(IDC_GRP_SOURCE, "IDC_GRP_SOURCE", "COMBOBOX", "", kGroupTab | WS_VSCROLL | CBS_DROPDOWNLIST,
             RECT{92, 7, 200, 120}),
        Item(IDC_GRP_AVAILABLE_LABEL, "IDC_GRP_AVAILABLE_LABEL", "STATIC", "Available:", kGroupChild | SS_LEFT,
             RECT{7, 26, 150, 34}),
        Item(IDC_GRP_AVAILABLE, "IDC_GRP_AVAILABLE", "SysListView32", "", kGroupListView, RECT{7, 36, 160, 176}),
        Item(IDC_GRP_ADD, "IDC_GRP_ADD", "BUTTON", "Add ->", kGroupButton, RECT{166, 56, 214, 70}),
        Item(IDC_GRP_ADD_ALL, "IDC_GRP_ADD_ALL", "BUTTON", "Add All ->", kGroupButton, RECT{166, 74, 214, 88}),
        Item(IDC_GRP_REMOVE_ONE, "IDC_GRP_REMOVE_ONE", "BUTTON", "<- Remove", kGroupButton, RECT{166, 110, 214, 124}),
        Item(IDC_GRP_REMOVE_ALL, "IDC_GRP_REMOVE_ALL", "BUTTON", "<- Remove All", kGroupButton,
             RECT{166, 128, 214, 142}),
        Item(IDC_GRP_SELECTED_LABEL, "IDC_GRP_SELECTED_LABEL", "STATIC", "Selected:", kGroupChild | SS_LEFT,
             RECT{220, 26, 373, 34}),
        Item(IDC_GRP_SELECTED, "IDC_GRP_SELECTED", "SysListView32", "", kGroupListView, RECT{220, 36, 373, 176}),
        Item(IDC_GRP_LIMIT, "IDC_GRP_LIMIT", "STATIC", "", kGroupChild | SS_LEFT, RECT{7, 182, 250, 190}),
        Item(IDOK, "IDOK", "BUTTON", "OK", kGroupTab | BS_DEFPUSHBUTTON, RECT{264, 193, 314, 207}),
        Item(IDCANCEL, "IDCANCEL", "BUTTON", "Cancel", kGroupButton, RECT{320, 193, 373, 207}),
    };
    return d;
}

// "Group Name" (6136).
DialogTemplate GroupNameTemplate()
{
    DialogTemplate d =
        Template(IDD_GROUP_NAME, "IDD_GROUP_NAME", "Group Name", kModalTemplateStyle, RECT{0, 0, 200, 70});
    // OK is the default button, so Enter in the name field presses it. ES_AUTOHSCROLL lets a name
    // be longer than the field is wide, so the template itself sets no limit on its length.
    d.items = {
        Item(IDC_GRP_NAME_HINT, "IDC_GRP_NAME_HINT", "STATIC", "Specify the name for this group.",
             kGroupChild | SS_LEFT, RECT{7, 7, 193, 15}),
        Item(IDC_GRP_NAME_EDIT_LABEL, "IDC_GRP_NAME_EDIT_LABEL", "STATIC", "Group Name:", kGroupChild | SS_LEFT,
             RECT{7, 26, 52, 34}),
        Item(IDC_GRP_NAME_EDIT, "IDC_GRP_NAME_EDIT", "EDIT", "", kGroupTab | WS_BORDER | ES_AUTOHSCROLL,
             RECT{54, 24, 193, 36}),
        Item(IDOK, "IDOK", "BUTTON", "OK", kGroupTab | BS_DEFPUSHBUTTON, RECT{86, 49, 136, 63}),
        Item(IDCANCEL, "IDCANCEL", "BUTTON", "Cancel", kGroupButton, RECT{143, 49, 193, 63}),
    };
    return d;
}

}  // namespace

void RegisterGroupDialogResources()
{
    // A plain flag without a lock, so calls to this function must not overlap on different
    // threads.
    static bool registered = false;
    if (registered)
        return;
    // Set before the work, so a call made while the entries are being added returns at once. It
    // also means that a registration broken off by an exception is not tried again.
    registered = true;
    VANTOR_GROUP_DIALOG_SYMBOLS(VANTOR_ADD_SYMBOL)
    Resources::AddDialog(GroupManagerTemplate());
    Resources::AddDialog(EditGroupTemplate());
    Resources::AddDialog(GroupNameTemplate());
}
