#pragma once
// A by-value table whose order follows settings the user-interface thread changes (a list's
// clicked column and direction). Each record carries the order it is placed by (its member
// `order`, which its operator< uses), and the table changes that order only under its lock while it
// re-sorts: rows the stream places meanwhile never meet a half-changed order, and the vector stays
// sorted by the order its binary searches use.
#include "tables/DynamicDataSource.h"

#include <algorithm>
#include <utility>

template <class Item, class Order, class Base = TDynamicDataSource<Item>>
class TOrderSnapshot : public Base {
public:
    template <class... Args>
    explicit TOrderSnapshot(const Order& order, Args&&... args) : Base(std::forward<Args>(args)...), m_order(order)
    {
    }

    void InsertItem(const Item& item) override { Base::InsertItem(Placed(item)); }
    void UpdateItem(const Item& item) override { Base::UpdateItem(Placed(item)); }
    bool Find(Item& item) const override
    {
        TableLock lock(this->Lock());
        Item key = Placed(item);
        if (!Base::Find(key))
            return false;
        item = key;
        return true;
    }

    // Takes the order, re-sorts the rows by it (rows equal under it keep their places) and tells
    // the listeners to read them again.
    void ResortBy(const Order& order)
    {
        TableLock lock(this->Lock());
        m_order = order;
        for (Item& row : this->m_rows) {
            row.order = m_order;
            Prepare(row);
        }
        this->m_rows.StableSort(std::less<>());
        this->NotifyReset();
    }
    Order CurrentOrder() const
    {
        TableLock lock(this->Lock());
        return m_order;
    }

private:
    Item Placed(const Item& item) const
    {
        Item placed(item);
        placed.order = m_order;
        Prepare(placed);
        return placed;
    }
    // A record may read once, as it is placed, what its comparisons under this order need.
    static void Prepare(Item& row)
    {
        if constexpr (requires { row.PrepareOrder(); })
            row.PrepareOrder();
    }

    Order m_order;
};
