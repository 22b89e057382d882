#pragma once
// The fields of the first row of a record set, as the pages read records dropped, pasted or handed
// over: any program may have made the record, so a missing column or a value of another kind gives the
// empty value, never an error.
#include "link/Bcd.h"
#include "link/Moment.h"

#include <QString>

#include <cstdint>

class CDataDriver;

// An integer column as it is, any other as its text; 0 when missing.
std::int32_t RecordInt(const CDataDriver& records, const char* name);
// The text of the column; empty when missing.
QString RecordText(const CDataDriver& records, const char* name);
// Whether the record set has the column.
bool RecordHas(const CDataDriver& records, const char* name);
// A decimal in the format asked for: a column of that format as it is, any other by its text. Zero and
// false when missing or not a number of that format.
bool RecordDecimal(const CDataDriver& records, const char* name, std::uint8_t* value, BcdFormat format);
// A moment column; the null moment when missing.
Moment RecordMoment(const CDataDriver& records, const char* name);
