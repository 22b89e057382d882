// Moment texts as a trader types them: the parser never reads hundredths, and whatever valid moment
// it reads prints in the long form and in the two-digit forms (years 1971..2070) and reads back to
// itself.
#include "link/MomentText.h"

#include <QString>

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromLatin1(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    Moment m{};
    ParseMoment(text, m);
    if (m.hundredths != 0)
        std::abort();
    if (IsMomentNull(m) || ValidateMoment(m) != kResultOk)
        return 0;

    auto readsBack = [&m](const QString& printed) {
        Moment back{};
        ParseMoment(printed, back);
        return std::memcmp(&back, &m, sizeof m) == 0;
    };
    if (!readsBack(FormatMomentDateTimeLong(m)))
        std::abort();
    const bool twoDigitYear = m.year >= 1971 && m.year <= 2070;
    if (twoDigitYear && (!readsBack(FormatMomentDateTime(m)) || !readsBack(FormatMomentDateTimeCs(m))))
        std::abort();
    FormatMomentCustom(m, QStringLiteral("%d %b %Y %H:%M:%S"));
    return 0;
}
