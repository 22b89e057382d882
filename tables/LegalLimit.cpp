/*
 * Reads firm limit rows, orders them by a selectable column and renders their cells. The data
 * object hands the current values of the two sort globals to its snapshot base when it is built,
 * and Precedes then applies such an order to pairs of rows. Column numbers 0 to 4 mean the same
 * field in Precedes and in GetCellText, so both must change together.
 */
#include "tables/LegalLimit.h"

#include "tables/Limit.h"
#include "tables/RegistrySection.h"
#include "tables/TableServices.h"
#include "tables/ValueText.h"

int g_legalLimitSortColumn = 0;
int g_legalLimitSortDirection = 1;
CLegalLimitDataObject* g_pLegalLimitDataObject = nullptr;

namespace {

int CompareText(const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseSensitive); }
int CompareAmount(const std::uint8_t* a, const std::uint8_t* b)
{
    return CompareBcd(a, kLimitVolumeFormat, b, kLimitVolumeFormat);
}

// Empty for zero; otherwise two decimals, grouped by threes.
QString LimitAmountText(const std::uint8_t* amount)
{
    if (IsBcdZero(amount, kLimitVolumeFormat))
        return {};
    // The capacity is computed for two decimals, the same count given to BcdToTextA below; the two
    // must agree.
    char text[BcdTextCapacity(kLimitVolumeFormat, 2) + 2];
    BcdToTextA(text, amount, kLimitVolumeFormat, 2);
    QString grouped = QString::fromLatin1(text);
    FormatNumberWithSpaces(grouped);
    return grouped;
}

}  // namespace

CLegalLimitItem::CLegalLimitItem()
{
    for (std::uint8_t* amount : {free, freeCC, totalCC})
        SetBcdZero(amount, kLimitVolumeFormat);
}

CLegalLimitItem::CLegalLimitItem(RowCursor& row) : CFERecordItem(row.GetRowId())
{
    firm_name = RegistryText(row);
    settl_pair = RegistryText(row);
    for (std::uint8_t* amount : {free, freeCC, totalCC})
        row.GetNextBCD(amount, kLimitVolumeFormat);
}

// Equal keys are settled by the firm and pair texts, so rows keep a definite order. The direction
// turns those ties round as well: descending with equal amounts, firm "B" comes before "A".
bool CLegalLimitItem::Precedes(const CLegalLimitItem& b, const LegalLimitOrder& by) const
{
    int c = 0;
    switch (by.column) {
    case 0:
        c = CompareText(firm_name, b.firm_name);
        if (c == 0)
            c = CompareText(settl_pair, b.settl_pair);
        break;
    case 1:
        c = CompareText(settl_pair, b.settl_pair);
        if (c == 0)
            c = CompareText(firm_name, b.firm_name);
        break;
    case 2:
    case 3:
    case 4: {
        const std::uint8_t* mine = by.column == 2 ? free : by.column == 3 ? freeCC : totalCC;
        const std::uint8_t* theirs = by.column == 2 ? b.free : by.column == 3 ? b.freeCC : b.totalCC;
        c = CompareAmount(mine, theirs);
        if (c == 0)
            c = CompareText(firm_name, b.firm_name);
        if (c == 0)
            c = CompareText(settl_pair, b.settl_pair);
        break;
    }
    default:
        // An unknown column ranks no row before another, which makes all rows equivalent.
        return false;
    }
    // Both comparisons are strict, so identical rows give false in either direction, as a sort
    // predicate must.
    return by.direction > 0 ? c < 0 : c > 0;
}

QString CLegalLimitItem::GetCellText(int column) const
{
    switch (column) {
    case 0:
        return firm_name;
    case 1:
        return settl_pair;
    case 2:
        return LimitAmountText(free);
    case 3:
        return LimitAmountText(freeCC);
    case 4:
        return LimitAmountText(totalCC);
    default:
        return {};
    }
}

CLegalLimitDataObject::CLegalLimitDataObject(StreamRegistry& registry)
    : TOrderSnapshot(LegalLimitOrder{g_legalLimitSortColumn, g_legalLimitSortDirection}, kLegalLimitTable,
                     kLegalLimitColumns, "id", registry)
{
    m_bWaitable = 1;
    LoadColors();
}

void CLegalLimitDataObject::LoadColors() { m_crText = GetTableServices().GetAppColor('J', 5); }

bool CLegalLimitDataObject::FindByFirmAndPair(const QString& firm, const QString& settlPair,
                                              CLegalLimitItem& item) const
{
    // The lock is held through the scan and the copy, so the caller's item stays usable after it
    // is released. On a miss, item is left as it was.
    const TableLock lock(Lock());
    for (const CLegalLimitItem& row : m_rows) {
        if (row.firm_name == firm && row.settl_pair == settlPair) {
            item = row;
            return true;
        }
    }
    return false;
}
