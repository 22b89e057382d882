#pragma once
// The trade report's message, field by field, from what the Trade Report page holds: MsgTrade filled
// from the page's model and what the global tables say of its instrument and firms, composed as type 5
// to [ROOT] BackServ, or handed to the signer as type 2053 for an instrument that asks for a signature.
// Free of windows, so that tests check the body bytes with a form of their own.
// User-interface thread: the lookups read the global instrument, firm and issue-code tables.
#include "trades/TradeReportModel.h"

#include "link/MsgRecord.h"
#include "link/Transactions.h"
#include "platform/comm/LarnixMsg.h"

#include <QString>

#include <cstdint>
#include <string>

// The instrument flags that make a report signed.
inline constexpr std::uint32_t kTradeSignedFlags = 0x4 | 0x200000;

// What the report's body takes from the tables. Not found: id 0 (the own firm's key still holds the
// login's first part; the issue code stays empty).
struct TradeReportTableValues {
    std::uint32_t issueId = 0;
    std::uint32_t issueFlags = 0;
    std::uint32_t ownFirmId = 0;
    QString ownFirm;
    std::uint32_t contraId = 0;
    // The i_code of the page's issue; twelve blanks for a purchase outside "T+N" or an empty issue.
    QString issueCode;
};

// The values of the global tables for the page's model.
TradeReportTableValues LookUpTradeReportValues(const CTradeReportModel& model, const QString& ownFirm);

// MsgTrade of the model and action. False with the text for the status line when a text does not fit
// its field (the field named): nothing may then be sent.
bool FillMsgTrade(const CTradeReportModel& model, char action, const TradeReportTableValues& values, MsgTrade& trade,
                  QString& status);

// A page's text in the exchange's code page.
std::string TradeComposeNarrow(const QString& text);
// A decimal text of the page in the body's format; zero when empty or not a number of that format.
void TradeComposeDecimal(std::uint8_t* value, BcdFormat format, const QString& text);
// The own firm's and the contra's ids in the firms table (0 when not listed; ownFirm then keeps the
// login's first part, else becomes the record's name).
void LookUpTradeFirms(const QString& contra, std::uint32_t& ownFirmId, QString& ownFirm, std::uint32_t& contraId);

// Composes the body into the record as the type given (flags 13) and copies it into the request;
// false with the reason (a text too long for its field is named).
bool ComposeTradeRequest(const MsgTrade& trade, std::uint16_t type, MsgRecord& record, LarnixMsg* request,
                         QString& status);

// Composes the report into the record (type 5, flags 13) and the request; then the signer (type 2053)
// for an instrument with 0x4 or 0x200000, else the address [ROOT] BackServ. False with the reason.
// signingFailed tells the signer's refusal from the composer's.
bool PutTradeReportRequest(const MsgTrade& trade, std::uint32_t issueFlags, MsgRecord& record, LarnixMsg* request,
                           QString& status, bool& signingFailed);

class CTransactionBuffers;

// Sends the composed request and waits for the reply, judged as a report's (accepted on status 0
// whatever the code; the error sound on the library's error text). On acceptance the reply's id as
// nine digits and its moment as dd/mm/yy hh:mm; the status line's text either way.
bool SendTradeRequest(CTransactionBuffers& buffers, QString& status, QString& transaction, QString& moment);

// [ROOT] BackServ of the messaging settings, "ROOT.BackServ" when it is not set.
std::string TradeBackServerAddress();
