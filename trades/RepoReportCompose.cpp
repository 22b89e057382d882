/*
 * Turns the fields of a repo report into a signed trade request. ValidateRepoReport checks the
 * input, LookUpRepoReportValues resolves ids and codes, FillRepoMsgTrade puts both into a
 * MsgTrade, and PutRepoReportRequest composes the message and signs it. No state is kept between
 * the steps: the caller carries each result to the next and learns of failures from a number, or
 * from false with a text in status.
 */
#include "trades/RepoReportCompose.h"

#include "trades/TradeDecimal.h"
#include "trades/TradeReportCompose.h"

#include "link/Bcd.h"
#include "link/MomentText.h"
#include "link/SignTransaction.h"
#include "tables/IssueCode.h"

namespace {

// Blank text gives a zero-initialised Moment, which is how an absent date goes into the trade.
Moment RepoComposeDate(const QString& text)
{
    Moment date{};
    if (!text.trimmed().isEmpty())
        ParseMoment(text.trimmed(), date);
    return date;
}

}  // namespace

RepoReportTableValues LookUpRepoReportValues(const CRepoReportModel& model, const QString& ownFirm)
{
    RepoReportTableValues values;
    CIssuesWideItem issue;
    // An instrument that is not found leaves the id and the price currency at their initial
    // values.
    if (model.FindInstrument(issue)) {
        values.issueId = static_cast<std::uint32_t>(issue.id);
        values.priceCurrency = issue.price_currency;
    }
    values.ownFirm = ownFirm;
    LookUpTradeFirms(model.f.contra, values.ownFirmId, values.ownFirm, values.contraId);
    values.issueCode = GetICodeByShortCode(model.f.instrument, model.f.issueCode);
    if (values.issueCode.isEmpty())
        values.issueCode = QString::fromLatin1(kBlankIssueCode);
    return values;
}

// Returns the number of the first check that fails, or 0. The order decides what is reported: with
// both instrument and contra empty the result is 545, not 428.
int ValidateRepoReport(const RepoReportFields& f)
{
    if (f.instrument.isEmpty())
        return 545;
    if (f.contra.isEmpty())
        return 428;
    if (f.currency.isEmpty())
        return 429;
    if (f.quantity.trimmed().isEmpty())
        return 430;
    // Nothing to pay is no amount.
    if (f.amount.trimmed().isEmpty() || IsBcdZero(TradeBcd(f.amount, kBcdMoney).data(), kBcdMoney))
        return 431;
    return 0;
}

bool FillRepoMsgTrade(const CRepoReportModel& model, char action, const RepoReportTableValues& values,
                      MsgTrade& trade, QString& status)
{
    const RepoReportFields& f = model.f;
    // Clears what an earlier use left behind, so fields not set below are zero.
    trade = MsgTrade{};
    trade.msg_action = action;
    // Blank or non-numeric text converts to 0, so a report without a transaction number carries id
    // 0.
    trade.id = f.transaction.trimmed().toUInt();
    // The contra "CS" gives type 'C' and contraID 0; any other gives 'B' and the id looked up.
    const bool clearing = f.contra == QLatin1String("CS");
    trade.type = clearing ? 'C' : 'B';
    trade.type_ext = 'R';
    trade.status = static_cast<std::uint8_t>(model.StatusCode());
    trade.issueID = values.issueId;
    trade.init_quoteID = model.initQuoteId;
    trade.conf_quoteID = 0;
    TradeComposeDecimal(trade.price, kBcdPrice, f.price);
    TradeComposeDecimal(trade.qty, kBcdQuantity, f.quantity);
    TradeComposeDecimal(trade.volume, kBcdMoney, f.amount);
    trade.repo_action = RepoActionOf(model.direction, model.secondPart);
    trade.new_delivery_date = RepoComposeDate(f.newRepurchaseDate);
    trade.incl_yield = 1;
    TradeComposeDecimal(trade.rate, kBcdRate, f.rate);
    TradeComposeDecimal(trade.new_price, kBcdPrice, f.repurchasePrice);
    SetBcdZero(trade.nkd_1, kBcdPrice);
    trade.action = model.side == 1 ? 'P' : 'S';
    trade.clear = 4;
    trade.myID = values.ownFirmId;
    trade.my_type_wks = 0;
    trade.contraID = clearing ? 0 : values.contraId;
    trade.delivery_date = RepoComposeDate(f.repurchaseDate);
    trade.ext_id = f.extId.trimmed().toUInt();
    // SetTransactionText can throw. The texts come last, so on false the trade is already partly
    // filled and must not be used; status then holds the reason.
    try {
        SetTransactionText(trade, &MsgTrade::issue_name, TradeComposeNarrow(f.instrument));
        SetTransactionText(trade, &MsgTrade::i_code, TradeComposeNarrow(values.issueCode));
        SetTransactionText(trade, &MsgTrade::price_currency, TradeComposeNarrow(values.priceCurrency));
        SetTransactionText(trade, &MsgTrade::payment_currency, TradeComposeNarrow(f.currency));
        SetTransactionText(trade, &MsgTrade::my_name, TradeComposeNarrow(values.ownFirm));
        SetTransactionText(trade, &MsgTrade::dcc, "HVN");
        SetTransactionText(trade, &MsgTrade::memo, TradeComposeNarrow(f.memo));
        SetTransactionText(trade, &MsgTrade::settl_pair, TradeComposeNarrow(f.customer));
    } catch (const TransactionTextError& error) {
        status = QString::fromLatin1(error.what());
        return false;
    }
    return true;
}

bool PutRepoReportRequest(const MsgTrade& trade, MsgRecord& record, LarnixMsg* request, QString& status,
                          bool& signingFailed)
{
    // Cleared first so the caller can tell the two failures apart: false with this unset means
    // composing failed, false with it set means signing did.
    signingFailed = false;
    if (!ComposeTradeRequest(trade, kMsgTypeTradeSigned, record, request, status))
        return false;
    if (!SignTransaction(request, &trade, status, kMsgTypeTradeSigned)) {
        signingFailed = true;
        return false;
    }
    return true;
}
