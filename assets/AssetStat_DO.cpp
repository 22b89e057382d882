/*
 * Shows a settlement pair's assets together with what the firm bought and sold through that pair
 * on the exchange day. Two tables feed the view: the asset table keeps an index by account and
 * passes rows that the filters accept on to the view, and the trade table keeps one key for each
 * own side of a trade. From those keys come day totals, built once and then adjusted as trades
 * change. A trade only marks the rows it touches; their statistics are computed when a row is
 * painted or when the order depends on them. The asset table also passes its stream events on to
 * the view, so both load together.
 */
#include "assets/AssetStat_DO.h"

#include "toolkit/lists/FEListWnd.h"

#include "link/Bcd.h"
#include "tables/ExchangeClock.h"
#include "tables/IssueCode.h"
#include "tables/WholeTable.h"

#include <atomic>
#include <climits>
#include <cstring>
#include <utility>

VANTOR_DYNAMIC_TABLE(CAssetStatItem);
VANTOR_DYNAMIC_TABLE(CAllAssetItem);
VANTOR_DYNAMIC_TABLE(CRptItem);

namespace {

// Column in the high half and direction in the low half of one atomic word, so a reader never gets
// the column of one order with the direction of another. It starts as column 0, ascending.
std::atomic<std::uint64_t> g_assetSortOrder{(std::uint64_t{0} << 32) | std::uint32_t(1)};
// The order operator< uses on this thread while an AssetPlacement is alive; null means the shared
// order.
thread_local const AssetSortOrder* t_assetPlacement = nullptr;

// The cast to 32 unsigned bits keeps a direction of -1 from spreading its sign over the column:
// column 3 descending packs as 0x00000003FFFFFFFF.
std::uint64_t PackAssetOrder(AssetSortOrder order)
{
    return (std::uint64_t(std::uint32_t(order.column)) << 32) | std::uint32_t(order.direction);
}

AssetSortOrder UnpackAssetOrder(std::uint64_t packed)
{
    return AssetSortOrder{static_cast<std::int32_t>(std::uint32_t(packed >> 32)),
                          static_cast<std::int32_t>(std::uint32_t(packed & 0xFFFFFFFFu))};
}

// The asset's texts by their field.
QString CodeText(const CAssetBaseItem& row) { return row.GetFieldText(0); }
QString AccountText(const CAssetBaseItem& row) { return row.GetFieldText(1); }
QString NameOf(const CAssetBaseItem& row) { return row.GetFieldText(2); }
QString ICodeText(const CAssetBaseItem& row) { return row.GetFieldText(3); }

// Compares no further than the field's width, so a text that fills its field without a terminating
// zero is handled too. Both fields must have the same width.
template <std::size_t N>
int CompareField(const char (&a)[N], const char (&b)[N])
{
    return std::strncmp(a, b, N);
}

int Sign(int r) { return r < 0 ? -1 : (r > 0 ? 1 : 0); }

// The plain text of a money-format value, empty for zero.
QString StatText(const std::uint8_t* value, int decimals)
{
    if (IsBcdZero(value, kBcdMoney))
        return {};
    char text[BcdTextCapacity(kBcdMoney) + 2];
    BcdToTextA(text, value, kBcdMoney, decimals);
    return QString::fromLatin1(text);
}

// A decimal in units of its last digit.
__int128 BcdUnits(const std::uint8_t* number, BcdFormat format)
{
    std::uint8_t digits[16] = {};
    // The sign is split off a copy, so the caller's number stays as it was.
    std::memcpy(digits, number, static_cast<std::size_t>(BcdByteCount(format)));
    const bool negative = SplitBcdSign(digits, format);
    __int128 value = 0;
    // Two digits to a byte, the high half first. A money value of 12.34 comes out as 1234.
    for (int k = 0; k < BcdDigits(format); ++k) {
        const std::uint8_t byte = digits[k / 2];
        value = value * 10 + (k % 2 == 0 ? byte >> 4 : byte & 0x0F);
    }
    return negative ? -value : value;
}

// Hundredths as a money value (left zero when they do not fit).
void MoneyFromCents(std::uint8_t* money, __int128 cents)
{
    SetBcdZero(money, kBcdMoney);
    const bool negative = cents < 0;
    // Negated as an unsigned number, since the lowest signed value has no positive counterpart.
    unsigned __int128 rest = negative ? -static_cast<unsigned __int128>(cents) : static_cast<unsigned __int128>(cents);
    char reversed[48];
    int n = 0;
    // The digits come out backwards, with the point after the second, and the loop goes on until
    // there are four characters. For 5 cents it writes "50.0", which is turned round below into
    // "0.05".
    do {
        if (n == 2)
            reversed[n++] = '.';
        reversed[n++] = static_cast<char>('0' + static_cast<int>(rest % 10));
        rest /= 10;
    } while ((rest != 0 || n < 4) && n < 44);
    char text[48];
    int t = 0;
    if (negative)
        text[t++] = '-';
    while (n > 0)
        text[t++] = reversed[--n];
    text[t] = 0;
    BcdFromTextA(money, kBcdMoney, text);
}

// Rows read the money-format values and not the cents, so this has to run after the cents change
// and before a row is computed from them.
void Finish(AssetStatTotals::Sum& sum)
{
    for (int b = 0; b < 2; ++b) {
        MoneyFromCents(sum.qty[b], sum.qtyCents[b]);
        MoneyFromCents(sum.amount[b], sum.amountCents[b]);
    }
}

// Own means status 18 and the firm on at least one side; AddKeys then finds out which side, or
// both.
bool IsOwnTrade(const CRptItem& trade, const QString& firm)
{
    return trade.status == 18 && (trade.init.name == firm || trade.conf.name == firm);
}

bool IsBlankCode(const CAssetBaseItem& row) { return row.i_code[0] == 0 || row.i_code[0] == ' '; }

// Whether the name field holds exactly the text.
bool NameIs(const CAssetBaseItem& row, const QByteArray& text)
{
    // The field need not end in a zero when it is full, hence the bounded length.
    const std::size_t length = strnlen(row.name, sizeof row.name);
    return length == static_cast<std::size_t>(text.size()) && std::memcmp(row.name, text.constData(), length) == 0;
}

// These are the fields IndexKey puts before the id. As long as they are equal for one id, its
// index key has not changed.
bool SameAccount(const CAssetBaseItem& a, const CAssetBaseItem& b)
{
    return CompareField(a.firm_name, b.firm_name) == 0 && CompareField(a.code, b.code) == 0 &&
           CompareField(a.acct_num, b.acct_num) == 0 && a.active_type == b.active_type;
}

// The id goes in as its unsigned value, so an id of -1 is stored as 4294967295; Rebuild casts it
// back to int before it looks the row up.
AssetIndexKey IndexKey(const CAssetBaseItem& row)
{
    return AssetIndexKey{row.GetFieldText(4), CodeText(row), AccountText(row), row.active_type,
                         static_cast<std::uint32_t>(row.id)};
}

// Every key of one account and kind.
template <class Visit>
void VisitAccount(const std::set<AssetIndexKey>& index, const QString& firm, const QString& code,
                  const QString& account, char type, Visit visit)
{
    // The lowest possible id sorts before the real ones, so the search lands on the account's
    // first row. The rows of one account lie side by side, and the first key that differs ends the
    // walk. The visitor must not erase from the index.
    const AssetIndexKey from{firm, code, account, type, LLONG_MIN};
    for (auto it = index.lower_bound(from); it != index.end(); ++it) {
        if (it->firm_name != firm || it->code != code || it->acct_num != account || it->active_type != type)
            break;
        visit(*it);
    }
}

}  // namespace

// --- the order ---

bool operator==(const AssetSortOrder& a, const AssetSortOrder& b)
{
    return a.column == b.column && a.direction == b.direction;
}

AssetSortOrder GetAssetSortOrder() { return UnpackAssetOrder(g_assetSortOrder.load()); }

void SetAssetSortOrder(AssetSortOrder order) { g_assetSortOrder.store(PackAssetOrder(order)); }

// A mode other than 0 or 1 changes the column and keeps the direction. This sets the shared order
// alone: a view works with its own copy, which it renews in Resort and when its rows load.
void ApplyAssetHeaderSort(int column, int mode)
{
    AssetSortOrder order = GetAssetSortOrder();
    order.column = column;
    if (mode == 0)
        order.direction = 1;
    else if (mode == 1)
        order.direction = -1;
    SetAssetSortOrder(order);
}

// Sets the order for operator< on this thread for as long as the object lives. The outer order is
// remembered, so placements may be nested, provided they end in reverse order on the thread that
// made them.
AssetPlacement::AssetPlacement(AssetSortOrder order) : m_order(order), m_pOuter(t_assetPlacement)
{
    t_assetPlacement = &m_order;
}

AssetPlacement::~AssetPlacement() { t_assetPlacement = m_pOuter; }

AssetSortOrder AssetPlacement::Current() { return t_assetPlacement ? *t_assetPlacement : GetAssetSortOrder(); }

// Gives -1, 0 or 1 for ascending order; the caller applies the direction. Column numbers are those
// of CellText.
int CompareAssetColumns(const CAssetStatItem& a, const CAssetStatItem& b, int column)
{
    const auto texts = [](const QString& x, const QString& y) { return Sign(QString::compare(x, y, Qt::CaseSensitive)); };
    const auto amounts = [](const std::uint8_t* x, const std::uint8_t* y) { return Sign(CompareBcd(x, kBcdMoney, y, kBcdMoney)); };
    switch (column) {
    case 0:
        // Rows of one instrument share a name, so the issue text decides among them.
        if (const int r = Sign(CompareField(a.name, b.name)))
            return r;
        return texts(a.m_issueText, b.m_issueText);
    case 1: return texts(a.m_issueText, b.m_issueText);
    case 2: return Sign(CompareField(a.i_code, b.i_code));
    case 3: return amounts(a.free, b.free);
    case 4: return amounts(a.blocked, b.blocked);
    // The total is not stored in the row and is added up for each comparison.
    case 5: {
        std::uint8_t x[13];
        std::uint8_t y[13];
        AddBcd(x, kBcdMoney, a.free, kBcdMoney, a.blocked, kBcdMoney);
        AddBcd(y, kBcdMoney, b.free, kBcdMoney, b.blocked, kBcdMoney);
        return amounts(x, y);
    }
    case 6: return amounts(a.initial, b.initial);
    case 7: return Sign(CompareField(a.code, b.code));
    case 8: return Sign(CompareField(a.acct_num, b.acct_num));
    default:
        // The statistics compare by their numbers, not their texts. They mean something only once
        // Compute has filled them, so Place and Resort compute before they order by these columns.
        if (column >= 9 && column < 9 + CAssetStatItem::kStatCount)
            return amounts(a.m_value[column - 9], b.m_value[column - 9]);
        return 0;
    }
}

// Money stands before instruments, and ordinary money before credit accounts, whichever way the
// column is sorted. Only inside these blocks does the direction count.
bool AssetBefore(const CAssetStatItem& a, const CAssetStatItem& b, AssetSortOrder order)
{
    if (a.IsMoney() != b.IsMoney())
        return a.IsMoney();
    if (a.IsMoney() && a.m_bCredit != b.m_bCredit)
        return !a.m_bCredit;
    const int r = CompareAssetColumns(a, b, order.column);
    // Descending asks for r > 0 instead of negating the ascending answer: equal rows must give
    // false both ways, or sorting would have no valid order to work with. Direction 0 treats the
    // rows of a block as equal.
    return order.direction > 0 ? r < 0 : (order.direction < 0 ? r > 0 : false);
}

bool operator<(const CAssetStatItem& a, const CAssetStatItem& b) { return AssetBefore(a, b, AssetPlacement::Current()); }

// A key by its place alone, for lookups and removal.
static OwnTradeKey TradeKey(const QString& pair, std::int64_t id, int side)
{
    OwnTradeKey key;
    key.pair = pair;
    key.id = id;
    key.side = side;
    return key;
}

// Only pair, id and side count; quantities and dates take no part. So TradeKey can find a full
// key, the trades of a pair lie together for BuildTotals, and inserting a changed trade over its
// old key would change nothing.
bool operator<(const OwnTradeKey& a, const OwnTradeKey& b)
{
    if (const int c = QString::compare(a.pair, b.pair, Qt::CaseSensitive))
        return c < 0;
    if (a.id != b.id)
        return a.id < b.id;
    return a.side < b.side;
}

// VisitAccount relies on this sequence: account and kind come before the id, which keeps the rows
// of an account together.
bool operator<(const AssetIndexKey& a, const AssetIndexKey& b)
{
    if (const int c = QString::compare(a.firm_name, b.firm_name, Qt::CaseSensitive))
        return c < 0;
    if (const int c = QString::compare(a.code, b.code, Qt::CaseSensitive))
        return c < 0;
    if (const int c = QString::compare(a.acct_num, b.acct_num, Qt::CaseSensitive))
        return c < 0;
    if (a.active_type != b.active_type)
        return static_cast<unsigned char>(a.active_type) < static_cast<unsigned char>(b.active_type);
    return a.id < b.id;
}

// Index 0 is bought and 1 is sold, as in OwnTradeKey::bought.
AssetStatTotals::Sum::Sum()
{
    for (int i = 0; i < 2; ++i) {
        SetBcdZero(qty[i], kBcdMoney);
        SetBcdZero(amount[i], kBcdMoney);
    }
}

// --- the row ---

CAssetStatItem::CAssetStatItem()
{
    for (auto& value : m_value)
        SetBcdZero(value, kBcdMoney);
}

CAssetStatItem::CAssetStatItem(RowCursor& row) : CAssetItem(row)
{
    for (auto& value : m_value)
        SetBcdZero(value, kBcdMoney);
}

// Starts from an empty row, so the statistics are zero until Compute fills them. The pair's texts
// are copied in because ExportRecord writes them with the asset.
CAssetStatItem::CAssetStatItem(const CAssetBaseItem& asset, const CSPBuffer& pair) : CAssetStatItem()
{
    static_cast<CAssetBaseItem&>(*this) = asset;
    m_bCredit = IsCreditAccount(asset);
    // Money and summary rows have no single issue to name.
    if (!IsMoney() && !IsSummary())
        m_issueText = GetIssueCodeS(NameOf(*this), ICodeText(*this));
    m_settlPair = pair.settl_pair;
    m_depoAccounts = pair.depo_accounts;
}

// Looks at the issue code alone, so a money row with a blank code answers true as well. That is
// why Compute and AddAssetRow deal with money first.
bool CAssetStatItem::IsSummary() const { return IsBlankCode(*this); }

QString CAssetStatItem::CellText(int column, int groupCount) const
{
    // With two or more issues the summary row carries the instrument's name and leaves its code
    // empty, while the issues below show their codes without repeating the name. Money has a group
    // count of 0 and is not affected.
    if (groupCount >= 2 && ((column == 0 && !IsSummary()) || (column == 2 && IsSummary())))
        return {};
    switch (column) {
    case 0: {
        QString text = NameOf(*this);
        if (IsMoney() && m_bCredit)
            text += QStringLiteral("-CL");
        return text;
    }
    case 1: return IsMoney() ? QString() : m_issueText;
    case 2: return ICodeText(*this);
    case 3:
    case 4:
    case 5:
    // The base class counts these four columns from 1, so column 3 here is its column 1.
    case 6: return CAssetBaseItem::GetDisplayText(column - 2);
    case 7: return CodeText(*this);
    case 8: return AccountText(*this);
    default:
        if (column >= 9 && column < 9 + kStatCount)
            return m_stat[column - 9];
        return {};
    }
}

// The values below are set by position, so a new column shifts the numbers after it: the id is 0,
// the texts 1 to 6, the amounts 7 to 9, then pair, depository accounts and the credit flag.
void CAssetStatItem::ExportRecord(CDataDriver& c, int) const
{
    c.SetTableName(QStringLiteral("Asset"));
    c.AddColumn(QStringLiteral("id"), kColUint, 0, 0);
    for (const char* column : {"code", "acct_num", "name", "firm_name", "active_type", "accounts"})
        c.AddColumn(QString::fromLatin1(column), kColTextA, 0, 0);
    for (const char* column : {"free", "blocked", "initial"})
        c.AddColumn(QString::fromLatin1(column), static_cast<std::int32_t>(kBcdMoney), 26, 2);
    c.AddColumn(QStringLiteral("SettlePair"), kColTextA, 0, 0);
    c.AddColumn(QStringLiteral("DepoAcc"), kColTextA, 0, 0);
    c.AddColumn(QStringLiteral("Credit"), kColFlag, 0, 0);
    c.AddRows(1);
    c.SetInt(0, 0, id);
    const QString texts[] = {CodeText(*this), AccountText(*this), NameOf(*this), GetFieldText(4),
                             GetFieldText(5), GetFieldText(6)};
    for (int i = 0; i < 6; ++i)
        c.SetString(0, i + 1, texts[i]);
    c.SetBCD(0, 7, free, kBcdMoney);
    c.SetBCD(0, 8, blocked, kBcdMoney);
    c.SetBCD(0, 9, initial, kBcdMoney);
    c.SetString(0, 10, m_settlPair);
    c.SetString(0, 11, m_depoAccounts);
    c.SetInt(0, 12, m_bCredit ? 1 : 0);
}

// --- every asset ---

CAssetStat_DO::CAllAssets::CAllAssets(CAssetStat_DO& owner, StreamRegistry& registry)
    : TDynamicDataSource<CAllAssetItem>("Asset", kAssetColumns, "id", registry), m_owner(owner)
{
}

// The index and the groups describe the stored rows and go with them. The view's base hears of the
// new stream last, when the asset table has already begun afresh.
void CAssetStat_DO::CAllAssets::OnStreamBegin()
{
    TableLock lock(Lock());
    TDynamicDataSource<CAllAssetItem>::OnStreamBegin();
    m_index.clear();
    m_groups.clear();
    m_owner.Base::OnStreamBegin();
}

void CAssetStat_DO::CAllAssets::OnStreamReset()
{
    TableLock lock(Lock());
    TDynamicDataSource<CAllAssetItem>::OnStreamReset();
    m_owner.Base::OnStreamReset();
}

void CAssetStat_DO::CAllAssets::OnSynchronized()
{
    TableLock lock(Lock());
    TDynamicDataSource<CAllAssetItem>::OnSynchronized();
    // The view adopts the shared order only while it is still loading. Once it is synchronized, a
    // header click elsewhere does not change its order until Resort.
    if (!m_owner.IsSynchronized())
        m_owner.m_order = GetAssetSortOrder();
    AssetPlacement placement(m_owner.m_order);
    m_owner.Base::OnSynchronized();
}

void CAssetStat_DO::CAllAssets::OnReplBegin()
{
    TDynamicDataSource<CAllAssetItem>::OnReplBegin();
    m_owner.Base::OnReplBegin();
}

void CAssetStat_DO::CAllAssets::OnReplEnd()
{
    TableLock lock(Lock());
    TDynamicDataSource<CAllAssetItem>::OnReplEnd();
    if (!m_owner.IsSynchronized())
        m_owner.m_order = GetAssetSortOrder();
    // The placement has to outlive both calls below, since comparisons made during them take their
    // order from it.
    AssetPlacement placement(m_owner.m_order);
    m_owner.SortLoadedRows();
    m_owner.Base::OnReplEnd();
}

void CAssetStat_DO::CAllAssets::InsertItem(const CAllAssetItem& item)
{
    TableLock lock(Lock());
    if (m_rows.FindId(item.id) != m_rows.end())
        return UpdateItem(item);
    // Stored and indexed before the view is told, because AddAssetRow may look up a summary row in
    // this table.
    TDynamicDataSource<CAllAssetItem>::InsertItem(item);
    m_index.insert(IndexKey(item));
    if (m_owner.Passes(item))
        m_owner.AddAssetRow(item);
}

// An asset that changes its account, its kind, its instrument or whether the filters pass it leaves the
// view as a deleted one would and comes back as a new one; any other change is made in place.
void CAssetStat_DO::CAllAssets::UpdateItem(const CAllAssetItem& item)
{
    TableLock lock(Lock());
    // The old row is copied before the update overwrites it: its account, name and code tell which
    // index key and which group it has to leave.
    CAllAssetItem old;
    const bool known = CopyItemById(item.id, old);
    TDynamicDataSource<CAllAssetItem>::UpdateItem(item);
    if (known && !SameAccount(old, item))
        m_index.erase(IndexKey(old));
    // Does nothing when the key is unchanged, as the index is a set.
    m_index.insert(IndexKey(item));

    const bool wasIn = known && m_owner.Passes(old);
    const bool isIn = m_owner.Passes(item);
    const bool sameShape = known && CompareField(old.name, item.name) == 0 && IsBlankCode(old) == IsBlankCode(item);
    if (wasIn && isIn && sameShape && SameAccount(old, item)) {
        // A row that passes the filters can still be missing from the view: a summary is held back
        // while its instrument has fewer than two issues. It must not slip in through an update.
        if (m_owner.m_rows.FindId(item.id) != m_owner.m_rows.end())
            m_owner.Place(m_owner.MakeRow(item));
        return;
    }
    // The old row leaves first and by its old values, so the count of its former group is right
    // before the new row joins one.
    if (wasIn)
        m_owner.RemoveAssetRow(old);
    if (isIn)
        m_owner.AddAssetRow(item);
}

// The stored copy, not the argument, supplies the key and the group to remove, since these were
// built from it. An unknown id is ignored.
void CAssetStat_DO::CAllAssets::DeleteItem(const CAllAssetItem& item)
{
    TableLock lock(Lock());
    CAllAssetItem stored;
    if (!CopyItemById(item.id, stored))
        return;
    TDynamicDataSource<CAllAssetItem>::DeleteItem(stored);
    m_index.erase(IndexKey(stored));
    if (m_owner.Passes(stored))
        m_owner.RemoveAssetRow(stored);
}

// --- the own trades ---

CAssetStat_DO::CRptStatDO::CRptStatDO(CAssetStat_DO& owner, StreamRegistry& registry)
    : TDynamicDataSource<CRptItem>("Trade", TradeColumnList(), "issue_name", registry), m_owner(owner)
{
}

// The totals were counted from the keys being cleared, so they are dropped as well.
void CAssetStat_DO::CRptStatDO::OnStreamBegin()
{
    TableLock lock(Lock());
    TDynamicDataSource<CRptItem>::OnStreamBegin();
    m_keys.clear();
    m_owner.InvalidateAll();
}

// Rows painted before the trades were in are computed again.
void CAssetStat_DO::CRptStatDO::OnSynchronized()
{
    TableLock lock(Lock());
    TDynamicDataSource<CRptItem>::OnSynchronized();
    m_owner.InvalidateAll();
}

// Gives one key for each side that is the firm's. A trade with the firm on both sides gets two,
// told apart by side, and counts once as each side's action says.
void CAssetStat_DO::CRptStatDO::AddKeys(const CRptItem& trade, const QString& firm)
{
    const auto key = [&](const QString& pair, int side) {
        OwnTradeKey k = TradeKey(pair, static_cast<std::uint32_t>(trade.id), side);
        const char action = side == 0 ? trade.init.action : trade.conf.action;
        // An action other than 'P' or 'S' gives -1: the key is kept, but the totals skip it.
        k.bought = action == 'P' ? 0 : (action == 'S' ? 1 : -1);
        k.year = trade.trade_moment.year;
        k.month = trade.trade_moment.month;
        k.day = trade.trade_moment.day;
        k.issue_name = trade.issue_name;
        k.i_code = trade.i_code;
        // Brings the quantity to the scale MoneyFromCents takes: 7 becomes 700, which is written
        // as 7.00. Quantities can then share the money format with the amounts.
        k.qtyCents = BcdUnits(trade.qty, kBcdQuantity) * 100;
        k.amountCents = BcdUnits(trade.volume, kBcdMoney);
        return k;
    };
    const auto add = [&](const QString& pair, int side) {
        // The totals change only if the key is really new, so a repeated one is not counted twice.
        if (const auto [it, added] = m_keys.insert(key(pair, side)); added)
            m_owner.AdjustTotals(*it, 1);
    };
    if (trade.init.name == firm)
        add(trade.init.pair, 0);
    if (trade.conf.name == firm)
        add(trade.conf.pair, 1);
}

// Tries both sides without asking for the firm; a side that has no key is simply not found. The
// totals are reduced by what the stored key holds, the same figures that were added, and this must
// happen before the key is erased.
void CAssetStat_DO::CRptStatDO::RemoveKeys(const CRptItem& trade, const QString&)
{
    const auto remove = [&](const QString& pair, int side) {
        if (const auto it = m_keys.find(TradeKey(pair, static_cast<std::uint32_t>(trade.id), side));
            it != m_keys.end()) {
            m_owner.AdjustTotals(*it, -1);
            m_keys.erase(it);
        }
    };
    remove(trade.init.pair, 0);
    remove(trade.conf.pair, 1);
}

void CAssetStat_DO::CRptStatDO::InsertItem(const CRptItem& item)
{
    TableLock lock(Lock());
    if (m_rows.FindId(item.id) != m_rows.end())
        return UpdateItem(item);
    const QString firm = GetLoginFirstName();
    // Trades of others are not stored at all, which keeps the table to the firm's own.
    if (!IsOwnTrade(item, firm))
        return;
    AddKeys(item, firm);
    m_owner.Invalidate(item);
    TDynamicDataSource<CRptItem>::InsertItem(item);
}

// A trade that is no longer the firm's with status 18 leaves with its keys; a side that changed its pair
// is counted under the new pair only.
void CAssetStat_DO::CRptStatDO::UpdateItem(const CRptItem& item)
{
    TableLock lock(Lock());
    const QString firm = GetLoginFirstName();
    CRptItem old;
    const bool known = CopyItemById(item.id, old);
    // The old keys must go before the new ones are added, since the set would refuse a key with
    // the same place and keep the old figures. A quantity changed from 5 to 8 thus takes 500 from
    // the totals and adds 800. Rows of the old instrument are marked too, in case the trade moved
    // to another.
    if (known) {
        m_owner.Invalidate(old);
        RemoveKeys(old, firm);
    }
    if (!IsOwnTrade(item, firm)) {
        if (known)
            RemoveId(item.id);
        return;
    }
    m_owner.Invalidate(item);
    AddKeys(item, firm);
    TDynamicDataSource<CRptItem>::UpdateItem(item);
}

void CAssetStat_DO::CRptStatDO::DeleteItem(const CRptItem& item)
{
    TableLock lock(Lock());
    CRptItem stored;
    // Not stored means it was not counted, so there is nothing to take back.
    if (!CopyItemById(item.id, stored))
        return;
    m_owner.Invalidate(stored);
    RemoveKeys(stored, GetLoginFirstName());
    RemoveId(item.id);
}

// --- the view ---

CAssetStat_DO::CAssetStat_DO(StreamRegistry& registry) : Base("", "", "", registry)
{
    // Both tables hold a reference to this view and must exist before Open, which opens them.
    m_pAll = std::make_unique<WholeTable<CAllAssets>>(*this, registry);
    m_pRpt = std::make_unique<WholeTable<CRptStatDO>>(*this, registry);
    LoadAssetTextColor();
    AddTimeSink(this);
    Open(1);
}

CAssetStat_DO::~CAssetStat_DO()
{
    // The clock stops calling first, then the tables go while the members they reach through their
    // reference are still there.
    RemoveTimeSink(this);
    m_pRpt.reset();
    m_pAll.reset();
}

void CAssetStat_DO::Open(int mode)
{
    // When this returns true nothing is opened now, and the lambda is there to repeat the call. It
    // names this class's own Open, so no override is taken instead.
    if (KeepOpenUntilWhole([this, mode] { this->CAssetStat_DO::Open(mode); }))
        return;
    m_pAll->Open(mode);
    m_pRpt->Open(mode);
}

// Rebuilds from the rows already held by the asset table; no stream is opened again.
void CAssetStat_DO::Reopen()
{
    TableLock lock(Lock());
    EmptyRows();
    Rebuild();
}

void CAssetStat_DO::SetSPFilter(const CGridFilterBySP& filter)
{
    TableLock lock(Lock());
    // The new filter is set before the rows are emptied and rebuilt. EmptyRows also drops the
    // totals, which were counted for the former pair.
    m_spFilter = filter;
    EmptyRows();
    Rebuild();
}

void CAssetStat_DO::SetIssueFilter(const CIssFilter& filter)
{
    TableLock lock(Lock());
    // Only the names are taken over; the rest of the view's issue filter stays as it is.
    m_issFilter.m_names = filter.m_names;
    EmptyRows();
    Rebuild();
}

CGridFilterBySP CAssetStat_DO::SPFilter() const
{
    TableLock lock(Lock());
    return m_spFilter;
}

// The pointer is stored as given; null turns off the selection notice that follows a rebuild.
void CAssetStat_DO::SetListWindow(CFEListWnd* list)
{
    TableLock lock(Lock());
    m_pListWnd = list;
}

// The issue filter concerns instruments, so money skips it and has to pass the pair filter only.
bool CAssetStat_DO::Passes(const CAssetBaseItem& row) const
{
    if (row.active_type != 'M' && !m_issFilter.Accept(NameOf(row)))
        return false;
    return m_spFilter.Accept(row);
}

CAssetStatItem CAssetStat_DO::MakeRow(const CAssetBaseItem& row) const { return CAssetStatItem(row, m_spFilter.m_buf); }

// A row of the view by its id: changed where it is, or placed by the view's order.
void CAssetStat_DO::Place(CAssetStatItem placed)
{
    // While rebuilding, rows are just appended and sorted once at the end. A row that comes a
    // second time replaces its first copy, as can happen when all pairs are shown and the
    // depository account is walked again.
    if (m_bRebuilding) {
        const auto at = m_rows.FindId(placed.id);
        if (at != m_rows.end())
            *at = std::move(placed);
        else
            m_rows.push_back(std::move(placed));
        return;
    }
    // A fresh row has zero statistics, so with the view ordered by one of them it would land among
    // the zeros. It is computed before its place is sought.
    const bool byStatistics = m_order.column >= 9 && m_order.column < 9 + CAssetStatItem::kStatCount;
    if (byStatistics && IsSynchronized())
        Compute(placed);
    AssetPlacement placement(m_order);
    if (m_rows.FindId(placed.id) != m_rows.end())
        PlaceUpdated(placed);
    else
        PlaceInserted(placed);
}

// Keeps, for each instrument name, the id of its summary row and the number of its issues, and
// shows the summary only from two issues on. Say the summary arrives first: it waits. The first
// issue is shown alone; the second makes the count 2, and the summary is fetched from the asset
// table and shown. A third finds it already there.
void CAssetStat_DO::AddAssetRow(const CAllAssetItem& row)
{
    if (row.active_type == 'M') {
        Place(MakeRow(row));
        return;
    }
    CAssetStatItem item = MakeRow(row);
    const QString name = NameOf(row);
    auto& groups = m_pAll->m_groups;
    const auto found = groups.find(name);
    if (found == groups.end()) {
        if (item.IsSummary()) {
            groups[name] = InstrumentGroup{static_cast<std::uint32_t>(row.id), 0};
        } else {
            groups[name] = InstrumentGroup{0, 1};
            Place(std::move(item));
        }
        return;
    }
    InstrumentGroup& group = found->second;
    if (item.IsSummary()) {
        group.summaryId = static_cast<std::uint32_t>(row.id);
        // A summary that arrives after its issues is shown at once if there are enough of them,
        // else only its id is remembered.
        if (group.count >= 2)
            Place(std::move(item));
        return;
    }
    ++group.count;
    Place(std::move(item));
    CAllAssetItem summary;
    if (group.count == 2 && group.summaryId != 0 && m_pAll->CopyItemById(static_cast<int>(group.summaryId), summary))
        Place(MakeRow(summary));
}

// The reverse of AddAssetRow; it must be given the row as it was when added, or the wrong group
// would be counted down.
void CAssetStat_DO::RemoveAssetRow(const CAllAssetItem& row)
{
    RemoveId(row.id);
    if (row.active_type == 'M')
        return;
    auto& groups = m_pAll->m_groups;
    const auto found = groups.find(NameOf(row));
    if (found == groups.end())
        return;
    InstrumentGroup& group = found->second;
    if (IsBlankCode(row)) {
        // Cleared only if the group still names this row, so another summary that has taken its
        // place is kept.
        if (group.summaryId == static_cast<std::uint32_t>(row.id))
            group.summaryId = 0;
    } else if (group.count > 0) {
        // Going from two issues to one hides the summary but keeps its id, so a new second issue
        // can bring it back.
        if (group.count == 2 && group.summaryId != 0)
            RemoveId(static_cast<int>(group.summaryId));
        --group.count;
    }
    // A group with neither summary nor issues is dropped, and AddAssetRow starts the name anew.
    if (group.summaryId == 0 && group.count == 0)
        groups.erase(found);
}

void CAssetStat_DO::EmptyRows()
{
    // Asked before the rows are freed, so that an already empty view causes no reset.
    const bool shown = !m_rows.empty();
    FreeRows();
    m_nCurrentRow = -1;
    m_totals.reset();
    if (shown && IsSynchronized())
        NotifyReset();
}

void CAssetStat_DO::Rebuild()
{
    TableLock lock(Lock());
    const CSPBuffer& pair = m_spFilter.m_buf;
    CAllAssets& all = *m_pAll;
    // Rows go in silently and in index order, read where they are stored; one sort and one reset follow.
    m_bRebuilding = true;
    // Pointers into the table's rows, not copies; they are good only while the lock is held and
    // the table is unchanged.
    const auto stored = [&](const AssetIndexKey& key) -> const CAllAssetItem* {
        const auto at = all.m_rows.FindId(static_cast<int>(key.id));
        return at == all.m_rows.end() ? nullptr : &*at;
    };
    const auto addDirect = [&](const AssetIndexKey& key) {
        if (const CAllAssetItem* row = stored(key); row && Passes(*row))
            Place(MakeRow(*row));
    };
    if (m_spFilter.m_bAllPairs) {
        for (const AssetIndexKey& key : all.m_index)
            addDirect(key);
    } else {
        VisitAccount(all.m_index, pair.firm_name, pair.bank_code, pair.bank_num, 'M', addDirect);
    }
    // The groups are counted again by AddAssetRow below; without this the issues would be added to
    // the old counts and summaries would show too early.
    all.m_groups.clear();
    if (pair.settl_type == 'L') {
        // The credit account is announced before its rows are made, because each row asks
        // IsCreditAccount as it is built.
        AddCreditAccount(pair.depo_accounts);
        VisitAccount(all.m_index, pair.firm_name, pair.depo_code, pair.depo_num, 'M', addDirect);
    } else {
        VisitAccount(all.m_index, pair.firm_name, pair.depo_code, pair.depo_num, 'I', [&](const AssetIndexKey& key) {
            if (const CAllAssetItem* row = stored(key); row && Passes(*row))
                AddAssetRow(*row);
        });
    }
    // Turned off before anything else can call Place, which from here on has to respect the order
    // again.
    m_bRebuilding = false;
    SortLoadedRows();
    m_bInOrder = true;
    // If nothing came in, the reset sent by EmptyRows already covers it.
    if (IsSynchronized() && !m_rows.empty())
        NotifyReset();
    AnnounceFocus();
}

void CAssetStat_DO::AnnounceFocus() const
{
    if (m_pListWnd)
        m_pListWnd->NotifySelChange();
}

// A stable sort, so rows that compare equal keep the sequence they were loaded in.
void CAssetStat_DO::SortLoadedRows()
{
    if (m_rows.size() < 2)
        return;
    AssetPlacement placement(m_order);
    m_rows.StableSort(Base::RowLess);
}

void CAssetStat_DO::Resort()
{
    TableLock lock(Lock());
    m_order = GetAssetSortOrder();
    // Sorting by a statistic needs it for the whole view, including rows not yet painted.
    if (m_order.column >= 9 && m_order.column < 9 + CAssetStatItem::kStatCount)
        ComputeAll();
    SortLoadedRows();
    m_bInOrder = true;
    if (IsSynchronized())
        NotifyReset();
}

AssetSortOrder CAssetStat_DO::Order() const
{
    TableLock lock(Lock());
    return m_order;
}

// Marks the rows whose figures the trade may change: the money rows, which sum over all
// instruments, and the rows named as its issue. Trades of other pairs are passed over.
void CAssetStat_DO::Invalidate(const CRptItem& trade)
{
    TableLock lock(Lock());
    if (!IsSynchronized())
        return;
    const QString& pair = m_spFilter.m_buf.settl_pair;
    if (trade.init.pair != pair && trade.conf.pair != pair)
        return;
    const QByteArray issue = trade.issue_name.toLocal8Bit();
    bool touched = false;
    for (CAssetStatItem& row : m_rows) {
        // Rows still waiting to be computed need no mark, and if no row is touched no reset is
        // sent.
        if (!row.computed)
            continue;
        if (row.IsMoney() || NameIs(row, issue)) {
            row.computed = 0;
            touched = true;
        }
    }
    if (touched)
        NotifyReset();
}

// Drops the totals together with the marks, so the next Compute counts the keys afresh.
void CAssetStat_DO::InvalidateAll()
{
    TableLock lock(Lock());
    m_totals.reset();
    for (CAssetStatItem& row : m_rows)
        row.computed = 0;
    if (IsSynchronized())
        NotifyReset();
}

// A side of an own trade that comes or goes is added to or taken from the kept totals, so that a trade
// arriving under the lock costs a few sums instead of a new pass over the pair's trades at the next paint.
// While the trades still load the totals are dropped: they are counted again once the load is whole.
void CAssetStat_DO::AdjustTotals(const OwnTradeKey& key, int sign)
{
    TableLock lock(Lock());
    // With no totals kept, the next BuildTotals works from the keys as they are then, this change
    // included.
    if (!m_totals)
        return;
    if (!m_pRpt->IsSynchronized()) {
        m_totals.reset();
        return;
    }
    // These tests and the ones in BuildTotals must choose the same keys; otherwise totals kept up
    // to date would drift from totals counted anew.
    if (key.pair != m_spFilter.m_buf.settl_pair || key.bought < 0)
        return;
    if (key.day != m_totals->day || key.month != m_totals->month || key.year != m_totals->year)
        return;
    const int b = key.bought;
    AssetStatTotals::Sum& money = m_totals->money;
    // For a sale of 10 units at 1250.00 in all, index 1 gains 125000 cents here and, below, 1000
    // hundredths of quantity. With sign -1 the same figures are taken off again.
    money.amountCents[b] += sign * key.amountCents;
    Finish(money);
    AssetStatTotals::Issue& issue = m_totals->issues[key.issue_name];
    // Each trade counts twice for its instrument, in the sum for the summary row and in the sum
    // for its issue code. A sum taken back to zero stays in the map, and Compute shows it as
    // empty.
    for (AssetStatTotals::Sum* sum : {&issue.all, &issue.byCode[key.i_code]}) {
        sum->qtyCents[b] += sign * key.qtyCents;
        sum->amountCents[b] += sign * key.amountCents;
        Finish(*sum);
    }
}

void CAssetStat_DO::OnServerTime(std::uint32_t year, std::uint32_t day, std::uint32_t month, std::uint32_t,
                                 std::uint32_t, std::uint32_t)
{
    TableLock lock(Lock());
    // The parameters give the day before the month, Moment takes the month first. The time of day
    // is left at zero because only the date is compared.
    const Moment today{static_cast<std::uint16_t>(year), static_cast<std::uint8_t>(month),
                       static_cast<std::uint8_t>(day), 0, 0, 0, 0};
    // The first time received is only remembered; there is no earlier day whose figures would be
    // out of date.
    if (!m_day) {
        m_day = today;
        return;
    }
    if (m_day->year == today.year && m_day->month == today.month && m_day->day == today.day)
        return;
    m_day = today;
    InvalidateAll();
}

// One pass over the chosen pair's own trades of the exchange day.
void CAssetStat_DO::BuildTotals() const
{
    AssetStatTotals totals;
    const CRptStatDO& trades = *m_pRpt;
    const Moment now = ExchangeClockNow();
    totals.year = now.year;
    totals.month = now.month;
    totals.day = now.day;
    // Before the trades are whole the totals stay empty. CRptStatDO::OnSynchronized drops them,
    // and they are then counted in full.
    if (trades.IsSynchronized()) {
        const QString& pair = m_spFilter.m_buf.settl_pair;
        // Consecutive trades are mostly of one instrument: its totals are found again only when it changes.
        AssetStatTotals::Issue* issue = nullptr;
        AssetStatTotals::Sum* byCode = nullptr;
        const QString* issueName = nullptr;
        const QString* iCode = nullptr;
        // Starts from the lowest id and side, so no key of the pair is missed, and stops at the
        // next pair.
        for (auto it = trades.m_keys.lower_bound(TradeKey(pair, LLONG_MIN, INT_MIN));
             it != trades.m_keys.end() && it->pair == pair; ++it) {
            const OwnTradeKey& trade = *it;
            if (trade.day != now.day || trade.month != now.month || trade.year != now.year)
                continue;
            const int b = trade.bought;
            if (b < 0)
                continue;
            totals.money.amountCents[b] += trade.amountCents;
            if (!issueName || *issueName != trade.issue_name) {
                issue = &totals.issues[trade.issue_name];
                issueName = &trade.issue_name;
                // A new instrument forces a new search for the issue code too: the same code under
                // another name belongs to another sum.
                iCode = nullptr;
            }
            if (!iCode || *iCode != trade.i_code) {
                byCode = &issue->byCode[trade.i_code];
                iCode = &trade.i_code;
            }
            for (AssetStatTotals::Sum* sum : {&issue->all, byCode}) {
                sum->qtyCents[b] += trade.qtyCents;
                sum->amountCents[b] += trade.amountCents;
            }
        }
    }
    // The money formats are made once at the end instead of after each trade.
    Finish(totals.money);
    for (auto& [name, issue] : totals.issues) {
        Finish(issue.all);
        for (auto& [code, sum] : issue.byCode)
            Finish(sum);
    }
    m_totals = std::move(totals);
}

// Fills one row from the totals, building them first if they were dropped. It is const because
// painting comes through here; the totals are a cache.
void CAssetStat_DO::Compute(CAssetStatItem& row) const
{
    // Cleared first, so figures of an earlier computation do not remain where there are now no
    // trades.
    for (int i = 0; i < CAssetStatItem::kStatCount; ++i) {
        row.m_stat[i].clear();
        SetBcdZero(row.m_value[i], kBcdMoney);
    }
    if (!m_totals)
        BuildTotals();
    const AssetStatTotals::Sum* sum = nullptr;
    if (row.IsMoney()) {
        sum = &m_totals->money;
    } else if (const auto issue = m_totals->issues.find(NameOf(row)); issue != m_totals->issues.end()) {
        if (row.IsSummary()) {
            sum = &issue->second.all;
        } else if (const auto code = issue->second.byCode.find(ICodeText(row));
                   code != issue->second.byCode.end()) {
            sum = &code->second;
        }
    }
    const auto set = [&](int stat, const std::uint8_t* value, int decimals) {
        std::memcpy(row.m_value[stat], value, 13);
        row.m_stat[stat] = StatText(value, decimals);
    };
    if (sum) {
        for (int b = 0; b < 2; ++b) {
            // Each direction has three places in a row: average price, quantity, amount. Money
            // fills only the amount.
            const int av = b == 0 ? CAssetStatItem::kBuyAv : CAssetStatItem::kSellAv;
            if (row.IsMoney()) {
                set(av + 2, sum->amount[b], 2);
                continue;
            }
            // No quantity leaves all three empty and keeps a zero divisor away from the average.
            // With a quantity but no amount, only the quantity shows.
            if (IsBcdZero(sum->qty[b], kBcdMoney))
                continue;
            set(av + 1, sum->qty[b], 0);
            if (IsBcdZero(sum->amount[b], kBcdMoney))
                continue;
            set(av + 2, sum->amount[b], 2);
            std::uint8_t average[13];
            // Ten units for 1250.00 divide as 1250.00 by 10.00 and show 125.00. If the division
            // fails, the average stays empty.
            if (DivideBcd(average, kBcdMoney, sum->amount[b], kBcdMoney, sum->qty[b], kBcdMoney) == kResultOk)
                set(av, average, 2);
        }
    }
    // Set even when no trade was found, or the row would be computed at each paint.
    row.computed = 1;
}

void CAssetStat_DO::ComputeAll()
{
    TableLock lock(Lock());
    for (CAssetStatItem& row : m_rows)
        if (!row.computed)
            Compute(row);
}

// Counts the issues without the summary row; an instrument with no group gives 0.
int CAssetStat_DO::GroupCount(const CAssetStatItem& row) const
{
    if (row.IsMoney())
        return 0;
    const auto found = m_pAll->m_groups.find(NameOf(row));
    return found == m_pAll->m_groups.end() ? 0 : found->second.count;
}

bool CAssetStat_DO::SelectItem(int index)
{
    TableLock lock(Lock());
    if (!Base::SelectItem(index))
        return false;
    // Set only after the base has accepted the index, so GetDisplayText does not take a refused
    // row as selected.
    m_nCurrentRow = index;
    return true;
}

// Gives the text of the row chosen by SelectItem, which has to come first; with none selected the
// text is empty.
void CAssetStat_DO::GetDisplayText(int column, QString& text) const
{
    TableLock lock(Lock());
    text.clear();
    if (m_nCurrentRow < 0)
        return;
    auto& self = const_cast<CAssetStat_DO&>(*this);
    // The selected row is a copy. The stored row is computed and copied over it, so the row's
    // other columns and later paints find the work done. If the row has left the view, only the
    // copy is computed.
    if (!m_current.computed) {
        auto at = self.m_rows.FindId(m_current.id);
        if (at != self.m_rows.end()) {
            CAssetStatItem& row = *at;
            if (!row.computed)
                Compute(row);
            self.m_current = row;
        } else {
            Compute(self.m_current);
        }
    }
    text = m_current.CellText(column, GroupCount(m_current));
}

bool CAssetStat_DO::CopyRowsToClipboard(RowSet rows, int mode)
{
    // Exactly one row can be copied; an empty or larger selection gives false.
    return rows.size() == 1 && CopyRowToClipboard(*rows.begin(), mode);
}

bool CAssetStat_DO::DragRows(RowSet rows, int mode) { return rows.size() == 1 && DragRow(*rows.begin(), mode); }

// Counts sides and not trades: a trade with the firm on both sides gives two.
std::size_t CAssetStat_DO::OwnTradeKeyCount() const
{
    TableLock lock(Lock());
    return m_pRpt->m_keys.size();
}
