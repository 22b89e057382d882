#pragma once

#include "toolkit/resources/ResourceTables.h"
#include "toolkit/resources/ToolkitBaseSymbols.h"

// The resource symbols of the group dialogs: the Group Manager, the Edit Group dialog and the Group Name
// dialog, by which the language file keys them.
#define VANTOR_GROUP_DIALOG_SYMBOLS(X) \
    X(IDD_GROUP_NAME, 6136) \
    X(IDD_SELECT_GROUP, 6150) \
    X(IDD_EDIT_GROUP, 6151) \
    X(IDC_GRP_NAME_LABEL, 1282) \
    X(IDC_GRP_CONTENT_LABEL, 1283) \
    X(IDC_GRP_LIST, 1116) \
    X(IDC_GRP_CONTENT, 1100) \
    X(IDC_GRP_NEW, 1084) \
    X(IDC_GRP_EDIT, 1006) \
    X(IDC_GRP_COPY, 1004) \
    X(IDC_GRP_REMOVE, 1005) \
    X(IDC_GRP_RENAME, 1007) \
    X(IDC_GRP_AVAILABLE_LABEL, 1231) \
    X(IDC_GRP_AVAILABLE, 1126) \
    X(IDC_GRP_SELECTED_LABEL, 1248) \
    X(IDC_GRP_SELECTED, 1128) \
    X(IDC_GRP_SOURCE_LABEL, 1249) \
    X(IDC_GRP_SOURCE, 1251) \
    X(IDC_GRP_ADD, 1129) \
    X(IDC_GRP_ADD_ALL, 1130) \
    X(IDC_GRP_REMOVE_ONE, 1131) \
    X(IDC_GRP_REMOVE_ALL, 1132) \
    X(IDC_GRP_LIMIT, 1019) \
    X(IDC_GRP_NAME_HINT, 1392) \
    X(IDC_GRP_NAME_EDIT_LABEL, 1393) \
    X(IDC_GRP_NAME_EDIT, 1252)

VANTOR_GROUP_DIALOG_SYMBOLS(VANTOR_DECLARE_SYMBOL)

// Enters the symbols and templates of the group dialogs into the resource tables (their texts 183 to 190
// are the alert strings'): the shell calls it at start-up, before the language file is applied.
void RegisterGroupDialogResources();
