/*
 * Gives the currency folder its fixed id, name and caption, and leaves adding and removing colours
 * to derived classes.
 */
#include "toolkit/colours/CurrencyColorsFolderItf.h"

#include "toolkit/localisation/Localization.h"

namespace {
constexpr UINT kCurrencyFolderCaption = 159;
}  // namespace

CCurrencyColorsFolderItf::CCurrencyColorsFolderItf()
    : CColorsFolder(kCurrencyColorFolder, QString::fromLatin1(kCurrencyColorFolderName),
                    MakeLocalizedString(kCurrencyFolderCaption))
{
}
