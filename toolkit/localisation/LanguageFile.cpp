/*
 * Reads the version and the language codes from the language file, checks that version against the
 * program's, and writes the program's own menu, dialog and string texts out as the English part of
 * such a file. The export gathers its entries in one object while it walks the resources and
 * writes them in a single call at the end. Accepting English in the version check and running the
 * export both set the current language code to ENG, and it stays so afterwards. The name maps at
 * the end are built from a fixed table and do not depend on the file.
 */
#include "toolkit/localisation/LanguageFile.h"

#include "toolkit/FileVersion.h"
#include "toolkit/localisation/LanguageFileText.h"
#include "toolkit/localisation/Localization.h"
#include "toolkit/localisation/TextSplitting.h"

#include "platform/comm/Larnix.h"
#include "platform/os/Profile.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Resources.h"

#include <QFileInfo>
#include <QLocale>

#include <cstdlib>
#include <vector>

namespace {

const QString kFileInfo = QStringLiteral("FILEINFO");

}  // namespace

// False stands for a missing and for an empty version alike; the output is overwritten in both
// cases.
bool ReadLanguageFileVersion(QString& out)
{
    out = ReadLanguageFileValue(kFileInfo, QStringLiteral("VERSION"), kVersionBuffer);
    return !out.isEmpty();
}

void GetLanguageList(QStringList& out)
{
    out.clear();
    // English when the file names no languages; a LOCALSET written empty offers none.
    const QString list =
        ReadLanguageFileValue(kFileInfo, QStringLiteral("LOCALSET"), kLanguageListBuffer, QStringLiteral("ENG"));
    std::vector<QString> codes;
    SplitString(codes, list, QStringLiteral(";"));
    for (const QString& code : codes)
        out.append(code);
}

// True means go on, false that the user turned English down. A language file without a version, or
// a program whose version cannot be read, passes without a question. The flag, which may be null,
// is set only when the user chose English, so a caller can tell that from a match.
bool CheckLanguageFileVersion(const QString& programFile, bool* englishChosen)
{
    if (englishChosen)
        *englishChosen = false;
    QString version;
    if (!ReadLanguageFileVersion(version))
        return true;
    std::vector<QString> parts;
    SplitString(parts, version, QStringLiteral("."));
    QString question;
    // Three parts are required though only the first two are compared: "2.5" brings up the
    // question, while "2.5.1" and "2.5.9" both suit a program of version 2.5.
    if (parts.size() < 3) {
        question = QStringLiteral("Incorrect version info in localization file!\n Continue work with English locale?");
    } else {
        // Read as decimal numbers the way atoi reads them: leading digits, anything after ignored.
        const int major = std::atoi(parts[0].toLatin1().constData());
        const int minor = std::atoi(parts[1].toLatin1().constData());
        VS_FIXEDFILEINFO info;
        if (!GetFileVersion(programFile, &info))
            return true;
        // The high word is the major number and the low word the minor one: 0x00020005 is 2.5.
        const int programMajor = static_cast<int>(info.dwProductVersionMS >> 16);
        const int programMinor = static_cast<int>(info.dwProductVersionMS & 0xFFFF);
        if (major == programMajor && minor == programMinor)
            return true;
        question = QStringLiteral("Incorrect version of localization file!\n Continue work with English locale?");
    }
    // Any answer but Yes leaves the current language as it was.
    if (ShowMessageBox(nullptr, question, QString(), MB_YESNO) != IDYES)
        return false;
    CurrentLanguageCode = QStringLiteral("ENG");
    if (englishChosen)
        *englishChosen = true;
    return true;
}

// --- the "res" export ---------------------------------------------------------------------------

namespace {

class Export {
public:
    // Texts go under the ENG prefix and are quoted, so STRINGTABLE becomes "ENG:STRINGTABLE". The
    // file info entries below get neither.
    void Put(const QString& object, const QString& key, const QString& value)
    {
        m_writes.push_back({(QStringLiteral("ENG:") + object).toStdString(), key.toStdString(),
                            QuoteLanguageFileValue(value).toStdString()});
    }
    void PutFileInfo(const QString& key, const QString& value)
    {
        m_writes.push_back({kFileInfo.toStdString(), key.toStdString(), value.toStdString()});
    }
    bool WriteTo(const QString& file) const { return WritePrivateProfileStrings(m_writes, file.toStdString()); }

private:
    std::vector<PrivateProfileWrite> m_writes;
};

// A popup has no id of its own to go by, so its key is the path of positions down to it; other
// items are keyed by id at any depth. The position counts separators too: under "$1", a popup
// after two other entries is "$1:2", and a popup first in that one is "$1:2:0". A popup without
// text gets no entry, but its items are still exported.
void ExportPopup(Export& out, const QString& object, const std::vector<MenuResourceItem>& items, const QString& prefix)
{
    for (std::size_t pos = 0; pos < items.size(); ++pos) {
        const MenuResourceItem& item = items[pos];
        if (item.flags & MF_SEPARATOR)
            continue;
        const bool popup = (item.flags & MF_POPUP) != 0;
        const QString key = popup ? QStringLiteral("%1:%2").arg(prefix).arg(pos) : KeyOfId(item.id);
        if (!item.text.isEmpty())
            out.Put(object, key, item.text);
        if (popup)
            ExportPopup(out, object, item.items, key);
    }
}

void ExportMenu(Export& out, const MenuResource& menu)
{
    const QString object = ObjectOfId(menu.id, "MENU");
    QStringList texts;
    for (const MenuResourceItem& item : menu.items)
        texts.append(item.text);
    // Empty texts keep their place between the semicolons, as in "File;;Help", so a text's
    // position is that of its menu item.
    const QString mainMenu = texts.join(QLatin1Char(';'));
    if (!mainMenu.isEmpty())
        out.Put(object, QStringLiteral("MAINMENU"), mainMenu);
    // The number counts all top items, not just the popups. A top item that is no popup has its
    // text only in the joined line above.
    for (std::size_t i = 0; i < menu.items.size(); ++i)
        if (menu.items[i].flags & MF_POPUP)
            ExportPopup(out, object, menu.items[i].items, QStringLiteral("$%1").arg(i));
}

bool IsStaticOrButtonClass(const QString& className)
{
    return className.compare(QStringLiteral("STATIC"), Qt::CaseInsensitive) == 0 ||
           className.compare(QStringLiteral("BUTTON"), Qt::CaseInsensitive) == 0;
}

// A dialog as it stands when it is created from its template: its caption and the texts of its statics
// and buttons in child order.
void ExportDialog(Export& out, const DialogTemplate& dialog)
{
    const QString object = ObjectOfId(dialog.id, "DIALOG");
    if (!dialog.caption.isEmpty())
        out.Put(object, QStringLiteral("CAPTION"), dialog.caption);
    int unnamed = 0;
    for (const DialogItemTemplate& item : dialog.items) {
        if (!IsStaticOrButtonClass(item.className))
            continue;
        const bool isUnnamed = IsUnnamedControlId(item.id);
        // Counted before the text is looked at, so an unnamed control without text still takes a
        // number: if the first is blank, the second is exported as number 2. Controls of other
        // classes are not counted.
        if (isUnnamed)
            ++unnamed;
        if (!item.text.isEmpty())
            out.Put(object, ControlKeyOf(item.id, unnamed), EscapeLineBreaks(item.text));
    }
}

}  // namespace

int DumpLanguageFile()
{
    Export out;
    const QString program = ProgramFilePath();
    if (!program.isEmpty())
        out.PutFileInfo(QStringLiteral("FILENAME"), QFileInfo(program).fileName());
    VS_FIXEDFILEINFO info;
    if (GetFileVersion(program, &info))
        out.PutFileInfo(QStringLiteral("VERSION"), FormatFileVersion(info));
    CurrentLanguageCode = QStringLiteral("ENG");
    for (const MenuResource* menu : Resources::Menus())
        ExportMenu(out, *menu);
    for (const DialogTemplate* dialog : Resources::Dialogs())
        ExportDialog(out, *dialog);
    for (const auto& [id, text] : Resources::Strings()) {
        if (text.isEmpty())
            continue;
        // An entry's value has to stay on one line in the file, so line breaks are written
        // escaped.
        out.Put(QStringLiteral("STRINGTABLE"), KeyOfId(id), EscapeLineBreaks(text));
    }
    const QString file = GetLanguageFilePath();
    if (!out.WriteTo(file))
        LarnixPrintW(u"Resource export: cannot write %s\n", reinterpret_cast<const char16_t*>(file.utf16()));
    return 1;
}

// --- language names -----------------------------------------------------------------------------

namespace {

struct LanguageOfCode {
    const char* code;
    QLocale::Language language;
    QLocale::Territory territory;
};

// The codes that have a name; any other code is absent from both maps below.
constexpr LanguageOfCode kLanguages[] = {
    {"ENG", QLocale::English, QLocale::UnitedKingdom},
    {"RUS", QLocale::Russian, QLocale::Russia},
    {"UKR", QLocale::Ukrainian, QLocale::Ukraine},
    {"KKZ", QLocale::Kazakh, QLocale::Kazakhstan},
};

}  // namespace

const std::map<QString, QString>& GetLanguageFullNameMap()
{
    // Built once, on the first call, and kept until the program ends, so callers may hold on to
    // the reference.
    static const std::map<QString, QString> names = [] {
        std::map<QString, QString> map;
        for (const LanguageOfCode& l : kLanguages)
            map.emplace(QString::fromLatin1(l.code), QStringLiteral("%1 (%2)")
                                                         .arg(QLocale::languageToString(l.language),
                                                              QLocale::territoryToString(l.territory)));
        return map;
    }();
    return names;
}

const std::map<QString, QString>& GetLanguageNameMap()
{
    static const std::map<QString, QString> names = [] {
        std::map<QString, QString> map;
        for (const auto& [code, full] : GetLanguageFullNameMap()) {
            // Cuts the full name at its first parenthesis and trims the blank before it: "Russian
            // (Russia)" gives "Russian".
            const qsizetype paren = full.indexOf(QLatin1Char('('));
            map.emplace(code, (paren < 0 ? full : full.left(paren)).trimmed());
        }
        return map;
    }();
    return names;
}
