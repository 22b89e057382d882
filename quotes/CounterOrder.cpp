/*
 * Stores one replaceable opener, built on first use, and tests it before each call, since calling
 * an empty std::function throws.
 */
#include "quotes/CounterOrder.h"

#include <utility>

namespace {

QuickOrderOpener& CounterOrderOpener()
{
    static QuickOrderOpener opener;
    return opener;
}

}  // namespace

void SetQuickOrderOpener(QuickOrderOpener opener) { CounterOrderOpener() = std::move(opener); }

int OpenQuickOrder(const QuickOrderRequest& request)
{
    const QuickOrderOpener& opener = CounterOrderOpener();
    return opener ? opener(request) : 0;
}
