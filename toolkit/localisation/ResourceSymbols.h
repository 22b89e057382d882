#pragma once

#include "platform/ui/WinDefs.h"

#include <QString>

#include <utility>
#include <vector>

// The map from resource symbols ("IDD_LOGIN", "IDS_SEND_FAILED", "ID_FILE_PRINT") to ids through
// which the language file's keys reach the program's dialogs, menus and strings: the program's own
// symbols (those of the compiled-in resource tables) and the class library's standard ones. Names
// compare case-sensitively; several names may share an id, and the symbol of an id is the first of
// its names in name order.
//
// The map is filled on first use and takes symbols registered later on the next lookup (start-up
// fills it first thing). Lookups may come from any thread. A name that is not in the map is never
// added to it: looking up an unknown name changes nothing.

// Adds the program's own symbol table (the resource tables' symbols); a name already present keeps its id.
void AddResourceSymbolTable();
// Adds the class library's standard symbols; a name already present keeps its id.
void BuildResourceSymbolMap();

// The id of a symbol; 0 when the name is unknown.
UINT ResourceSymbolMapAt(const QString& name);
// The same, telling an unknown name from a symbol whose id is 0.
bool FindResourceSymbol(const QString& name, UINT* id);
// The first name in name order whose id is the given one; empty when none.
QString ResourceSymbolOf(UINT id);

// The class library's standard symbols with their standard values.
const std::vector<std::pair<const char*, UINT>>& StandardResourceSymbols();
