#pragma once

#include "platform/ui/Resources.h"
#include "platform/ui/WinDefs.h"

#include <QString>

#include <initializer_list>

// The program's own resource tables, one pair of files per subject: a header with the subject's
// symbols (the program's resource header: names and ids, as constants for the code) and a source
// that registers them with its string table when the program starts. Ids the design does not give
// are the program's own and unique. Later subjects add their templates and menus beside their
// strings. Resource sources are linked into every program whole (see toolkit/CMakeLists.txt).

struct StringTableEntry {
    UINT id;
    const char16_t* text;
};

inline void AddStringTable(std::initializer_list<StringTableEntry> entries)
{
    for (const StringTableEntry& entry : entries)
        Resources::AddString(entry.id, QString::fromUtf16(entry.text));
}

#define VANTOR_DECLARE_SYMBOL(name, id) inline constexpr UINT name = id;
#define VANTOR_ADD_SYMBOL(name, id) Resources::AddSymbol(QStringLiteral(#name), name);
