#pragma once
// The short own-order rows of the quote dialog's pop-up lists: the user's firm's active orders of
// one side (N = 'A' asks, 'B' bids) in one instrument, best price first. Gateway orders stay out,
// and an order that becomes one leaves.
#include "link/Bcd.h"
#include "link/Moment.h"
#include "tables/DynamicDataSource.h"
#include "tables/OwnOrders.h"
#include "tables/QuoteItem.h"
#include "tables/RegistrySection.h"

#include <QString>

#include <atomic>
#include <cstdint>

inline constexpr const char* kOrderListColumns = "type,type_wks,price,qty,res_qty,settl_pair,moment,visible";

// The price precision (digits) of the instrument an N-list was last pointed at, shared by the lists
// of one N.
int OrderListPricePrecision(int side);
void SetOrderListPricePrecision(int side, int precision);
// The precision the pop-up lists print an instrument's prices with (the market's when the
// instrument's is below 2); false for an unknown instrument.
bool OrderListPrecisionOf(const QString& issue, int& precision);
// The pop-up lists' texts: customer (with the hidden-volume mark), price, quantity, reserve (one
// blank for none).
QString OrderListText(int column, const QString& issue, const QString& settlPair, int visible, const void* price,
                      const void* qty, const void* resQty, int pricePrecision);

template <int N>
class COrderListItem : public CFERecordItem {
public:
    COrderListItem()
    {
        SetBcdZero(price, kBcdPrice);
        SetBcdZero(qty, kBcdQuantity);
        SetBcdZero(res_qty, kBcdQuantity);
    }
    explicit COrderListItem(RowCursor& row) : COrderListItem()
    {
        id = row.GetRowId();
        type = static_cast<char>(row.GetNextChar());
        type_wks = row.GetNextUint8();
        row.GetNextBCD(price, kBcdPrice);
        row.GetNextBCD(qty, kBcdQuantity);
        row.GetNextBCD(res_qty, kBcdQuantity);
        settl_pair = RegistryText(row);
        row.GetNextTime(moment);
        visible = row.GetNextUint8();
    }

    // Asks lowest price first, bids highest; then the older; then the smaller id.
    friend bool operator<(const COrderListItem& a, const COrderListItem& b)
    {
        if (const int c = CompareBcd(a.price, kBcdPrice, b.price, kBcdPrice); c != 0)
            return N == 'A' ? c < 0 : c > 0;
        if (const std::int32_t c = CompareMoments(a.moment, b.moment); c != 0)
            return c < 0;
        return static_cast<std::uint32_t>(a.id) < static_cast<std::uint32_t>(b.id);
    }
    QString NameText() const { return settl_pair; }

    QString settl_pair;
    std::uint8_t price[8] = {};
    std::uint8_t qty[8] = {};
    std::uint8_t res_qty[8] = {};
    Moment moment{};
    std::uint8_t type_wks = 0;
    char type = ' ';
    std::int32_t visible = 0;
};

template <int N>
class COrderListDataObject : public TDynamicDataSource<COrderListItem<N>> {
    using Item = COrderListItem<N>;
    using Base = TDynamicDataSource<Item>;

public:
    explicit COrderListDataObject(StreamRegistry& registry = TheStreamRegistry())
        : Base(kQuoteTable, kOrderListColumns, "issue_name,firm_name", registry)
    {
        this->m_bWaitable = 1;
    }

    void InsertItem(const Item& item) override
    {
        if (Kept(item))
            Base::InsertItem(item);
    }
    // A row that is no longer one of the list's leaves it.
    void UpdateItem(const Item& item) override
    {
        if (Kept(item))
            Base::UpdateItem(item);
        else
            Base::DeleteItem(item);
    }

    // Points the list at an instrument: its price precision, then a new stream, waited for at most
    // 2000 ms. The same instrument changes nothing.
    void SetIssue(const QString& issue)
    {
        if (issue == m_strIssue)
            return;
        int precision = 0;
        if (OrderListPrecisionOf(issue, precision))
            SetOrderListPricePrecision(N, precision);
        m_strIssue = issue;
        this->Reopen();
        this->WaitSynchronized(2000);
    }
    QString Issue() const { return m_strIssue; }

    const char* GetKeyFrom(char* buffer) override { return KeyText(buffer); }
    const char* GetKeyTo(char* buffer) override { return KeyText(buffer); }
    void GetCellText(int, QString&) const override {}
    void GetDisplayText(int column, QString& text) const override
    {
        const Item& r = this->m_current;
        text = OrderListText(column, m_strIssue, r.settl_pair, r.visible, r.price, r.qty, r.res_qty,
                             OrderListPricePrecision(N));
    }
    int GetColorFolder() const override { return 42; }
    QString GetTableName() const override { return QString::fromLatin1(kQuoteTable); }

private:
    static bool Kept(const Item& item) { return item.type == static_cast<char>(N) && item.type_wks == 0; }
    const char* KeyText(char* buffer) const { return OwnOrderKeyBound(buffer, m_strIssue, false); }

    QString m_strIssue;
};

using CAskOrderListDataObject = COrderListDataObject<'A'>;
using CBidOrderListDataObject = COrderListDataObject<'B'>;

// Compiled once, in the tables library (TableInstances*.cpp).
VANTOR_EXTERN_DYNAMIC_TABLE(COrderListItem<'A'>);
VANTOR_EXTERN_DYNAMIC_TABLE(COrderListItem<'B'>);
extern template class COrderListDataObject<'A'>;
extern template class COrderListDataObject<'B'>;
