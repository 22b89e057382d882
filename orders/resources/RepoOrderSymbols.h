#pragma once

#include "toolkit/resources/CustomerChoiceSymbols.h"
#include "toolkit/resources/OptionsSymbols.h"
#include "toolkit/resources/ResourceTables.h"

// The resource symbols of "Set Filter for Money Repo" / "Set Filter for Securities Repo" (6104) and of the
// options sheet's "Repo" page (6102, IDD_OPTIONS_REPO, named with the sheet's pages). The language file
// keys the dialogs by these names.
#define VANTOR_REPO_ORDER_SYMBOLS(X) \
    X(IDD_REPOORDERFILTER, 6104) \
    X(IDC_DEFREG4GRP, 5346) \
    X(IDC_DEFSETTLCURRGRP, 5347)

// Their controls whose numbers other windows' resources name first: not entered as symbols.
#define VANTOR_REPO_ORDER_FIELD_IDS(X) \
    X(IDC_ROF_ALL, 1068) \
    X(IDC_ROF_INSTR, 1069) \
    X(IDC_ROF_LIST, 1070) \
    X(IDC_ROF_GROUP, 1071) \
    X(IDC_ROF_INSTRUMENT, 1147) \
    X(IDC_ROF_ISSUEGROUP, 1148) \
    X(IDC_ROF_LISTING, 1149) \
    X(IDC_ROF_GROUPS, 1151) \
    X(IDC_ROP_CLASSICREG, 5344) \
    X(IDC_ROP_NONCLASSICREG, 5345)

VANTOR_REPO_ORDER_SYMBOLS(VANTOR_DECLARE_SYMBOL)
VANTOR_REPO_ORDER_FIELD_IDS(VANTOR_DECLARE_SYMBOL)

// Enters the two templates and their symbols into the window layer's tables (the shell does it at
// start-up; the filter dialog and the page make sure of it).
void RegisterRepoOrderResources();
