// The program's resource tables: the symbol map and the string table as the design gives them.
#include "toolkit/tests/ToolkitTestSupport.h"

#include "toolkit/localisation/ResourceSymbols.h"
#include "toolkit/ToolkitTableServices.h"
#include "news/resources/NewsChartIpoSymbols.h"
#include "quotes/resources/QuoteOrderSymbols.h"
#include "toolkit/resources/ShellSymbols.h"
#include "trades/resources/TradeAssetAlertSymbols.h"

#include "platform/ui/Resources.h"
#include "tables/DynamicDataSource.h"

#include <set>

namespace {

TEST(ResourceSymbols, ClassLibrarySymbolsHaveTheirStandardValues)
{
    // The count is pinned beside the values: a symbol added to or dropped from the table fails
    // here even when none of the names below is touched.
    EXPECT_EQ(StandardResourceSymbols().size(), 217u);
    const struct {
        const char* name;
        UINT id;
    } cases[] = {
        {"IDOK", 1}, {"IDCANCEL", 2}, {"IDNO", 7}, {"AFX_IDS_APP_TITLE", 0xE000}, {"ID_FILE_PRINT", 57607},
        {"AFX_IDS_INVALID_ARG_EXCEPTION", 61477}, {"ID_EDIT_COPY", 57634}, {"ID_EDIT_PASTE", 57637},
        {"ID_WINDOW_ARRANGE", 57649}, {"ID_APP_ABOUT", 57664}, {"ID_NEXT_PANE", 57680}, {"ID_PREV_PANE", 57681},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResourceSymbolMapAt(QString::fromLatin1(c.name)), c.id) << c.name;
    std::set<std::string> names;
    // insert answers false in its second member for a name already in the set, so a repeated name
    // fails by itself and is printed.
    for (const auto& [name, id] : StandardResourceSymbols())
        EXPECT_TRUE(names.insert(name).second) << name << " twice";
}

// Checks both directions. From name to id, several names may give one id (ID_APPLY, IDOK3, ID_NEW
// and ID_MORE all give 3); from id to name only one of them can come back. The underscore is 0x5F
// and sorts after the capital letters, which is why "IDABORT" precedes "ID_APPLY" there.
TEST(ResourceSymbols, ProgramSymbolsAreTheDesignsAndTheFirstNameInNameOrderIsAnIdsSymbol)
{
    const struct {
        const char* name;
        UINT id;
    } cases[] = {
        {"IDOK2", 5}, {"IDC_RATELAST", 40035}, {"IDC_RATEFIRST", 40016}, {"ID_APPLY", 3}, {"IDOK3", 3},
        {"ID_NEW", 3}, {"ID_MORE", 3}, {"IDD_LOGIN", 6130}, {"IDD_TRADE", 5251}, {"IDR_LIST3", 6138},
        {"IDS_SEND_FAILED", 526}, {"IDS_COREMSGREPLPARSEERR", 6233}, {"IDS_TAB_QR", 316},
        {"IDB_HEART", 5850}, {"ID_VIEWSTOP", 113}, {"IDC_CUSTOMER_BID1", 1717}, {"IDC_A_3", 6049},
        {"ID_VIEW_COL_8", 5815}, {"IDC_LEND_MONEY", 5925},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResourceSymbolMapAt(QString::fromLatin1(c.name)), c.id) << c.name;
    // The constants the code uses are the ids the language file's symbols reach.
    EXPECT_EQ(ResourceSymbolMapAt(QStringLiteral("IDD_LOGIN")), IDD_LOGIN);
    EXPECT_EQ(ResourceSymbolMapAt(QStringLiteral("IDS_TAB_ADMBOND")), IDS_TAB_ADMBOND);
    EXPECT_EQ(ResourceSymbolMapAt(QStringLiteral("IDC_FIRM_BUY")), IDC_FIRM_BUY);
    EXPECT_EQ(ResourceSymbolMapAt(QStringLiteral("IDB_ALERT_NEWS_MASK")), IDB_ALERT_NEWS_MASK);
    // Several names share 3; "IDABORT" comes first in code-unit order.
    EXPECT_EQ(ResourceSymbolOf(3), QStringLiteral("IDABORT"));
    EXPECT_EQ(ResourceSymbolOf(526), QStringLiteral("IDS_SEND_FAILED"));
    // An id that no symbol has gives an empty text. A null QString equals an empty one, so either
    // passes.
    EXPECT_EQ(ResourceSymbolOf(64999), QString());
}

TEST(ResourceSymbols, IdsOfOurOwnAreUsedByNoOtherSymbol)
{
    for (const char* name : {"IDC_REQNUM", "IDC_SPPERNAME", "IDC_SPR1_BTN", "IDC_VOL_RADIO", "IDC_QUICKCUSTOMER_ASK3"}) {
        const UINT id = ResourceSymbolMapAt(QString::fromLatin1(name));
        // An id of 0 ends the whole test here, since the count below would then say nothing about
        // the name.
        ASSERT_NE(id, 0u) << name;
        int sharing = 0;
        // The walk meets the name itself too: 1 means that it has the id alone, 2 that one more
        // symbol shares it.
        for (const auto& [symbol, symbolId] : Resources::Symbols())
            sharing += symbolId == id ? 1 : 0;
        EXPECT_EQ(sharing, 1) << name;
    }
}

// The comparison is exact, so spelling, tabs, line ends and trailing spaces are all pinned: 316
// ends in two spaces, 317 in one. In 273 the doubled backslashes are C++ escapes; the table's text
// holds a single one before M and before T.
TEST(StringTable, TextsAreAsTheDesignQuotesThem)
{
    const struct {
        UINT id;
        QString text;
    } cases[] = {
        {279, QStringLiteral("Cannot write to Vantor configuration files. Contact your system administrator. System "
                             "operation will be continued. ")},
        {280, QStringLiteral("Pess OK to exit the program")},
        {301, QStringLiteral("DANGER: System will be stopped!\r\n\r\nDo You Want to Continue?")},
        {316, QStringLiteral("Quote Retrieval  ")},
        {317, QStringLiteral("Aggregated Orders ")},
        {154, QStringLiteral("Trade Report\tF5")},
        {256, QStringLiteral("нет подключенного источника данных или фильтра!")},
        {472, QStringLiteral("\r\nGeneric error.\r\nPlease contact the Karvel Help desk\r\n")},
        {273, QStringLiteral("[>=1000][multiplier 0.001]0.0\\M;[>0]0.0\\T;#")},
        {177, QStringLiteral("with action \"Show Message\"")},
        {443, QStringLiteral("\"%s %s    contra: %s")},
        {5306, QStringLiteral("Quote Retreival")},
        {57656, QStringLiteral("Counteroffer\nNew Order")},
        {277, QStringLiteral("Larnix Error")},
        {278, QStringLiteral("NO REPLY")},
        {6235, QStringLiteral("Data Server Error")},
        {0xE000, QStringLiteral("Karvel Vantor")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Resources::LoadString(c.id), c.text) << c.id;
    EXPECT_FALSE(Resources::HasString(159)) << "the design leaves 159 empty";
}

using TableServicesOfTheToolkit = LanguageFileTest;

TEST_F(TableServicesOfTheToolkit, LiveTablesGetTheirTextsFromTheStringTableAndTheLanguageFile)
{
    CToolkitTableServices services;
    // The services object is a local handed over by address, so it has to be taken out again
    // before the test returns.
    SetTableServices(&services);
    // Runs before the language file is written: the heading is string 6235 as the built-in table
    // has it, followed by the given separator and the message.
    EXPECT_EQ(table_detail::ErrorBoxText("stream closed", ":\n\n"), QStringLiteral("Data Server Error:\n\nstream closed"));
    // The first entry has a key that names no symbol and must do no harm; the second reaches 6235
    // by its number. The section is for RUS, so it is the language code set next that brings it
    // into use.
    WriteLanguageFile("[RUS:STRINGTABLE]\nIDS_6235_IS_NOT_A_NAME=x\n#6235=Oshibka servera dannykh\n");
    CurrentLanguageCode = QStringLiteral("RUS");
    EXPECT_EQ(GetTableServices().LoadLocalizedString(6235), QStringLiteral("Oshibka servera dannykh"));
    SetTableServices(nullptr);
}

}  // namespace
