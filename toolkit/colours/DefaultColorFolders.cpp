/*
 * Builds the fixed colour folders from two constant tables. kUsualColors gives each colour id its
 * name and usual default, and kFixedFolders lists for each folder the ids it holds and the values
 * in which it departs from those defaults. CreateFixedColorFolders walks the second table and
 * looks each id up in the first, so a new id has to be entered in kUsualColors before a folder may
 * list it. System colours are resolved during that walk, not when the tables are initialised.
 */
#include "toolkit/colours/DefaultColorFolders.h"

#include "toolkit/localisation/Localization.h"
#include "toolkit/TabNames.h"
#include "toolkit/resources/ShellSymbols.h"

#include "platform/ui/SysColors.h"

#include <initializer_list>
#include <optional>

namespace {

// A colour's usual default: a value, or the system colour of that index when the table is built.
struct UsualColor {
    int id;
    const char* name;
    // A COLORREF holds red in its lowest byte, then green, then blue: 0x000000FF ("Down") is pure
    // red and 0x00FF0000 ("New") pure blue. It is not read when systemColor names an index.
    COLORREF value;
    int systemColor;  // -1: the value holds
};

// System colour indexes start at 0, so -1 cannot be mistaken for one.
constexpr int kValue = -1;

// Every fixed colour name has one id in every folder.
constexpr UsualColor kUsualColors[] = {
    {2, "Bk", 0x00FFFFFF, kValue},
    {3, "Stripe", 0x00FFFFFF, kValue},  // every folder gives its own
    {4, "Grid", 0x00DFDFDF, kValue},
    {5, "Text", 0, COLOR_WINDOWTEXT},
    {6, "HighlightText", 0, COLOR_HIGHLIGHTTEXT},
    {7, "SelectionAct", 0, COLOR_HIGHLIGHT},
    {8, "SelectionInact", 0, COLOR_BTNFACE},
    {13, "Up", 0x00008000, kValue},
    {14, "Down", 0x000000FF, kValue},
    {15, "Active", 0x000000FF, kValue},
    {16, "ActiveNotSYS", 0x00CC0099, kValue},
    {17, "New", 0x00FF0000, kValue},
    {18, "Inactive", 0x007F7F7F, kValue},
    {19, "Deleted", 0x007F7F7F, kValue},
    {34, "Sign", 0x00FF00FF, kValue},
    {35, "ContraSign", 0x00808000, kValue},
    {36, "StopOrder", 0x000080FF, kValue},
    {37, "TradeEOMActive", 0x00800080, kValue},
    {38, "RepoBAZ", 0x00000080, kValue},
    {39, "RepoBAH", 0x000080FF, kValue},
    {40, "RepoBAKChanged", 0x00808000, kValue},
    {41, "RepoBACChanged", 0x00800080, kValue},
    {75, "Gate", 0x00C08080, kValue},
    // The order-book depth of "Aggregated Orders": each ask level, the trade row, each bid level.
    {82, "AskBackOutside", 0x004B9700, kValue},
    {83, "AskForeOutside", 0x00FFFFFF, kValue},
    {84, "AskBack_4", 0x0033CA00, kValue},
    {85, "AskFore_4", 0x00FFFFFF, kValue},
    {86, "AskBack_3", 0x0000F900, kValue},
    {87, "AskFore_3", 0x00000000, kValue},
    {88, "AskBack_2", 0x008FFF6A, kValue},
    {89, "AskFore_2", 0x00000000, kValue},
    {90, "AskBack_1", 0x00C5FF8A, kValue},
    {91, "AskFore_1", 0x00000000, kValue},
    {92, "AskBack_0", 0x00E2FFC6, kValue},
    {93, "AskFore_0", 0x00000000, kValue},
    {94, "TradeBack", 0x0066E3E0, kValue},
    {95, "TradeFore", 0x00000000, kValue},
    {96, "BidBack_0", 0x00DDDDFF, kValue},
    {97, "BidFore_0", 0x00000000, kValue},
    {98, "BidBack_1", 0x00B3B3FF, kValue},
    {99, "BidFore_1", 0x00000000, kValue},
    {100, "BidBack_2", 0x008A8AFF, kValue},
    {101, "BidFore_2", 0x00000000, kValue},
    {102, "BidBack_3", 0x006A6AFF, kValue},
    {103, "BidFore_3", 0x00FFFFFF, kValue},
    {104, "BidBack_4", 0x000000EC, kValue},
    {105, "BidFore_4", 0x00FFFFFF, kValue},
    {106, "BidBackOutside", 0x000000BB, kValue},
    {107, "BidForeOutside", 0x00FFFFFF, kValue},
};

// The value one folder gives a colour id in place of the usual one.
struct FolderColor {
    int id;
    COLORREF value;
};

// The colours list alone decides what a folder contains; a difference whose id is not in that list
// has no effect. Both lists only refer to arrays that live as long as the table entry they
// initialise, so an entry must not be assigned from a temporary.
struct FixedFolder {
    int id;
    const char* name;
    UINT caption;
    std::initializer_list<int> colors;  // in order of creation
    std::initializer_list<FolderColor> differences;
};

// The shared ids are macros because one initializer_list cannot be spliced into another. Their
// order need not ascend (8 comes last here), as each folder is sorted after it is filled.
#define STANDARD_SET 2, 3, 4, 5, 6, 7, 13, 14, 15, 17, 18, 19, 8
#define DEPTH_COLORS                                                                                                   \
    82, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95, 96, 97, 98, 99, 100, 101, 102, 103, 104, 105, 106, 107

// Also serves as a marker: CreateFixedColorFolders compares a folder's caption with it to choose
// how the display name is made.
constexpr UINT kMoneySecurRepoCaption = 563;

// In order of creation.
const FixedFolder kFixedFolders[] = {
    {42, "Quote Retrieval", IDS_TAB_QR, {STANDARD_SET, 36}, {{3, 0x00F0FFFF}, {8, 0x00C0C0C0}}},
    {70,
     "Aggregated Orders",
     IDS_TAB_AGG,
     {STANDARD_SET, 36, DEPTH_COLORS},
     {{3, 0x00F0FFFF}, {8, 0x00C0C0C0}, {17, 0x00FFFF00}}},
    {71, "Orders", IDS_TAB_ORDERS, {2, 3, 4, 5, 6, 7, 8}, {{3, 0x00FFF0FF}}},
    {47, "Market Minder", IDS_WND_MARKET_MINDER, {STANDARD_SET, 36}, {{3, 0x00FFFFF0}}},
    {53, "Market View", IDS_TAB_MARKET_VIEW, {STANDARD_SET, 36}, {{3, 0x00FFFFF0}}},
    {45, "Firm Minder", IDS_WND_FIRM_MINDER, {STANDARD_SET, 36, 75}, {{3, 0x00FFF0F0}}},
    {44, "Instruments", IDS_TAB_ISSUES, {STANDARD_SET}, {{3, 0x00F0FFF0}}},
    {46, "Firms", IDS_TAB_FIRMS, {STANDARD_SET}, {{3, 0x00FFF0FF}}},
    {43, "Trades", IDS_TAB_TRADES, {STANDARD_SET}, {{3, 0x00F0F0FF}}},
    {49, "Reports", IDS_TAB_REPORTS, {STANDARD_SET, 34, 35, 38, 39, 40, 41, 37}, {{3, 0x00F0FFF8}}},
    {48,
     "News",
     IDS_TAB_NEWS,
     {2, 3, 4, 5, 6, 7, 13, 14, 15, 16, 17, 18, 19, 8},
     {{3, 0x00F0F0F0}, {13, 0}, {14, 0}, {17, 0}, {18, 0}}},
    {11,
     "Info",
     IDS_TAB_INFO,
     {STANDARD_SET},
     {{3, 0x00FFF0F0}, {13, 0}, {14, 0}, {17, 0}, {15, 0x00FF0000}, {18, 0x00ACACAC}}},
    {50, "Hotline", IDS_WND_HOTLINE, {2, 3, 4, 5, 15, 16}, {{3, 0}, {2, 0x00F0F0F0}, {4, 0}}},
    {51,
     "Calls",
     IDS_WND_CALLS,
     {STANDARD_SET},
     {{3, 0x00F0F0F0}, {13, 0}, {14, 0}, {17, 0}, {15, 0x00FF0000}, {18, 0x00ACACAC}}},
    {66,
     "Assets",
     IDS_TAB_ASSETS,
     {STANDARD_SET},
     {{3, 0x00F0F0F0}, {13, 0}, {14, 0}, {17, 0}, {15, 0x00FF0000}, {18, 0x00ACACAC}}},
    {74, "Guarantee", IDS_TAB_LEGALLIMIT, {2, 3, 4, 5, 6, 7, 8}, {{3, 0x00FFF0FF}}},
    {77, "MoneySecurRepo", kMoneySecurRepoCaption, {5, 3, 4, 2, 6, 7, 8, 17}, {{3, 0x00F0FFF8}}},
};

#undef STANDARD_SET
#undef DEPTH_COLORS

// A linear search that gives null for an id the table lacks; CreateFixedColorFolders relies on
// finding every id it asks for.
const UsualColor* FindUsualColor(int id)
{
    for (const UsualColor& colour : kUsualColors)
        if (colour.id == id)
            return &colour;
    return nullptr;
}

// The answer is optional because 0 is a real difference, black: "News" turns "Up" (13) from
// 0x00008000 to 0, which must not read as "no difference".
std::optional<COLORREF> FolderDifference(const FixedFolder& folder, int id)
{
    for (const FolderColor& difference : folder.differences)
        if (difference.id == id)
            return difference.value;
    return std::nullopt;
}

}  // namespace

// The caption id is left unnamed because the folder name alone determines the text.
QString ColorFolderDisplayName(const QString& folderName, UINT)
{
    return GetTabDisplayName(folderName);
}

// The list is not cleared first, so a second call on the same list would add the folders again.
// They arrive in table order (42, 70, 71, 47, ...), so the list needs sorting by id before a
// binary search over folders.
void CreateFixedColorFolders(CColorTable::FolderList& list)
{
    for (const FixedFolder& fixed : kFixedFolders) {
        CColorTable::CColorsFolder folder;
        folder.m_nId = fixed.id;
        folder.m_strName = QString::fromLatin1(fixed.name);
        // The repo folder names no tab: its caption string is its display name as it stands.
        folder.m_strDisplayName = fixed.caption == kMoneySecurRepoCaption
                                      ? MakeLocalizedString(fixed.caption)
                                      : ColorFolderDisplayName(folder.m_strName, fixed.caption);
        for (const int id : fixed.colors) {
            const UsualColor* usual = FindUsualColor(id);
            // The folder's difference wins, then the usual value or system colour. In "Quote
            // Retrieval", colour 3 becomes 0x00F0FFFF instead of white and colour 8 becomes
            // 0x00C0C0C0 instead of COLOR_BTNFACE, while colour 5 has no difference and takes the
            // current COLOR_WINDOWTEXT.
            const COLORREF value = FolderDifference(fixed, id).value_or(
                usual->systemColor == kValue ? usual->value : GetSysColor(usual->systemColor));
            folder.m_Colors.Insert(CColorTable::CColor(QString::fromLatin1(usual->name), id, value));
        }
        // FindColor is a binary search, and the ids were inserted as 2 to 7, 13 and on, with 8
        // after 19.
        folder.SortColors();
        list.Insert(folder);
    }
}
