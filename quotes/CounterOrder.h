#pragma once
// The counter order of an order book: the focused quote turned to the other side, in the name of the
// user's firm, for the quantity offered at its price and every better one. Stop orders still waiting
// for their price are not offered: a row with catalyst 0 above the focus adds nothing.
#include "link/Bcd.h"
#include "link/Link.h"
#include "tables/QuoteDataSource.h"

#include <cstdint>
#include <functional>
#include <optional>

class Window;

struct CounterOrder {
    CDumbQuoteItem record;
    std::uint8_t qty[8] = {};  // 16.0
};

// The counter order of row `focus` of a side; nothing when the row is not there.
template <class Item>
std::optional<CounterOrder> ComposeCounterOrder(TQuoteDataSource<Item>& side, int focus)
{
    TableLock lock(side.Lock());
    if (!side.SelectItem(focus))
        return std::nullopt;
    CounterOrder order;
    static_cast<CQuoteItem&>(order.record) = side.Current();
    CopyBcd(order.qty, side.Current().qty, kBcdQuantity);
    for (int row = focus - 1; row >= 0; --row) {
        if (!side.SelectItem(row) || side.Current().catalyst == 0)
            continue;
        AddBcd(order.qty, kBcdQuantity, order.qty, kBcdQuantity, side.Current().qty, kBcdQuantity);
    }
    order.record.type = Item().IsAsk() ? 'B' : 'A';
    order.record.firm_name = g_strLoginName1.Get();
    return order;
}

// What opens the quick order for a counter order: the record, the summed quantity, the parent and
// whether a failed send is handed over to the order pages. The order entry installs it; without
// one nothing opens. The result is the dialog's (IDOK, IDCANCEL), 0 when nothing opened.
struct QuickOrderRequest {
    CounterOrder* order = nullptr;
    Window* parent = nullptr;
    bool handOver = false;
};
using QuickOrderOpener = std::function<int(const QuickOrderRequest&)>;
void SetQuickOrderOpener(QuickOrderOpener opener);
int OpenQuickOrder(const QuickOrderRequest& request);
