#pragma once
// Where firms settle: the pooled settlement-pair table with its lookups by (firm, account set,
// pair), and the narrow lists of short records the order and report dialogs open.
#include "link/RowCursor.h"
#include "tables/DataFilter.h"
#include "tables/DynamicDataSource.h"
#include "tables/IssuesWideItem.h"
#include "tables/PDynamicDataSource.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class CSettlPairItem : public CFERecordItem {
public:
    CSettlPairItem() = default;
    explicit CSettlPairItem(RowCursor& row);
    // The own firm's search key.
    CSettlPairItem(const QString& depoAccounts, const QString& settlPair);
    CSettlPairItem(const CSettlPairItem&) = default;
    CSettlPairItem& operator=(const CSettlPairItem&) = default;

    static bool KeyLess(const CSettlPairItem& a, const CSettlPairItem& b);
    friend bool operator<(const CSettlPairItem& a, const CSettlPairItem& b) { return KeyLess(a, b); }
    QString NameText() const { return QString::fromLocal8Bit(firm_name); }

    void ExportRecord(CDataDriver& container, int mode) const override;
    void ExportColumns(CDataDriver&, int) const override {}

    char firm_name[8] = {};
    char settl_pair[8] = {};
    char depo_code[8] = {};
    char depo_num[24] = {};
    char bank_code[8] = {};
    char bank_num[24] = {};
    char curr_code[4] = {};
    char depo_accounts[4] = {};
    char bank_accounts[4] = {};
    char depo_out = ' ';
    char bank_out = ' ';
    char inn[33] = {};
    char client_inn[33] = {};
    char buy_sell_enable = ' ';
    char issue_type_enabled = ' ';
    char auction_allowed = ' ';
    char night_allowed = ' ';
    char settl_type = 0;
};

inline constexpr const char* kSettlPairColumns =
    "firm_name, settl_pair, depo_code, depo_num,bank_code, bank_num, curr_code, bank_accounts,depo_accounts, "
    "depo_out, bank_out, inn, client_inn, buy_sell_enable,issue_type_enabled, auction_allowed, night_allowed, "
    "settl_type";

// A pooled table that answers lookups and tells its listeners row by row from the end of its
// initial load on: the data server sends a replication batch only when the table changes, so a
// quiet table would otherwise never answer.
template <class Item>
class TLoadedPDynamicDataSource : public TPDynamicDataSource<Item> {
public:
    using TPDynamicDataSource<Item>::TPDynamicDataSource;
    void OnSynchronized() override
    {
        TableLock lock(this->Lock());
        // Set before the base frees the gate, so a waiter finds the table answering.
        this->m_bSynchronized = 1;
        TPDynamicDataSource<Item>::OnSynchronized();
        // Listeners that attached during the load read the rows again.
        this->NotifyReset();
    }
};

// A whole table kept to the rows whose fields begin with the filter texts in force (case-sensitive;
// an empty text admits every row): the administrator lists of assets and settlement pairs. A row
// that an update takes out of the filter leaves the table, so that the list never shows values the
// filter refuses. The texts change on the user-interface thread and are read by the stream's
// thread, both under the registry lock. The subclass names the fields, in the order of the texts.
template <class Base, class Item, int N>
class TPrefixFilteredDataSource : public Base {
public:
    static constexpr int kFilterTexts = N;

    using Base::Base;

    // The texts in force, always N of them.
    QStringList FilterTexts() const
    {
        TableLock lock(this->Lock());
        return m_filterTexts;
    }
    // Missing texts count as empty, extra ones are ignored. Texts equal to those in force: false,
    // nothing happens. Otherwise the table takes them and reopens its stream, so that every row is
    // received again and tested; true. Never waits for the stream.
    bool ApplyFilterTexts(const QStringList& texts)
    {
        QStringList taken;
        for (int i = 0; i < N; ++i)
            taken << texts.value(i);
        {
            TableLock lock(this->Lock());
            if (taken == m_filterTexts)
                return false;
            m_filterTexts = std::move(taken);
        }
        this->Reopen();
        return true;
    }
    // Under the registry lock.
    bool Passes(const Item& item) const
    {
        if (std::all_of(m_filterTexts.cbegin(), m_filterTexts.cend(), [](const QString& t) { return t.isEmpty(); }))
            return true;
        const QStringList fields = FilterFields(item);
        for (int i = 0; i < N; ++i) {
            const QString& text = m_filterTexts[i];
            if (!text.isEmpty() && !fields.value(i).startsWith(text, Qt::CaseSensitive))
                return false;
        }
        return true;
    }

    void InsertItem(const Item& item) override
    {
        if (Passes(item))
            Base::InsertItem(item);
    }
    void UpdateItem(const Item& item) override
    {
        if (Passes(item))
            Base::UpdateItem(item);
        else
            this->DeleteItem(item.id);
    }

protected:
    // The item's fields that the texts are compared with, in the texts' order.
    virtual QStringList FilterFields(const Item& item) const = 0;

private:
    QStringList m_filterTexts = QStringList(N, QString());
};

// The whole table, followed from start to exit.
class CAdminSettlPairDataObject : public TLoadedPDynamicDataSource<CSettlPairItem> {
public:
    // Opens and waits up to a second for the table.
    explicit CAdminSettlPairDataObject(StreamRegistry& registry = TheStreamRegistry());
    void GetCellText(int column, QString& text) const override;
    void GetDisplayText(int column, QString& text) const override;
    int GetDefaultCommand() const override;
    // Colour 5 of the "Quote Retrieval" folder.
    void LoadColors() override;
    COLORREF GetRowTextColor(int row) const override;
};

class CTinySettlPairItem : public CFERecordItem {
public:
    CTinySettlPairItem() = default;
    explicit CTinySettlPairItem(const QString& pair) : settl_pair(pair) {}
    explicit CTinySettlPairItem(RowCursor& row);
    friend bool operator<(const CTinySettlPairItem& a, const CTinySettlPairItem& b)
    {
        return a.settl_pair < b.settl_pair;
    }
    QString NameText() const { return settl_pair; }
    void ExportRecord(CDataDriver&, int) const override {}
    void ExportColumns(CDataDriver&, int) const override {}

    QString settl_pair;
    QString curr_code;
    QString depo_accounts;
};

// The pairs of one account set and currency.
class CQuickSettlPairDataObject : public TDynamicDataSource<CTinySettlPairItem> {
public:
    explicit CQuickSettlPairDataObject(StreamRegistry& registry = TheStreamRegistry());
    // Reopens when either text differs from the stored one.
    void SetFilter(const QString& currency, const QString& accounts);
    void SetCurrency(const QString& currency);
    const char* GetKeyFrom(char* buffer) override;
    const char* GetKeyTo(char* buffer) override;
    const QString& AccountsFilter() const { return m_strAccounts; }
    const QString& CurrencyFilter() const { return m_strCurrency; }
    // The pair, its currency, its depo accounts: what the customer lists show.
    void GetCellText(int column, QString& text) const override;
    void GetDisplayText(int column, QString& text) const override { GetCellText(column, text); }
    // A record a narrower list does not accept is ignored by all three.
    void InsertItem(const CTinySettlPairItem& item) override;
    void UpdateItem(const CTinySettlPairItem& item) override;
    void DeleteItem(const CTinySettlPairItem& item) override;

protected:
    // The row filter of the narrower lists; this list accepts every record.
    virtual bool Accepts(const CTinySettlPairItem& item, bool insert) const;

    QString m_strAccounts;
    QString m_strCurrency;
};

// Every settlement pair of every account set and currency, unfiltered: what the customer pickers (the
// favourites' customer picker, the reports filter) offer.
class CAllSettlPairsDataObject : public CQuickSettlPairDataObject {
public:
    explicit CAllSettlPairsDataObject(StreamRegistry& registry = TheStreamRegistry())
        : CQuickSettlPairDataObject(registry)
    {
    }
    const char* GetKeyFrom(char* buffer) override;
    const char* GetKeyTo(char* buffer) override;
};

class CSettlPairDataObjectByCurr;
// May the pair be used for the list's watched instrument under the filter.
bool AcceptPairForIssue(const CSettlePairFilter* filter, const CSettlPairDataObjectByCurr& list,
                        const CTinySettlPairItem& record);

// The pairs usable for one instrument, any account set, one currency (or all).
class CSettlPairDataObjectByCurr : public CQuickSettlPairDataObject {
public:
    explicit CSettlPairDataObjectByCurr(StreamRegistry& registry = TheStreamRegistry());
    // Looks the instrument up and reopens; the same name does nothing.
    void SetWatchedIssue(const QString& name);
    // A copy of the watched instrument, under the lock.
    CIssuesWideItem WatchedIssue() const;
    const char* GetKeyFrom(char* buffer) override;
    const char* GetKeyTo(char* buffer) override;

protected:
    bool Accepts(const CTinySettlPairItem& item, bool insert) const override;

private:
    CIssuesWideItem m_issue;
};

// The pairs the market-making filter admits for the watched instrument.
class CMMSettlPairDataObject : public CSettlPairDataObjectByCurr {
public:
    explicit CMMSettlPairDataObject(StreamRegistry& registry = TheStreamRegistry());
    ~CMMSettlPairDataObject() override;

protected:
    bool Accepts(const CTinySettlPairItem& item, bool insert) const override;
};

// The pairs of one account set and currency that the customers filter shows.
class CVisibleQSettlPairDataObject : public CQuickSettlPairDataObject {
public:
    explicit CVisibleQSettlPairDataObject(StreamRegistry& registry = TheStreamRegistry());
    ~CVisibleQSettlPairDataObject() override;

    QString m_strAltKey;

protected:
    bool Accepts(const CTinySettlPairItem& item, bool insert) const override;
};

class CSettlPairCodeNumItem : public CFERecordItem {
public:
    CSettlPairCodeNumItem() = default;
    explicit CSettlPairCodeNumItem(RowCursor& row);
    friend bool operator<(const CSettlPairCodeNumItem& a, const CSettlPairCodeNumItem& b)
    {
        return a.settl_pair != b.settl_pair ? a.settl_pair < b.settl_pair : a.id < b.id;
    }
    QString NameText() const { return settl_pair; }
    void ExportRecord(CDataDriver&, int) const override {}
    void ExportColumns(CDataDriver&, int) const override {}

    QString settl_pair;
};

// The pair codes of one depository account (or bank account when the flag is clear).
class CSettlPairCodeNumDataObject : public TDynamicDataSource<CSettlPairCodeNumItem> {
public:
    explicit CSettlPairCodeNumDataObject(StreamRegistry& registry = TheStreamRegistry());
    void Open(int mode) override;
    const char* GetKeyFrom(char* buffer) override;
    const char* GetKeyTo(char* buffer) override;

    QString m_strCode;
    QString m_strNum;
    bool m_bDepo = true;
};

// "first", 0x01, "second" into a 1024-byte key buffer: the bound of a two-column key.
const char* JoinKeyBound(char* buffer, const QByteArray& first, const QByteArray& second);

// The group an account set's pairs are filed under, or the text itself.
QString GetSettlPairGroup(const QString& accounts);
// Finds the own firm's pair directly or under the account set's group (the key then holds the group).
bool LookupSettlPair(CSettlPairItem& item);
// The account set under which the own firm has the pair.
QString ResolveSettlPair(const QString& accounts, const QString& pair);
// The payment condition letter of the pair's currency, or a single blank when the pair is unknown
// or no payment condition has its currency.
QString FindSettlPairForFirm(const QString& accounts, const QString& pair);

extern CAdminSettlPairDataObject* g_pSettlPairDataObject;
extern CCustomersFilter* g_pCustomersFilter;
// The administrator option "EmptyCustomerCombo": while set the filtered lists take no rows.
extern std::atomic<int> g_bEmptyCustomerCombo;

// Compiled once, in the tables library (TableInstances*.cpp).
VANTOR_EXTERN_POOLED_TABLE(CSettlPairItem);
extern template class TLoadedPDynamicDataSource<CSettlPairItem>;
VANTOR_EXTERN_DYNAMIC_TABLE(CTinySettlPairItem);
VANTOR_EXTERN_DYNAMIC_TABLE(CSettlPairCodeNumItem);
