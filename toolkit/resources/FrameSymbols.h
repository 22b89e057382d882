#pragma once

#include "toolkit/resources/ResourceTables.h"

// The resource symbols of the main window and the dialogs around it: the main menu and its
// accelerators, the exit question, the login dialog and the version notice, the language and about
// dialogs, and the clearing centre's warning. The design gives most of them by number only.
#define VANTOR_FRAME_SYMBOLS(X) \
    X(IDC_STATUSBAR, 116) \
    X(IDC_CLEARING_TEXT, 339) \
    X(ID_LOGIN, 1065) \
    X(ID_LOGOUT, 1066) \
    X(IDC_LOGIN_STATUS, 1016) \
    X(IDC_LOGIN_NAME1, 1018) \
    X(IDC_LOGIN_NAME3, 1019) \
    X(IDC_LOGIN_PASSWORD, 1022) \
    X(IDC_LOGIN_REASON, 1033) \
    X(IDC_LANGUAGE_LIST, 1200) \
    X(IDC_ABOUT_TITLE, 1222) \
    X(ID_SETVIEWRATE_USD, 1260) \
    X(IDC_ABOUT_ICON, 1744) \
    X(IDC_ABOUT_VERSION, 1745) \
    X(IDC_ABOUT_COMPONENTS, 5108) \
    X(IDC_ABOUT_CREDITS, 5109) \
    X(IDD_ABOUTBOX, 5220) \
    X(ID_OPTIONS, 5279) \
    X(IDC_ABOUT_OWNLINE, 5390) \
    X(ID_VIEW_IPO, 5400) \
    X(ID_TEST_CONNECTION, 5402) \
    X(ID_VIEW_1x1, 5460) \
    X(ID_VIEW_1x2, 5461) \
    X(ID_VIEW_2x1, 5464) \
    X(ID_VIEW_2x2, 5465) \
    X(ID_VIEW_2x3, 5466) \
    X(IDR_MAINFRAME, 5255) \
    X(IDD_EXIT, 5827) \
    X(IDI_MAINFRAME, 5828) \
    X(IDI_CLEARING_WARNING, 5829) \
    X(IDD_CLEARING_WARNING, 5924) \
    X(IDC_DONTSHOWAGAIN, 5962) \
    X(IDC_ABOUT_LINK, 5977) \
    X(IDD_VERSION, 6131) \
    X(IDD_LANGUAGE, 6224) \
    X(ID_LANGUAGE, 40039)

VANTOR_FRAME_SYMBOLS(VANTOR_DECLARE_SYMBOL)

// The class library's own commands on the main menu (their symbols are the standard table's).
inline constexpr UINT ID_FILE_PRINT_SETUP = 0xE106;
inline constexpr UINT ID_WINDOW_ARRANGE = 0xE131;
inline constexpr UINT ID_APP_ABOUT = 0xE140;
inline constexpr UINT ID_APP_EXIT = 0xE141;
inline constexpr UINT ID_HELP_INDEX = 0xE142;
inline constexpr UINT ID_HELP_USING = 0xE144;
inline constexpr UINT ID_HELP = 0xE146;  // F1: help on what has the focus
