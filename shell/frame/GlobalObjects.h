#pragma once
// The workstation's global objects: the live tables every window reads, the colour scheme, the two
// settings filters, the hidden-instrument list and the two settings-section maps. Start-up creates them
// in one fixed order, each stored in its global before the next is made; exit deletes those that exist,
// in its own fixed order (each table closes its stream; the maps write their sections back).
//
// The live tables' streams are opened live as each class wants it: by its constructor, or here right
// after construction. Not here: the tables that windows own for themselves.
#include <QString>

#include <functional>

// Told the name of each global as it is made or deleted (start-up's trace).
using GlobalObjectTrace = std::function<void(const QString& what)>;

void CreateGlobalObjects(const GlobalObjectTrace& trace = {});
// Safe after a partial or no creation; the colour scheme goes last of all.
void DeleteGlobalObjects(const GlobalObjectTrace& trace = {});
