#include "tables/SettlPair.h"

#include "link/Link.h"
#include "tables/ReferenceLists.h"
#include "tables/RegistryLists.h"

#include <cstring>

CAdminSettlPairDataObject* g_pSettlPairDataObject = nullptr;

namespace {

// Copies a NUL-terminated text into a fixed field, cut so that the field keeps its terminating NUL.
template <std::size_t N>
void CopyField(char (&field)[N], const char* text)
{
    std::memset(field, 0, N);
    if (text)
        std::strncpy(field, text, N - 1);
}

template <std::size_t N>
void CopyField(char (&field)[N], const QString& text)
{
    CopyField(field, text.toLocal8Bit().constData());
}

char ReadChar(RowCursor& row) { return static_cast<char>(row.GetNextChar()); }

// Unsigned byte order up to the terminating NUL.
int CompareBytes(const char* a, const char* b) { return std::strcmp(a, b); }

QString Text(const char* field) { return QString::fromLocal8Bit(field); }
QString Text(char c) { return QString(QChar::fromLatin1(c)); }

// "first", 0x01, "second" into the buffer (1024 bytes, as the table objects pass).
const char* KeyBound(char* buffer, const QByteArray& first, const QByteArray& second)
{
    QByteArray key = first;
    key.append('\x01');
    key.append(second);
    key.truncate(1023);
    std::memcpy(buffer, key.constData(), static_cast<std::size_t>(key.size()));
    buffer[key.size()] = '\0';
    return buffer;
}

QByteArray FilterPart(const QString& filter, const char* fallback)
{
    return filter.isEmpty() ? QByteArray(fallback) : filter.left(3).toLocal8Bit();
}

// The payment condition letter of a currency; empty when no condition has it.
QString PayConditionLetter(const QString& currency)
{
    if (!g_pPayConditionDataObject)
        return {};
    for (int i = 0; g_pPayConditionDataObject->SelectItem(i); ++i) {
        const CPayConditionItem& r = g_pPayConditionDataObject->Current();
        if (r.item_value == currency)
            return r.item_name.left(1);
    }
    return {};
}

}  // namespace

CSettlPairItem::CSettlPairItem(RowCursor& row) : CFERecordItem(static_cast<int>(row.GetRowId()))
{
    CopyField(firm_name, row.GetNextString());
    CopyField(settl_pair, row.GetNextString());
    CopyField(depo_code, row.GetNextString());
    CopyField(depo_num, row.GetNextString());
    CopyField(bank_code, row.GetNextString());
    CopyField(bank_num, row.GetNextString());
    CopyField(curr_code, row.GetNextString());
    CopyField(bank_accounts, row.GetNextString());
    CopyField(depo_accounts, row.GetNextString());
    depo_out = ReadChar(row);
    bank_out = ReadChar(row);
    CopyField(inn, row.GetNextString());
    CopyField(client_inn, row.GetNextString());
    buy_sell_enable = ReadChar(row);
    issue_type_enabled = ReadChar(row);
    auction_allowed = ReadChar(row);
    night_allowed = ReadChar(row);
    settl_type = ReadChar(row);
}

CSettlPairItem::CSettlPairItem(const QString& depoAccounts, const QString& settlPair)
{
    CopyField(firm_name, g_strLoginName1.Get());
    CopyField(settl_pair, settlPair);
    CopyField(depo_accounts, depoAccounts);
}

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
    for (int i = 0; i < 18; ++i)
        c.SetString(0, i + 1, values[i]);
}

CAdminSettlPairDataObject::CAdminSettlPairDataObject(StreamRegistry& registry)
    : TLoadedPDynamicDataSource<CSettlPairItem>("SettlPair", kSettlPairColumns, "firm_name,depo_accounts,settl_pair",
                                          registry)
{
    Open(1);
    WaitSynchronized(1000);
}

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
    m_strCurrency = currency;
    m_strAccounts = accounts;
    Reopen();
}

void CQuickSettlPairDataObject::SetCurrency(const QString& currency)
{
    if (currency != m_strCurrency)
        m_strCurrency = currency;
}

const char* CQuickSettlPairDataObject::GetKeyFrom(char* buffer)
{
    return KeyBound(buffer, FilterPart(m_strAccounts, "XXX"), FilterPart(m_strCurrency, "A"));
}

const char* CQuickSettlPairDataObject::GetKeyTo(char* buffer)
{
    return KeyBound(buffer, FilterPart(m_strAccounts, "XXX"), FilterPart(m_strCurrency, "ZZZ"));
}

CSettlPairCodeNumItem::CSettlPairCodeNumItem(RowCursor& row) : CFERecordItem(static_cast<int>(row.GetRowId()))
{
    settl_pair = QString::fromLocal8Bit(row.GetNextString());
}

CSettlPairCodeNumDataObject::CSettlPairCodeNumDataObject(StreamRegistry& registry)
    : TDynamicDataSource<CSettlPairCodeNumItem>("SettlPair", "settl_pair", "depo_code,depo_num", registry)
{
}

void CSettlPairCodeNumDataObject::Open(int mode)
{
    m_strKey = m_bDepo ? "depo_code,depo_num" : "bank_code,bank_num";
    TDynamicDataSource<CSettlPairCodeNumItem>::Open(mode);
}

const char* CSettlPairCodeNumDataObject::GetKeyFrom(char* buffer)
{
    return KeyBound(buffer, m_strCode.toLocal8Bit(), m_strNum.toLocal8Bit());
}

const char* CSettlPairCodeNumDataObject::GetKeyTo(char* buffer) { return GetKeyFrom(buffer); }

QString GetSettlPairGroup(const QString& accounts)
{
    if (accounts.isEmpty() || !g_pRegistryBlGrpDS)
        return accounts;
    for (int i = 0; i < g_pRegistryBlGrpDS->GetCount(); ++i) {
        if (!g_pRegistryBlGrpDS->SelectItem(i))
            break;
        const CControlPropertyItem& r = g_pRegistryBlGrpDS->Current();
        if (r.item_value == accounts)
            return r.item_name;
    }
    return accounts;
}

bool LookupSettlPair(CSettlPairItem& item)
{
    if (!g_pSettlPairDataObject)
        return false;
    if (g_pSettlPairDataObject->Find(item))
        return true;
    CopyField(item.depo_accounts, GetSettlPairGroup(Text(item.depo_accounts)));
    return g_pSettlPairDataObject->Find(item);
}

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
        const QString group = GetSettlPairGroup(accounts);
        if (!group.isEmpty()) {
            CSettlPairItem key(group, pair);
            if (g_pSettlPairDataObject->Find(key))
                result = PayConditionLetter(Text(key.curr_code));
        }
        if (result.isEmpty()) {
            CSettlPairItem key(accounts, pair);
            if (g_pSettlPairDataObject->Find(key))
                result = PayConditionLetter(Text(key.curr_code));
        }
    }
    return result.isEmpty() ? QStringLiteral(" ") : result;
}
