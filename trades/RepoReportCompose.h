#pragma once
// The repo report's message, field by field, from what the Repo Report page holds: MsgTrade filled
// from the page's model and what the global tables say of its instrument and firms, composed as type
// 2053 and always handed to the signer. Free of windows, so that tests check the body bytes with a
// form of their own.
// User-interface thread: the lookups read the global instrument, firm and issue-code tables.
#include "trades/RepoReportModel.h"

#include "link/MsgRecord.h"
#include "link/Transactions.h"
#include "platform/comm/LarnixMsg.h"

#include <QString>

#include <cstdint>

// What the report's body takes from the tables. Not found: id 0 (the own firm's key still holds the
// login's first part).
struct RepoReportTableValues {
    std::uint32_t issueId = 0;
    QString priceCurrency;
    std::uint32_t ownFirmId = 0;
    QString ownFirm;
    std::uint32_t contraId = 0;
    // The i_code of the page's issue code; twelve blanks when it has none.
    QString issueCode;
};

RepoReportTableValues LookUpRepoReportValues(const CRepoReportModel& model, const QString& ownFirm);

// The string of the first field the report lacks (instrument, contra, currency, quantity, amount, a
// zero amount counting as none); 0 when it may be sent. An empty price is sent as zero.
int ValidateRepoReport(const RepoReportFields& f);

// MsgTrade of the model and action. False with the text for the status line when a text does not fit
// its field (the field named): nothing may then be sent.
bool FillRepoMsgTrade(const CRepoReportModel& model, char action, const RepoReportTableValues& values,
                      MsgTrade& trade, QString& status);

// Composes the report into the record (type 2053, flags 13) and the request and has it signed. False
// with the reason; signingFailed tells the signer's refusal from the composer's.
bool PutRepoReportRequest(const MsgTrade& trade, MsgRecord& record, LarnixMsg* request, QString& status,
                          bool& signingFailed);
