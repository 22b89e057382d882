#pragma once
// For tests of tables whose records carry their sort order (OrderSnapshot.h).
#include <algorithm>
#include <vector>

namespace order_test {

// The ids of the rows, stably sorted with every row carrying the order.
template <class Item, class Order>
std::vector<int> SortedIds(std::vector<Item> rows, const Order& by)
{
    for (auto& r : rows)
        r.order = by;
    std::stable_sort(rows.begin(), rows.end());
    std::vector<int> ids;
    for (const auto& r : rows)
        ids.push_back(r.id);
    return ids;
}

}  // namespace order_test
