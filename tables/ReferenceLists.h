#pragma once
// The reference lists the order, trade and report dialogs consult: clearing (settlement) codes,
// payment conditions, listing levels with their trading-time rules, and the price precision.
#include "link/Moment.h"
#include "tables/RegistryLists.h"

#include <cstdint>
#include <memory>

class CTradeMVItem;

class CClearingItem : public CPropertyItem {
public:
    using CPropertyItem::CPropertyItem;
    // The value up to its first ';' as a decimal integer; 0 when it is not a number.
    int GetSettleDays() const;
    // True when a 'U' follows the value's first ';'.
    bool IsUSCalendar() const;
};

class CPayConditionItem : public CPropertyItem {
public:
    using CPropertyItem::CPropertyItem;
    // The lookup key of a payment condition.
    explicit CPayConditionItem(const QString& name) : CPropertyItem(QStringLiteral("bl_pay_condition"), name) {}
};

// "bl_depo" without the rows whose value is "PCT".
class CClearingDataObject : public TRegistrySection<CClearingItem> {
public:
    explicit CClearingDataObject(StreamRegistry& registry = TheStreamRegistry())
        : TRegistrySection<CClearingItem>("bl_depo", "bl_depo", false, registry)
    {
    }
    void InsertItem(const CClearingItem& item) override;
    void UpdateItem(const CClearingItem& item) override;
    void DeleteItem(const CClearingItem& item) override;
};

// The clearing codes a user may choose: also without "HVN", "T+N" and "NBU". Opens itself.
class CUserClearingDataObject : public CClearingDataObject {
public:
    explicit CUserClearingDataObject(StreamRegistry& registry = TheStreamRegistry());
    void InsertItem(const CClearingItem& item) override;
    void UpdateItem(const CClearingItem& item) override;
};

class CPayConditionDataObject : public TRegistrySection<CPayConditionItem> {
public:
    explicit CPayConditionDataObject(StreamRegistry& registry = TheStreamRegistry())
        : TRegistrySection<CPayConditionItem>("bl_pay_condition", "bl_pay_condition", false, registry)
    {
    }
};

// The payment conditions without the "PCT" one. Opens itself.
class CPayShortConditionDataObject : public CPayConditionDataObject {
public:
    explicit CPayShortConditionDataObject(StreamRegistry& registry = TheStreamRegistry());
    void InsertItem(const CPayConditionItem& item) override;
    void UpdateItem(const CPayConditionItem& item) override;
    void DeleteItem(const CPayConditionItem& item) override;
};

// The listing codes: one entry per listing section (its name without "list-").
class CListingDataObjectDS : public CControlPropertyDataSource {
public:
    explicit CListingDataObjectDS(StreamRegistry& registry = TheStreamRegistry())
        : CControlPropertyDataSource(kListingSectionFrom, kListingSectionTo, registry)
    {
    }
    void InsertItem(const CControlPropertyItem& item) override;
    void UpdateItem(const CControlPropertyItem& item) override;
};

// A settlement-code filter: looks at the first letter of a code.
class iFilter {
public:
    virtual ~iFilter() = default;
    virtual bool Accept(const QString& code) const = 0;
};

class CTradeRegFilter : public iFilter {
public:
    CTradeRegFilter(std::uint32_t issueFlags, char16_t modeLetter) : flags(issueFlags), mode(modeLetter) {}
    bool Accept(const QString& code) const override;
    std::uint32_t flags = 0;
    char16_t mode = 0;
};

class CRepoRegFilter : public iFilter {
public:
    explicit CRepoRegFilter(std::uint32_t issueFlags) : flags(issueFlags) {}
    bool Accept(const QString& code) const override;
    std::uint32_t flags = 0;
};

// The settlement schemes of "bl_depo" that a filter admits by the scheme code's first letter. It lists
// nothing while it has no filter; a new filter replaces the old one and reopens the list.
class CDepoDataObjectDS : public CControlPropertyDataSource {
public:
    explicit CDepoDataObjectDS(StreamRegistry& registry = TheStreamRegistry())
        : CControlPropertyDataSource("bl_depo", "bl_depo", registry)
    {
    }
    void SetFilter(std::unique_ptr<iFilter> filter);
    bool HasFilter() const;
    void InsertItem(const CControlPropertyItem& item) override;
    void UpdateItem(const CControlPropertyItem& item) override;

private:
    bool Admits(const CControlPropertyItem& item) const;
    std::unique_ptr<iFilter> m_pFilter;  // guarded by the registry lock
};

// The clearing code starting with the letter (an empty name counts as a blank), or empty.
void GetClearingCode(QString& out, char16_t letter);
int GetClearingSettleDays(const QString& code);
bool IsClearingUSCalendar(const QString& code);
// The listing's trading window; false (outputs unchanged) without a usable rule.
bool GetListingRule(const QString& code, std::uint8_t& startHour, std::uint8_t& startMinute, std::uint8_t& endHour,
                    std::uint8_t& endMinute);
// True when the trade is not a repo, its status is 2, 12, 18 or 33, it lies in its listing's window
// (on the exchange's trading date) and its type is one of the listing's last-sale letters ("ABCQ"
// when the listing names none).
bool IsLastSaleTrade(const CTradeMVItem& trade);
void EnsureIssuePrecisionTable(StreamRegistry& registry = TheStreamRegistry());
// Digits shown of a price; 4 when unknown or below 2.
int GetPricePrecision();
bool IsListingCode(const QString& code);

extern CClearingDataObject* g_pClearingDataObject;
extern CUserClearingDataObject* g_pUserClearingDataObject;
extern CPayConditionDataObject* g_pPayConditionDataObject;
extern CPayShortConditionDataObject* g_pPayShortConditionDataObject;
extern CListingDataObjectDS* g_pListingDataObjectDS;
extern CIssuePrecisionDataObject* g_pIssuePrecisionDataObject;

// Compiled once, in the tables library (TableInstances*.cpp).
VANTOR_EXTERN_DYNAMIC_TABLE(CClearingItem);
VANTOR_EXTERN_DYNAMIC_TABLE(CPayConditionItem);
extern template class TRegistrySection<CClearingItem>;
extern template class TRegistrySection<CPayConditionItem>;
