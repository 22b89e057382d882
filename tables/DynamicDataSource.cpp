/*
 * Supplies text helpers for the table template: an error message under a localized heading, where
 * null text counts as empty, and a case-insensitive prefix test.
 */
#include "tables/DynamicDataSource.h"

namespace table_detail {

QString ErrorBoxText(const char* text, const char* separator)
{
    const std::u16string body = CodePageToUtf16(text ? text : "");
    return GetTableServices().LoadLocalizedString(kStrDataServerError) + QString::fromLatin1(separator) +
           QString::fromStdU16String(body);
}

bool NameStartsWith(const QString& name, const QString& prefix)
{
    return name.startsWith(prefix, Qt::CaseInsensitive);
}

}  // namespace table_detail
