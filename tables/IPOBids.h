#pragma once
// The user's bids in one instrument for the initial-public-offering dialog: own orders of side "B"
// only, by customer, the oldest first within a customer.
#include "tables/OwnOrders.h"
#include "tables/QuoteSingle.h"

#include <cstdint>

// Set by the IPO dialog while the chosen instrument is a yield auction: the bids list then shows
// amounts unconverted.
extern std::uint8_t IPOYieldMode;

class CIPOItem : public CMyQuoteItem {
public:
    using CMyQuoteItem::CMyQuoteItem;
    CIPOItem() = default;

    // By settlement pair (code units); within one pair by id.
    friend bool operator<(const CIPOItem& a, const CIPOItem& b);
    // The bids list ("Customer,Type,Price,Quantity,(Max)Amount").
    void GetColumnText(int column, QString& text, const CurRate* rate) const;
};

class CIPODataObject : public TDynamicDataSource<CIPOItem> {
    using Base = TDynamicDataSource<CIPOItem>;

public:
    explicit CIPODataObject(StreamRegistry& registry = TheStreamRegistry());

    void InsertItem(const CIPOItem& item) override;
    void UpdateItem(const CIPOItem& item) override;
    void DeleteItem(const CIPOItem& item) override;
    const char* GetKeyFrom(char* buffer) override { return GetKeyRange(buffer); }
    const char* GetKeyTo(char* buffer) override { return GetKeyRange(buffer); }
    const char* GetKeyRange(char* buffer) const;
    void GetCellText(int column, QString& text) const override;
    void GetDisplayText(int column, QString& text) const override;
    void GetDisplayText(int column, QString& text, const CurRate* rate) const override;
    QString GetTableName() const override;

    QString m_strIssue;
    Hwnd m_pNotifyWnd{};

private:
    static bool IsBid(const CIPOItem& item) { return item.type == u"B"; }
};

// Compiled once, in the tables library (TableInstances*.cpp).
VANTOR_EXTERN_DYNAMIC_TABLE(CIPOItem);

// The IPO dialog's holder of its working bid, the bid chosen in its list and that list's table: the
// order-entry model on the bid side (kQuoteSingleBuy). Compiled once, in IPOBids.cpp.
extern template class CQuoteSingle<CIPODataObject>;
