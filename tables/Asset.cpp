/*
 * Reads asset balance rows, formats their amounts and supplies the tables that stream them, each
 * with its own key: the login firm, the depo account behind a settlement pair, or a given code and
 * account. Rows keep text in fixed-width char fields in the local 8-bit encoding and convert to
 * QString on the way out. To change an account, a table first stores the new key members, then
 * reopens its stream and waits a limited time for the rows. The credit account list and the text
 * colour are shared by all tables.
 */
#include "tables/Asset.h"

#include "link/Link.h"
#include "tables/IssueCode.h"
#include "tables/LockedValue.h"
#include "tables/SettlPair.h"
#include "tables/ValueText.h"

#include <QThread>

#include <atomic>
#include <cstring>

CAssetMyFirmDataObject* g_pAssetMyFirmDataObject = nullptr;

namespace {

// Mid grey until LoadAssetTextColor runs. Atomic, so it can be read without a lock while another
// thread reloads it.
std::atomic<COLORREF> g_assetTextColor{0x808080};

LockedValue<QStringList>& CreditAccounts()
{
    // Created on first use, which C++ makes thread-safe and independent of the order in which
    // globals are initialized.
    static LockedValue<QStringList> codes;
    return codes;
}

// Bounded copy: cut to the width, padded with zero bytes, no terminator when it fills the field.
template <std::size_t N>
void CopyField(char (&field)[N], const char* text)
{
    // Clearing first also covers null text, which leaves an empty field. In a 4-byte field
    // "ABCDEF" is stored as "ABCD" with no zero byte after it, so readers must bound their length
    // by N.
    std::memset(field, 0, N);
    if (text)
        std::memcpy(field, text, strnlen(text, N));
}

template <std::size_t N>
QString FieldText(const char (&field)[N])
{
    return QString::fromLocal8Bit(field, static_cast<qsizetype>(strnlen(field, N)));
}

template <std::size_t N>
int Compare(const char (&a)[N], const char (&b)[N])
{
    // Bounded by N because a full field has no terminator. Bytes compare as unsigned, so those
    // above 0x7F sort after ASCII.
    return std::strncmp(a, b, N);
}

// Empty for zero, else the amount with the asset's decimals and no forced point.
QString AmountText(const std::uint8_t* amount, int decimals)
{
    if (IsBcdZero(amount, kBcdMoney))
        return {};
    char text[BcdTextCapacity(kBcdMoney) + 2];
    BcdToTextA(text, amount, kBcdMoney, decimals);
    return QString::fromLatin1(text);
}

// Takes the text by value, since FormatNumberWithSpaces changes it in place.
QString Grouped(QString text)
{
    FormatNumberWithSpaces(text);
    return text;
}

}  // namespace

CAssetBaseItem::CAssetBaseItem()
{
    // A default item holds twelve spaces here and not zero bytes, so the comparison does not treat
    // it as equal to a row whose i_code arrived empty.
    std::memset(i_code, ' ', 12);
    SetBcdZero(free, kBcdMoney);
    SetBcdZero(blocked, kBcdMoney);
    SetBcdZero(initial, kBcdMoney);
}

// The cursor moves on with each read, so these lines must follow the order of the columns the
// table was opened with.
CAssetBaseItem::CAssetBaseItem(RowCursor& row) : CFERecordItem(row.GetRowId())
{
    CopyField(code, row.GetNextString());
    CopyField(acct_num, row.GetNextString());
    CopyField(name, row.GetNextString());
    CopyField(firm_name, row.GetNextString());
    active_type = static_cast<char>(row.GetNextChar());
    row.GetNextBCD(free, kBcdMoney);
    row.GetNextBCD(blocked, kBcdMoney);
    row.GetNextBCD(initial, kBcdMoney);
    CopyField(accounts, row.GetNextString());
    CopyField(i_code, row.GetNextString());
}

// Orders by firm, type, name, code, account number and i_code. The id takes no part, so two rows
// that agree in all six are equivalent whatever their ids.
bool operator<(const CAssetBaseItem& a, const CAssetBaseItem& b)
{
    if (const int c = Compare(a.firm_name, b.firm_name))
        return c < 0;
    // Compared as signed char on every platform, so a value above 0x7F counts as negative and
    // sorts first, unlike the bytes in the text fields.
    if (a.active_type != b.active_type)
        return static_cast<signed char>(a.active_type) < static_cast<signed char>(b.active_type);
    if (const int c = Compare(a.name, b.name))
        return c < 0;
    if (const int c = Compare(a.code, b.code))
        return c < 0;
    if (const int c = Compare(a.acct_num, b.acct_num))
        return c < 0;
    return Compare(a.i_code, b.i_code) < 0;
}

// The temporary byte array lives until the end of the statement, long enough for CopyField to copy
// from it.
void CAssetBaseItem::SetName(const QString& text) { CopyField(name, text.toLocal8Bit().constData()); }
void CAssetBaseItem::SetFirmName(const QString& text) { CopyField(firm_name, text.toLocal8Bit().constData()); }
void CAssetBaseItem::SetICode(const QString& text) { CopyField(i_code, text.toLocal8Bit().constData()); }

QString CAssetBaseItem::NameText() const { return FieldText(firm_name); }

// Column numbers here are not those of GetDisplayText: free is column 7 here and column 1 there.
// Amounts come without digit grouping, and zero amounts as empty text.
QString CAssetBaseItem::GetFieldText(int column) const
{
    switch (column) {
    case 0: return FieldText(code);
    case 1: return FieldText(acct_num);
    case 2: return FieldText(name);
    case 3: return FieldText(i_code);
    case 4: return FieldText(firm_name);
    case 5: return QString(QChar::fromLatin1(active_type));
    case 6: return FieldText(accounts);
    case 7: return AmountText(free, AmountDecimals());
    case 8: return AmountText(blocked, AmountDecimals());
    case 9: return AmountText(initial, AmountDecimals());
    default: return {};
    }
}

QString CAssetBaseItem::GetDisplayText(int column) const
{
    switch (column) {
    case 0: return GetDisplayName();
    case 1: return Grouped(AmountText(free, AmountDecimals()));
    case 2: return Grouped(AmountText(blocked, AmountDecimals()));
    case 3: {
        std::uint8_t sum[13];
        // The total is free plus blocked: 100 free and 25 blocked show as 125. The initial amount
        // is not part of it.
        AddBcd(sum, kBcdMoney, free, kBcdMoney, blocked, kBcdMoney);
        return Grouped(AmountText(sum, AmountDecimals()));
    }
    case 4: return Grouped(AmountText(initial, AmountDecimals()));
    default: return {};
    }
}

QString CAssetBaseItem::GetDisplayName() const
{
    QString text = FieldText(name);
    // Decided by the item's accounts field, not by its name or code.
    if (IsCreditAccount(*this))
        text += QStringLiteral("-CL");
    return text;
}

void CAssetBaseItem::ExportRecord(CDataDriver& c, int) const
{
    c.SetTableName(QStringLiteral("Asset"));
    // The order of the AddColumn calls fixes the indices used below: 0 for the id, 1 to 6 for the
    // texts, 7 to 9 for the amounts. A new column must be added to both halves.
    c.AddColumn(QStringLiteral("id"), kColUint, 0, 0);
    for (const char* column : {"code", "acct_num", "name", "firm_name", "active_type", "accounts"})
        c.AddColumn(QString::fromLatin1(column), kColTextA, 0, 0);
    for (const char* column : {"free", "blocked", "initial"})
        c.AddColumn(QString::fromLatin1(column), static_cast<std::int32_t>(kBcdMoney), 26, 2);
    c.AddRows(1);
    c.SetInt(0, 0, id);
    const QString texts[] = {FieldText(code), FieldText(acct_num), FieldText(name), FieldText(firm_name),
                             QString(QChar::fromLatin1(active_type)), FieldText(accounts)};
    // The 6 has to match the length of texts and of the list of text columns above, and i + 1
    // steps over the id.
    for (int i = 0; i < 6; ++i)
        c.SetString(0, i + 1, texts[i]);
    c.SetBCD(0, 7, free, kBcdMoney);
    c.SetBCD(0, 8, blocked, kBcdMoney);
    c.SetBCD(0, 9, initial, kBcdMoney);
}

CTinyAssetItem::CTinyAssetItem(RowCursor& row) : CFERecordItem(row.GetRowId())
{
    key = QString::fromLocal8Bit(row.GetNextString());
    active_type = static_cast<char>(row.GetNextChar());
}

void SetCreditAccounts(const QStringList& codes) { CreditAccounts().Set(codes); }

bool IsCreditAccount(const CAssetBaseItem& item) { return IsCreditAccountCode(FieldText(item.accounts)); }

bool IsCreditAccountCode(const QString& code)
{
    // An empty code is refused before the list is read, so a row without accounts never counts as
    // a credit account, even if the list holds an empty entry.
    return !code.isEmpty() && CreditAccounts().Read([&](const QStringList& codes) { return codes.contains(code); });
}

void AddCreditAccount(const QString& code)
{
    if (code.isEmpty())
        return;
    // The test and the append share one Update call; with a separate Read first, another thread
    // could add the same code in between.
    CreditAccounts().Update([&](QStringList& codes) {
        if (!codes.contains(code))
            codes.append(code);
    });
}

void LoadAssetTextColor() { g_assetTextColor = GetTableServices().GetAppColor('B', 5); }
COLORREF GetAssetTextColor() { return g_assetTextColor.load(); }

CAssetMyFirmDataObject::CAssetMyFirmDataObject(StreamRegistry& registry)
    : TAssetDataSource<CAssetMyFirmItem>("Asset", kAssetColumns, "firm_name", registry)
{
    LoadAssetTextColor();
}

const char* CAssetMyFirmDataObject::GetKeyFrom(char* buffer)
{
    QByteArray firm = g_strLoginName1.Get().toLocal8Bit();
    // The buffer must hold 1024 bytes: at most 1023 of the name plus the zero byte. A 5-byte firm
    // name puts the zero at index 5. The cut counts bytes, not characters.
    firm.truncate(1023);
    std::memcpy(buffer, firm.constData(), static_cast<std::size_t>(firm.size()));
    buffer[firm.size()] = '\0';
    return buffer;
}

CAssetInstrDataObject::CAssetInstrDataObject(StreamRegistry& registry)
    : TAssetDataSource<CAssetItem>("Asset", kAssetColumns, "code, acct_num", registry)
{
    // Marked waitable because SetSettlPair waits for the initial load.
    m_bWaitable = 1;
}

// Returns whether the selection changed, not whether rows arrived: true also when the pair is not
// found or the wait runs out.
bool CAssetInstrDataObject::SetSettlPair(const QString& instrument, const QString& settlPair,
                                         const QString& depoAccounts)
{
    if (instrument == m_strInstrument && settlPair == m_strSettlPair && depoAccounts == m_strDepoAccounts)
        return false;
    // Stored before Reopen because InsertItem filters arriving rows by m_strInstrument.
    m_strInstrument = instrument;
    m_strSettlPair = settlPair;
    m_strDepoAccounts = depoAccounts;
    CSettlPairItem pair(depoAccounts, settlPair);
    // The item goes in with just the accounts and the pair; after a successful Find its depo
    // number and code are read back to form the stream key.
    if (g_pSettlPairDataObject && g_pSettlPairDataObject->Find(pair)) {
        m_strDepoNum = QString::fromLocal8Bit(pair.depo_num);
        m_strDepoCode = QString::fromLocal8Bit(pair.depo_code);
        Reopen();
        // The data server sends a replication batch only when the table changes: the initial load
        // is what there is to wait for.
        WaitSynchronized(2000);
        QThread::yieldCurrentThread();
        return true;
    }
    {
        // No such pair means there is nothing to stream. OnStreamBegin runs under the table lock,
        // and the block ends so that the lock is released before Close.
        TableLock lock(Lock());
        OnStreamBegin();
    }
    Close();
    m_bSynchronized = 0;
    return true;
}

bool CAssetInstrDataObject::BindInstrumentCombo(ItfBoundCombo& combo, const QString& instrument,
                                                const QString& settlPair, const QString& depoAccounts)
{
    // The entry is fetched before the change and its listener detached, so the combo gets no
    // notifications while the table reloads. It is attached again afterwards and the combo
    // refilled once, even when the selection is the same.
    const ListenerEntry entry = combo.GetListenerEntry(*this);
    if (entry.routines)
        RemoveListener(entry.context);
    const bool changed = SetSettlPair(instrument, settlPair, depoAccounts);
    if (entry.routines)
        AddListener(entry.routines, entry.context);
    combo.RefillBoundCombo();
    return changed;
}

void CAssetInstrDataObject::InsertItem(const CAssetItem& item)
{
    // The stream key names a depo account, which can hold several instruments, so rows of the
    // others are dropped here.
    if (QString::fromLocal8Bit(item.name, static_cast<qsizetype>(strnlen(item.name, sizeof item.name))) !=
        m_strInstrument)
        return;
    TAssetDataSource<CAssetItem>::InsertItem(item);
}

// The column is ignored: any column shows the issue code of the current row.
void CAssetInstrDataObject::GetDisplayText(int, QString& text) const
{
    text = FindIssueCodeS(FieldText(m_current.name), FieldText(m_current.i_code));
}

QString CAssetInstrDataObject::GetIssueCodeS(const QString& iCode) const
{
    return FindIssueCodeS(m_strInstrument, iCode);
}

QString CAssetInstrDataObject::GetICodeByShortCode(const QString& shortCode) const
{
    // The leading :: is needed to reach the free function, as the member of the same name hides
    // it.
    return ::GetICodeByShortCode(m_strInstrument, shortCode);
}

const char* CAssetInstrDataObject::GetKeyFrom(char* buffer)
{
    // Code first, then number, to match the table's "code, acct_num" key.
    return JoinKeyBound(buffer, m_strDepoCode.toLocal8Bit(), m_strDepoNum.toLocal8Bit());
}

CAssetDataObject::CAssetDataObject(StreamRegistry& registry)
    : TDynamicDataSource<CTinyAssetItem>("Asset", "name,active_type", "code, acct_num", registry)
{
    m_bWaitable = 1;
    Reopen();
    WaitSynchronized(1000);
}

// Empty parts become kNoAccount. Unlike SetSettlPair, this reopens and waits even when the account
// is the same as before.
void CAssetDataObject::SetAccount(const QString& code, const QString& account)
{
    m_strCode = code.isEmpty() ? QString::fromLatin1(kNoAccount) : code;
    m_strAccount = account.isEmpty() ? QString::fromLatin1(kNoAccount) : account;
    Reopen();
    WaitSynchronized(1000);
}

const char* CAssetDataObject::GetKeyFrom(char* buffer)
{
    // SetAccount has already replaced an empty account; this covers an open before it was ever
    // called.
    const QString account = m_strAccount.isEmpty() ? QString::fromLatin1(kNoAccount) : m_strAccount;
    return JoinKeyBound(buffer, m_strCode.toLocal8Bit(), account.toLocal8Bit());
}

CAdminAssetDataObject::CAdminAssetDataObject(StreamRegistry& registry)
    : TPrefixFilteredDataSource("Asset", kAssetColumns, "code,acct_num", registry)
{
    m_bWaitable = 0;
    LoadAssetTextColor();
}

QStringList CAdminAssetDataObject::FilterFields(const CAdminAssetItem& item) const
{
    // Code, firm name and account number, in this order, are the texts the prefix filter gets to
    // work on.
    return {item.GetFieldText(0), item.GetFieldText(4), item.GetFieldText(1)};
}

void CAdminAssetDataObject::GetCellText(int column, QString& text) const { text = m_current.GetFieldText(column); }

void CAdminAssetDataObject::GetDisplayText(int column, QString& text) const
{
    // With no current row the caller's text is left as it was, not cleared. GetCellText has no
    // such check and overwrites it in any case.
    if (m_current.id == 0)
        return;
    text = m_current.GetFieldText(column);
}
