// The language file as a whole: the start-up version check and the "res" export read back.
#include "toolkit/tests/FixtureResources.h"
#include "toolkit/tests/ToolkitTestSupport.h"

#include "toolkit/FileVersion.h"
#include "toolkit/localisation/LanguageFile.h"
#include "toolkit/localisation/LanguageFileText.h"
#include "toolkit/localisation/Localization.h"
#include "toolkit/localisation/ResourceSymbols.h"

#include "platform/os/Profile.h"
#include "platform/ui/ControlStyles.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Resources.h"

#include <QFileInfo>

#include <functional>

namespace {

// Adds the fixture's dialogs, menus and strings to the language file set-up, and makes small files
// that pass for programs of a chosen version.
class LanguageFileCheck : public LanguageFileTest {
protected:
    void SetUp() override
    {
        LanguageFileTest::SetUp();
        RegisterFixtureResources();
    }

    // A file that carries the marker of a program of that version.
    QString ProgramOfVersion(const QByteArray& version)
    {
        // The version is part of the name, so programs of different versions do not overwrite one
        // another in the test's directory.
        const QString path = dir_.filePath(QStringLiteral("program-") + QString::fromLatin1(version));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The marker put together at run time, so that this program does not carry it.
        file.write(QByteArray("\x7f" "ELF...padding...") + "Vantor" + "FileVersion=" + version + QByteArray(1, '\0') + "tail");
        // The QFile closes as the function returns, so the caller finds the bytes on disk.
        return path;
    }
};

constexpr char kInfoQuestion[] = "Incorrect version info in localization file!\n Continue work with English locale?";
constexpr char kVersionQuestion[] = "Incorrect version of localization file!\n Continue work with English locale?";

TEST_F(LanguageFileCheck, VersionOfTheFileAgainstTheProgram)
{
    const struct {
        const char* name;
        const char* fileVersion;  // null: no language file
        const char* programVersion;  // null: a program without version information
        int answer;
        const char* question;  // null: nothing asked
        bool goesOn;
        bool english;
    } cases[] = {
        {"two parts, Yes", "7.1", "7.2.0.0", IDYES, kInfoQuestion, true, true},
        {"two parts, No", "7.1", "7.2.0.0", IDNO, kInfoQuestion, false, false},
        {"other minor, Yes", "7.1.0.0", "7.2.0.0", IDYES, kVersionQuestion, true, true},
        {"other minor, No", "7.1.0.0", "7.2.0.0", IDNO, kVersionQuestion, false, false},
        {"other major", "8.2.0.0", "7.2.0.0", IDYES, kVersionQuestion, true, true},
        {"same major and minor", "7.2.9.9", "7.2.0.0", IDNO, nullptr, true, false},
        {"three parts suffice", "7.2.1", "7.2.5.5", IDNO, nullptr, true, false},
        {"program without version", "7.1.0.0", nullptr, IDNO, nullptr, true, false},
        {"empty version", "", "7.2.0.0", IDNO, nullptr, true, false},
        {"no language file", nullptr, "7.2.0.0", IDNO, nullptr, true, false},
    };
    // The rows that expect no question answer No, so a box raised by mistake would also show in
    // the result of the check.
    for (const auto& c : cases) {
        // Removes the file of the previous row, so that a row with a null file version really runs
        // without one.
        QFile::remove(LanguageFile());
        if (c.fileVersion)
            WriteLanguageFile(QByteArray("[FILEINFO]\nVERSION=") + c.fileVersion + "\n");
        const QString program = c.programVersion ? ProgramOfVersion(c.programVersion) : dir_.filePath(QStringLiteral("USER.ini"));
        // Starts each row away from English; otherwise the switch to ENG after a Yes could not be
        // told from no change.
        CurrentLanguageCode = QStringLiteral("RUS");
        BoxRecorder boxes(c.answer);
        bool english = false;
        EXPECT_EQ(CheckLanguageFileVersion(program, &english), c.goesOn) << c.name;
        EXPECT_EQ(english, c.english) << c.name;
        EXPECT_EQ(CurrentLanguageCode.Get(), QString::fromLatin1(c.english ? "ENG" : "RUS")) << c.name;
        // Rows without a question end here, because there is no recorded box to look at below.
        if (!c.question) {
            EXPECT_TRUE(boxes.boxes.empty()) << c.name;
            continue;
        }
        // Stops the test when no box came up, since the next lines index the first one.
        ASSERT_EQ(boxes.boxes.size(), 1u) << c.name;
        EXPECT_EQ(boxes.boxes[0].text, QString::fromLatin1(c.question)) << c.name;
        // The low four bits of a message box type hold the set of buttons; icon and default button
        // bits above them are left out of the comparison.
        EXPECT_EQ(boxes.boxes[0].type & 0xF, MB_YESNO) << c.name;
    }
}

// Texts of the dialog's statics and buttons and its caption, by control position.
std::vector<QString> TextsOf(const Window& dialog)
{
    // The caption takes index 0, so the control at position i of the template is found at i + 1.
    // This holds as long as GetChildren lists the controls in template order.
    std::vector<QString> texts{dialog.GetWindowText()};
    for (const Window* w : dialog.GetChildren())
        texts.push_back(w->GetWindowText());
    return texts;
}

// Tells buttons that show a picture from those that show text. Class names are compared without
// case, as Windows does.
bool IsBitmapButtonItem(const DialogItemTemplate& item)
{
    return item.className.compare(QStringLiteral("BUTTON"), Qt::CaseInsensitive) == 0 && (item.style & BS_BITMAP);
}

// Decides which controls the round trip blanks and later compares: statics and buttons with a text
// of their own. Edits, empty texts and bitmap buttons stay out. Both uses must share this rule, or
// a control could be blanked and then not checked.
bool IsExportedItem(const DialogItemTemplate& item)
{
    return (item.className.compare(QStringLiteral("STATIC"), Qt::CaseInsensitive) == 0 ||
            item.className.compare(QStringLiteral("BUTTON"), Qt::CaseInsensitive) == 0) &&
           !item.text.isEmpty() && !IsBitmapButtonItem(item);
}

// Overwrites the item texts at each level, so that a text found afterwards can only have come from
// LocalizeMenu. Separators have no text and are passed over.
void BlankMenu(Menu menu)
{
    for (int pos = 0; pos < menu.GetMenuItemCount(); ++pos) {
        if (menu.GetMenuState(static_cast<UINT>(pos), MF_BYPOSITION) & MF_SEPARATOR)
            continue;
        menu.SetMenuItemText(static_cast<UINT>(pos), MF_BYPOSITION, QStringLiteral("?"));
        // An item without a popup gives a menu that tests false, which ends the recursion.
        if (const Menu sub = menu.GetSubMenu(pos))
            BlankMenu(sub);
    }
}

// Walks the menu and its resource side by side and goes down into popups. The path in the message
// grows by one position a level: the fourth item of the first popup is reported as ":0:3" after
// the menu's id.
void CompareMenu(const Menu& menu, const std::vector<MenuResourceItem>& items, const QString& where)
{
    // Leaves this helper, not the whole test, when the counts differ, since positions would no
    // longer match.
    ASSERT_EQ(menu.GetMenuItemCount(), static_cast<int>(items.size())) << where.toStdString();
    for (std::size_t pos = 0; pos < items.size(); ++pos) {
        const MenuResourceItem& item = items[pos];
        if (item.flags & MF_SEPARATOR)
            continue;
        const QString at = where + QStringLiteral(":%1").arg(pos);
        // Items without a text in the resource have nothing to compare, but a popup among them is
        // still entered below.
        if (!item.text.isEmpty()) {
            EXPECT_EQ(menu.GetMenuString(static_cast<UINT>(pos), MF_BYPOSITION), item.text) << at.toStdString();
        }
        if (item.flags & MF_POPUP)
            CompareMenu(menu.GetSubMenu(static_cast<int>(pos)), item.items, at);
    }
}

// Exports the program's texts, then blanks dialogs and menus and localises them from that export.
// Because the originals are replaced by "?" first, a call that did nothing would fail here instead
// of passing on the English texts already in place.
TEST_F(LanguageFileCheck, ExportThenEnglishShowsEveryDialogMenuAndStringOfTheProgramAgain)
{
    // Holds what an export has to keep (the note, the language list, the Russian section) and one
    // English value that it has to replace.
    WriteLanguageFile("; translators' notes stay\n"
                      "[FILEINFO]\nLOCALSET=ENG;RUS\n"
                      "[RUS:STRINGTABLE]\nIDS_FIXTURE_GREETING=Dobroe utro\n"
                      "[ENG:STRINGTABLE]\nIDS_FIXTURE_GREETING=stale\n");
    CurrentLanguageCode = QStringLiteral("RUS");
    EXPECT_EQ(DumpLanguageFile(), 1);
    // The export leaves English as the current language, so the lookups further down read the ENG
    // sections just written.
    EXPECT_EQ(CurrentLanguageCode.Get(), QStringLiteral("ENG"));

    const QByteArray file = ReadLanguageFile();
    EXPECT_TRUE(file.startsWith("; translators' notes stay\n"));
    EXPECT_EQ(ReadLanguageFileValue(QStringLiteral("RUS:STRINGTABLE"), QStringLiteral("IDS_FIXTURE_GREETING"), 0),
              QStringLiteral("Dobroe utro"));
    EXPECT_EQ(ReadLanguageFileValue(QStringLiteral("FILEINFO"), QStringLiteral("LOCALSET"), 0), QStringLiteral("ENG;RUS"));
    EXPECT_EQ(ReadLanguageFileValue(QStringLiteral("FILEINFO"), QStringLiteral("FILENAME"), 0),
              QFileInfo(ProgramFilePath()).fileName());
    QString version;
    EXPECT_TRUE(ReadLanguageFileVersion(version));
    EXPECT_EQ(version, QStringLiteral(VANTOR_PROJECT_VERSION));
    EXPECT_TRUE(CheckLanguageFileVersion(ProgramFilePath())) << "the program accepts its own export";

    // Every dialog, created with its texts blanked, shows them again once localised.
    int dialogs = 0;
    for (const DialogTemplate* original : Resources::Dialogs()) {
        DialogTemplate blank = *original;
        // The copy becomes a hidden top-level window: WS_CHILD would need a parent, and no parent
        // is given to CreateIndirect.
        blank.style = (blank.style & ~(WS_VISIBLE | WS_CHILD)) | WS_POPUP;
        // An empty caption stays empty, so the caption comparison below also holds for dialogs
        // without one.
        if (!blank.caption.isEmpty())
            blank.caption = QStringLiteral("?");
        for (DialogItemTemplate& item : blank.items)
            if (IsExportedItem(item))
                item.text = QStringLiteral("?");
        Dialog dialog;
        ASSERT_TRUE(dialog.CreateIndirect(blank)) << original->id;
        EXPECT_EQ(LocalizeDialog(original->id, &dialog), 1);
        const std::vector<QString> texts = TextsOf(dialog);
        EXPECT_EQ(texts[0], original->caption) << "caption of dialog " << original->id;
        // Reads the original template, because the copy's texts are already blanked.
        for (std::size_t i = 0; i < original->items.size(); ++i)
            if (IsExportedItem(original->items[i])) {
                EXPECT_EQ(texts[i + 1], original->items[i].text) << "dialog " << original->id << " control " << i;
            }
        dialog.DestroyWindow();
        ++dialogs;
    }
    // A loop over an empty list would pass without comparing anything; the count rules that out.
    EXPECT_GE(dialogs, 2);

    int menus = 0;
    for (const MenuResource* original : Resources::Menus()) {
        Menu menu;
        ASSERT_TRUE(menu.LoadMenu(original->id));
        // Has to stand between loading and localising; the loaded menu already shows the texts
        // that CompareMenu looks for.
        BlankMenu(menu);
        EXPECT_EQ(LocalizeMenu(original->id, menu), 1);
        CompareMenu(menu, original->items, QStringLiteral("menu %1").arg(original->id));
        ++menus;
    }
    EXPECT_GE(menus, 1);

    // Every string is in the file under its key and reads back whole through the file.
    for (const auto& [id, text] : Resources::Strings()) {
        if (text.isEmpty())
            continue;
        // Builds the key the export uses: the symbol where there is one, else the number, as in
        // "#64101".
        QString key = ResourceSymbolOf(id);
        if (key.isEmpty())
            key = QStringLiteral("#%1").arg(id);
        // Read straight from the file first, because MakeLocalizedString falls back to the
        // program's own text and would hide a missing key.
        EXPECT_EQ(UnescapeLineBreaks(ReadLanguageFileValue(QStringLiteral("ENG:STRINGTABLE"), key, kStringValueBuffer)),
                  text)
            << "string " << id << " " << key.toStdString();
        EXPECT_EQ(MakeLocalizedString(id), text) << "string " << id;
    }
}

// Checks the keys chosen by the export. A control with a symbol goes under it and one with just a
// number under "#" and that number. Statics without an id are numbered by place, and the empty
// third one still uses up a number, so the next text is "#STATIC.4".
TEST_F(LanguageFileCheck, ExportWritesControlsWithoutASymbolUnderTheirNumberOrTheirPlaceAmongUnnamedOnes)
{
    EXPECT_EQ(DumpLanguageFile(), 1);
    const QString section = QStringLiteral("ENG:IDD_FIXTURE_ORDER");
    const struct {
        const char* key;
        QString value;
    } cases[] = {
        {"CAPTION", QStringLiteral("Fixture order")},
        {"#STATIC.1", QStringLiteral("&Name:")},
        {"#STATIC.2", QStringLiteral("Side")},
        {"#STATIC.3", QString()},  // empty: not written, but counted
        {"#STATIC.4", QStringLiteral("Third unnamed")},
        {"#63002", QStringLiteral("Numbered")},
        {"IDC_FIXTURE_NOTE", QStringLiteral("First line\\r\\nSecond line")},
        {"IDC_FIXTURE_LAST", QStringLiteral(" Last Agr:")},
        {"IDC_FIXTURE_NAME", QString()},  // an edit: not written
        {"IDOK", QStringLiteral("OK")},
    };
    for (const auto& c : cases) {
        // A null QString equals an empty one, so the rows without a value ask that nothing comes
        // back for their key.
        EXPECT_EQ(ReadLanguageFileValue(section, QString::fromLatin1(c.key), 0), c.value) << c.key;
    }
    // Top-level names share one line, parted by semicolons. Popups below them go by position:
    // "$0:3" is item 3 of the first top-level menu, and "$0:3:1" is item 1 inside that popup.
    const QString menu = QStringLiteral("ENG:IDR_FIXTURE_MENU");
    EXPECT_EQ(ReadLanguageFileValue(menu, QStringLiteral("MAINMENU"), 0), QStringLiteral("&File;&Edit"));
    EXPECT_EQ(ReadLanguageFileValue(menu, QStringLiteral("$0:3"), 0), QStringLiteral("&Recent"));
    EXPECT_EQ(ReadLanguageFileValue(menu, QStringLiteral("$0:3:1"), 0), QStringLiteral("&Deeper"));
    EXPECT_EQ(ReadLanguageFileValue(menu, QStringLiteral("#63102"), 0), QStringLiteral("One"));
    EXPECT_EQ(ReadLanguageFileValue(menu, QStringLiteral("ID_FILE_PRINT"), 0), QStringLiteral("&Print"));
    // Looks at the raw bytes, because a value read back no longer shows its quotes. They keep the
    // trailing blanks of the text, and escaped line breaks keep a text of two lines on one line of
    // the file.
    EXPECT_TRUE(ReadLanguageFile().contains("IDS_FIXTURE_PADDED=\"Admin Bonds  \"\n"));
    EXPECT_TRUE(ReadLanguageFile().contains("#64101=Numbered string\n"));
    EXPECT_TRUE(ReadLanguageFile().contains("IDS_FIXTURE_TWO_LINES=Upper\\r\\nLower\n"));
}

}  // namespace
