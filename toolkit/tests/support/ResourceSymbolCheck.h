#pragma once
// Whether the window layer's symbol table holds a name for an id (the language file keys by it).
#include "platform/ui/Resources.h"

#include <QString>

#include <algorithm>

inline bool HasResourceSymbol(const char* name, UINT id)
{
    const auto& symbols = Resources::Symbols();
    return std::find(symbols.begin(), symbols.end(), std::pair{QString::fromLatin1(name), id}) != symbols.end();
}
