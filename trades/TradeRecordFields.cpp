/*
 * Turns record columns and typed texts into the form the report pages display. Decimals pass
 * through a packed value, which both checks them and fixes their number of decimals; whatever
 * cannot be read comes back empty or as the null moment, never as an error.
 */
#include "trades/TradeRecordFields.h"

#include "link/MomentText.h"
#include "tables/DataDriver.h"
#include "tables/RecordFields.h"
#include "tables/ReferenceLists.h"

QString TradeFillReprint(const QString& text, BcdFormat format, int decimals)
{
    const QByteArray bytes = text.trimmed().toLatin1();
    if (bytes.isEmpty())
        return {};
    std::uint8_t value[16] = {};
    if (BcdFromTextA(value, format, bytes.constData()) != kResultOk)
        return {};
    char out[64] = {};
    BcdToTextA(out, value, format, decimals);
    return QString::fromLatin1(out);
}

QString TradeFillDecimal(const CDataDriver& records, const char* name, BcdFormat format, int decimals)
{
    std::uint8_t value[16] = {};
    if (!RecordDecimal(records, name, value, format))
        return {};
    char out[64] = {};
    BcdToTextA(out, value, format, decimals);
    return QString::fromLatin1(out);
}

Moment TradeFillMoment(const CDataDriver& records, const char* name)
{
    const Moment moment = RecordMoment(records, name);
    return ValidateMoment(moment) == kResultOk ? moment : Moment{};
}

// Only the comparison is trimmed: " 0 " gives an empty text, while " 12 " is returned with its
// spaces.
QString TradeFillExtId(const QString& text) { return text.trimmed() == QLatin1String("0") ? QString() : text; }

QString TradePayConditionCurrency(const QString& letter)
{
    if (!g_pPayConditionDataObject || letter.isEmpty())
        return {};
    // The item is built from the letter as the search key, and Find fills in the rest, so
    // item_value is read only after a hit.
    CPayConditionItem condition(letter);
    return g_pPayConditionDataObject->Find(condition) ? condition.item_value : QString();
}
