#pragma once

#include "tables/TableServices.h"

// What the live tables ask of the toolkit, answered by the toolkit's own services: here the localised
// strings of the program's string table; colours and profile values come with their owners. Start-up
// and test fixtures install it with SetTableServices. Safe to call from the library's threads.
class CToolkitTableServices : public TableServices {
public:
    QString LoadLocalizedString(int id) override;
};
