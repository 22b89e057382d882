// Texts in the trader's language: strings, dialogs, pages, sheets and menus from the language file.
#include "toolkit/tests/FixtureResources.h"
#include "toolkit/tests/ToolkitTestSupport.h"

#include "toolkit/localisation/LanguageFile.h"
#include "toolkit/localisation/Localization.h"
#include "toolkit/localisation/ResourceSymbols.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/Menu.h"
#include "platform/ui/PropertyPage.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/TabCtrl.h"

#include <QTabBar>

#include <thread>

namespace {

// Gives the tests the fixture's dialogs, menus and strings in English. A test then writes its own
// language file and picks a language, or leaves the file out to see the English texts stay.
class Localization : public LanguageFileTest {
protected:
    void SetUp() override
    {
        LanguageFileTest::SetUp();
        RegisterFixtureResources();
    }
};

// --- strings ------------------------------------------------------------------------------------

TEST_F(Localization, StringsComeFromTheLanguageSectionElseFromTheProgram)
{
    // The ENG greeting is there to be passed over: with RUS selected, the Russian value has to
    // win. The padded string is present but empty, which has to count as no translation.
    WriteLanguageFile("[RUS:STRINGTABLE]\n"
                      "IDS_FIXTURE_GREETING=Dobroe utro\n"
                      "IDS_FIXTURE_TWO_LINES=Verkh\\nNiz\n"
                      "#64101=Nomer\n"
                      "IDS_FIXTURE_PADDED=\n"
                      "[ENG:STRINGTABLE]\n"
                      "IDS_FIXTURE_GREETING=Hello from the file\n");
    CurrentLanguageCode = QStringLiteral("RUS");
    // The last two rows have no key in the file. The first of them expects what the program's own
    // resources give for that id, the second an empty text, as no string has that number.
    const struct {
        const char* name;
        UINT id;
        QString expected;
    } cases[] = {
        {"symbol key", IDS_FIXTURE_GREETING, QStringLiteral("Dobroe utro")},
        {"backslash n is a line break", IDS_FIXTURE_TWO_LINES, QStringLiteral("Verkh\nNiz")},
        {"number key of a string without a symbol", kFixtureNumberedString, QStringLiteral("Nomer")},
        {"empty value keeps the English text", IDS_FIXTURE_PADDED, QStringLiteral("Admin Bonds  ")},
        {"missing key keeps the English text", 0xE000, Resources::LoadString(0xE000)},
        {"no string at all", 64199, QString()},
    };
    for (const auto& c : cases) {
        QString text;
        // The answer is 1 for each row, even for the id without a string, so it does not tell
        // whether a text was found.
        EXPECT_EQ(LoadLocalizedString(c.id, text), 1) << c.name;
        EXPECT_EQ(text, c.expected) << c.name;
        EXPECT_EQ(MakeLocalizedString(c.id), c.expected) << c.name;
    }
    // The two characters backslash and n in the file have become one line break, which cuts the
    // text into two lines.
    EXPECT_EQ(MakeLocalizedString(IDS_FIXTURE_TWO_LINES).split(QLatin1Char('\n')).size(), 2);
}

TEST_F(Localization, WithoutALanguageFileStringsAreTheProgramsOwn)
{
    // This test writes no language file, so RUS has no section to read and the program's text
    // comes back with its line break.
    CurrentLanguageCode = QStringLiteral("RUS");
    EXPECT_EQ(MakeLocalizedString(IDS_FIXTURE_TWO_LINES), QStringLiteral("Upper\r\nLower"));
    // An empty language code counts as English.
    CurrentLanguageCode = QString();
    EXPECT_EQ(EffectiveLanguage(), QStringLiteral("ENG"));
}

// Follows one string through the cache. Russian is read and kept, the file changes underneath
// without effect, and the switch to Ukrainian drops what was kept. Going back to Russian therefore
// reads the file again and shows the new text.
TEST_F(Localization, ALanguageSwitchEmptiesTheCacheAndTheNextLoadReadsTheNewSection)
{
    WriteLanguageFile("[RUS:STRINGTABLE]\nIDS_FIXTURE_GREETING=Dobroe utro\n"
                      "[UKR:STRINGTABLE]\nIDS_FIXTURE_GREETING=Dobryi ranok\n");
    CurrentLanguageCode = QStringLiteral("RUS");
    EXPECT_EQ(MakeLocalizedString(IDS_FIXTURE_GREETING), QStringLiteral("Dobroe utro"));
    // Cached: the file is read once per string and language.
    WriteLanguageFile("[RUS:STRINGTABLE]\nIDS_FIXTURE_GREETING=Changed on disk\n"
                      "[UKR:STRINGTABLE]\nIDS_FIXTURE_GREETING=Dobryi ranok\n");
    // The file already holds another text here, so the old one can only come from the cache.
    EXPECT_EQ(MakeLocalizedString(IDS_FIXTURE_GREETING), QStringLiteral("Dobroe utro"));
    CurrentLanguageCode = QStringLiteral("UKR");
    EXPECT_EQ(MakeLocalizedString(IDS_FIXTURE_GREETING), QStringLiteral("Dobryi ranok"));
    CurrentLanguageCode = QStringLiteral("RUS");
    EXPECT_EQ(MakeLocalizedString(IDS_FIXTURE_GREETING), QStringLiteral("Changed on disk"));
}

TEST_F(Localization, StringsLoadOnOtherThreadsWithTheirOwnCache)
{
    // File and language are in place before the first thread starts, so the threads have the same
    // text to find from their first load on.
    WriteLanguageFile("[RUS:STRINGTABLE]\nIDS_FIXTURE_GREETING=Dobroe utro\n");
    CurrentLanguageCode = QStringLiteral("RUS");
    // Sized up front: a thread writes just its own element and the vector does not move meanwhile,
    // so no lock is needed.
    std::vector<QString> seen(4);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < seen.size(); ++t)
        threads.emplace_back([&seen, t] {
            for (int i = 0; i < 50; ++i)
                seen[t] = MakeLocalizedString(IDS_FIXTURE_GREETING);
        });
    // Assigns the language while the threads are loading. The value stays the same, so the
    // expected text does too, whatever the order in which the threads run.
    for (int i = 0; i < 20; ++i)
        CurrentLanguageCode = QStringLiteral("RUS");
    // The results may be read only after the joins, which also order the threads' writes before
    // the checks.
    for (auto& t : threads)
        t.join();
    for (const QString& s : seen) {
        EXPECT_EQ(s, QStringLiteral("Dobroe utro"));
    }
}

// --- dialogs ------------------------------------------------------------------------------------

class FixtureDialog : public Dialog {
public:
    // Localises itself while it is being created, as a dialog of the program would. The language
    // file and the language code must therefore be set before Create.
    FixtureDialog() : Dialog(IDD_FIXTURE_ORDER) {}
    // Stays -1 if OnInitDialog did not run, which tells that case from the 0 and 1 that
    // LocalizeDialog answers.
    int localized = -1;

protected:
    BOOL OnInitDialog() override
    {
        // The base class goes first, so that the dialog is set up in English before its texts are
        // replaced.
        Dialog::OnInitDialog();
        localized = LocalizeDialog(IDD_FIXTURE_ORDER, this);
        return TRUE;
    }
};

// The fixture dialog created (not shown) and localised from the current language file.
struct CreatedDialog {
    FixtureDialog dialog;
    // Uses EXPECT, because a fatal ASSERT returns from its function and cannot stand in a
    // constructor.
    CreatedDialog() { EXPECT_TRUE(dialog.Create(IDD_FIXTURE_ORDER)); }
    QString Text(int id) const { return dialog.GetDlgItemText(id); }
    // The n-th static or button without an id.
    QString Unnamed(int n) const
    {
        // Counts in the order of the children and includes controls with an empty text, the same
        // count that the "#STATIC.n" keys go by. The marker returned at the end cannot be mistaken
        // for an empty control.
        int seen = 0;
        for (Window* w : dialog.GetChildren())
            if (w->GetDlgCtrlID() == IDC_STATIC && ++seen == n)
                return w->GetWindowText();
        return QStringLiteral("<none>");
    }
};

// Covers the kinds of key a dialog section can hold: the caption, symbols, "#" with a number and
// "#STATIC." with a place. Controls without a key, or with an empty value, keep their English
// text.
TEST_F(Localization, DialogTakesCaptionAndControlTextsFromItsSection)
{
    // The caption key is in lower case on purpose. The quotes around the value of IDC_FIXTURE_LAST
    // protect its leading blank and are not part of the text.
    WriteLanguageFile("[RUS:IDD_FIXTURE_ORDER]\n"
                      "caption=Zayavka\n"
                      "IDC_FIXTURE_NOTE=Pervaya\\r\\nVtoraya\n"
                      "#63002=Po nomeru\n"
                      "#STATIC.1=&Imya:\n"
                      "#STATIC.4=Tretya\n"
                      "IDC_FIXTURE_LAST=\" Posl. sdelka:\"\n"
                      "IDOK=Prinyat\n"
                      "IDCANCEL=\n");
    CurrentLanguageCode = QStringLiteral("RUS");
    // Created after the file is written and the language chosen, since the texts are taken during
    // creation.
    CreatedDialog d;
    EXPECT_EQ(d.dialog.localized, 1);
    EXPECT_EQ(d.dialog.GetWindowText(), QStringLiteral("Zayavka")) << "CAPTION in any case";
    const struct {
        const char* name;
        QString actual;
        QString expected;
    } cases[] = {
        {"escaped line breaks", d.Text(IDC_FIXTURE_NOTE), QStringLiteral("Pervaya\r\nVtoraya")},
        {"#<id> names the control with that id", d.Text(kFixtureNumberedStatic), QStringLiteral("Po nomeru")},
        {"#STATIC.1 is the first unnamed static", d.Unnamed(1), QStringLiteral("&Imya:")},
        {"#STATIC.2 has no key: English", d.Unnamed(2), QStringLiteral("Side")},
        {"#STATIC.4: the count takes in the empty static", d.Unnamed(4), QStringLiteral("Tretya")},
        {"quoted value keeps its leading blank", d.Text(IDC_FIXTURE_LAST), QStringLiteral(" Posl. sdelka:")},
        {"class library symbol", d.Text(IDOK), QStringLiteral("Prinyat")},
        {"empty value keeps the English text", d.Text(IDCANCEL), QStringLiteral("Cancel")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.actual, c.expected) << c.name;
    }
}

// Lines that fit no control have to leave the dialog as it was. The second half checks that
// looking up an unknown symbol does not enter it into the symbol map.
TEST_F(Localization, UnknownControlKeysChangeNothingAndAreNotAddedToTheSymbolMap)
{
    const struct {
        const char* name;
        const char* line;
    } cases[] = {
        {"unknown symbol", "IDC_NO_SUCH_CONTROL=Changed"},
        {"CAPTION with an empty value", "CAPTION="},
        {"number of no control", "#61999=Changed"},
        {"unnamed beyond the count", "#STATIC.9=Changed"},
        {"unnamed zero", "#STATIC.0=Changed"},
        {"not a number", "#12ab=Changed"},
        {"line without a value", "IDC_FIXTURE_NAME"},
    };
    for (const auto& c : cases) {
        // The section is ENG because this test sets no language code.
        WriteLanguageFile(QByteArray("[ENG:IDD_FIXTURE_ORDER]\n") + c.line + "\n");
        CreatedDialog d;
        EXPECT_EQ(d.dialog.GetWindowText(), QStringLiteral("Fixture order")) << c.name;
        // Compares the controls that have an id of their own with the template, so a text put on
        // the wrong control is noticed as well.
        for (const DialogItemTemplate& item : Resources::FindDialog(IDD_FIXTURE_ORDER)->items)
            if (item.id != IDC_STATIC) {
                EXPECT_EQ(d.Text(item.id), item.text) << c.name << " control " << item.id;
            }
        EXPECT_EQ(d.Unnamed(1), QStringLiteral("&Name:")) << c.name;
    }
    // An arbitrary start value that shows whether a failed lookup writes to its output; it must
    // not.
    UINT id = 12345;
    EXPECT_FALSE(FindResourceSymbol(QStringLiteral("IDC_NO_SUCH_CONTROL"), &id));
    EXPECT_EQ(id, 12345u);
    // Reading the map at an unknown symbol gives 0 and must not add it, which is why the same
    // lookup is repeated after this line.
    EXPECT_EQ(ResourceSymbolMapAt(QStringLiteral("IDC_NO_SUCH_CONTROL")), 0u);
    // The output pointer may be null when just the presence of a symbol is asked for.
    EXPECT_FALSE(FindResourceSymbol(QStringLiteral("IDC_NO_SUCH_CONTROL"), nullptr));
}

// For a bitmap button in a dialog the value is the symbol of a bitmap, not a text. A symbol that
// is unknown, or known but without a bitmap under its id, leaves the button without a picture.
TEST_F(Localization, BitmapButtonTakesTheBitmapItsValueNames)
{
    const struct {
        const char* name;
        QByteArray value;
        bool hasBitmap;
    } cases[] = {
        {"bitmap symbol", "IDB_FIXTURE_STAR", true},
        {"unknown bitmap symbol", "IDB_NO_SUCH_BITMAP", false},
        {"symbol of no bitmap", "IDS_FIXTURE_GREETING", false},
    };
    for (const auto& c : cases) {
        WriteLanguageFile("[ENG:IDD_FIXTURE_ORDER]\nIDC_FIXTURE_BITMAP=" + c.value + "\n");
        CreatedDialog d;
        Window* button = d.dialog.GetDlgItem(IDC_FIXTURE_BITMAP);
        // Stops here when the button is missing, because its pointer is used right below.
        ASSERT_NE(button, nullptr);
        // The message hands the bitmap back as an integer; 0 turns into a null pointer and stands
        // for no picture.
        const auto* bitmap = reinterpret_cast<const Bitmap*>(button->SendMessage(BM_GETIMAGE, IMAGE_BITMAP));
        EXPECT_EQ(bitmap != nullptr, c.hasBitmap) << c.name;
        if (bitmap) {
            // The size of 20 by 8 tells that the fixture's own bitmap was set and not some other
            // one.
            EXPECT_EQ(bitmap->GetSize().cx, 20) << c.name;
            EXPECT_EQ(bitmap->GetSize().cy, 8) << c.name;
        }
        EXPECT_EQ(button->GetWindowText(), QString()) << c.name << ": a bitmap button gets no text";
    }
}

TEST_F(Localization, WithoutALanguageFileDialogsStayEnglishAndTheCallAnswersZero)
{
    // No language file is written, so LocalizeDialog answers 0 and leaves the texts of the
    // template in place.
    CreatedDialog d;
    EXPECT_EQ(d.dialog.localized, 0);
    EXPECT_EQ(d.dialog.GetWindowText(), QStringLiteral("Fixture order"));
    EXPECT_EQ(d.Text(IDC_FIXTURE_NOTE), QStringLiteral("First line\r\nSecond line"));
}

// A dialog whose id has no symbol has its section named "DIALOG#" and the number, here
// DIALOG#64009.
TEST_F(Localization, DialogWithoutASymbolIsFoundByItsNumber)
{
    // The fixture dialog has a symbol; localise a copy registered under an id without one.
    DialogTemplate copy = *Resources::FindDialog(IDD_FIXTURE_ORDER);
    copy.id = 64009;
    // Must come before Create, which looks the template up by its id.
    Resources::AddDialog(copy);
    WriteLanguageFile("[ENG:DIALOG#64009]\nCAPTION=By number\n");
    Dialog dialog;
    ASSERT_TRUE(dialog.Create(64009));
    // A plain Dialog does not localise itself the way FixtureDialog does, so the call is made
    // here.
    EXPECT_EQ(LocalizeDialog(64009, &dialog), 1);
    EXPECT_EQ(dialog.GetWindowText(), QStringLiteral("By number"));
}

// --- property pages and sheets ------------------------------------------------------------------

class FixturePage : public PropertyPage {
public:
    // The page counterpart of FixtureDialog: it takes its texts as soon as its window is set up,
    // through LocalizePropertyPage.
    FixturePage() : PropertyPage(IDD_FIXTURE_PAGE) {}

protected:
    BOOL OnInitDialog() override
    {
        PropertyPage::OnInitDialog();
        LocalizePropertyPage(IDD_FIXTURE_PAGE, this);
        return TRUE;
    }
};

QString TabText(PropertySheet& sheet, int index)
{
    TCITEM item;
    // Asks GetItem for the text alone; the text field of the item is filled in by that call.
    item.mask = TCIF_TEXT;
    return sheet.GetTabControl()->GetItem(index, &item) ? item.pszText : QStringLiteral("<no tab>");
}

// Shows how the work is split between page and sheet. The page takes its control texts but leaves
// its own caption alone; the sheet later takes the title from the string table and the tab's text
// from the CAPTION key in the page's section.
TEST_F(Localization, PropertyPageTakesControlTextsButNoCaptionNorBitmap)
{
    WriteLanguageFile("[RUS:IDD_FIXTURE_PAGE]\n"
                      "CAPTION=Stranitsa\n"
                      "#STATIC.1=&Skhema:\n"
                      "IDC_FIXTURE_BITMAP=Flazhok\n"
                      "[RUS:STRINGTABLE]\n"
                      "IDS_FIXTURE_GREETING=Nastroiki\n");
    CurrentLanguageCode = QStringLiteral("RUS");
    // Declared before the sheet, which is given its address, so that it is destroyed after the
    // sheet.
    FixturePage page;
    PropertySheet sheet(QStringLiteral("Sheet"));
    sheet.AddPage(&page);
    ASSERT_TRUE(sheet.Create(nullptr, WS_POPUP | WS_CAPTION));
    // The page gets its window, and with it its texts, from the creation of the sheet; the checks
    // below need both.
    ASSERT_NE(page.GetSafeHwnd(), Hwnd());
    EXPECT_EQ(page.GetWindowText(), QStringLiteral("Fixture page")) << "a page's caption is its tab's";
    // Picks the first static without an id, which is the one the key "#STATIC.1" means.
    int seen = 0;
    for (Window* w : page.GetChildren())
        if (w->GetDlgCtrlID() == IDC_STATIC && ++seen == 1) {
            EXPECT_EQ(w->GetWindowText(), QStringLiteral("&Skhema:"));
        }
    Window* flag = page.GetDlgItem(IDC_FIXTURE_BITMAP);
    ASSERT_NE(flag, nullptr);
    // The same kind of button takes a bitmap's symbol in a dialog; on a page the value is plain
    // text, and no picture is set.
    EXPECT_EQ(flag->GetWindowText(), QStringLiteral("Flazhok"));
    EXPECT_EQ(flag->SendMessage(BM_GETIMAGE, IMAGE_BITMAP), 0);

    // Called after Create, since title and tabs exist only with the sheet's window.
    EXPECT_EQ(LocalizePropertySheet(&sheet, IDS_FIXTURE_GREETING), 1);
    EXPECT_EQ(sheet.GetWindowText(), QStringLiteral("Nastroiki"));
    EXPECT_EQ(TabText(sheet, 0), QStringLiteral("Stranitsa"));
    // The window goes while the sheet and its page are both still alive.
    sheet.DestroyWindow();
}

// Without a window there is no title and no tab to change, so the answer is 0. A null sheet gets
// the same answer.
TEST_F(Localization, SheetWithoutAWindowIsNotLocalised)
{
    PropertySheet sheet(QStringLiteral("Sheet"));
    EXPECT_EQ(LocalizePropertySheet(&sheet, IDS_FIXTURE_GREETING), 0);
    EXPECT_EQ(LocalizePropertySheet(nullptr, IDS_FIXTURE_GREETING), 0);
}

// With a window the answer is 1 even though nothing is replaced: there is no file, and the string
// id given for the title yields no text. An empty title or tab text must not overwrite the one
// shown.
TEST_F(Localization, SheetKeepsItsTitleAndTabsWhenTheFileHasNoTexts)
{
    FixturePage page;
    PropertySheet sheet(QStringLiteral("Sheet"));
    sheet.AddPage(&page);
    ASSERT_TRUE(sheet.Create(nullptr, WS_POPUP | WS_CAPTION));
    EXPECT_EQ(LocalizePropertySheet(&sheet, 64198), 1);
    EXPECT_EQ(sheet.GetWindowText(), QStringLiteral("Sheet"));
    EXPECT_EQ(TabText(sheet, 0), QStringLiteral("Fixture page"));
    sheet.DestroyWindow();
}

// --- menus --------------------------------------------------------------------------------------

TEST_F(Localization, MenuTakesTopLevelPopupAndCommandTexts)
{
    // MAINMENU is split at the semicolons into three parts. The first renames item 0, the empty
    // second keeps "&Edit" at item 1, and the third has no item to go to.
    WriteLanguageFile("[RUS:IDR_FIXTURE_MENU]\n"
                      "MAINMENU=&Fail;;Lishnii\n"
                      "ID_FIXTURE_OPEN=&Otkryt\n"
                      "ID_FILE_PRINT=&Pechat\n"
                      "$0:3=&Nedavnie\n"
                      "#63102=Odin\n"
                      "$0:3:1=&Glubzhe\n"
                      "ID_FIXTURE_DEEP=Gluboko\n"
                      "ID_FIXTURE_CUT=\n");
    CurrentLanguageCode = QStringLiteral("RUS");
    Menu menu;
    ASSERT_TRUE(menu.LoadMenu(IDR_FIXTURE_MENU));
    EXPECT_EQ(LocalizeMenu(IDR_FIXTURE_MENU, menu), 1);
    // Follows the path that the key "$0:3:1" spells out: item 0 of the bar, item 3 in its popup,
    // item 1 in the next. The separator takes a position too, which is why the popup is item 3.
    const Menu file = menu.GetSubMenu(0);
    const Menu recent = file.GetSubMenu(3);
    const Menu deeper = recent.GetSubMenu(1);
    const struct {
        const char* key;
        QString actual;
        QString expected;
    } cases[] = {
        {"MAINMENU first", menu.GetMenuString(0, MF_BYPOSITION), QStringLiteral("&Fail")},
        {"MAINMENU empty keeps", menu.GetMenuString(1, MF_BYPOSITION), QStringLiteral("&Edit")},
        {"symbol", file.GetMenuString(0, MF_BYPOSITION), QStringLiteral("&Otkryt")},
        {"class library symbol", file.GetMenuString(2, MF_BYPOSITION), QStringLiteral("&Pechat")},
        {"$0:3", file.GetMenuString(3, MF_BYPOSITION), QStringLiteral("&Nedavnie")},
        {"#%d", recent.GetMenuString(0, MF_BYPOSITION), QStringLiteral("Odin")},
        {"$0:3:1", recent.GetMenuString(1, MF_BYPOSITION), QStringLiteral("&Glubzhe")},
        {"command in $0:3:1", deeper.GetMenuString(0, MF_BYPOSITION), QStringLiteral("Gluboko")},
        {"empty value keeps", menu.GetSubMenu(1).GetMenuString(0, MF_BYPOSITION), QStringLiteral("Cu&t")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.actual, c.expected) << c.key;
    }
    EXPECT_EQ(menu.GetMenuItemCount(), 2) << "texts beyond the items are ignored";
    // Setting a text on the separator could turn it into an ordinary item, so its flag is checked
    // after the call.
    EXPECT_NE(file.GetMenuState(1, MF_BYPOSITION) & MF_SEPARATOR, 0u) << "the separator stays one";
    // Just the texts may change; with a different command id the item would no longer reach its
    // handler.
    EXPECT_EQ(recent.GetSubMenu(1).GetMenuItemID(0), ID_FIXTURE_DEEP) << "items keep their commands";
}

// The answer 0 tells that there was no file to read, and the loaded menu keeps its English texts.
TEST_F(Localization, MenuWithoutALanguageFileStaysEnglish)
{
    Menu menu;
    ASSERT_TRUE(menu.LoadMenu(IDR_FIXTURE_MENU));
    EXPECT_EQ(LocalizeMenu(IDR_FIXTURE_MENU, menu), 0);
    EXPECT_EQ(menu.GetMenuString(0, MF_BYPOSITION), QStringLiteral("&File"));
}

// --- message boxes ------------------------------------------------------------------------------

TEST_F(Localization, MessageBoxShowsTheLocalisedTextUnderTheLocalisedTitle)
{
    // The title of the box is a string of the table as well, under the class library's symbol for
    // the program's title.
    WriteLanguageFile("[RUS:STRINGTABLE]\nIDS_FIXTURE_GREETING=Dobroe utro\nAFX_IDS_APP_TITLE=Karvel Vantor RU\n");
    CurrentLanguageCode = QStringLiteral("RUS");
    // Records the boxes and answers No in place of a user, so the test does not wait for anyone.
    BoxRecorder boxes(IDNO);
    EXPECT_EQ(LocalizedMessageBox(IDS_FIXTURE_GREETING, MB_YESNO | MB_ICONQUESTION), IDNO);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("Dobroe utro"));
    EXPECT_EQ(boxes.boxes[0].caption, QStringLiteral("Karvel Vantor RU"));
    // Compared in full, icon included, so the caller's flags have to arrive unchanged.
    EXPECT_EQ(boxes.boxes[0].type, MB_YESNO | MB_ICONQUESTION);
}

// --- the language file as a whole ---------------------------------------------------------------

TEST_F(Localization, VersionAndLanguageListOfTheFile)
{
    // No file has been written yet, so there is no version to report.
    EXPECT_FALSE([] {
        QString v;
        return ReadLanguageFileVersion(v);
    }());
    // The old entry has to be gone after the call: the list is replaced, not added to.
    QStringList list{QStringLiteral("stale")};
    GetLanguageList(list);
    EXPECT_EQ(list, QStringList{QStringLiteral("ENG")}) << "no file: English only";

    WriteLanguageFile("[FILEINFO]\nVERSION=7.2.0.15\nLOCALSET=ENG;RUS;KKZ\n");
    QString version;
    EXPECT_TRUE(ReadLanguageFileVersion(version));
    EXPECT_EQ(version, QStringLiteral("7.2.0.15"));
    GetLanguageList(list);
    EXPECT_EQ(list, (QStringList{QStringLiteral("ENG"), QStringLiteral("RUS"), QStringLiteral("KKZ")}));

    // Here both keys exist but are empty. An empty version counts as none, whereas an empty
    // language list is taken as written and offers nothing, unlike a missing one, which gives
    // English.
    WriteLanguageFile("[FILEINFO]\nVERSION=\nLOCALSET=\n");
    EXPECT_FALSE(ReadLanguageFileVersion(version));
    GetLanguageList(list);
    EXPECT_TRUE(list.isEmpty()) << "a list written empty offers no language";

    WriteLanguageFile("[FILEINFO]\nVERSION=7.2.0.15\n");
    GetLanguageList(list);
    EXPECT_EQ(list, QStringList{QStringLiteral("ENG")}) << "a file without a list: English";

    // The value has 35 characters: three groups of ten digits, three dots and two more digits. The
    // result stops after 31, that is, after the ninth digit of the third group.
    WriteLanguageFile("[FILEINFO]\nVERSION=1234567890.1234567890.1234567890.99\n");
    EXPECT_TRUE(ReadLanguageFileVersion(version));
    EXPECT_EQ(version.size(), 31) << "at most 31 characters";
}

// Checks the two name maps against each other: the full name has to begin with the plain name and
// go on with an addition in brackets, as in "English (United Kingdom)".
TEST_F(Localization, LanguageNamesOfTheCodesInUse)
{
    const auto& names = GetLanguageNameMap();
    const auto& full = GetLanguageFullNameMap();
    const struct {
        const char* code;
        const char* name;
    } cases[] = {{"ENG", "English"}, {"RUS", "Russian"}, {"UKR", "Ukrainian"}, {"KKZ", "Kazakh"}};
    for (const auto& c : cases) {
        // Stops before the calls of at(), which throw when a code is missing from the map.
        ASSERT_EQ(names.count(QString::fromLatin1(c.code)), 1u) << c.code;
        EXPECT_EQ(names.at(QString::fromLatin1(c.code)), QString::fromLatin1(c.name));
        EXPECT_TRUE(full.at(QString::fromLatin1(c.code)).startsWith(QString::fromLatin1(c.name) + QStringLiteral(" (")));
        EXPECT_TRUE(full.at(QString::fromLatin1(c.code)).endsWith(QLatin1Char(')')));
    }
    EXPECT_EQ(full.at(QStringLiteral("ENG")), QStringLiteral("English (United Kingdom)"));
}

}  // namespace
