/*
 * Builds a colours folder from a fixed id, a fixed name and a localised caption; the constructor's
 * body adds nothing.
 */
#include "toolkit/CurrencyColorsFolderItf.h"

#include "toolkit/Localization.h"

namespace {
constexpr UINT kCurrencyFolderCaption = 159;
}  // namespace

CCurrencyColorsFolderItf::CCurrencyColorsFolderItf()
    : CColorsFolder(kCurrencyColorFolder, QString::fromLatin1(kCurrencyColorFolderName),
                    MakeLocalizedString(kCurrencyFolderCaption))
{
}
