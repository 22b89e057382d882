#pragma once
// A table of order cases: for each pair, whether the first comes before the second.
#include <gtest/gtest.h>

#include <initializer_list>

namespace table_test {

template <class Item>
struct OrderCase {
    Item a, b;
    bool less;
};

// Checks less(a, b) against every case; describe names a record in a failure message.
template <class Item, class Less, class Describe>
void ExpectOrder(std::initializer_list<OrderCase<Item>> cases, Less less, Describe describe)
{
    for (const OrderCase<Item>& c : cases)
        EXPECT_EQ(less(c.a, c.b), c.less) << describe(c.a) << " " << describe(c.b);
}

}  // namespace table_test
