#pragma once

#include "platform/ui/WinDefs.h"

// Resources the toolkit's tests localise: a dialog with named, numbered and unnamed controls and a
// bitmap button, a menu with nested popups, strings, two drawn bitmaps. Registered once with the
// program's own tables; their ids are far from the program's.
inline constexpr UINT IDD_FIXTURE_ORDER = 64001;
inline constexpr UINT IDD_FIXTURE_PAGE = 64002;
inline constexpr int IDC_FIXTURE_NAME = 63001;
inline constexpr int kFixtureNumberedStatic = 63002;  // no symbol: "#63002"
inline constexpr int IDC_FIXTURE_BITMAP = 63003;
inline constexpr int IDC_FIXTURE_NOTE = 63004;
inline constexpr int IDC_FIXTURE_LAST = 63005;
inline constexpr int IDC_FIXTURE_PAGE_EDIT = 63006;
inline constexpr UINT IDB_FIXTURE_FLAG = 64050;
inline constexpr UINT IDB_FIXTURE_STAR = 64051;
inline constexpr UINT IDR_FIXTURE_MENU = 64060;
inline constexpr UINT ID_FIXTURE_OPEN = 63101;
inline constexpr UINT kFixtureNumberedCommand = 63102;  // no symbol: "#63102"
inline constexpr UINT ID_FIXTURE_DEEP = 63103;
inline constexpr UINT ID_FIXTURE_CUT = 63104;
inline constexpr UINT IDS_FIXTURE_GREETING = 64100;
inline constexpr UINT kFixtureNumberedString = 64101;  // no symbol: "#64101"
inline constexpr UINT IDS_FIXTURE_TWO_LINES = 64102;
inline constexpr UINT IDS_FIXTURE_PADDED = 64103;

// A quote order dialog with real-looking texts, for the screenshot of a dialog in Russian.
inline constexpr UINT IDD_FIXTURE_QUOTE_ORDER = 64020;
inline constexpr int IDC_FIXTURE_INSTRUMENT = 64021;
inline constexpr int IDC_FIXTURE_QUANTITY = 64022;
inline constexpr int IDC_FIXTURE_PRICE = 64023;
inline constexpr int kFixtureSideGroup = 64024;  // no symbol
inline constexpr int IDC_FIXTURE_BUY = 64025;
inline constexpr int kFixtureSell = 64026;  // no symbol
inline constexpr int IDC_FIXTURE_MEMO = 64027;

void RegisterFixtureResources();
