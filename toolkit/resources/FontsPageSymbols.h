#pragma once

#include "toolkit/resources/ResourceTables.h"

// The resource symbols of the options sheet's Fonts page, which the design gives by number only (its
// "&Font..." button is IDC_FONT of the shell's symbols).
#define VANTOR_FONTS_PAGE_SYMBOLS(X) \
    X(IDC_WINDOW_LABEL, 1381) \
    X(IDC_SAMPLE_LABEL, 1382) \
    X(IDC_RESTORE_DEFAULTS, 5521) \
    X(IDC_WINDOWS_LIST, 5534) \
    X(IDC_FONT_SAMPLE, 5537) \
    X(IDD_FONTS_PAGE, 5816)

VANTOR_FONTS_PAGE_SYMBOLS(VANTOR_DECLARE_SYMBOL)
