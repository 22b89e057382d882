#pragma once

#include "platform/ui/WinDefs.h"

#include <QString>

#include <atomic>
#include <mutex>

class Menu;
class PropertyPage;
class PropertySheet;
class Window;

// Every text a trader reads comes from the program's resources in English, or from the language file
// (Resource.ini beside the settings file) in the trader's language: strings through
// LoadLocalizedString, dialogs and property pages from their initialisation, menus when they are
// loaded, the options sheet's title and tabs. The file's sections are named "<language>:<object>"
// (the object's symbol, or DIALOG#<id>, MENU#<id>, STRINGTABLE) and keyed by resource symbols; see
// LanguageFile.h for the file as a whole.
//
// Strings are cached per id and language; dialogs and menus read the file each time they are
// localised. LoadLocalizedString may be called from any thread (the live tables' error texts); the
// rest is for the user-interface thread.

// The current language: "ENG", "RUS", "UKR" or "KKZ"; empty counts as "ENG". Set at start-up and by
// the language dialog; safe to read from any thread.
class LanguageCode {
public:
    LanguageCode& operator=(const QString& code);
    operator QString() const { return Get(); }
    QString Get() const;
    // Changes with every assignment; lets caches notice a change without taking the lock.
    unsigned Generation() const { return m_generation.load(std::memory_order_acquire); }

private:
    mutable std::mutex m_mutex;
    QString m_code;
    std::atomic<unsigned> m_generation{0};
};
extern LanguageCode CurrentLanguageCode;

// The current language with an empty code read as "ENG".
QString EffectiveLanguage();

// The language file: the directory of the application's settings file and "Resource.ini" (plain
// "Resource.ini", in the current directory, while the settings file has no directory).
QString GetLanguageFilePath();
bool LanguageFileExists();

// The text of a string-table id: the language file's value (with the two characters \r and \n turned
// into line breaks), else the program's string, else empty. Always returns 1.
int LoadLocalizedString(UINT id, QString& out);
QString MakeLocalizedString(UINT id);

// Apply the dialog's section ("CAPTION" in any case sets the title; every other key names a control by
// its symbol, "#<id>" or "#STATIC.<n>", the n-th static or button without an id in child order).
// Unknown keys, missing controls and empty values change nothing. 0 without a language file, else 1.
// Windows made from a dialog's layout localise themselves the same way.
int LocalizeDialog(UINT templateId, Window* dialog);
// As LocalizeDialog, control texts only: no caption, no bitmaps.
int LocalizePropertyPage(UINT templateId, PropertyPage* page);
// The sheet's title from the string and each tab's caption from its page's CAPTION. 0 when the sheet
// has no window.
int LocalizePropertySheet(PropertySheet* sheet, UINT titleStringId);
// The menu's section: "MAINMENU" for the top-level texts (";" between them), "$<i>[:<p>...]" for
// popups, the command's symbol or "#<id>" for commands. 0 without a language file, else 1.
int LocalizeMenu(UINT menuId, Menu& menu);

// A message box over the active window with the localised text, captioned with the localised
// application title; returns the button pressed.
int LocalizedMessageBox(UINT stringId, UINT type);

// The string id of the application title.
inline constexpr UINT kAppTitleStringId = 0xE000;

// The language file's escapes of line breaks: carriage return as the two characters \r, line feed as \n.
QString EscapeLineBreaks(const QString& text);
QString UnescapeLineBreaks(const QString& text);
