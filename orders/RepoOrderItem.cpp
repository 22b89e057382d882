/*
 * Turns one row of the repo order stream into an object, then shows it as list cells, exports it
 * and places it among the sorted rows. The stream constructor reads the fields in column order and
 * judges freshness once, at arrival. Sorting uses the copy of the sort state each row carries, not
 * the shared one, so RepoOrderLess needs no lock. The shared states, one for each kind, sit in
 * g_repoSort and are read and changed under g_repoSortMutex.
 */
#include "orders/RepoOrderItem.h"

#include "link/Bcd.h"
#include "link/Link.h"
#include "link/RowCursor.h"
#include "tables/ExchangeClock.h"
#include "tables/RegistrySection.h"
#include "tables/TableServices.h"
#include "tables/ValueText.h"

#include <mutex>

// The row constructor reads fields by position, not by name, so a column added, dropped or moved
// here needs the same change there. The row id is not listed, as it comes from GetRowId.
const char* const kRepoQuotesColumns =
    "moment,firmID,firm_name,wks,repo_action,                                issue_name,list_issues,qty,volume,"
    "payment_currency,rate,                                haircut,repo_days,settl_pair,dcc,delivery_days,memo,leave,"
    "                                non_standart,status";

std::atomic<int> g_repoColorTime{300};

namespace {

constexpr BcdFormat kRepoPercent = kBcdPercent;  // 8.4: rate and haircut
constexpr int kRepoAnyText = 574;                 // "Any"

// Guards g_repoSort. The functions that use the array hold it for their whole body, so a reader
// cannot see a new column paired with a half-changed direction.
std::mutex g_repoSortMutex;
CRepoSortState g_repoSort[4];

int RepoKindSlot(int kind)
{
    // Kinds other than the first three share the last slot, which is where kRepoLendSecur belongs.
    switch (kind) {
    case kRepoBorrowMoney: return 0;
    case kRepoLendMoney: return 1;
    case kRepoBorrowSecur: return 2;
    default: return 3;
    }
}

QString RepoDayText(int days)
{
    if (days == kRepoAnyDay)
        return GetTableServices().LoadLocalizedString(kRepoAnyText);
    return QString::number(days);
}

QString RepoPercentText(const std::uint8_t* value)
{
    char text[BcdTextCapacity(kRepoPercent, 2)];
    BcdToTextA(text, value, kRepoPercent, 2);
    return QString::fromLatin1(text);
}

// Brings a comparison down to -1, 0 or 1, so that multiplying it by the sort direction cannot
// overflow.
int Sign(long long value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

// An empty regime stands as the number of days it means.
QString RegimeKey(const CRepoOrderItem& row)
{
    return row.dcc.isEmpty() ? QString::number(row.delivery_days) : row.dcc;
}

int CompareRepoColumn(const CRepoOrderItem& a, const CRepoOrderItem& b, const CRepoSortState& order)
{
    switch (order.column) {
    case 0: return Sign(QString::compare(a.firm_name, b.firm_name));
    case 1: return CompareBcd(a.rate, kRepoPercent, b.rate, kRepoPercent);
    case 2:
        // The column shows the quantity in the securities lists, the amount in the money lists.
        if (order.securities)
            return CompareBcd(a.qty, kBcdQuantity, b.qty, kBcdQuantity);
        return CompareBcd(a.volume, kBcdMoney, b.volume, kBcdMoney);
    case 3: return Sign(static_cast<long long>(a.repo_days) - b.repo_days);
    case 4: return CompareBcd(a.haircut, kRepoPercent, b.haircut, kRepoPercent);
    case 5: return Sign(QString::compare(a.payment_currency, b.payment_currency));
    case 6:
        // Two numbered regimes compare as numbers, which puts 2 before 10; as text "10" would come
        // first.
        if (a.dcc.isEmpty() && b.dcc.isEmpty())
            return Sign(static_cast<long long>(a.delivery_days) - b.delivery_days);
        // With a named regime on either side the pair compares as text, so a row of 5 days stands
        // as "5" and comes before "RPT".
        return Sign(QString::compare(RegimeKey(a), RegimeKey(b)));
    case 7: return Sign(QString::compare(a.issue_name, b.issue_name));
    case 8: return Sign(static_cast<long long>(a.delivery_days) - b.delivery_days);
    default: return 0;
    }
}

}  // namespace

CRepoOrderItem::CRepoOrderItem()
{
    SetBcdZero(qty, kBcdQuantity);
    SetBcdZero(volume, kBcdMoney);
    SetBcdZero(rate, kRepoPercent);
    SetBcdZero(haircut, kRepoPercent);
}

// The default constructor runs first, so the decimal fields hold a proper zero before the stream
// is read. The reads below must stay in the order of kRepoQuotesColumns, because each one moves
// the cursor on to the next field.
CRepoOrderItem::CRepoOrderItem(RowCursor& row) : CRepoOrderItem()
{
    id = row.GetRowId();
    row.GetNextTime(moment);
    firmID = row.GetNextUint32();
    firm_name = RegistryText(row);
    wks = RegistryText(row);
    repo_action = static_cast<std::int8_t>(row.GetNextChar());
    issue_name = RegistryText(row);
    list_issues = RegistryText(row);
    row.GetNextBCD(qty, kBcdQuantity);
    row.GetNextBCD(volume, kBcdMoney);
    payment_currency = RegistryText(row);
    row.GetNextBCD(rate, kRepoPercent);
    row.GetNextBCD(haircut, kRepoPercent);
    repo_days = row.GetNextUint16();
    settl_pair = RegistryText(row);
    dcc = RegistryText(row);
    delivery_days = row.GetNextUint8();
    memo = RegistryText(row);
    leave = row.GetNextUint16();
    non_standart = static_cast<std::int8_t>(row.GetNextChar());
    status = row.GetNextUint8();
    // Comes after the moment has been read, since freshness is measured from it. The flag is a
    // snapshot: a later change of g_repoColorTime or the passing of time does not alter it here.
    fresh = IsFreshAt(ExchangeClockNow(), g_repoColorTime.load());
}

bool CRepoOrderItem::IsOwn() const
{
    const QString firm = g_strLoginName1.Get();
    // An empty login firm owns nothing; without that test, orders with no firm name would count as
    // the user's own.
    return !firm.isEmpty() && firm_name == firm;
}

bool CRepoOrderItem::IsFreshAt(const Moment& clock, int seconds) const
{
    // The limit itself still counts as fresh: with 300 seconds, an order of 10:00:00 is fresh up
    // to and including 10:05:00.
    return CompareMomentWithOffset(clock, moment, kMomentSeconds, seconds) <= 0;
}

void CRepoOrderItem::GetColumnText(int column, QString& text) const
{
    switch (column) {
    // The arrow replaces the name in the cell alone; the sort on this column still compares
    // firm_name.
    case 0: text = IsOwn() ? QStringLiteral("---->") : firm_name; break;
    case 1: text = RepoPercentText(rate); break;
    case 2: {
        char amount[BcdTextCapacity(kBcdMoney, 2)];
        BcdToTextA(amount, volume, kBcdMoney, 2);
        text = QString::fromLatin1(amount);
        FormatNumberWithSpaces(text);
        break;
    }
    // For a "RPT" order with repo_days 3 and delivery_days 255 this cell reads "Any" and column 8
    // reads "3". For other orders 255 is an ordinary number of days and is shown as such.
    case 3: text = IsRpt() ? RepoDayText(delivery_days) : QString::number(repo_days); break;
    case 4: text = RepoPercentText(haircut); break;
    case 5: text = payment_currency; break;
    case 6: text = dcc.isEmpty() ? QString::number(delivery_days) : dcc; break;
    case 7: text = IsGroup() ? QStringLiteral("GROUP") : issue_name; break;
    case 8: text = IsRpt() ? RepoDayText(repo_days) : QString::number(delivery_days); break;
    default: break;
    }
}

void CRepoOrderItem::ExportColumns(CDataDriver& c, int) const
{
    c.SetTableName(QString::fromLatin1(kRepoQuotesTable));
    // The position in this table is the column number ExportRow writes to, from 0 for id to 20 for
    // status, so both must change together.
    const struct {
        const char* name;
        std::int32_t type;
        std::int32_t digits;
        std::int32_t decimals;
    } columns[] = {
        {"id", kColUint, 0, 0},
        {"moment", kColMoment, 0, 0},
        {"firmID", kColUint, 0, 0},
        {"firm_name", kColTextA, 0, 0},
        {"wks", kColTextA, 0, 0},
        {"repo_action", 3, 0, 0},
        {"issue_name", kColTextA, 0, 0},
        {"list_issues", kColTextA, 0, 0},
        {"qty", static_cast<std::int32_t>(kBcdQuantity), 16, 0},
        {"volume", static_cast<std::int32_t>(kBcdMoney), 26, 2},
        {"payment_currency", kColTextA, 0, 0},
        {"rate", static_cast<std::int32_t>(kRepoPercent), 8, 4},
        {"haircut", static_cast<std::int32_t>(kRepoPercent), 8, 4},
        {"repo_days", kColUint, 0, 0},
        {"settl_pair", kColTextA, 0, 0},
        {"dcc", kColTextA, 0, 0},
        {"delivery_days", 3, 0, 0},
        {"memo", kColTextA, 0, 0},
        {"leave", 5, 0, 0},
        {"non_standart", 3, 0, 0},
        {"status", 3, 0, 0},
    };
    for (const auto& column : columns)
        c.AddColumn(QString::fromLatin1(column.name), column.type, column.digits, column.decimals);
}

void CRepoOrderItem::ExportRow(CDataDriver& c, int, int row) const
{
    // A "RPT" order travels as the dialogs read it: the term in repo_days, the start day in delivery_days.
    const int days = IsRpt() ? delivery_days : repo_days;
    // A "RPT" order stored with repo_days 2 and delivery_days 14 is exported with repo_days 14 and
    // delivery_days 2. Both values are taken from the stored fields, so the row itself is not
    // changed.
    const int deliveryDays = IsRpt() ? repo_days : delivery_days;
    c.SetInt(row, 0, id);
    c.SetMoment(row, 1, &moment);
    c.SetInt(row, 2, static_cast<std::int32_t>(firmID));
    c.SetString(row, 3, firm_name);
    c.SetString(row, 4, wks);
    c.SetInt(row, 5, repo_action);
    c.SetString(row, 6, issue_name);
    c.SetString(row, 7, list_issues);
    c.SetBCD(row, 8, qty, kBcdQuantity);
    c.SetBCD(row, 9, volume, kBcdMoney);
    c.SetString(row, 10, payment_currency);
    c.SetBCD(row, 11, rate, kRepoPercent);
    c.SetBCD(row, 12, haircut, kRepoPercent);
    c.SetInt(row, 13, days);
    c.SetString(row, 14, settl_pair);
    c.SetString(row, 15, dcc);
    c.SetInt(row, 16, deliveryDays);
    c.SetString(row, 17, memo);
    c.SetInt(row, 18, leave);
    c.SetInt(row, 19, non_standart);
    c.SetInt(row, 20, status);
}

void CRepoOrderItem::ExportRecord(CDataDriver& c, int mode) const
{
    // The columns and the single row must exist before ExportRow fills row 0.
    ExportColumns(c, mode);
    c.AddRows(1);
    ExportRow(c, mode, 0);
}

bool RepoOrderLess(const CRepoOrderItem& a, const CRepoOrderItem& b)
{
    // The state is taken from the left row alone, so rows compared with one another must carry the
    // same order; mixed states would give contradictory answers.
    const CRepoSortState& order = a.order;
    // A direction of 0 or a column of -1 makes this product 0, and the rows then fall back to the
    // moment and the id. The direction does not touch those two, so ties stay oldest first in a
    // descending sort as well.
    if (const int r = CompareRepoColumn(a, b, order) * order.direction)
        return r < 0;
    if (const int c = CompareMoments(a.moment, b.moment))
        return c < 0;
    return static_cast<unsigned>(a.id) < static_cast<unsigned>(b.id);
}

CRepoSortState GetRepoSortState(int kind)
{
    std::lock_guard<std::mutex> lock(g_repoSortMutex);
    CRepoSortState state = g_repoSort[RepoKindSlot(kind)];
    // The flag is worked out from the kind on each call and set in the returned copy; the stored
    // state keeps its default.
    state.securities = kind == kRepoBorrowSecur || kind == kRepoLendSecur;
    return state;
}

void SetRepoSortState(int kind, int column, int directionCode)
{
    std::lock_guard<std::mutex> lock(g_repoSortMutex);
    CRepoSortState& state = g_repoSort[RepoKindSlot(kind)];
    state.column = column;
    if (directionCode == 0)
        state.direction = 1;
    else if (directionCode == 1)
        state.direction = -1;
}

void EnsureRepoSortDirection(int kind)
{
    std::lock_guard<std::mutex> lock(g_repoSortMutex);
    CRepoSortState& state = g_repoSort[RepoKindSlot(kind)];
    // A direction chosen earlier, -1 included, is kept, so making another table of the kind does
    // not undo the user's sort.
    if (state.direction == 0)
        state.direction = 1;
}
