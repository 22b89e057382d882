// The Buy Order and Sell Order templates: every control of the page on both sides, the sell page's
// asset choice, and the own-order list on the opposite sides of the two pages.
#include "orders/resources/StockOrderSymbols.h"

#include "platform/ui/Resources.h"
#include "platform/ui/WinDefs.h"

#include <gtest/gtest.h>

#include <vector>

namespace stock_order_resources_test {

// The pointer points into the template's own item list, so it lasts only as long as that list.
// Where ids repeat, the first item wins; null means that no item has the id.
const DialogItemTemplate* FindStockOrderItem(const DialogTemplate& d, int id)
{
    for (const DialogItemTemplate& item : d.items)
        if (item.id == id)
            return &item;
    return nullptr;
}

// Some assertions here dereference the look-up's result directly, so a missing customer combo or
// frame ends the run with a crash instead of a failed expectation.
TEST(StockOrderResourcesTest, BothPagesHoldEveryEntryControlOnce)
{
    RegisterStockOrderResources();
    const std::vector<int> shared = {
        IDC_SO_INSTRUMENT, IDC_SO_FAVOURITE_INSTRUMENTS, IDC_SO_ASSET, IDC_SO_AI, IDC_SO_PORTFOLIO, IDC_SO_CS,
        IDC_SO_LIMIT, IDC_SO_MARKET, IDC_SO_STOP, IDC_SO_PRICE_UP1, IDC_SO_PRICE_UP5, IDC_SO_PRICE_UP10,
        IDC_SO_PRICE_DOWN1, IDC_SO_PRICE_DOWN5, IDC_SO_PRICE_DOWN10, IDC_SO_STOP_UP1, IDC_SO_STOP_UP5,
        IDC_SO_STOP_UP10, IDC_SO_STOP_DOWN1, IDC_SO_STOP_DOWN5, IDC_SO_STOP_DOWN10, IDC_SO_PRICE,
        IDC_SO_STOP_PRICE, IDC_SO_YIELD, IDC_SO_STOP_YIELD, IDC_SO_PRICE_LABEL, IDC_SO_QUANTITY, IDC_SO_RESERVE,
        IDC_SO_AMOUNT, IDC_SO_CUSTOMER, IDC_SO_FAVOURITE_CUSTOMERS, IDC_SO_PAY_CONDITION, IDC_SO_DURATION,
        IDC_SO_AON, IDC_SO_REGIME, IDC_SO_NAMED, IDC_SO_MEMO, IDC_SO_SEND, IDC_SO_SEND_NEW, IDC_SO_DELETE_EDIT,
        IDC_SO_DELETE, IDC_SO_STATUS, IDC_SO_CURRENCY, IDC_SO_FRAME};
    struct Side {
        UINT templateId;
        std::vector<int> own;
        std::vector<int> absent;
    };
    // The two rows are mirror images: what one side owns is what the other must lack. A control
    // added to one side only belongs in both rows, once as own and once as absent.
    const std::vector<Side> sides = {
        {IDD_BUY_ORDER, {IDC_SO_BUY_INDICATOR, IDC_SO_BEST_BID, IDC_SO_BEST_STOP_BID},
         {IDC_SO_SELL_INDICATOR, IDC_SO_BEST_ASK, IDC_SO_BEST_STOP_ASK}},
        {IDD_SELL_ORDER, {IDC_SO_SELL_INDICATOR, IDC_SO_BEST_ASK, IDC_SO_BEST_STOP_ASK},
         {IDC_SO_BUY_INDICATOR, IDC_SO_BEST_BID, IDC_SO_BEST_STOP_BID}},
    };
    for (const Side& side : sides) {
        const DialogTemplate* d = Resources::FindDialog(side.templateId);
        ASSERT_NE(d, nullptr) << side.templateId;
        std::vector<int> expected = shared;
        expected.insert(expected.end(), side.own.begin(), side.own.end());
        for (const int id : expected) {
            int count = 0;
            // Counting, where a look-up would stop at the first hit, also catches an id used
            // twice: two items with the same id give 2 and fail.
            for (const DialogItemTemplate& item : d->items)
                count += item.id == id ? 1 : 0;
            EXPECT_EQ(count, 1) << "template " << side.templateId << " control " << id;
        }
        for (const int id : side.absent)
            EXPECT_EQ(FindStockOrderItem(*d, id), nullptr) << "template " << side.templateId << " control " << id;
        // The customer combo waits hidden until the page attaches its list; the frame only marks a place.
        EXPECT_EQ(FindStockOrderItem(*d, IDC_SO_CUSTOMER)->style & WS_VISIBLE, 0u);
        // A disabled frame takes no input, so it cannot catch clicks meant for what is placed over
        // it.
        EXPECT_NE(FindStockOrderItem(*d, IDC_SO_FRAME)->style & WS_DISABLED, 0u);
    }
}

// The asset control exists on both pages and differs only in its visible bit, which is why the
// test reads the style and not the presence.
TEST(StockOrderResourcesTest, TheSellPageShowsTheAssetChoiceAndMirrorsTheBuyPage)
{
    RegisterStockOrderResources();
    const DialogTemplate* buy = Resources::FindDialog(IDD_BUY_ORDER);
    const DialogTemplate* sell = Resources::FindDialog(IDD_SELL_ORDER);
    ASSERT_NE(buy, nullptr);
    ASSERT_NE(sell, nullptr);
    EXPECT_EQ(FindStockOrderItem(*buy, IDC_SO_ASSET)->style & WS_VISIBLE, 0u);
    EXPECT_NE(FindStockOrderItem(*sell, IDC_SO_ASSET)->style & WS_VISIBLE, 0u);
    // Buy: own orders left of the entries; sell: right of them.
    EXPECT_LT(FindStockOrderItem(*buy, IDC_SO_FRAME)->rect.right, FindStockOrderItem(*buy, IDC_SO_PRICE)->rect.left);
    EXPECT_GT(FindStockOrderItem(*sell, IDC_SO_FRAME)->rect.left, FindStockOrderItem(*sell, IDC_SO_PRICE)->rect.right);
    for (const DialogTemplate* d : {buy, sell})
        for (const DialogItemTemplate& item : d->items) {
            EXPECT_LE(item.rect.right, d->rect.right) << d->id << " control " << item.id;
            // The height of a combo box in a template includes its dropped-down list, so its
            // rectangle may reach below the page. Such items are held to 200 units instead, and
            // the others must end within the page.
            EXPECT_LE(item.rect.bottom, item.className == "COMBOBOX" || item.className == "ComboBoxEx32"
                                            ? 200 : d->rect.bottom)
                << d->id << " control " << item.id;
        }
}

}  // namespace stock_order_resources_test
