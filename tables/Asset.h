#pragma once
// Holdings of the depository accounts (table "Asset"): one record layout and one order for every
// copy of the table: the own firm's assets, one instrument's assets in one pair's account, the
// asset names of one account, and the whole table for the admin assets window.
//
// The instrument combos bound to the instrument list live in the window toolkit; the list reaches them
// through ItfBoundCombo.
#include "link/Bcd.h"
#include "link/RowCursor.h"
#include "tables/DynamicDataSource.h"
#include "tables/PDynamicDataSource.h"
#include "tables/SettlPair.h"

#include <QString>
#include <QStringList>

#include <cstdint>

inline constexpr const char* kAssetColumns =
    "code, acct_num, name, firm_name, active_type, free, blocked, initial, accounts, i_code";
// Both key values of a list that has not been told its account yet: matches no row.
inline constexpr const char* kNoAccount = "@#$%^";

class CAssetBaseItem : public CFERecordItem {
public:
    CAssetBaseItem();
    explicit CAssetBaseItem(RowCursor& row);
    CAssetBaseItem(const CAssetBaseItem&) = default;
    CAssetBaseItem& operator=(const CAssetBaseItem&) = default;

    friend bool operator<(const CAssetBaseItem& a, const CAssetBaseItem& b);
    QString NameText() const;

    // Raw cell texts: 0 code, 1 acct_num, 2 name, 3 i_code, 4 firm_name, 5 active_type, 6 accounts,
    // 7 free, 8 blocked, 9 initial. A zero amount is an empty text.
    QString GetFieldText(int column) const;
    // 0 the display name, 1 free, 2 blocked, 3 free plus blocked, 4 initial, amounts grouped by threes.
    QString GetDisplayText(int column) const;
    // The name, with "-CL" for an asset on a credit account.
    QString GetDisplayName() const;
    // Money assets ('M') show two decimals, every other kind whole units.
    int AmountDecimals() const { return active_type == 'M' ? 2 : 0; }

    void ExportRecord(CDataDriver& container, int mode) const override;

    // The key fields of a lookup from text, cut to their width.
    void SetName(const QString& text);
    void SetFirmName(const QString& text);
    void SetICode(const QString& text);

    // Fixed-width fields: a value as long as its field fills it without a terminating zero.
    char code[8] = {};
    char acct_num[24] = {};
    char name[8] = {};
    char firm_name[8] = {};
    char active_type = 0;
    std::uint8_t free[13] = {};
    std::uint8_t blocked[13] = {};
    std::uint8_t initial[13] = {};
    char accounts[4] = {};
    char i_code[13] = {};
};

class CAssetItem : public CAssetBaseItem {
public:
    using CAssetBaseItem::CAssetBaseItem;
};

class CAssetMyFirmItem : public CAssetBaseItem {
public:
    using CAssetBaseItem::CAssetBaseItem;
};

class CAdminAssetItem : public CAssetBaseItem {
public:
    using CAssetBaseItem::CAssetBaseItem;
};

// The short record of the asset names of one account.
class CTinyAssetItem : public CFERecordItem {
public:
    CTinyAssetItem() = default;
    explicit CTinyAssetItem(RowCursor& row);
    friend bool operator<(const CTinyAssetItem& a, const CTinyAssetItem& b)
    {
        return a.key != b.key ? a.key < b.key : a.id < b.id;
    }
    QString NameText() const { return key; }

    QString key;  // the asset name
    char active_type = 0;
};

// Accounts codes flagged as credit accounts (the assets subsystem sets them); an asset on one
// shows its name with "-CL".
void SetCreditAccounts(const QStringList& codes);
bool IsCreditAccount(const CAssetBaseItem& item);
// Adds one code (kept once; an empty code is none); the set only grows during a run.
void AddCreditAccount(const QString& code);
bool IsCreditAccountCode(const QString& code);

// The one text colour of every asset list (folder 'B', colour 5). UI thread.
void LoadAssetTextColor();
COLORREF GetAssetTextColor();

// What the asset lists over records of the asset layout share: the cell texts and the colour.
template <class Item>
class TAssetDataSource : public TDynamicDataSource<Item> {
public:
    using TDynamicDataSource<Item>::TDynamicDataSource;
    void GetCellText(int column, QString& text) const override { text = this->m_current.GetFieldText(column); }
    void GetDisplayText(int column, QString& text) const override { text = this->m_current.GetDisplayText(column); }
    COLORREF GetRowTextColor(int) const override { return GetAssetTextColor(); }
};

// Every asset of the user's own firm.
class CAssetMyFirmDataObject : public TAssetDataSource<CAssetMyFirmItem> {
public:
    explicit CAssetMyFirmDataObject(StreamRegistry& registry = TheStreamRegistry());
    void LoadColors() override { LoadAssetTextColor(); }
    // The user's firm, read at each open.
    const char* GetKeyFrom(char* buffer) override;
    const char* GetKeyTo(char* buffer) override { return GetKeyFrom(buffer); }
};

// What CAssetInstrDataObject::BindInstrumentCombo needs of the combo it binds (the toolkit's instrument
// combo): its entry among a list's listeners, and its refill. UI thread.
class ItfBoundCombo {
public:
    virtual ~ItfBoundCombo() = default;
    // Null routines when the combo does not listen to that list.
    virtual ListenerEntry GetListenerEntry(const CNotifyDataSource& list) const = 0;
    virtual void RefillBoundCombo() = 0;
};

// The assets of one instrument in the depository account of one of the own firm's pairs.
class CAssetInstrDataObject : public TAssetDataSource<CAssetItem> {
public:
    explicit CAssetInstrDataObject(StreamRegistry& registry = TheStreamRegistry());
    // False when all three equal the last ones. Otherwise follows the pair's depository account,
    // or closes and empties the list when the own firm has no such pair.
    bool SetSettlPair(const QString& instrument, const QString& settlPair, const QString& depoAccounts);
    // SetSettlPair with the combo's listener entry taken out while the list is reopened, put back
    // afterwards, then the combo refilled; SetSettlPair's result. A combo that does not listen to this
    // list is refilled only (an entry it never removes would outlive it).
    bool BindInstrumentCombo(ItfBoundCombo& combo, const QString& instrument, const QString& settlPair,
                             const QString& depoAccounts);
    void InsertItem(const CAssetItem& item) override;
    const char* GetKeyFrom(char* buffer) override;
    const char* GetKeyTo(char* buffer) override { return GetKeyFrom(buffer); }
    // What the bound combos show, whatever the column: the second form of the current asset's code,
    // empty when the issue codes do not list it.
    void GetDisplayText(int column, QString& text) const override;
    // The second form of iCode under the list's instrument; empty when not listed.
    QString GetIssueCodeS(const QString& iCode) const;
    // The code whose second form is shortCode under the list's instrument.
    QString GetICodeByShortCode(const QString& shortCode) const;

    QString m_strDepoNum;
    QString m_strDepoCode;
    QString m_strInstrument;
    QString m_strSettlPair;
    QString m_strDepoAccounts;
};

// The asset names and kinds of one depository account.
class CAssetDataObject : public TDynamicDataSource<CTinyAssetItem> {
public:
    // Opens at once with a key range that matches no row.
    explicit CAssetDataObject(StreamRegistry& registry = TheStreamRegistry());
    // An empty value stands for no account.
    void SetAccount(const QString& code, const QString& account);
    const char* GetKeyFrom(char* buffer) override;
    const char* GetKeyTo(char* buffer) override { return GetKeyFrom(buffer); }
    COLORREF GetRowTextColor(int) const override { return GetAssetTextColor(); }

    QString m_strCode = QString::fromLatin1(kNoAccount);
    QString m_strAccount = QString::fromLatin1(kNoAccount);
};

// The whole table for the admin assets window, kept to the rows whose code, firm and account
// start with the window's three texts (case-sensitive; an empty text admits all).
class CAdminAssetDataObject : public TPrefixFilteredDataSource<TLoadedPDynamicDataSource<CAdminAssetItem>,
                                                               CAdminAssetItem, 3> {
public:
    explicit CAdminAssetDataObject(StreamRegistry& registry = TheStreamRegistry());
    void GetCellText(int column, QString& text) const override;
    void GetDisplayText(int column, QString& text) const override;
    void LoadColors() override { LoadAssetTextColor(); }
    COLORREF GetRowTextColor(int) const override { return GetAssetTextColor(); }
    // The folder of the text colour: the list's rows take their colours from it too.
    int GetColorFolder() const override { return 'B'; }

protected:
    // Code, firm name, account number.
    QStringList FilterFields(const CAdminAssetItem& item) const override;
};

extern CAssetMyFirmDataObject* g_pAssetMyFirmDataObject;

// Compiled once, in the tables library (TableInstances*.cpp).
VANTOR_EXTERN_DYNAMIC_TABLE(CAssetMyFirmItem);
VANTOR_EXTERN_DYNAMIC_TABLE(CAssetItem);
VANTOR_EXTERN_DYNAMIC_TABLE(CTinyAssetItem);
extern template class TAssetDataSource<CAssetMyFirmItem>;
extern template class TAssetDataSource<CAssetItem>;
VANTOR_EXTERN_POOLED_TABLE(CAdminAssetItem);
extern template class TLoadedPDynamicDataSource<CAdminAssetItem>;
