#pragma once

#include "platform/ui/WinDefs.h"

#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

// The keys and values of the language file as localisation reads them and the "res" export writes
// them; shared by the two so that what is written reads back whole.

// Largest texts read, as character buffers (one character goes to the terminator); 0: no limit.
inline constexpr std::uint32_t kStringValueBuffer = 1024;
inline constexpr std::uint32_t kTabCaptionBuffer = 128;
inline constexpr std::uint32_t kMenuTextBuffer = 0;
inline constexpr std::uint32_t kMainMenuBuffer = 0;
inline constexpr std::uint32_t kVersionBuffer = 32;
inline constexpr std::uint32_t kLanguageListBuffer = 256;

// [section] key of the language file (blanks around it trimmed, one pair of matching quotes
// removed), cut to fit the buffer; the default when absent or when there is no language file.
QString ReadLanguageFileValue(const QString& section, const QString& key, std::uint32_t buffer,
                              const QString& defaultValue = QString());
// Every key and value of a section in file order, values read as above.
std::vector<std::pair<QString, QString>> ReadLanguageFileSection(const QString& section);
// A value as the export writes it: quoted when blanks at either end or quotes around it would
// otherwise be lost on reading.
QString QuoteLanguageFileValue(const QString& value);

// A dialog control's key: its symbol, "#<id>", or "#STATIC.<n>" for the n-th static or button without
// an id (-1 or 0xFFFF) in child order.
struct ControlKey {
    enum Kind { Symbol, Id, Unnamed } kind = Symbol;
    int number = 0;
};
ControlKey ParseControlKey(const QString& key);
bool IsUnnamedControlId(int id);
QString ControlKeyOf(int id, int unnamedIndex);
// The key of a string or a menu command: its symbol, or "#<id>" when it has none.
QString KeyOfId(UINT id);
// The object part of a section name: the symbol of a dialog or menu, or "<kind>#<id>" ("DIALOG#6224").
QString ObjectOfId(UINT id, const char* kind);
