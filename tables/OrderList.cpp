/*
 * Gives the pop-up order lists their price precision and cell texts. A list resolves the precision
 * when it is pointed at an instrument, stores it for its side, and hands it back to the text
 * function for each price it prints.
 */
#include "tables/OrderList.h"

#include "tables/QuoteIssue.h"
#include "tables/ReferenceLists.h"
#include "tables/ValueText.h"

namespace {
std::atomic<int> g_askPrecision{0};
std::atomic<int> g_bidPrecision{0};
}  // namespace

int OrderListPricePrecision(int side) { return side == 'A' ? g_askPrecision.load() : g_bidPrecision.load(); }

void SetOrderListPricePrecision(int side, int precision)
{
    (side == 'A' ? g_askPrecision : g_bidPrecision) = precision;
}

bool OrderListPrecisionOf(const QString& issue, int& precision)
{
    CIssuesWideItem item(issue);
    // On failure precision keeps the caller's value, and SetIssue then leaves the side's stored
    // precision as it was.
    if (!LookupIssue(item))
        return false;
    // With prec 1 the result is GetPricePrecision(), with prec 2 it is 2.
    precision = item.prec < 2 ? GetPricePrecision() : item.prec;
    return true;
}

QString OrderListText(int column, const QString& issue, const QString& settlPair, int visible, const void* price,
                      const void* qty, const void* resQty, int pricePrecision)
{
    QString text;
    switch (column) {
    case 0: text = settlPair + GetNoHiddenOrderProperty(visible, issue); break;
    case 1: FormatPriceText(text, pricePrecision, price); break;
    case 2: FormatQuantityShort(text, qty, false); break;
    case 3:
        if (IsBcdZero(resQty, kBcdQuantity))
            text = QStringLiteral(" ");
        else
            FormatQuantityShort(text, resQty, false);
        break;
    default: break;
    }
    return text;
}
