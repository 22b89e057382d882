/*
 * Decodes a trade from the row cursor, orders trades for the sorted tables, and turns them into
 * list texts, export records and row colours. Column numbers 0 to 10 mean the same fields in the
 * comparison and in GetColumnText, while ExportRecord numbers its columns separately. The row
 * colours are process-wide atomics, filled by LoadTradeColors and read when a row is coloured.
 */
#include "tables/TradeItem.h"

#include "link/MomentText.h"
#include "tables/RegistrySection.h"
#include "tables/TradeSortOrder.h"
#include "tables/TradeStatus.h"
#include "tables/TradeTexts.h"
#include "tables/ValueText.h"

#include <atomic>

CTradeItem::CTradeItem() = default;

CTradeItem::CTradeItem(RowCursor& row) : CTradeRowItem(row.GetRowId())
{
    // The cursor hands out fields one after another, so these reads must keep the order and types
    // of the stream's columns. A read left out or swapped would put later values into the wrong
    // members.
    issue_name = RegistryText(row);
    row.GetNextBCD(price, kBcdPrice);
    row.GetNextBCD(qty, kBcdQuantity);
    row.GetNextTime(trade_moment);
    row.GetNextTime(affirm_moment);
    payment_currency = RegistryText(row);
    price_currency = RegistryText(row);
    status = row.GetNextUint8();
    type = static_cast<char>(row.GetNextChar());
    type_ext = static_cast<char>(row.GetNextChar());
    row.GetNextBCD(rate, kBcdRate);
    row.GetNextBCD(price_rate, kBcdRate);
    trade_ref = row.GetNextUint32();
    row.GetNextTime(delivery_date);
    repo_action = static_cast<char>(row.GetNextChar());
    row.GetNextBCD(lot_volume, kBcdQuantity);
    init_action = static_cast<char>(row.GetNextChar());
}

bool CTradeItem::IsRepoFirstLeg() const
{
    // In a row that IsRepo accepts, '5' makes TypeText give R1, and a code outside these four
    // gives R2.
    return repo_action == '1' || repo_action == '2' || repo_action == '5' || repo_action == '6';
}

QString CTradeItem::TypeText() const
{
    // Tested first, so a repo shows its leg and its own type character is not displayed.
    if (IsRepo())
        return IsRepoFirstLeg() ? QStringLiteral("R1") : QStringLiteral("R2");
    return TradeCharText(type);
}

bool operator<(const CTradeItem& a, const CTradeItem& b)
{
    // The sort order comes from the placement, not from the rows. Rows placed under an earlier
    // order therefore need ResortTrades after it changes.
    const RowPlacement placement;
    const SortOrder order = placement.Trade();
    int c = 0;
    switch (order.column) {
    case 0:
        c = QString::compare(a.issue_name, b.issue_name, Qt::CaseSensitive);
        break;
    case 1:
        // Compares the displayed text, so repos sort together under R1 and R2 whatever their type
        // character.
        c = QString::compare(a.TypeText(), b.TypeText(), Qt::CaseSensitive);
        break;
    case 2:
        c = CompareMoments(a.trade_moment, b.trade_moment);
        break;
    case 3:
        c = CompareMoments(a.affirm_moment, b.affirm_moment);
        break;
    case 4:
        // Prices go through the placement instead of CompareBcd, since the two rows may differ in
        // price_currency and the raw numbers would then not be comparable.
        c = placement.CompareUsdPrices(a, b);
        break;
    case 5:
        c = CompareBcd(a.qty, kBcdQuantity, b.qty, kBcdQuantity);
        break;
    case 6:
        c = CompareBcd(a.lot_volume, kBcdQuantity, b.lot_volume, kBcdQuantity);
        break;
    case 7:
        // Orders by the status text the user sees, not by the numeric code.
        c = TradeLocaleCompare(TradeStatusText(a.status), TradeStatusText(b.status));
        break;
    case 8:
        c = CompareBcd(a.rate, kBcdRate, b.rate, kBcdRate);
        break;
    case 9:
        c = CompareMoments(a.delivery_date, b.delivery_date);
        break;
    case 10:
        // The cast fixes the signedness on every platform: byte 0xC0 counts as -64 and sorts
        // before 'A' (65), with c = -129.
        c = static_cast<signed char>(a.init_action) - static_cast<signed char>(b.init_action);
        break;
    default:
        // An unknown sort column falls back to the trade moment.
        c = CompareMoments(a.trade_moment, b.trade_moment);
        break;
    }
    // c holds only the difference in the chosen column and is zero for equal values. PlacedBefore
    // makes the final decision from it, both trade moments and the order.
    return PlacedBefore(c, a.trade_moment, b.trade_moment, order);
}

void CTradeItem::GetColumnText(int column, const CurRate* displayRate, QString& text) const
{
    // Cleared first, so an unknown column gives an empty text and not what the caller's string
    // held before.
    text.clear();
    switch (column) {
    case 0:
        text = issue_name;
        break;
    case 1:
        text = TypeText();
        break;
    case 2:
        text = MomentTextOrEmpty(trade_moment, FormatMomentDateTime);
        break;
    case 3:
        text = MomentTextOrEmpty(affirm_moment, FormatMomentDateTime);
        break;
    case 4:
        // The display rate affects this column alone; the others ignore it.
        text = ConvertedTradePriceText(issue_name, price_currency, price, displayRate);
        break;
    case 5:
        text = TradeDecimalText(qty, kBcdQuantity);
        break;
    case 6:
        text = TradeDecimalText(lot_volume, kBcdQuantity);
        break;
    case 7:
        text = TradeStatusText(status);
        break;
    case 8:
        text = TradeDecimalText(rate, kBcdRate);
        break;
    case 9:
        text = FormatMomentDate(delivery_date);
        break;
    case 10:
        text = TradeCharText(init_action);
        break;
    default:
        break;
    }
}

void CTradeItem::ExportRecord(CDataDriver& c, int) const
{
    c.SetClassTag(QStringLiteral("class_CTradeItem"));
    c.SetTableName(QStringLiteral("Trade"));
    // The position in this array is the column index used by the setters below, so an entry added
    // or moved here needs the same change there.
    static constexpr TradeExportColumn kColumns[] = {
        {"id", kColUint, 0, 0},
        {"issue_name", kColTextA, 0, 0},
        {"trade_moment", kColMoment, 0, 0},
        {"affirm_moment", kColMoment, 0, 0},
        {"price", static_cast<std::int32_t>(kBcdPrice), 16, 5},
        {"qty", static_cast<std::int32_t>(kBcdQuantity), 16, 0},
        {"price_currency", kColTextA, 0, 0},
        {"payment_currency", kColTextA, 0, 0},
        {"status", kColTextA, 0, 0},
        {"type", kColTextA, 0, 0},
        {"rate", static_cast<std::int32_t>(kBcdRate), 16, 6},
    };
    AddTradeExportColumns(c, kColumns);
    const int row = c.AddRows(1);
    c.SetInt(row, 0, id);
    c.SetString(row, 1, issue_name);
    c.SetMoment(row, 2, &trade_moment);
    c.SetMoment(row, 3, &affirm_moment);
    c.SetBCD(row, 4, price, kBcdPrice);
    c.SetBCD(row, 5, qty, kBcdQuantity);
    c.SetString(row, 6, price_currency);
    c.SetString(row, 7, payment_currency);
    // Exported as text, not as the code, which is why the column is declared kColTextA.
    c.SetString(row, 8, TradeStatusText(status));
    // The plain type character is exported, unlike the list, where TypeText shows R1 or R2 for a
    // repo.
    c.SetString(row, 9, TradeCharText(type));
    c.SetBCD(row, 10, rate, kBcdRate);
}

namespace {

// These values hold until the first LoadTradeColors. A COLORREF has blue in its high colour byte,
// so 0xFF0000 is blue.
std::atomic<COLORREF> g_tradeText{0};
std::atomic<COLORREF> g_tradeNew{0xFF0000};
std::atomic<COLORREF> g_tradeDeleted{0x7F7F7F};

}  // namespace

void LoadTradeColors()
{
    TableServices& services = GetTableServices();
    // With the default services all three become grey 0x808080, replacing the initial values.
    g_tradeText = services.GetAppColor(43, 5);
    g_tradeNew = services.GetAppColor(43, 17);
    g_tradeDeleted = services.GetAppColor(43, 19);
}

TradeColors GetTradeColors() { return {g_tradeText.load(), g_tradeNew.load(), g_tradeDeleted.load()}; }

COLORREF TradeRowTextColor(std::int32_t status)
{
    // The new statuses are tested first, and a status in neither group gets the plain text colour.
    if (IsNewTradeStatus(status))
        return g_tradeNew.load();
    if (IsDeletedTradeStatus(status))
        return g_tradeDeleted.load();
    return g_tradeText.load();
}
