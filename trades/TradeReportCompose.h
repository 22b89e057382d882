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

// Composes the report into the record (type 5, flags 13) and the request; then the signer (type 2053)
// for an instrument with 0x4 or 0x200000, else the address [ROOT] BackServ. False with the reason.
// signingFailed tells the signer's refusal from the composer's.
bool PutTradeReportRequest(const MsgTrade& trade, std::uint32_t issueFlags, MsgRecord& record, LarnixMsg* request,
                           QString& status, bool& signingFailed);

// [ROOT] BackServ of the messaging settings, "ROOT.BackServ" when it is not set.
std::string TradeBackServerAddress();
