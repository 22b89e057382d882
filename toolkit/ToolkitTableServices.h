#pragma once

#include "tables/TableServices.h"

// What the live tables ask of the toolkit, answered by the toolkit's own services: the localised
// strings of the program's string table, the colours of the application's colour scheme, and the user's
// settings file through the profile writer (its path, its values, and every write, so that one failure
// stops the tables' writes too). Start-up and test fixtures install it with SetTableServices, after the
// profile writer exists. Safe to call from the library's threads, except GetAppColor, which is for the
// user-interface thread (where table objects read their colours).
class CToolkitTableServices : public TableServices {
public:
    QString LoadLocalizedString(int id) override;
    COLORREF GetAppColor(int folder, int colour) override;
    int GetProfileInt(const char* section, const char* key, int defaultValue) override;
    std::string GetProfilePath() override;
    bool WriteProfileString(const char* section, const char* key, const char* value) override;
};
