/*
 * Keeps one process-wide table between symbol names and ids, readable in both directions. Lookups
 * first go through UpToDateMap, which adds outstanding symbols under the exclusive lock, and then
 * read under the shared lock. No name is ever removed, so what was found complete stays complete
 * between the two locks.
 */
#include "toolkit/localisation/ResourceSymbols.h"

#include "platform/ui/Resources.h"

#include <map>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

namespace {

// QString's operator< compares UTF-16 code units, the order the symbol of an id is chosen by.
struct SymbolMap {
    std::shared_mutex mutex;
    std::map<QString, UINT> byName;
    std::unordered_map<UINT, QString> firstNameOfId;
    std::size_t programSymbolsAdded = 0;
    bool standardAdded = false;
};

SymbolMap& TheMap()
{
    static SymbolMap map;
    return map;
}

// Under the exclusive lock.
void Insert(SymbolMap& map, const QString& name, UINT id)
{
    // A name keeps its first id, and the reverse map is left alone because the name does not stand
    // for the rejected one.
    if (!map.byName.emplace(name, id).second)
        return;
    // If "ID_B" and then "ID_A" arrive for one id, "ID_A" replaces "ID_B"; the order of
    // registration does not matter.
    auto it = map.firstNameOfId.find(id);
    if (it == map.firstNameOfId.end())
        map.firstNameOfId.emplace(id, name);
    else if (name < it->second)
        it->second = name;
}

void AddProgramSymbols(SymbolMap& map)
{
    const auto& symbols = Resources::Symbols();
    // Resumes at the stored count: growth from 10 to 12 symbols inserts only elements 10 and 11.
    // This relies on the list growing only at its end.
    for (std::size_t i = map.programSymbolsAdded; i < symbols.size(); ++i)
        Insert(map, symbols[i].first, symbols[i].second);
    map.programSymbolsAdded = symbols.size();
}

void AddStandardSymbols(SymbolMap& map)
{
    for (const auto& [name, id] : StandardResourceSymbols())
        Insert(map, QString::fromLatin1(name), id);
    map.standardAdded = true;
}

// The map with every symbol registered so far; the caller then reads it under the shared lock.
SymbolMap& UpToDateMap()
{
    SymbolMap& map = TheMap();
    {
        std::shared_lock lock(map.mutex);
        if (map.standardAdded && map.programSymbolsAdded == Resources::Symbols().size())
            return map;
    }
    // The shared lock is released first, as it cannot be upgraded. Another thread may fill the map
    // in between, which the stored count and flag allow for.
    std::unique_lock lock(map.mutex);
    AddProgramSymbols(map);
    if (!map.standardAdded)
        AddStandardSymbols(map);
    return map;
}

}  // namespace

void AddResourceSymbolTable()
{
    SymbolMap& map = TheMap();
    std::unique_lock lock(map.mutex);
    AddProgramSymbols(map);
}

void BuildResourceSymbolMap()
{
    SymbolMap& map = TheMap();
    std::unique_lock lock(map.mutex);
    if (!map.standardAdded)
        AddStandardSymbols(map);
}

bool FindResourceSymbol(const QString& name, UINT* id)
{
    SymbolMap& map = UpToDateMap();
    std::shared_lock lock(map.mutex);
    const auto it = map.byName.find(name);
    if (it == map.byName.end())
        return false;
    if (id)
        *id = it->second;
    return true;
}

UINT ResourceSymbolMapAt(const QString& name)
{
    UINT id = 0;
    return FindResourceSymbol(name, &id) ? id : 0;
}

QString ResourceSymbolOf(UINT id)
{
    SymbolMap& map = UpToDateMap();
    std::shared_lock lock(map.mutex);
    const auto it = map.firstNameOfId.find(id);
    // The name is copied while the lock is still held, since Insert may replace it later.
    return it == map.firstNameOfId.end() ? QString() : it->second;
}
