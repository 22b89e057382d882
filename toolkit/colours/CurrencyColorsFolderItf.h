#pragma once

#include "toolkit/colours/ColorTable.h"

// The folder of the currency colours: one colour per currency code, named by the code, which every
// toolkit window that shows a view currency paints its background with.
inline constexpr int kCurrencyColorFolder = 10;
inline constexpr const char* kCurrencyColorFolderName = "Currency";
// The colour the user-defined currency is given.
inline constexpr COLORREF kUserCurrencyColor = 0x00FF99FF;

// What the user-defined currency and the options page ask of the currency folder: colours added and
// removed by name. The folder's id is 10, its name "Currency", its display name string 159 (empty
// unless the language file supplies one).
class CCurrencyColorsFolderItf : public CColorTable::CColorsFolder {
public:
    CCurrencyColorsFolderItf();
    // False when a colour of that exact name exists, when the folder is full, or when the name cannot
    // be stored.
    virtual bool AddColor(const QString& name, COLORREF value) = 0;
    // Deletes the colour's key from the profile and the colour; nothing when there is none.
    virtual void RemoveColor(const QString& name) = 0;
};
