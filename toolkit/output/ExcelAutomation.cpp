/*
 * Keeps one unowned pointer to the installed provider; while it is null, lookups fall to the
 * built-in one. An installed provider must therefore outlive its use.
 */
#include "toolkit/output/ExcelAutomation.h"

#include "toolkit/output/XlsxWorkbook.h"

namespace {

ExcelProvider* g_provider = nullptr;

}  // namespace

ExcelProvider& GetExcelProvider()
{
    return g_provider ? *g_provider : BuiltInExcelProvider();
}

ExcelProvider* SetExcelProvider(ExcelProvider* provider)
{
    ExcelProvider* previous = g_provider;
    g_provider = provider;
    return previous;
}

bool IsExcelApplicationAvailable()
{
    return GetExcelProvider().ResolveProgId(QString::fromLatin1(kExcelProgId)) == 0;
}
