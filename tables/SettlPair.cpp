/*
 * Keeps settlement pairs in memory, fed row by row from a stream, and answers questions about
 * them. The full table serves searches by login name, account set and pair, where a miss under the
 * account set can be repeated under its group, or the other way round. The short lists ask for a
 * key range joined by JoinKeyBound, and those built on CQuickSettlPairDataObject pass incoming
 * rows through Accepts before the base class stores them. A new filter therefore has to be stored
 * first and the stream reopened after it. Accepts runs on the stream's thread, so the texts it
 * shares change under the table lock.
 */
#include "tables/SettlPair.h"

#include "link/Link.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/ReferenceLists.h"
#include "tables/RegistryLists.h"
#include "tables/TableServices.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <optional>

// May be null: the lookups below test it and then report no match, hand the account set back
// unchanged or give a blank.
CAdminSettlPairDataObject* g_pSettlPairDataObject = nullptr;
CCustomersFilter* g_pCustomersFilter = nullptr;
// Atomic because the row filters read it on the stream's thread without taking the lock for it.
std::atomic<int> g_bEmptyCustomerCombo{0};

namespace {

// One colour shared by all instances of the table; it stays 0 until LoadColors has run.
std::atomic<COLORREF> g_settlPairTextColour{0};

// Copies a NUL-terminated text into a fixed field, cut so that the field keeps its terminating NUL.
template <std::size_t N>
void CopyTerminated(char (&field)[N], const char* text)
{
    // The zero fill supplies the terminator, since strncpy writes none when the text is too long.
    // A field of 8 keeps at most 7 bytes, and a null text leaves it empty.
    std::memset(field, 0, N);
    if (text)
        std::strncpy(field, text, N - 1);
}

template <std::size_t N>
void CopyTerminated(char (&field)[N], const QString& text)
{
    // The converted bytes are a temporary that lives until the end of this statement, long enough
    // for the copy.
    CopyTerminated(field, text.toLocal8Bit().constData());
}

char ReadPairChar(RowCursor& row) { return static_cast<char>(row.GetNextChar()); }

// Unsigned byte order up to the terminating NUL.
int CompareBytes(const char* a, const char* b) { return std::strcmp(a, b); }

QString Text(const char* field) { return QString::fromLocal8Bit(field); }
// A zero character, such as the default settl_type, gives a string of length one and not an empty
// string.
QString Text(char c) { return QString(QChar::fromLatin1(c)); }


QByteArray FilterPart(const QString& filter, const char* fallback)
{
    // Cuts to three characters before the conversion to bytes; the fallback is used only for an
    // empty filter and is not cut.
    return filter.isEmpty() ? QByteArray(fallback) : filter.left(3).toLocal8Bit();
}

// The payment condition letter of a currency; empty when no condition has it.
QString PayConditionLetter(const QString& currency)
{
    if (!g_pPayConditionDataObject)
        return {};
    // Walks the table by moving its current record, so the record selected before the call is not
    // the one selected after it. The first condition with the currency wins.
    for (int i = 0; g_pPayConditionDataObject->SelectItem(i); ++i) {
        const CPayConditionItem& r = g_pPayConditionDataObject->Current();
        if (r.item_value == currency)
            return r.item_name.left(1);
    }
    return {};
}

// The group the group list files an account set under. Read from a copy of the rows, so that the
// row filters (on the stream's thread) and the dialogs' lookups never move a shared current record.
std::optional<QString> FindGroupOf(const QString& accounts)
{
    if (!g_pRegistryBlGrpDS)
        return std::nullopt;
    for (const CControlPropertyItem& r : g_pRegistryBlGrpDS->Rows())
        if (r.item_value == accounts)
            return r.item_name;
    // Not listed is kept apart from listed under an empty group name, because AcceptPairForIssue
    // treats the two differently.
    return std::nullopt;
}

}  // namespace

const char* JoinKeyBound(char* buffer, const QByteArray& first, const QByteArray& second)
{
    // For "ABC" and "USD" the key is seven bytes, ABC, 0x01, USD, followed by the NUL. The
    // separator is there even when a part is empty.
    QByteArray key = first;
    key.append('\x01');
    key.append(second);
    // Leaves room for the NUL in the 1024 bytes the caller must provide; a longer key loses its
    // tail.
    key.truncate(1023);
    std::memcpy(buffer, key.constData(), static_cast<std::size_t>(key.size()));
    buffer[key.size()] = '\0';
    return buffer;
}

// The reads take the columns in turn, so their order must stay that of kSettlPairColumns. It is
// not the order of the members: bank_accounts arrives before depo_accounts.
CSettlPairItem::CSettlPairItem(RowCursor& row) : CFERecordItem(static_cast<int>(row.GetRowId()))
{
    CopyTerminated(firm_name, row.GetNextString());
    CopyTerminated(settl_pair, row.GetNextString());
    CopyTerminated(depo_code, row.GetNextString());
    CopyTerminated(depo_num, row.GetNextString());
    CopyTerminated(bank_code, row.GetNextString());
    CopyTerminated(bank_num, row.GetNextString());
    CopyTerminated(curr_code, row.GetNextString());
    CopyTerminated(bank_accounts, row.GetNextString());
    CopyTerminated(depo_accounts, row.GetNextString());
    depo_out = ReadPairChar(row);
    bank_out = ReadPairChar(row);
    CopyTerminated(inn, row.GetNextString());
    CopyTerminated(client_inn, row.GetNextString());
    buy_sell_enable = ReadPairChar(row);
    issue_type_enabled = ReadPairChar(row);
    auction_allowed = ReadPairChar(row);
    night_allowed = ReadPairChar(row);
    settl_type = ReadPairChar(row);
}

// The texts are cut to the same field sizes as the stored rows, so a key compares equal to its row
// even when the text was too long: three bytes of the account set and seven of the pair count.
CSettlPairItem::CSettlPairItem(const QString& depoAccounts, const QString& settlPair)
{
    CopyTerminated(firm_name, g_strLoginName1.Get());
    CopyTerminated(settl_pair, settlPair);
    CopyTerminated(depo_accounts, depoAccounts);
}

// Compares in the order of the key text given to the base class in the table's constructor: firm,
// account set, pair. Change both together, or searches no longer agree with the sort order.
bool CSettlPairItem::KeyLess(const CSettlPairItem& a, const CSettlPairItem& b)
{
    if (const int c = CompareBytes(a.firm_name, b.firm_name))
        return c < 0;
    if (const int c = CompareBytes(a.depo_accounts, b.depo_accounts))
        return c < 0;
    return CompareBytes(a.settl_pair, b.settl_pair) < 0;
}

void CSettlPairItem::ExportRecord(CDataDriver& c, int) const
{
    c.SetTableName(QStringLiteral("SettlPair"));
    c.AddColumn(QStringLiteral("id"), kColUint, 0, 0);
    // These names, the values array and the bound of 18 below must change together, since a value
    // finds its column by position alone.
    for (const char* name : {"firm_name", "settl_pair", "curr_code", "depo_code", "depo_num", "bank_code", "bank_num",
                             "curr_code", "bank_accounts", "depo_accounts", "depo_out", "bank_out", "inn",
                             "client_inn", "buy_sell_enable", "issue_type_enabled", "auction_allowed",
                             "night_allowed"})
        c.AddColumn(QString::fromLatin1(name), kColTextA, 0, 0);
    c.AddRows(1);
    c.SetInt(0, 0, id);
    const QString values[] = {Text(firm_name),     Text(settl_pair),         Text(curr_code),
                              Text(depo_code),     Text(depo_num),           Text(bank_code),
                              Text(bank_num),      Text(curr_code),          Text(bank_accounts),
                              Text(depo_accounts), Text(depo_out),           Text(bank_out),
                              Text(inn),           Text(client_inn),         Text(buy_sell_enable),
                              Text(issue_type_enabled), Text(auction_allowed), Text(night_allowed)};
    // Column 0 holds the id, so text i goes to column i + 1.
    for (int i = 0; i < 18; ++i)
        c.SetString(0, i + 1, values[i]);
}

CAdminSettlPairDataObject::CAdminSettlPairDataObject(StreamRegistry& registry)
    : TLoadedPDynamicDataSource<CSettlPairItem>("SettlPair", kSettlPairColumns, "firm_name,depo_accounts,settl_pair",
                                          registry)
{
    // The colour is fetched before the stream opens, so that it is ready when rows arrive. The
    // result of the wait is not checked: after a second the constructor returns even if the table
    // is still loading, and searches may then miss rows.
    LoadColors();
    Open(1);
    WaitSynchronized(1000);
}

void CAdminSettlPairDataObject::LoadColors() { g_settlPairTextColour = GetTableServices().GetAppColor(42, 5); }
COLORREF CAdminSettlPairDataObject::GetRowTextColor(int) const { return g_settlPairTextColour; }

// Reads the current record, so the row must be selected first. The numbering differs from
// GetDisplayText: column 2 is the depo code here and the bank accounts there.
void CAdminSettlPairDataObject::GetCellText(int column, QString& text) const
{
    const CSettlPairItem& r = m_current;
    switch (column) {
    case 0: text = Text(r.settl_pair); break;
    case 1: text = Text(r.curr_code); break;
    case 2: text = Text(r.depo_code); break;
    case 3: text = Text(r.depo_num); break;
    case 4: text = Text(r.bank_code); break;
    case 5: text = Text(r.bank_num); break;
    case 6: text = Text(r.curr_code); break;
    case 7: text = Text(r.depo_out); break;
    case 8: text = Text(r.bank_out); break;
    default: text.clear(); break;
    }
}

// With no record selected (id 0) or an unknown column the caller's text is left as it was, whereas
// GetCellText clears it for an unknown column.
void CAdminSettlPairDataObject::GetDisplayText(int column, QString& text) const
{
    if (m_current.id == 0)
        return;
    const CSettlPairItem& r = m_current;
    switch (column) {
    case 0: text = Text(r.settl_pair); break;
    case 1: text = Text(r.curr_code); break;
    case 2: text = Text(r.bank_accounts); break;
    case 3: text = Text(r.depo_accounts); break;
    case 4: text = Text(r.firm_name); break;
    case 5: text = Text(r.depo_code); break;
    case 6: text = Text(r.depo_num); break;
    case 7: text = Text(r.depo_out); break;
    case 8: text = Text(r.bank_code); break;
    case 9: text = Text(r.bank_num); break;
    case 10: text = Text(r.bank_out); break;
    case 11: text = Text(r.inn); break;
    case 12: text = Text(r.client_inn); break;
    case 13: text = Text(r.buy_sell_enable); break;
    case 14: text = Text(r.issue_type_enabled); break;
    case 15: text = Text(r.auction_allowed); break;
    case 16: text = Text(r.night_allowed); break;
    case 17: text = Text(r.settl_type); break;
    default: break;
    }
}

int CAdminSettlPairDataObject::GetDefaultCommand() const { return 5295; }

// The reads follow the column list that CQuickSettlPairDataObject gives its base class; a column
// added there needs its read at the same place here.
CTinySettlPairItem::CTinySettlPairItem(RowCursor& row) : CFERecordItem(static_cast<int>(row.GetRowId()))
{
    settl_pair = QString::fromLocal8Bit(row.GetNextString());
    curr_code = QString::fromLocal8Bit(row.GetNextString());
    depo_accounts = QString::fromLocal8Bit(row.GetNextString());
}

CQuickSettlPairDataObject::CQuickSettlPairDataObject(StreamRegistry& registry)
    : TDynamicDataSource<CTinySettlPairItem>("SettlPair", "settl_pair,curr_code,depo_accounts",
                                             "depo_accounts,curr_code", registry)
{
    m_bWaitable = 1;
}

void CQuickSettlPairDataObject::SetFilter(const QString& currency, const QString& accounts)
{
    if (currency == m_strCurrency && accounts == m_strAccounts)
        return;
    {
        // The row filters read them on the stream's thread.
        TableLock lock(Lock());
        m_strCurrency = currency;
        m_strAccounts = accounts;
    }
    // Comes after both texts are stored, because the key bounds of the new request are built from
    // them.
    Reopen();
}

// Stores the currency without reopening, so the rows of the earlier range stay until the next
// reopen. A later SetFilter with this currency and unchanged accounts sees no difference and does
// not cause one.
void CQuickSettlPairDataObject::SetCurrency(const QString& currency)
{
    if (currency == m_strCurrency)
        return;
    TableLock lock(Lock());
    m_strCurrency = currency;
}

void CQuickSettlPairDataObject::GetCellText(int column, QString& text) const
{
    const CTinySettlPairItem& item = Current();
    switch (column) {
    case 0: text = item.settl_pair; break;
    case 1: text = item.curr_code; break;
    case 2: text = item.depo_accounts; break;
    default: text.clear(); break;
    }
}

bool CQuickSettlPairDataObject::Accepts(const CTinySettlPairItem&, bool) const { return true; }

// The second argument of Accepts is true for inserts and false for updates and deletions, which
// lets a narrower list apply some tests to new rows only.
void CQuickSettlPairDataObject::InsertItem(const CTinySettlPairItem& item)
{
    if (Accepts(item, true))
        TDynamicDataSource<CTinySettlPairItem>::InsertItem(item);
}

void CQuickSettlPairDataObject::UpdateItem(const CTinySettlPairItem& item)
{
    if (Accepts(item, false))
        TDynamicDataSource<CTinySettlPairItem>::UpdateItem(item);
}

void CQuickSettlPairDataObject::DeleteItem(const CTinySettlPairItem& item)
{
    if (Accepts(item, false))
        TDynamicDataSource<CTinySettlPairItem>::DeleteItem(item);
}

// The account set leads, as in the key text "depo_accounts,curr_code". With "ABC" and "USD" both
// bounds are the same key; with no currency the range runs from "A" to "ZZZ" within the account
// set. With no accounts both bounds use "XXX", so the list does not widen to all account sets.
const char* CQuickSettlPairDataObject::GetKeyFrom(char* buffer)
{
    return JoinKeyBound(buffer, FilterPart(m_strAccounts, "XXX"), FilterPart(m_strCurrency, "A"));
}

const char* CQuickSettlPairDataObject::GetKeyTo(char* buffer)
{
    return JoinKeyBound(buffer, FilterPart(m_strAccounts, "XXX"), FilterPart(m_strCurrency, "ZZZ"));
}

// Fixed bounds: the stored filter texts play no part, so SetFilter on this list only requests the
// same range again.
const char* CAllSettlPairsDataObject::GetKeyFrom(char* buffer)
{
    return JoinKeyBound(buffer, "A", "A");
}

const char* CAllSettlPairsDataObject::GetKeyTo(char* buffer)
{
    return JoinKeyBound(buffer, "ZZZ", "ZZZ");
}

CSettlPairCodeNumItem::CSettlPairCodeNumItem(RowCursor& row) : CFERecordItem(static_cast<int>(row.GetRowId()))
{
    settl_pair = QString::fromLocal8Bit(row.GetNextString());
}

CSettlPairCodeNumDataObject::CSettlPairCodeNumDataObject(StreamRegistry& registry)
    : TDynamicDataSource<CSettlPairCodeNumItem>("SettlPair", "settl_pair", "depo_code,depo_num", registry)
{
    m_bTraceOpen = false;
}

void CSettlPairCodeNumDataObject::Open(int mode)
{
    // Chosen anew at each opening, before the base class opens the stream. Set the flag, the code
    // and the number before calling Open, as changing them later has no effect on an open stream.
    m_strKey = m_bDepo ? "depo_code,depo_num" : "bank_code,bank_num";
    TDynamicDataSource<CSettlPairCodeNumItem>::Open(mode);
}

const char* CSettlPairCodeNumDataObject::GetKeyFrom(char* buffer)
{
    return JoinKeyBound(buffer, m_strCode.toLocal8Bit(), m_strNum.toLocal8Bit());
}

// Equal bounds limit the range to exactly one code and number.
const char* CSettlPairCodeNumDataObject::GetKeyTo(char* buffer) { return GetKeyFrom(buffer); }

QString GetSettlPairGroup(const QString& accounts)
{
    if (accounts.isEmpty())
        return accounts;
    // An account set missing from the group list stands for itself. One listed under an empty
    // group gives an empty text, which is why callers test for it.
    return FindGroupOf(accounts).value_or(accounts);
}

// A successful search fills the item with the stored row, so the caller's key is also the result.
bool LookupSettlPair(CSettlPairItem& item)
{
    if (!g_pSettlPairDataObject)
        return false;
    if (g_pSettlPairDataObject->Find(item))
        return true;
    // Overwrites the key, and it stays overwritten when the second search fails too. The group is
    // cut to the three bytes the field holds.
    CopyTerminated(item.depo_accounts, GetSettlPairGroup(Text(item.depo_accounts)));
    return g_pSettlPairDataObject->Find(item);
}

// The account set itself goes before its group. If "AB1" is filed under "GRP" and only "GRP" has
// the pair, the result is "GRP". The account set also comes back when neither has the pair, so the
// result does not prove that the pair exists.
QString ResolveSettlPair(const QString& accounts, const QString& pair)
{
    if (!g_pSettlPairDataObject)
        return accounts;
    CSettlPairItem key(accounts, pair);
    if (g_pSettlPairDataObject->Find(key))
        return accounts;
    const QString group = GetSettlPairGroup(accounts);
    CSettlPairItem grouped(group, pair);
    if (!group.isEmpty() && g_pSettlPairDataObject->Find(grouped))
        return group;
    return accounts;
}

// A pair found with no payment condition for its currency gives no letter: the caller then fills none
// rather than taking whichever condition was scanned last.
QString FindSettlPairForFirm(const QString& accounts, const QString& pair)
{
    QString result;
    if (g_pSettlPairDataObject) {
        // Here the group is searched before the account set, the reverse of ResolveSettlPair.
        const QString group = GetSettlPairGroup(accounts);
        if (!group.isEmpty()) {
            CSettlPairItem key(group, pair);
            if (g_pSettlPairDataObject->Find(key))
                result = PayConditionLetter(Text(key.curr_code));
        }
        // Also reached when the group has the pair but no payment condition has its currency, so
        // the account set's own row gets a chance to supply the letter.
        if (result.isEmpty()) {
            CSettlPairItem key(accounts, pair);
            if (g_pSettlPairDataObject->Find(key))
                result = PayConditionLetter(Text(key.curr_code));
        }
    }
    return result.isEmpty() ? QStringLiteral(" ") : result;
}

bool AcceptPairForIssue(const CSettlePairFilter* filter, const CSettlPairDataObjectByCurr& list,
                        const CTinySettlPairItem& record)
{
    // No filter made: as one that holds no list (the pair's own account set must be the key).
    const auto matches = [filter, &record](const QString& key) {
        if (filter)
            return filter->Matches(record, key);
        return !record.settl_pair.isEmpty() && record.depo_accounts == key;
    };
    // One copy for the whole test, so that the account set and the type belong to the same
    // instrument even if another is set meanwhile.
    const CIssuesWideItem issue = list.WatchedIssue();
    const QString& accounts = issue.depo_accounts;
    const std::uint32_t type = issue.type;
    // Either bit of 0x200400 is enough. Type 0x4 is grouped, and so is 0x10000004, but 0x10000804
    // is not, because 0x10000000 and 0x800 are both set. An empty or absent group list turns
    // grouping off for every type.
    const bool grouped = ((type & 0x4) || (type & 0x200400)) && !((type & 0x10000000) && (type & 0x800)) &&
                         g_pRegistryBlGrpDS && g_pRegistryBlGrpDS->GetCount() > 0;
    if (!grouped)
        return record.depo_accounts == accounts && matches(accounts);
    // The pair may be filed under the instrument's account set or under its group; either match is
    // enough.
    if (const std::optional<QString> group = FindGroupOf(accounts))
        return matches(accounts) || matches(*group);
    // The account set is in no group: a match on it counts only if the record carries that same
    // account set, and then the empty key below is not tried.
    if (matches(accounts))
        return record.depo_accounts == accounts;
    // Without a filter this admits only a record whose account set is empty.
    return matches(QString());
}

CSettlPairDataObjectByCurr::CSettlPairDataObjectByCurr(StreamRegistry& registry) : CQuickSettlPairDataObject(registry)
{
}

void CSettlPairDataObjectByCurr::SetWatchedIssue(const QString& name)
{
    if (name == WatchedIssue().name)
        return;
    // The lookup is done before the lock is taken, so the stream's thread is not held up by it.
    CIssuesWideItem issue(name, true);
    {
        TableLock lock(Lock());
        m_issue = std::move(issue);
    }
    Reopen();
}

CIssuesWideItem CSettlPairDataObjectByCurr::WatchedIssue() const
{
    // The copy is made while the lock is held; a reference would outlive the lock and could be
    // read during a change.
    TableLock lock(Lock());
    return m_issue;
}

// The account part spans "A" to "ZZZ" whatever m_strAccounts holds; choosing by account set is
// left to Accepts.
const char* CSettlPairDataObjectByCurr::GetKeyFrom(char* buffer)
{
    return JoinKeyBound(buffer, "A", FilterPart(m_strCurrency, "A"));
}

const char* CSettlPairDataObjectByCurr::GetKeyTo(char* buffer)
{
    return JoinKeyBound(buffer, "ZZZ", FilterPart(m_strCurrency, "ZZZ"));
}

bool CSettlPairDataObjectByCurr::Accepts(const CTinySettlPairItem& item, bool) const
{
    // While the flag is set, updates and deletions are ignored as well as inserts.
    return !g_bEmptyCustomerCombo.load() && AcceptPairForIssue(g_pCustomersFilter, *this, item);
}

CMMSettlPairDataObject::CMMSettlPairDataObject(StreamRegistry& registry) : CSettlPairDataObjectByCurr(registry)
{
    // The filter must exist before this list is built, or the list is never registered with it.
    if (g_pMarketMakingFilter)
        g_pMarketMakingFilter->AddListener(this);
}

CMMSettlPairDataObject::~CMMSettlPairDataObject()
{
    // Takes the list off the filter before it is destroyed, so that the filter does not notify a
    // dead object.
    if (g_pMarketMakingFilter)
        g_pMarketMakingFilter->RemoveListener(this);
}

bool CMMSettlPairDataObject::Accepts(const CTinySettlPairItem& item, bool insert) const
{
    // A missing filter refuses every row here, whereas AcceptPairForIssue would go on to compare
    // account sets.
    if (!g_pMarketMakingFilter)
        return false;
    // Asked for new rows only; updates and deletions go straight to the test against the watched
    // instrument.
    if (insert && !g_pMarketMakingFilter->IsAllowed(m_strAccounts, QString(), item.settl_pair))
        return false;
    return AcceptPairForIssue(g_pMarketMakingFilter, *this, item);
}

CVisibleQSettlPairDataObject::CVisibleQSettlPairDataObject(StreamRegistry& registry)
    : CQuickSettlPairDataObject(registry)
{
    if (g_pCustomersFilter)
        g_pCustomersFilter->AddListener(this);
}

CVisibleQSettlPairDataObject::~CVisibleQSettlPairDataObject()
{
    if (g_pCustomersFilter)
        g_pCustomersFilter->RemoveListener(this);
}

bool CVisibleQSettlPairDataObject::Accepts(const CTinySettlPairItem& item, bool insert) const
{
    // Only inserts are stopped by the flag, so rows already in the list can still be updated or
    // deleted.
    if (insert && g_bEmptyCustomerCombo.load())
        return false;
    // Without a customers filter every pair passes, the opposite of CMMSettlPairDataObject. With
    // one, updates and deletions are tested too, and m_strAltKey is read at each test.
    return !g_pCustomersFilter || g_pCustomersFilter->IsAllowed(m_strAccounts, m_strAltKey, item.settl_pair);
}

