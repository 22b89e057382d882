#pragma once

#include "tables/TableServices.h"

// What the live tables ask of the toolkit, answered by the toolkit's own services: the localised
// strings of the program's string table and the colours of the application's colour scheme; profile
// values come with their owner. Start-up and test fixtures install it with SetTableServices. Safe to
// call from the library's threads, except GetAppColor, which is for the user-interface thread (where
// table objects read their colours).
class CToolkitTableServices : public TableServices {
public:
    QString LoadLocalizedString(int id) override;
    COLORREF GetAppColor(int folder, int colour) override;
};
