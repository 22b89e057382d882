#pragma once

#include "toolkit/resources/ResourceTables.h"

// The resource symbols of the administrator commands: the Admin pop-up of the administrators' main menu
// (5254), the commands it sends to the exchange core, their parameter dialogs and the revision dialog.
// The instrument combo of 5371 is IDC_ISSUE and the listing combo of 5349 IDC_LISTKEY (declared with
// their first users). IDR_ADMINPOPUP and the strings from 6381 on are the program's own. The generic
// command's dialog and menu command share 1198; the dialog's name comes first, so that the language file
// names the dialog's section after it.
#define VANTOR_ADMIN_COMMAND_SYMBOLS(X) \
    X(IDR_MAINFRAME_ADMIN, 5254) \
    X(IDR_ADMINPOPUP, 6380) \
    X(IDS_ADMIN_BADARGUMENT, 6381) \
    X(IDD_ADMINHELPCORE, 1198) \
    X(ID_ADMIN_GENERIC, 1198) \
    X(ID_ADMIN_ASSETCLEAR, 5256) \
    X(ID_ADMIN_COREEXIT, 5257) \
    X(ID_ADMIN_EXPORT, 5258) \
    X(ID_ADMIN_GLOBALPAR, 5259) \
    X(ID_ADMIN_GRNTCLEAR, 5260) \
    X(ID_ADMIN_HVNQUOTECLEAR, 5261) \
    X(ID_ADMIN_HVNTRADECLEAR, 5262) \
    X(ID_ADMIN_LISTRIGHTS, 5264) \
    X(ID_ADMIN_NEWDAY, 5265) \
    X(ID_ADMIN_RECALCPREVCLOSE, 5267) \
    X(ID_ADMIN_REFRESH, 5268) \
    X(ID_ADMIN_REPLINFO, 5269) \
    X(ID_ADMIN_SETTLPAIRCLEAR, 5270) \
    X(ID_ADMIN_STARTHVN, 5271) \
    X(ID_ADMIN_START, 5272) \
    X(ID_ADMIN_STOPHVN, 5273) \
    X(ID_ADMIN_STOP, 5274) \
    X(ID_ADMIN_UPDATEREV, 5275) \
    X(ID_ADMIN_SETBESTBIDASK, 5328) \
    X(ID_ADMIN_TABLECLEAR, 5367) \
    X(ID_ADMIN_SETTLPAIRGRPCLEAR, 5492) \
    X(ID_ADMIN_RECALCAGGREGATE, 5497) \
    X(ID_ADMIN_RECALCASSETENOUGH, 5498) \
    X(ID_ADMIN_REFRESHBYFIRM, 5515) \
    X(ID_ADMIN_RECALCBQ, 5516) \
    X(ID_ADMIN_EMPTYCUSTOMERCOMBO, 5539) \
    X(ID_ADMIN_ASSETGRPCLEAR, 5921) \
    X(ID_ADMIN_RECALCBQB, 40002) \
    X(IDD_HVNCLEAR, 5230) \
    X(IDD_LISTRIGHTS, 5234) \
    X(IDD_LISTING, 5349) \
    X(IDD_TABLECLR, 5368) \
    X(IDD_SETBESTBIDASK, 5371) \
    X(IDD_SETTLPAIRGRPCLEAR, 5493) \
    X(IDD_ASSETGRPCLEAR, 5920) \
    X(IDD_REVISION, 6142) \
    X(IDC_ROWCOUNT, 1037) \
    X(IDC_TABLENAME, 1038) \
    X(IDC_CORECOMMAND, 1199) \
    X(IDC_COREPARAMS, 1200) \
    X(IDC_COREREPLY, 1201) \
    X(IDC_TABLENAME_LABEL, 1602) \
    X(IDC_ROWCOUNT_LABEL, 1603) \
    X(IDC_ACCGROUP, 5002) \
    X(IDC_RIGHTSPARAM, 5015) \
    X(IDC_RIGHTSTYPE, 5016) \
    X(IDC_ADMINTYPE, 5212) \
    X(IDC_ASSETGROUP, 5917)

VANTOR_ADMIN_COMMAND_SYMBOLS(VANTOR_DECLARE_SYMBOL)

// The core's string ids the administrator commands show (registered with the shell's strings).
inline constexpr UINT IDS_CONFIRM_COMMAND = 299;
inline constexpr UINT IDS_CONFIRMATION = 300;
inline constexpr UINT IDS_CORE_EXIT_DANGER = 301;
inline constexpr UINT IDS_NO_DATA_SERVER = 481;
inline constexpr UINT IDS_NO_DATA_SERVER_CAPTION = 482;
