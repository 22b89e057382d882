#pragma once
// The one choice of message for an order, shared by every sender of orders (the buy and sell pages, the
// quick order, the saved-order editor): by the instrument's flags an order goes out as MsgOrder, signed
// or not, or as MsgQuoteOrder; unsigned messages go to [ROOT] BackServ, signed ones wherever the signer
// addresses them. Free of windows.
#include "link/MsgRecord.h"
#include "link/Transactions.h"
#include "platform/comm/LarnixMsg.h"

#include <QString>

#include <cstdint>
#include <string>

// Instrument flag bits of the choice.
inline constexpr std::uint32_t kIssueFlagHvn = 0x4;              // order-driven, signed
inline constexpr std::uint32_t kIssueFlagCcp = 0x800;
inline constexpr std::uint32_t kIssueFlagLoa = 0x200000;         // signed when order-driven
inline constexpr std::uint32_t kIssueFlagOrderBook = 0x10000000;  // with 0x800: order-driven, unsigned

// Order-driven: flag 0x4, or 0x10000000 together with 0x800. Every other instrument is quote-driven.
bool IsOrderDrivenIssue(std::uint32_t flags);

// The message type an order of the instrument goes out as: MsgOrder 2070 (signed) when it is
// order-driven and has 0x4 or 0x200000, MsgOrder 22 when it is order-driven otherwise, else
// MsgQuoteOrder 24.
std::uint16_t ChooseOrderMessageType(std::uint32_t flags);

// [ROOT] BackServ of the messaging settings, "ROOT.BackServ" when it is not set.
std::string OrderBackServerAddress();

// Composes the order into the record (the type given, 22 or 2070; flags byte 13) and the request, then
// has it signed (2070: the signer writes the envelope and its address) or addresses it to [ROOT]
// BackServ (22). False with the reason (a text too long for its field, named; the signer's error; a
// type that is no order's) when the request must not be sent.
bool PutOrderRequest(const MsgOrder& order, std::uint16_t type, MsgRecord& record, LarnixMsg* request, QString& error);
// A quote order: type 24, flags byte 13, to [ROOT] BackServ, never signed. False with the reason.
bool PutQuoteOrderRequest(const MsgQuoteOrder& order, MsgRecord& record, LarnixMsg* request, QString& error);
