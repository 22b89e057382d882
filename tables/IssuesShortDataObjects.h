#pragma once
// The narrow instrument lists over "Issue" that dialogs and combos open: names with their type
// bits (and properties), each list admitting only the instruments it offers. They show the name in
// every column and have no row colours.
#include "tables/DynamicDataSource.h"
#include "tables/IssueItems.h"

inline constexpr const char* kIssueSmallColumns = "name,type,deleted,properties";
inline constexpr const char* kIssueTinyColumns = "name,type,deleted";

template <class Item>
class TIssuesShortDataObject : public TDynamicDataSource<Item> {
    using Base = TDynamicDataSource<Item>;

public:
    TIssuesShortDataObject(const char* columns, StreamRegistry& registry) : Base("Issue", columns, "id", registry) {}

    void InsertItem(const Item& item) override
    {
        if (NameRequired() && item.name.isEmpty())
            return;
        if (Admits(item))
            Base::InsertItem(item);
    }
    // A held row that is no longer admitted leaves the list.
    void UpdateItem(const Item& item) override
    {
        if (NameRequired() && item.name.isEmpty())
            return;
        if (Admits(item))
            Base::UpdateItem(item);
        else
            this->DeleteItem(item);
    }

    void GetDisplayText(int, QString& text) const override { text = this->m_current.name; }
    void GetCellText(int, QString&) const override {}
    int GetColorFolder() const override { return 44; }
    QString GetTableName() const override { return QStringLiteral("Issue"); }

protected:
    virtual bool Admits(const Item& item) const = 0;
    virtual bool NameRequired() const { return true; }
    static bool IsLive(const CIssuesTinyItem& item) { return item.deleted == ' '; }
};

// Instruments that are not auctions (orders, instrument assignment).
class CNonIPOIssuesDataObject : public TIssuesShortDataObject<CIssuesSmallItem> {
public:
    explicit CNonIPOIssuesDataObject(StreamRegistry& registry = TheStreamRegistry())
        : TIssuesShortDataObject(kIssueSmallColumns, registry)
    {
    }

protected:
    bool Admits(const CIssuesSmallItem& item) const override { return !item.IsAuctionIssue() && IsLive(item); }
};

// Auction instruments (IPO bids).
class CIPOIssuesDataObject : public TIssuesShortDataObject<CIssuesSmallItem> {
public:
    explicit CIPOIssuesDataObject(StreamRegistry& registry = TheStreamRegistry())
        : TIssuesShortDataObject(kIssueSmallColumns, registry)
    {
    }

protected:
    bool Admits(const CIssuesSmallItem& item) const override { return item.IsAuctionIssue() && IsLive(item); }
};

// Instruments outside auctions and outside the HVN and LOA regimes (quote updates).
class CNonGrntNonIPONonLOAIssuesDataObject : public TIssuesShortDataObject<CIssuesSmallItem> {
public:
    explicit CNonGrntNonIPONonLOAIssuesDataObject(StreamRegistry& registry = TheStreamRegistry())
        : TIssuesShortDataObject(kIssueSmallColumns, registry)
    {
    }

protected:
    bool Admits(const CIssuesSmallItem& item) const override
    {
        return !item.IsAuctionIssue() && (item.type & (0x4 | 0x200000)) == 0 && IsLive(item);
    }
};

// Instruments of aggregated orders: the HVN bit or bit 0x10000000, named or not, deleted or not.
class CAggIssuesDataObject : public TIssuesShortDataObject<CIssuesSmallItem> {
public:
    explicit CAggIssuesDataObject(StreamRegistry& registry = TheStreamRegistry())
        : TIssuesShortDataObject(kIssueSmallColumns, registry)
    {
    }

protected:
    bool Admits(const CIssuesSmallItem& item) const override { return (item.type & (0x4 | 0x10000000)) != 0; }
    bool NameRequired() const override { return false; }
};

// Instruments of the HVN regime (settlement-pair view).
class CHVNStockDataObject : public TIssuesShortDataObject<CIssuesTinyItem> {
public:
    explicit CHVNStockDataObject(StreamRegistry& registry = TheStreamRegistry())
        : TIssuesShortDataObject(kIssueTinyColumns, registry)
    {
    }

protected:
    bool Admits(const CIssuesTinyItem& item) const override { return (item.type & 0x4) != 0 && IsLive(item); }
};

// Instruments traded anonymously: the HVN bit or bit 0x10000000.
class CAnonymStockDataObject : public TIssuesShortDataObject<CIssuesTinyItem> {
public:
    explicit CAnonymStockDataObject(StreamRegistry& registry = TheStreamRegistry())
        : TIssuesShortDataObject(kIssueTinyColumns, registry)
    {
    }

protected:
    bool Admits(const CIssuesTinyItem& item) const override
    {
        return (item.type & (0x4 | 0x10000000)) != 0 && IsLive(item);
    }
};

extern CNonIPOIssuesDataObject* g_pNonIPOIssuesDataObject;
extern CHVNStockDataObject* g_pHVNStockDataObject;
extern CAnonymStockDataObject* g_pAnonymStockDataObject;

// Compiled once, in the tables library (TableInstances*.cpp).
VANTOR_EXTERN_DYNAMIC_TABLE(CIssuesSmallItem);
VANTOR_EXTERN_DYNAMIC_TABLE(CIssuesTinyItem);
extern template class TIssuesShortDataObject<CIssuesSmallItem>;
extern template class TIssuesShortDataObject<CIssuesTinyItem>;
