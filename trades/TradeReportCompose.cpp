/*
 * Turns the report page's model into a trade message, sends it and reads the answer.
 * LookUpTradeReportValues first collects what comes from the tables, FillMsgTrade combines it with
 * the page's fields, PutTradeReportRequest packs the result into the request and signs or
 * addresses it, and SendTradeRequest sends it and judges the reply. The steps run in that order,
 * since each uses the output of the one before. A failing step returns false, with the reason for
 * the user passed back through status.
 */
#include "trades/TradeReportCompose.h"

#include "toolkit/dialogs/TransactionBuffers.h"
#include "toolkit/dialogs/TransactionReply.h"

#include "link/Bcd.h"
#include "link/MomentText.h"
#include "link/SignTransaction.h"
#include "platform/comm/Larnix.h"
#include "platform/os/CodePage.h"
#include "platform/os/Profile.h"
#include "tables/Firm.h"
#include "tables/IssueCode.h"
#include "tables/IssueTexts.h"

std::string TradeComposeNarrow(const QString& text) { return Utf16ToCodePage(text.toStdU16String()); }

// Empty or unparsable text becomes zero instead of an error, so a bad number does not make
// FillMsgTrade fail; only its text fields can.
void TradeComposeDecimal(std::uint8_t* value, BcdFormat format, const QString& text)
{
    const QByteArray bytes = text.trimmed().toLatin1();
    if (bytes.isEmpty() || BcdFromTextA(value, format, bytes.constData()) != kResultOk)
        SetBcdZero(value, format);
}

void LookUpTradeFirms(const QString& contra, std::uint32_t& ownFirmId, QString& ownFirm, std::uint32_t& contraId)
{
    ownFirmId = 0;
    contraId = 0;
    if (!g_pParticipantsDataObject)
        return;
    // ownFirm is both key and result: on a hit it is replaced by the table's name, otherwise it
    // keeps the caller's text and the id stays 0. The contra is only read.
    CParticipantItem own(ownFirm);
    if (!ownFirm.isEmpty() && g_pParticipantsDataObject->Find(own)) {
        ownFirmId = static_cast<std::uint32_t>(own.id);
        ownFirm = own.name;
    }
    CParticipantItem other(contra);
    if (!contra.isEmpty() && g_pParticipantsDataObject->Find(other))
        contraId = static_cast<std::uint32_t>(other.id);
}

namespace {

// Takes the first byte of the first character after conversion to the code page, or none when the
// text is empty.
char TradeComposeFirstChar(const QString& text, char none)
{
    const std::string narrow = TradeComposeNarrow(text.left(1));
    return narrow.empty() ? none : narrow[0];
}

}  // namespace

TradeReportTableValues LookUpTradeReportValues(const CTradeReportModel& model, const QString& ownFirm)
{
    TradeReportTableValues values;
    CIssuesWideItem issue;
    // When the instrument is not found, the id and flags keep the defaults of the structure.
    if (model.FindInstrument(issue)) {
        values.issueId = static_cast<std::uint32_t>(issue.id);
        values.issueFlags = issue.type;
    }
    // Must be set before the call below, which reads values.ownFirm as its search key and may
    // overwrite it.
    values.ownFirm = ownFirm;
    LookUpTradeFirms(model.f.contra, values.ownFirmId, values.ownFirm, values.contraId);
    // A purchase outside "T+N" names no issue of the user's assets.
    const bool tPlusN = model.f.reg == QLatin1String("T+N");
    const QString issueShown = (tPlusN || model.direction != 1) ? model.f.issue : QString();
    values.issueCode = GetICodeByShortCode(model.f.instrument, issueShown);
    return values;
}

// Fills trade from scratch, so nothing survives from an earlier use. On false the message is only
// partly filled and must not be sent.
bool FillMsgTrade(const CTradeReportModel& model, char action, const TradeReportTableValues& values, MsgTrade& trade,
                  QString& status)
{
    const TradeReportFields& f = model.f;
    trade = MsgTrade{};
    trade.msg_action = ' ';
    trade.type = ' ';
    trade.type_ext = ' ';
    SetBcdZero(trade.volume, kBcdMoney);

    trade.msg_action = action;
    // Text that is not an unsigned number gives id 0.
    trade.id = f.transaction.trimmed().toUInt();
    const bool clearing = f.contra == QLatin1String("CS");
    // The contra "CS" takes precedence over a type typed on the page. Otherwise the first letter
    // of the typed type counts, and without one the mode decides: Q when accepting a quote, B in
    // other modes.
    if (clearing)
        trade.type = 'C';
    else if (!f.typeText.isEmpty())
        trade.type = TradeComposeFirstChar(f.typeText, ' ');
    else
        trade.type = model.mode == kTradeQuoteAccept ? 'Q' : 'B';
    trade.type_ext = f.reg == QLatin1String("T+N") ? 'N' : ' ';
    trade.status = static_cast<std::uint8_t>(TradeModeStatusCode(model.mode));
    trade.issueID = values.issueId;
    trade.init_quoteID = model.quoteId;
    trade.conf_quoteID = 0;
    TradeComposeDecimal(trade.price, kBcdPrice, f.price);
    TradeComposeDecimal(trade.qty, kBcdQuantity, f.quantity);
    TradeComposeDecimal(trade.volume, kBcdMoney, f.amount);
    trade.repo_action = ' ';
    trade.new_delivery_date = Moment{};
    trade.incl_yield = 0;
    TradeComposeDecimal(trade.nkd_1, kBcdPrice, f.accrued);
    trade.action = model.direction == 1 ? 'P' : 'S';
    const std::uint32_t scheme = SettlRegimeToFlag(f.reg);
    // A regime that maps to no flag is sent as 2, so clear is never 0.
    trade.clear = scheme != 0 ? scheme : 2;
    trade.myID = values.ownFirmId;
    trade.my_type_wks = 0;
    // For "CS" the id is 0 even if the participants table lists a firm of that name.
    trade.contraID = clearing ? 0 : values.contraId;
    Moment delivery{};
    // An empty date leaves the null moment in the message.
    if (!f.settleDate.isEmpty())
        ParseMoment(f.settleDate, delivery);
    trade.delivery_date = delivery;
    // The page holds one set of id, memo and customer for each side of the trade. initiatorSide
    // picks the set here and again for memo and settl_pair below; the three choices must agree, or
    // the message would mix both sides' data.
    const QString extId = model.initiatorSide ? f.initExtId : f.confExtId;
    trade.ext_id = extId.trimmed().toUInt();
    // SetTransactionText throws when a text cannot be stored in its field. The catch turns that
    // into a status text, so callers only have to test the result.
    try {
        SetTransactionText(trade, &MsgTrade::issue_name, TradeComposeNarrow(f.instrument));
        SetTransactionText(trade, &MsgTrade::i_code, TradeComposeNarrow(values.issueCode));
        SetTransactionText(trade, &MsgTrade::price_currency, TradeComposeNarrow(f.priceCurrency));
        SetTransactionText(trade, &MsgTrade::payment_currency, TradeComposeNarrow(f.settlCurrency));
        SetTransactionText(trade, &MsgTrade::my_name, TradeComposeNarrow(values.ownFirm));
        SetTransactionText(trade, &MsgTrade::dcc, TradeComposeNarrow(f.reg));
        SetTransactionText(trade, &MsgTrade::memo,
                           TradeComposeNarrow(model.initiatorSide ? f.initMemo : f.confMemo));
        SetTransactionText(trade, &MsgTrade::settl_pair,
                           TradeComposeNarrow(model.initiatorSide ? f.initCustomer : f.confCustomer));
    } catch (const TransactionTextError& error) {
        status = QString::fromLatin1(error.what());
        return false;
    }
    return true;
}

std::string TradeBackServerAddress()
{
    char address[256] = {};
    const char* ini = LarnixGetIniPath();
    // At most 255 characters are read, as the buffer also holds the terminating zero. Without the
    // key, the text "ROOT.BackServ" itself serves as the address.
    GetPrivateProfileStringA("ROOT", "BackServ", "ROOT.BackServ", address, sizeof address, ini ? ini : "");
    return address;
}

bool ComposeTradeRequest(const MsgTrade& trade, std::uint16_t type, MsgRecord& record, LarnixMsg* request,
                         QString& status)
{
    record.type = type;
    record.flags = kTransactionFlags;
    if (const ResultCode result = ComposeMsgTrade(trade, record); result != kResultOk) {
        // A text too long for its field is looked for first, because naming the field helps the
        // user more than a code. Other failures show the code as eight hex digits, for example 5
        // as 0x00000005.
        if (const TransactionTextField* field = FindTooLongText(trade))
            status = QString::fromStdString(TextTooLongMessage(*field));
        else
            status = QStringLiteral("Trade report not composed (code 0x%1)").arg(result, 8, 16, QLatin1Char('0'));
        return false;
    }
    if (CopyRecordToMessage(request, record) != kResultOk) {
        status = QStringLiteral("Trade report not composed: out of memory");
        return false;
    }
    return true;
}

bool PutTradeReportRequest(const MsgTrade& trade, std::uint32_t issueFlags, MsgRecord& record, LarnixMsg* request,
                           QString& status, bool& signingFailed)
{
    signingFailed = false;
    if (!ComposeTradeRequest(trade, kMsgTypeTrade, record, request, status))
        return false;
    // One matching flag of the instrument is enough to require signing. The request is already
    // composed at this point, and SignTransaction gets both it and the trade, with the signed
    // message type. The address is set here only for unsigned requests.
    if (issueFlags & kTradeSignedFlags) {
        if (!SignTransaction(request, &trade, status, kMsgTypeTradeSigned)) {
            // Lets the caller tell a failed signature from a failed composition, since both return
            // false with a status text.
            signingFailed = true;
            return false;
        }
        return true;
    }
    LarnixSetMsgToAddress(request, TradeBackServerAddress().c_str());
    return true;
}

// Expects buffers.request to be composed already. transaction and moment are written only when the
// reply is accepted; after a refusal or a failed send they keep their old values.
bool SendTradeRequest(CTransactionBuffers& buffers, QString& status, QString& transaction, QString& moment)
{
    const int sent = LarnixSendMsg(&buffers.request, &buffers.reply);
    // Accepted is status 0 whatever the code: these transactions know no refused value.
    MsgTransactionReply reply{};
    if (!JudgeTransactionReply(&buffers.record, &buffers.reply, sent, status, kReplyBeepOnError, &reply))
        return false;
    moment = FormatMomentDateTimeShort(reply.moment);
    // Padded with zeros to nine digits: id 1234 becomes 000001234. FillMsgTrade reads such a text
    // back as the same number, since toUInt works in base ten and ignores the zeros.
    transaction = QString::asprintf("%09u", reply.id);
    return true;
}
