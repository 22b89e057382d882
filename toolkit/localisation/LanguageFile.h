#pragma once

#include <QString>
#include <QStringList>

#include <map>

// The language file as a whole (see Localization.h for its sections):
//   [FILEINFO] FILENAME  the program's file name, VERSION its version "a.b.c.d", LOCALSET the language
//              codes offered, separated by ";" (translators write it; "ENG" when absent)
//   [ENG:STRINGTABLE], [ENG:<dialog>], [ENG:<menu>], ... one section per language and object.

// [FILEINFO] VERSION, at most 31 characters; false when it is empty or there is no file.
bool ReadLanguageFileVersion(QString& out);
// The codes of [FILEINFO] LOCALSET (default "ENG", at most 255 characters), cut at ";"; out is emptied
// first.
void GetLanguageList(QStringList& out);

// The start-up check of the language file against the program's own version (file and product version
// are the same numbers). A VERSION of fewer than three parts asks whether to go on in English; one whose
// first two numbers differ from the program's does the same. No ends start-up: false. Yes makes the
// language "ENG" and sets *englishChosen. No file, an empty VERSION or a program without version
// information: true, nothing asked.
bool CheckLanguageFileVersion(const QString& programFile, bool* englishChosen = nullptr);

// The "res" export: [FILEINFO] FILENAME and VERSION of the running program, then the English texts of
// every menu, dialog (caption, statics and buttons) and string of the program's resources into the
// "ENG" sections, everything else in the file kept. The current language becomes "ENG". Returns 1.
int DumpLanguageFile();

// The language codes in use and their names from Qt's locale data: "English (United Kingdom)", and
// without the parenthesised part "English". Filled on first use.
const std::map<QString, QString>& GetLanguageFullNameMap();
const std::map<QString, QString>& GetLanguageNameMap();
