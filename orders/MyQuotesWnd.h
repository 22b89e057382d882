#pragma once
// The buy and sell dialogs' list of the user's own orders of the instrument and side: a caption band
// over a list that never highlights an order the trader did not pick, over the dialog's own-order
// table (its order-entry model's, not owned). The dialog hears of the focused order as
// WM_FE_SELCHANGED. The list keeps the currency the band gives it when it is made; later currency
// broadcasts are answered and ignored, since the dialog's prices follow its instrument.
#include "toolkit/lists/BSOListWnd.h"
#include "toolkit/lists/EasyDragHeaderWnd.h"
#include "toolkit/lists/ExternHeaderWnd.h"
#include "toolkit/lists/ListColumnSets.h"

#include "tables/OwnOrders.h"

class CMyQuotesWnd
    : public TExternHeaderWnd<CMyQuoteDataObject, CMyQuoteSizeInfo, CEasyDragHeaderWnd, CBSOListWnd> {
    using Base = TExternHeaderWnd<CMyQuoteDataObject, CMyQuoteSizeInfo, CEasyDragHeaderWnd, CBSOListWnd>;

public:
    static constexpr int kFlags = 5;

    explicit CMyQuotesWnd(CMyQuoteDataObject* table);
};
