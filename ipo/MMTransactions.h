#pragma once
// What the market-making page sends for its slots, without its windows: the message an instrument's quotes
// go out in, which slots a command may send, the numbers new entries take, the terms of a quote order and
// the bodies of both messages. A text that does not fit its field is refused with the field named: a cut
// name would quote another instrument or customer.
#include "ipo/MMSlots.h"

#include "link/Transactions.h"

#include <QString>

#include <cstdint>
#include <functional>

inline constexpr std::uint16_t kMMQuoteOrderMessage = 24;
inline constexpr std::uint16_t kMMOrderMessage = 22;
inline constexpr std::uint16_t kMMSignedOrderMessage = 2070;

// Quote-driven instruments take MsgQuoteOrder; the quote-order board and instruments that settle in any
// currency take MsgOrder, signed only on the board of an instrument that does not settle in any currency.
std::uint16_t MMMessageType(std::uint32_t instrumentFlags);

// A slot goes out only with a price, a quantity and a customer.
bool MMSendable(const CMMQuoteItem& slot);

// The first number after start (up to 3) that no live quote of the side ('U') holds; 0 when all are taken.
std::uint8_t MMNextFreeNumber(const CMMSlots& slots, int start, bool bid);

// The settlement terms of a quote order.
struct MMQuoteTerms {
    char paycond = ' ';
    QString dcc;
    std::uint8_t days = 0;
};

// The terms a quote order carries. A new quote, or any quote once the user chose the terms, takes the Reg
// key (a letter: its clearing code and no days; else the days it reads as, " " being 0) and the Curr key;
// a change or deletion of an untouched quote keeps the quote's own terms. False when a quote that is not
// being deleted has a Curr key that names no short pay condition.
bool MMQuoteOrderTerms(char action, bool termsChosen, const QString& currKey, const QString& regKey,
                       const CMMQuoteItem& slot, const std::function<QString(QChar)>& clearingCode,
                       const std::function<bool(const QString&)>& isShortPayCondition, MMQuoteTerms& terms);

// What a body takes besides the slot.
struct MMSendContext {
    char action = 'N';                // 'N', 'U' or 'D'
    std::uint32_t issueId = 0;
    QString issueName;
    std::uint32_t firmId = 0;
    QString firmName;
    std::uint8_t price[8] = {};       // 16.5, in the instrument's price currency and digits
    QString memo;                     // the shared memo when the user chose it, else the slot's
    QString askCode;                  // an ask's instrument code
    QString payConditionText;         // the customer's pay condition for the instrument; empty: a blank
    bool signedOrder = false;
};

// The bodies; false with the refusal (a text too long for its field, named).
bool MMFillOrder(const CMMQuoteItem& slot, const MMSendContext& context, MsgOrder& order, QString& error);
bool MMFillQuoteOrder(const CMMQuoteItem& slot, const MMSendContext& context, const MMQuoteTerms& terms,
                      MsgQuoteOrder& order, QString& error);
