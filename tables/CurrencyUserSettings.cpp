#include "tables/CurrencyUserSettings.h"

#include "tables/CurRate.h"

#include <mutex>

namespace {
struct UserCurrency {
    std::mutex mutex;
    QString code;
    QString rate;
    QString base = QStringLiteral("USD");
};
UserCurrency& Held()
{
    static UserCurrency held;
    return held;
}
}  // namespace

QString GetUserCurrencyCode()
{
    std::lock_guard lock(Held().mutex);
    const QString& code = Held().code;
    for (const char* reserved : {"PCT", "USD", "RUR", "EUR"})
        if (code == QLatin1String(reserved))
            return {};
    return code;
}

QString GetUserCurrencyRate()
{
    std::lock_guard lock(Held().mutex);
    return Held().rate;
}

QString GetUserCurrencyBase()
{
    std::lock_guard lock(Held().mutex);
    return Held().base;
}

void SetUserCurrency(const QString& code, const QString& rate, const QString& base)
{
    {
        std::lock_guard lock(Held().mutex);
        Held().code = code;
        Held().rate = rate;
        Held().base = base;
    }
    ConversionInputsChanged();
}
