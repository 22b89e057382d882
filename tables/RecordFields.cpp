/*
 * Reads single fields by column name from row 0 of a record set and turns the cell found into the
 * type asked for. Each call looks its column up again.
 */
#include "tables/RecordFields.h"

#include "tables/DataDriver.h"

std::int32_t RecordInt(const CDataDriver& records, const char* name)
{
    const int column = records.FindColumn(QString::fromLatin1(name));
    if (column < 0)
        return 0;
    if (IsIntColumn(records.GetColumnProperty(1, column))) {
        std::int32_t value = 0;
        records.GetInt(0, column, value);
        return value;
    }
    // The whole trimmed text must be an integer: " 42 " gives 42, but "12.5" gives 0.
    return records.GetCellText(0, column).trimmed().toInt();
}

QString RecordText(const CDataDriver& records, const char* name)
{
    return records.GetCellText(0, records.FindColumn(QString::fromLatin1(name)));
}

bool RecordHas(const CDataDriver& records, const char* name)
{
    return records.FindColumn(QString::fromLatin1(name)) >= 0;
}

bool RecordDecimal(const CDataDriver& records, const char* name, std::uint8_t* value, BcdFormat format)
{
    SetBcdZero(value, format);
    const int column = records.FindColumn(QString::fromLatin1(name));
    if (column < 0)
        return false;
    // The column type must equal the requested format exactly; a packed column of another format
    // is converted through its text below.
    if (records.GetColumnProperty(1, column) == static_cast<std::int32_t>(format)) {
        // A packed cell of the format may still hold no number.
        if (records.GetBCD(0, column, value, format) != 0 && ValidateBcd(value, format) == kResultOk)
            return true;
        SetBcdZero(value, format);
        return false;
    }
    const QByteArray text = records.GetCellText(0, column).trimmed().toLatin1();
    if (!text.isEmpty() && BcdFromTextA(value, format, text.constData()) == 0)
        return true;
    // Zero is written again so that false comes with a zero value, whatever the failed conversion
    // left.
    SetBcdZero(value, format);
    return false;
}

Moment RecordMoment(const CDataDriver& records, const char* name)
{
    Moment moment{};
    records.GetMoment(0, records.FindColumn(QString::fromLatin1(name)), moment);
    return moment;
}
