#pragma once
// The messages of the Buy Order and Sell Order pages, field by field, from what the page's controls hold:
// MsgOrder for order-driven instruments (signed where the instrument asks for it, traced, and guarded
// against a second send within 500 ms), MsgQuoteOrder for the others. Free of windows, so that the page
// calls them with its members and tests and benchmarks call them with a form of their own.
// User-interface thread: they read the global instrument, firm and reference tables.
#include "link/MsgRecord.h"
#include "link/Transactions.h"
#include "orders/OrderSendGuard.h"
#include "platform/comm/LarnixMsg.h"

#include <QString>

#include <cstdint>
#include <string>

// The page's values an order is built from.
struct StockOrderForm {
    int side = 0;                       // 0 buy, 1 sell; 2 and 3 count as buy and sell
    QString issueName;
    std::uint32_t ownOrderId = 0;       // the own order being edited; 0 none
    std::uint8_t price[8] = {};         // 16.5, in the view currency
    std::uint8_t qty[8] = {};           // 16.0
    std::uint8_t resQty[8] = {};        // 16.0
    QString payCondition;               // "Curr:"
    QString regText;                    // "Reg:"
    QString memo;
    bool allOrNone = false;
    int orderType = 1;                  // 1 limit, 0 market; a loaded own order may carry 2
    int catalyst = 1;                   // 1 plain, 0 stop
    std::uint8_t stopPrice[8] = {};     // 16.5, in the view currency
    std::uint8_t mm = 0;                // market-maker byte of the loaded own order
    std::uint32_t extId = 0;            // external id of the loaded own order
    bool durationSelected = true;       // an entry of the duration list is selected
    std::uint16_t duration = 1;         // its value (1 Day, 65000 GTC, 0 IOC)
    std::uint8_t evening = 0;           // its evening flag
    int visible = 1;                    // "Named"
    bool cs = false;                    // the CS box
    QString settlPair;
    QString settlPairCurrency;          // the settlement pair's currency; empty when its record is unknown
    QString assetIssueCode;             // sell page: its asset code as the asset list names the instrument
    QString viewCurrency;
    QString durationLabel;              // the text of the "Duration:" label, for the error naming it

    bool IsBuy() const { return side == 0 || side == 2; }
};

// MsgOrder of the form and action ('N', 'U', 'D'), every field as the exchange expects it. False, with
// the status text and the error sound, for an unknown instrument ("Error: Issue not found"), an unknown
// firm of the user ("Error: Firm not found"), no selected duration entry ("Input Error: " and the
// duration label) and a text too long for its field (the field named).
bool FillStockMsgOrder(const StockOrderForm& form, char action, MsgOrder& order, QString& status);

// The trace line of an order sent: "TRACE: Send order. ORDER PARAMS msg_action:[N] id:[0] ...".
std::string StockOrderTraceLine(const MsgOrder& order);

// MsgOrder end to end for the page's ComposeTransaction: filled, composed with type 2070 (signed) or 22
// (to [ROOT] BackServ) by the instrument's flags, the trace line written, and the guard passed. False
// with the status text when nothing may be sent (the signer's error, the interval refusal included).
bool ComposeStockMsgOrder(const StockOrderForm& form, char action, COrderSendGuard& guard, MsgRecord& record,
                          LarnixMsg* request, QString& status);

// MsgQuoteOrder of the form and action; false with the status text and the error sound for an unknown
// instrument or firm, a pay condition that is empty or unknown (not for 'D'; `failed` is then set) and a
// text too long for its field.
bool FillStockQuoteOrder(const StockOrderForm& form, char action, MsgQuoteOrder& order, QString& status, bool& failed);

// MsgQuoteOrder end to end: type 24 to [ROOT] BackServ, never signed, no trace, no interval guard.
bool ComposeStockQuoteOrder(const StockOrderForm& form, char action, MsgRecord& record, LarnixMsg* request,
                            QString& status, bool& failed);

// The page's ComposeTransaction: the instrument looked up ("Error: Issue not found" with the error sound
// when absent), then MsgOrder for an order-driven instrument, MsgQuoteOrder for the others.
bool ComposeStockOrder(const StockOrderForm& form, char action, COrderSendGuard& guard, MsgRecord& record,
                       LarnixMsg* request, QString& status, bool& failed);
