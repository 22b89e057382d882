/*
 * Builds the box text for a caught XHandle from a localised string for its kind, the place it
 * carries and a fixed last string.
 */
#include "shell/frame/XHandleText.h"

#include "toolkit/localisation/Localization.h"

#include "platform/os/CodePage.h"

namespace {

constexpr UINT kStrGenericError = 472;
constexpr UINT kStrNoInformation = 522;

UINT KindString(int kind)
{
    // The strings do not follow the order of the kinds: 1 gives 517, 2 gives 516. An unlisted kind
    // gives 522.
    switch (kind) {
    case 1: return 517;
    case 2: return 516;
    case 3: return 518;
    case 4: return 519;
    case 5: return 520;
    case 6: return 521;
    default: return kStrNoInformation;
    }
}

}  // namespace

QString DescribeXHandle(const XHandle& error)
{
    QString text = MakeLocalizedString(KindString(error.Kind()));
    const std::string where = error.Text();
    // Without a text the line number is left out too.
    if (where.empty())
        return text;
    // The text is the exchange's 8-bit code page, as every 8-bit text of the program.
    text += QStringLiteral("\nfile ") + QString::fromStdU16String(CodePageToUtf16(where)) +
            QStringLiteral(" line %1").arg(error.Line());
    return text;
}

QString XHandleBoxText(const XHandle& error)
{
    return QStringLiteral("(XHandle):\n") + DescribeXHandle(error) + MakeLocalizedString(kStrGenericError);
}
