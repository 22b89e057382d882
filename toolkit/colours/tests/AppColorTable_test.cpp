// The application's colour scheme: the built-in folders, look-ups, the currency folder from the profile,
// the user-defined currency and the sandbox's currency list, persistence and scheme files.
#include "toolkit/tests/ColorSchemeTestSupport.h"

#include "toolkit/colours/DefaultColorFolders.h"

#include "platform/os/Profile.h"
#include "platform/ui/SysColors.h"
#include "platform/ui/post/Post.h"

#include <chrono>
#include <map>
#include <set>
#include <thread>
#include <vector>

namespace {

using Folder = CColorTable::CColorsFolder;

// Whether the folder holds the colour id.
bool Holds(const Folder& folder, int id)
{
    for (std::size_t i = 0; i < folder.m_Colors.Size(); ++i)
        if (folder.m_Colors[i].m_nId == id)
            return true;
    return false;
}

// The 0 for an absent id is also the value of black, so the result means something only for an id
// the folder holds.
COLORREF ValueOf(const Folder& folder, int id)
{
    for (std::size_t i = 0; i < folder.m_Colors.Size(); ++i)
        if (folder.m_Colors[i].m_nId == id)
            return folder.m_Colors[i].m_crValue;
    return 0;
}

TEST_F(ColorSchemeTest, EveryFixedFolderIsFoundByItsIdsAndKeepsItsRowsTextAndSelectionApart)
{
    CAppColorTable& table = MakeScheme();
    // Both lists must pass the same checks, because a reset copies a default folder into the
    // current ones.
    for (CColorTable::FolderList* list : {&table.m_CurrentFolders, &table.m_DefaultFolders}) {
        ASSERT_EQ(list->Size(), 18U) << "the currency folder and the seventeen of the lists";
        EXPECT_EQ((*list)[0].m_nId, 10) << "the currency folder has the lowest id";
        EXPECT_EQ((*list)[0].m_strName, QStringLiteral("Currency"));
        std::set<int> folderIds;
        std::set<QString> folderNames;
        // Starts at 1 to leave out the currency folder, whose colours come from currency lists and
        // have ids of 20 and above.
        for (std::size_t i = 1; i < list->Size(); ++i) {
            const Folder& folder = (*list)[i];
            SCOPED_TRACE(folder.m_strName.toStdString());
            EXPECT_TRUE(folderIds.insert(folder.m_nId).second) << "one folder an id";
            EXPECT_TRUE(folderNames.insert(folder.m_strName).second) << "one folder a name, the settings key";
            EXPECT_FALSE(folder.m_strDisplayName.trimmed().isEmpty()) << "the options page shows it by a name";
            std::set<int> colourIds;
            for (std::size_t c = 0; c < folder.m_Colors.Size(); ++c) {
                const CColorTable::CColor& colour = folder.m_Colors[c];
                EXPECT_TRUE(colourIds.insert(colour.m_nId).second) << colour.m_strName.toStdString();
                EXPECT_FALSE(colour.m_strName.isEmpty());
                // GetAppColor reads the current folders, so the comparison is made for that list
                // alone.
                if (list == &table.m_CurrentFolders) {
                    EXPECT_EQ(GetAppColor(folder.m_nId, colour.m_nId), colour.m_crValue) << colour.m_strName.toStdString();
                }
            }
            // A list paints its rows on "Bk", their text in "Text", the focus row on "SelectionAct" with
            // "HighlightText": each pair must stay apart for the row to be read.
            EXPECT_TRUE(Holds(folder, 2) && Holds(folder, 3) && Holds(folder, 4)) << "rows, stripes and grid";
            // Ids 2, 3 and 4 are required of each fixed folder; 5 and 7 are optional, and a folder
            // without them skips the contrast checks.
            if (Holds(folder, 5)) {
                EXPECT_NE(ValueOf(folder, 5), ValueOf(folder, 2));
            }
            if (Holds(folder, 7)) {
                EXPECT_TRUE(Holds(folder, 6) && Holds(folder, 8));
                EXPECT_NE(ValueOf(folder, 6), ValueOf(folder, 7));
                EXPECT_NE(ValueOf(folder, 7), ValueOf(folder, 2));
            }
        }
    }
    // Colours a trader knows the lists by: the instruments' pale green stripe, stop orders in orange.
    EXPECT_EQ(GetAppColor(44, 3), 0x00F0FFF0u);
    // A COLORREF is 0x00BBGGRR: 0x000080FF is red 255, green 128 and blue 0, hence orange.
    EXPECT_EQ(GetAppColor(47, 36), 0x000080FFu);
    EXPECT_EQ(GetAppColor(42, 36), 0x000080FFu);
}

TEST_F(ColorSchemeTest, DisplayNamesFollowTheLanguageFileAndFallBackToTheFolderName)
{
    // The file names one text by its symbol and two by number, and has none for the orders, so
    // both kinds of key and the fallback are exercised.
    WriteLanguageFile("[FILEINFO]\nVERSION=1.0.0.0\nLOCALSET=ENG;RUS\n"
                      "[RUS:STRINGTABLE]\nIDS_TAB_TRADES=Sdelki\n#159=Valyuty\n#563=Repo\n");
    // The language must be set before the folders are made, since they come out with
    // m_strDisplayName already filled in.
    CurrentLanguageCode = QStringLiteral("RUS");
    CColorTable::FolderList folders;
    CreateFixedColorFolders(folders);
    CAppColorTable::CCurrencyColorsFolder currencies;
    EXPECT_EQ(currencies.m_strDisplayName, QStringLiteral("Valyuty"));
    std::map<QString, QString> shown;
    for (std::size_t i = 0; i < folders.Size(); ++i)
        shown[folders[i].m_strName] = folders[i].m_strDisplayName;
    EXPECT_EQ(shown[QStringLiteral("Trades")], QStringLiteral("Sdelki"));
    EXPECT_EQ(shown[QStringLiteral("MoneySecurRepo")], QStringLiteral("Repo"));
    EXPECT_EQ(shown[QStringLiteral("Orders")], QStringLiteral("Orders  ")) << "the English caption";
    // No text exists under this number, so the folder's own name is the last resort.
    EXPECT_EQ(ColorFolderDisplayName(QStringLiteral("Nameless"), 64999), QStringLiteral("Nameless"));
}

TEST_F(ColorSchemeTest, LooksUpGreyForWhatIsAbsentAndNamesExactly)
{
    EXPECT_EQ(GetAppColor(42, 2), kGreyColor) << "no scheme yet";
    // 1 is the answer for a name that is not found. With a scheme the same name gives 2, as
    // checked further down.
    EXPECT_EQ(FindColorIdByName(QStringLiteral("Bk")), 1);
    MakeScheme();
    // The array must be initialised after MakeScheme because its last two rows look names up.
    // "XYZ" is unknown and gives 1, an id the currency folder does not hold, so the colour is
    // grey.
    const struct {
        int folder;
        int colour;
        COLORREF value;
    } colours[] = {
        {9, 2, kGreyColor},  {11, 1, kGreyColor},  {0, 5, kGreyColor},         {72, 5, kGreyColor},
        {73, 5, kGreyColor}, {71, 18, kGreyColor}, {42, 2, 0x00FFFFFF},        {42, 3, 0x00F0FFFF},
        {70, 94, 0x0066E3E0}, {50, 4, 0x00000000}, {11, 15, 0x00FF0000},
        {10, FindColorIdByName(QStringLiteral("XYZ")), kGreyColor},
        {10, FindColorIdByName(QStringLiteral("USD")), 0x00CEDFCE},
    };
    for (const auto& c : colours)
        EXPECT_EQ(GetAppColor(c.folder, c.colour), c.value) << c.folder << ":" << c.colour;

    // Lookup is case-sensitive: "USD" is found, while "usd" and "bk" give 1 like the empty name.
    const struct {
        const char* name;
        int id;  // 0: a currency colour, 20 or above
    } names[] = {{"Bk", 2}, {"Stripe", 3}, {"Gate", 75}, {"BidForeOutside", 107}, {"usd", 1}, {"bk", 1},
                 {"", 1},   {"USD", 0},    {"PCT", 0}};
    for (const auto& n : names) {
        const int id = FindColorIdByName(QString::fromLatin1(n.name));
        // Currency ids come from a counter that runs on through the whole program, so only their
        // lower bound can be tested.
        if (n.id == 0)
            EXPECT_GE(id, 20) << n.name;
        else
            EXPECT_EQ(id, n.id) << n.name;
    }
    EXPECT_EQ(FindFolderIdByName(QStringLiteral("Trades"), *scheme), 43);
    EXPECT_EQ(FindFolderIdByName(QStringLiteral("Currency"), *scheme), 10);
    // 9 is the answer for an unknown folder name, and no folder has that id, so the two lookups
    // chained give null.
    EXPECT_EQ(FindFolderIdByName(QStringLiteral("trades"), *scheme), 9);
    EXPECT_EQ(scheme->FindColorsFolder(43)->m_strName, QStringLiteral("Trades"));
    EXPECT_EQ(scheme->FindColorsFolder(9), nullptr);
}

TEST_F(ColorSchemeTest, CurrencyFolderTakesTheProfileListTheFixedCodesTheUserCurrencyThenTheSandboxList)
{
    // The sandbox lists CHF, EUR, GBP, PCT and USD.
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    // The folder is filled in a fixed order: the profile's list, then PCT, RUR and USD, then the
    // user's currency, then the sandbox's list, each name once and twelve at most. From "USD,EUR"
    // only USD is read, as EUR has no closing comma; PCT and RUR follow, USD is already there, and
    // EUR arrives later with the sandbox's names between CHF and GBP. With twelve names listed,
    // neither the fixed codes nor XYZ find room.
    const struct {
        const char* what;
        const char* currencyList;  // null: no key
        const char* userCode;
        const char* userRate;
        QStringList names;
        // Only the colours named here are compared; an empty map leaves the case to check names
        // and order.
        std::map<QString, COLORREF> values;
    } cases[] = {
        {"a fresh profile", nullptr, "", "", {"PCT", "RUR", "USD", "CHF", "EUR", "GBP"},
         {{"PCT", 0x00FFEFD5}, {"RUR", 0x00ADDBF7}, {"USD", 0x00CEDFCE}, {"CHF", face}, {"EUR", face}}},
        {"no final comma", "USD,EUR", "", "", {"USD", "PCT", "RUR", "CHF", "EUR", "GBP"}, {}},
        {"a final comma", "USD,EUR,", "", "", {"USD", "EUR", "PCT", "RUR", "CHF", "GBP"}, {{"EUR", face}}},
        {"a name twice", "EUR,EUR,USD,", "", "", {"EUR", "USD", "PCT", "RUR", "CHF", "GBP"}, {}},
        {"twelve names", "C01,C02,C03,C04,C05,C06,C07,C08,C09,C10,C11,C12,", "XYZ", "0.25",
         {"C01", "C02", "C03", "C04", "C05", "C06", "C07", "C08", "C09", "C10", "C11", "C12"},
         {{"C01", face}}},
        {"names that cannot be keys", "A=B,,USD,", "", "", {"USD", "PCT", "RUR", "CHF", "EUR", "GBP"}, {}},
        {"the user's currency with a rate", nullptr, "XYZ", "0.25",
         {"PCT", "RUR", "USD", "XYZ", "CHF", "EUR", "GBP"}, {{"XYZ", 0x00FF99FF}}},
        {"the user's currency listed", "XYZ,", "XYZ", "0.25", {"XYZ", "PCT", "RUR", "USD", "CHF", "EUR", "GBP"},
         {{"XYZ", 0x00FF99FF}}},
        {"the user's currency without a rate", "XYZ,", "XYZ", "",
         {"XYZ", "PCT", "RUR", "USD", "CHF", "EUR", "GBP"}, {{"XYZ", face}}},
        {"a reserved code is never the user's", nullptr, "EUR", "0.5",
         {"PCT", "RUR", "USD", "CHF", "EUR", "GBP"}, {{"EUR", face}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A null list writes an empty profile, which differs from a CurrencyList key without a
        // value.
        WriteProfile(c.currencyList ? QByteArray("[ColorTable]\nCurrencyList=") + c.currencyList + "\n" : "");
        // The user's currency has to be set before the scheme is built, because the folder takes
        // it in while it is being filled.
        SetUserCurrency(QString::fromLatin1(c.userCode), QString::fromLatin1(c.userRate), QStringLiteral("EUR"));
        CAppColorTable& table = MakeScheme();
        const Folder& currencies = Currencies(table.m_CurrentFolders);
        EXPECT_EQ(NamesOf(currencies), c.names);
        // One below the lowest currency id, so the first comparison demands at least 20 and the
        // later ones a strictly rising order.
        int previous = 19;
        for (std::size_t i = 0; i < currencies.m_Colors.Size(); ++i) {
            EXPECT_GT(currencies.m_Colors[i].m_nId, previous) << "fresh ids of at least 20, in list order";
            previous = currencies.m_Colors[i].m_nId;
        }
        for (const auto& [name, value] : c.values)
            EXPECT_EQ(GetAppColor(10, FindColorIdByName(name)), value) << name.toStdString();
        // Deleting the scheme writes its colours and list to the profile; the next round starts by
        // putting its own text there.
        DeleteScheme();
    }
}

TEST_F(ColorSchemeTest, AProfileValueChangesTheCurrentFolderAndNotTheDefaults)
{
    // Values are decimal COLORREFs: 255 is 0x000000FF, pure red. The other keys cover a negative
    // number, an empty value and digits followed by a letter.
    WriteProfile("[ColorTable]\nQuote Retrieval:Bk=255\nCurrency:USD=-1\nTrades:Grid=\nNews:Text=12x\n");
    CAppColorTable& table = MakeScheme();
    EXPECT_EQ(GetAppColor(42, 2), 0x000000FFu);
    const Folder& defaults = table.m_DefaultFolders[2];
    // The folder was fetched by position, so its id is confirmed before its colours are judged.
    ASSERT_EQ(defaults.m_nId, 42);
    EXPECT_EQ(defaults.FindColor(2)->m_crValue, 0x00FFFFFFu) << "the default folder keeps the built value";
    EXPECT_EQ(GetAppColor(10, FindColorIdByName(QStringLiteral("USD"))), 0xFFFFFFFFu) << "the bits of -1";
    EXPECT_EQ(GetAppColor(43, 4), 0x00DFDFDFu) << "an empty value keeps the built value";
    EXPECT_EQ(GetAppColor(48, 5), 12u) << "the leading digits, as every profile integer";

    // The profile's 255 is dropped from the current folder, which takes the built white again.
    RestoreDefaultFolder(table, 42);
    EXPECT_EQ(GetAppColor(42, 2), 0x00FFFFFFu);
    EXPECT_NE(&defaults, table.FindColorsFolder(42)) << "a clone, not the default itself";
    // An unknown id neither removes a folder nor adds one.
    RestoreDefaultFolder(table, 12345);
    EXPECT_EQ(table.m_CurrentFolders.Size(), 18u);
}

TEST_F(ColorSchemeTest, AddColorRefusesDuplicatesAndAFullFolderAndRemoveColorDeletesItsKey)
{
    // Both currencies are also in the sandbox's list, so the folder has its usual six colours,
    // with these two values read from the profile.
    WriteProfile("[ColorTable]\nCurrency:EUR=4660\nCurrency:GBP=17\n");
    CAppColorTable& table = MakeScheme();
    auto& currencies = Currencies(table.m_CurrentFolders);
    ASSERT_EQ(currencies.m_Colors.Size(), 6u);
    EXPECT_EQ(GetAppColor(10, FindColorIdByName(QStringLiteral("EUR"))), 4660u) << "a listed currency's saved value";

    // The id is kept from before the removal, to show that neither the name nor the old id leads
    // to a colour afterwards.
    const int eur = FindColorIdByName(QStringLiteral("EUR"));
    currencies.RemoveColor(QStringLiteral("EUR"));
    EXPECT_EQ(FindColorIdByName(QStringLiteral("EUR")), 1);
    EXPECT_EQ(GetAppColor(10, eur), kGreyColor) << "a removed colour is grey at once";
    EXPECT_TRUE(ProfileValue(QStringLiteral("Currency:EUR")).isEmpty()) << "the key is gone from the profile";
    EXPECT_EQ(ProfileValue(QStringLiteral("Currency:GBP")), QStringLiteral("17"));
    // Removing a name the folder does not hold changes nothing; the five left are the six without
    // EUR.
    currencies.RemoveColor(QStringLiteral("NONE"));
    EXPECT_EQ(currencies.m_Colors.Size(), 5u);

    EXPECT_FALSE(currencies.AddColor(QStringLiteral("USD"), 1)) << "a name held already";
    // "=" would end the key early in an ini line, so such a name is refused.
    EXPECT_FALSE(currencies.AddColor(QStringLiteral("A=B"), 1));
    const int next = currencies.m_Colors[currencies.m_Colors.Size() - 1].m_nId + 1;
    EXPECT_TRUE(currencies.AddColor(QStringLiteral("EUR"), 0x00FF99FF));
    // EUR comes back under a new id, not under the one saved in eur, so an id held from before the
    // removal does not come to life again.
    EXPECT_EQ(FindColorIdByName(QStringLiteral("EUR")), next) << "the program-wide counter goes on";
    // The folder holds six colours here, so N0 to N5 fill it up to twelve.
    for (int i = 0; currencies.m_Colors.Size() < 12; ++i)
        EXPECT_TRUE(currencies.AddColor(QStringLiteral("N%1").arg(i), 1));
    EXPECT_FALSE(currencies.AddColor(QStringLiteral("LAST"), 1)) << "twelve colours at most";
}

TEST_F(ColorSchemeTest, ListsOwnTheirElementsAndCloneOnAssignment)
{
    CAppColorTable& table = MakeScheme();
    CColorTable::FolderList copy = table.m_CurrentFolders;
    ASSERT_EQ(copy.Size(), table.m_CurrentFolders.Size());
    // copy[1] is the folder with id 11 and its first colour has id 2, the pair that GetAppColor is
    // asked for next.
    copy[1].m_Colors[0].m_crValue = 0x123456;
    EXPECT_EQ(GetAppColor(11, 2), 0x00FFFFFFu) << "the copy's colours are its own";
    // The list stores base-class folders; a clone cut down to the base would lose what the
    // currency folder adds to it.
    EXPECT_NE(dynamic_cast<CAppColorTable::CCurrencyColorsFolder*>(copy.Get(0)), nullptr)
        << "a clone keeps the most derived class";
    EXPECT_EQ(NamesOf(copy[0]), NamesOf(*table.FindColorsFolder(10)));

    table.FindColorsFolder(11)->FindColor(2)->m_crValue = 0x00654321;
    EXPECT_EQ(GetAppColor(11, 2), 0x00654321u) << "a value changed in place is read at once";

    CColorTable::FolderList& self = copy;
    // An assignment that emptied its target before cloning the source would leave nothing here.
    copy = self;
    EXPECT_EQ(copy[1].m_Colors[0].m_crValue, 0x123456u) << "assigning a list to itself does nothing";

    // The page's way back: the current folders replaced by the kept copy.
    table.m_CurrentFolders = copy;
    // The value comes from the copy and replaces the 0x00654321 set in the table above.
    EXPECT_EQ(GetAppColor(11, 2), 0x123456u);
}

// The current folder, the default folder and any clone share one currency list. It goes with the
// last of them, and that is also when CurrencyList is written.
TEST_F(ColorSchemeTest, ThePrivateCurrencyListLivesWhileAnyCurrencyFolderDoes)
{
    MakeScheme();
    ASSERT_NE(g_pCurrencyListForColors, nullptr);
    std::unique_ptr<Folder> kept = scheme->FindColorsFolder(10)->Clone();
    // Two of the three currency folders go with the scheme; the clone in kept is the third and
    // holds the list alone.
    DeleteScheme();
    EXPECT_NE(g_pCurrencyListForColors, nullptr) << "a clone outlives the scheme";
    EXPECT_TRUE(ProfileValue(QStringLiteral("CurrencyList")).isEmpty()) << "written by the last folder only";
    EXPECT_FALSE(ProfileValue(QStringLiteral("Trades:Text")).isEmpty());
    kept.reset();
    EXPECT_EQ(g_pCurrencyListForColors, nullptr);
    // The final comma matters: the parser drops an item without one, so GBP would be missing from
    // the list at the next start.
    EXPECT_EQ(ProfileValue(QStringLiteral("CurrencyList")), QStringLiteral("PCT,RUR,USD,CHF,EUR,GBP,"));
}

TEST_F(ColorSchemeTest, DestructionWritesEveryFolderAndTheCurrencyList)
{
    CAppColorTable& table = MakeScheme();
    table.FindColorsFolder(43)->FindColor(5)->m_crValue = 0x00112233;
    // The expected keys and values are gathered first, because the folders no longer exist once
    // the scheme is deleted.
    std::vector<std::pair<QString, COLORREF>> expected;
    for (std::size_t f = 0; f < table.m_CurrentFolders.Size(); ++f) {
        const Folder& folder = table.m_CurrentFolders[f];
        for (std::size_t c = 0; c < folder.m_Colors.Size(); ++c)
            expected.emplace_back(ColorKey(folder.m_strName, folder.m_Colors[c].m_strName),
                                  folder.m_Colors[c].m_crValue);
    }
    // The seventeen fixed folders hold 237 colours together, and the currency folder adds six.
    ASSERT_EQ(expected.size(), 237u + 6u);
    DeleteScheme();
    // Values are written as signed numbers, so 0x00112233 becomes 1122867 and a value with the top
    // bit set would be negative.
    for (const auto& [key, value] : expected)
        EXPECT_EQ(ProfileValue(key), QString::number(static_cast<int>(value))) << key.toStdString();
    EXPECT_EQ(ProfileValue(QStringLiteral("Trades:Text")), QStringLiteral("1122867"));
    EXPECT_EQ(ProfileValue(QStringLiteral("CurrencyList")), QStringLiteral("PCT,RUR,USD,CHF,EUR,GBP,"));

    // What was written is what the next start reads.
    CAppColorTable& again = MakeScheme();
    EXPECT_EQ(GetAppColor(43, 5), 0x00112233u);
    // The current and the default folder are both built from the list just read back, so their
    // names and order must agree.
    EXPECT_EQ(NamesOf(Currencies(again.m_CurrentFolders)), NamesOf(Currencies(again.m_DefaultFolders)));
}

TEST_F(ColorSchemeTest, AfterAFailedWriteNothingMoreIsWritten)
{
    BoxRecorder boxes;
    CAppColorTable& table = MakeScheme();
    auto& currencies = Currencies(table.m_CurrentFolders);
    // The colour must exist in the folder, or the RemoveColor below would have nothing to remove
    // and would prove nothing.
    currencies.AddColor(QStringLiteral("XAG"), 1);
    // A write that fails on the file (here: the file is briefly a folder) fails the writer, as a full
    // disk would.
    const QByteArray before = ReadProfile();
    ASSERT_TRUE(QFile::remove(Profile()));
    ASSERT_TRUE(QDir().mkdir(Profile()));
    EXPECT_FALSE(GetProfileWriter().WriteProfileString(QStringLiteral("X"), QStringLiteral("a"), QStringLiteral("1")));
    // With the directory gone, the path can be written again, so from here on only the writer's
    // failed state holds writes back.
    ASSERT_TRUE(QDir().rmdir(Profile()));
    ASSERT_TRUE(GetProfileWriter().IsFailed());
    // The profile is put back with a key for XAG, so that a removal which still reached the file
    // would show up as a difference.
    WriteProfile(before + "[ColorTable]\nCurrency:XAG=5\n");
    const QByteArray kept = ReadProfile();
    currencies.RemoveColor(QStringLiteral("XAG"));
    table.FindColorsFolder(43)->FindColor(5)->m_crValue = 0x00112233;
    // Normally this writes each colour and the list; the changed Trades colour makes a stray write
    // visible.
    DeleteScheme();
    EXPECT_EQ(ReadProfile(), kept) << "no colour, no CurrencyList, no removed key";
    EXPECT_TRUE(boxes.boxes.empty()) << "the warning is the shell's, at the end of the run";
}

TEST_F(ColorSchemeTest, SchemeFilesHoldEveryColourButNoCurrencyListAndAFailedWriteIsReported)
{
    CAppColorTable& table = MakeScheme();
    table.FindColorsFolder(50)->FindColor(2)->m_crValue = 0x00010203;
    const QString file = dir_.filePath(QStringLiteral("Night.ini"));
    ASSERT_TRUE(SaveColorScheme(file, table));
    // The default of 0 differs from the expected value, so a missing key cannot pass for a written
    // one.
    EXPECT_EQ(GetPrivateProfileInt("ColorTable", "Hotline:Bk", 0, file.toUtf8().constData()), 0x00010203);
    EXPECT_EQ(GetPrivateProfileInt("ColorTable", "Currency:USD", 0, file.toUtf8().constData()), 0x00CEDFCE);
    // 243 lines are exactly the colours; a CurrencyList line would make it 244.
    EXPECT_EQ(GetPrivateProfileSectionLines(std::string("ColorTable"), file.toStdString()).size(), 237u + 6u)
        << "every colour, no CurrencyList";
    // The directory does not exist and is not created, so the save reports failure.
    EXPECT_FALSE(SaveColorScheme(dir_.filePath(QStringLiteral("missing/Night.ini")), table));

    // A scheme file that holds some keys changes only those colours.
    const QString partial = dir_.filePath(QStringLiteral("Partial.ini"));
    // Two keys match colours in the table; the third names a folder that does not exist and is
    // passed over.
    WriteFileBytes(partial, "[ColorTable]\nTrades:Bk=7\nCurrency:EUR=8\nNowhere:Bk=9\n");
    table.LoadAll(partial);
    EXPECT_EQ(GetAppColor(43, 2), 7u);
    EXPECT_EQ(GetAppColor(10, FindColorIdByName(QStringLiteral("EUR"))), 8u);
    // The colour set at the start of the test has no key in the partial file and keeps its value.
    EXPECT_EQ(GetAppColor(50, 2), 0x00010203u);
}

// --- the sandbox's currency list while the program runs ---

TEST_F(ColorSchemeTest, ACurrencyAddedWhileRunningGetsItsColourOnTheUserInterfaceThread)
{
    // XAG has a saved colour before the currency itself exists; 4660 must be picked up when the
    // currency arrives, while XAU has no key and gets the button face.
    WriteProfile("[ColorTable]\nCurrency:XAG=4660\n");
    CAppColorTable& table = MakeScheme();
    ASSERT_EQ(FindColorIdByName(QStringLiteral("XAU")), 1);
    InsertCurrency("XAU", "2.5");
    InsertCurrency("XAG", "0.03");
    // The insert takes effect later, through a notice handled on this thread, so the test waits
    // for the name to stop giving 1.
    ASSERT_TRUE(WaitUntil([] { return FindColorIdByName(QStringLiteral("XAG")) != 1; }));
    ASSERT_TRUE(WaitUntil([] { return FindColorIdByName(QStringLiteral("XAU")) != 1; }));
    EXPECT_EQ(GetAppColor(10, FindColorIdByName(QStringLiteral("XAU"))), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(GetAppColor(10, FindColorIdByName(QStringLiteral("XAG"))), 4660u) << "its saved value";
    // Eight is the six of the start plus XAU and XAG. The default folder has its own notice, so it
    // is waited for separately.
    ASSERT_TRUE(WaitUntil([&] { return Currencies(table.m_DefaultFolders).m_Colors.Size() == 8; }))
        << "the default folder follows the list too";
    const Folder& current = Currencies(table.m_CurrentFolders);
    // New colours take higher ids from the counter, so adding them at the end keeps the ids
    // rising.
    for (std::size_t i = 1; i < current.m_Colors.Size(); ++i)
        EXPECT_LT(current.m_Colors[i - 1].m_nId, current.m_Colors[i].m_nId) << "kept in id order";
}

// The list's thread only posts: the rows are in the list while the user-interface thread has not yet
// run, and however many rows came, each folder has one notice waiting.
TEST_F(ColorSchemeTest, TheListsThreadPostsOneNoticePerFolderAndNeverWaitsForTheUserInterface)
{
    MakeScheme();
    // Notices left from building the scheme are handled first, so that the count taken next is a
    // steady base.
    QCoreApplication::processEvents();
    const std::size_t before = PendingPostCount();
    const int rows = g_pCurrencyListForColors->GetCount();
    InsertCurrency("XAA", "1.5");
    InsertCurrency("XAB", "1.6");
    InsertCurrency("XAC", "1.7");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Sleeps without processing events: the rows must reach the list although this thread handles
    // no notice. The deadline keeps a lost row from hanging the test.
    while (g_pCurrencyListForColors->GetCount() < rows + 3 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(g_pCurrencyListForColors->GetCount(), rows + 3) << "applied without the user-interface thread";
    EXPECT_EQ(FindColorIdByName(QStringLiteral("XAA")), 1) << "nothing changed off the user-interface thread";
    // Three rows make two notices, not six: a folder with one already waiting gets no second.
    EXPECT_EQ(PendingPostCount(), before + 2) << "one notice for the current and one for the default folder";
    ASSERT_TRUE(WaitUntil([] { return FindColorIdByName(QStringLiteral("XAC")) != 1; }));
    // Checked without another wait, because the one notice that brought XAC brings in all the rows
    // waiting in the list.
    EXPECT_NE(FindColorIdByName(QStringLiteral("XAA")), 1);
}

// A notice may only add what is missing. If it read the existing colours again, an edit that lives
// only in memory would be lost.
TEST_F(ColorSchemeTest, ANoticeKeepsColoursChangedButNotYetApplied)
{
    CAppColorTable& table = MakeScheme();
    // The options page changed USD and has not applied it; then a rate changes.
    Currencies(table.m_CurrentFolders).FindColorByName(QStringLiteral("USD"))->m_crValue = 0x00ABCDEF;
    InsertCurrency("XAU", "2.5");
    ASSERT_TRUE(WaitUntil([] { return FindColorIdByName(QStringLiteral("XAU")) != 1; }));
    EXPECT_EQ(GetAppColor(10, FindColorIdByName(QStringLiteral("USD"))), 0x00ABCDEFu);
}

TEST(ColorSchemeParsing, CurrencyListItemsEndAtACommaAndKeysJoinFolderAndColour)
{
    // A comma ends an item, so a last one without it is dropped. Empty items and spaces are kept
    // as they are; names unfit to be keys are sorted out later, when the folder is filled.
    const struct {
        const char* value;
        QStringList items;
    } cases[] = {
        {"", {}},
        {"USD", {}},
        {"USD,EUR", {"USD"}},
        {"USD,EUR,", {"USD", "EUR"}},
        {",,", {"", ""}},
        {" USD , EUR,", {" USD ", " EUR"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseCurrencyList(QString::fromLatin1(c.value)), c.items) << c.value;
    EXPECT_EQ(ColorKey(QStringLiteral("Quote Retrieval"), QStringLiteral("Bk")), QStringLiteral("Quote Retrieval:Bk"));
    // These characters would break the ini line the name is part of, or split the comma-separated
    // currency list; an empty name cannot name a colour.
    for (const char* bad : {"", "A=B", "A,B", "A\nB", "A\rB"})
        EXPECT_FALSE(IsStorableColorName(QString::fromLatin1(bad))) << bad;
    EXPECT_TRUE(IsStorableColorName(QStringLiteral("XAU")));
}

}  // namespace
