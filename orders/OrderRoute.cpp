/*
 * Turns an order body into a request ready to send. A sender picks the type from the instrument's
 * flags, then calls the matching Put function, which fills the record, copies it into the request
 * and finally signs or addresses it. Each step stops the chain on failure and leaves its reason in
 * the error text.
 */
#include "orders/OrderRoute.h"

#include "link/SignTransaction.h"
#include "platform/comm/Larnix.h"
#include "platform/os/Profile.h"

namespace {

// Composing failed: a text that does not fit is named by its field; anything else is the codec's.
template <typename Body>
QString OrderRouteComposeError(const Body& body, ResultCode result)
{
    if (const TransactionTextField* field = FindTooLongText(body))
        return QString::fromStdString(TextTooLongMessage(*field));
    // The code is padded to eight hex digits: 5 shows as 0x00000005.
    return QStringLiteral("Order not composed (code 0x%1)").arg(result, 8, 16, QLatin1Char('0'));
}

template <typename Body>
bool OrderRouteCompose(const Body& body, std::uint16_t type, MsgRecord& record, LarnixMsg* request, QString& error,
                       ResultCode (*compose)(const Body&, MsgRecord&))
{
    // Set here because the compose function receives the body and the record, but not the type.
    record.type = type;
    record.flags = kTransactionFlags;
    if (const ResultCode result = compose(body, record); result != kResultOk) {
        error = OrderRouteComposeError(body, result);
        return false;
    }
    if (CopyRecordToMessage(request, record) != kResultOk) {
        error = QStringLiteral("Order not composed: out of memory");
        return false;
    }
    return true;
}

}  // namespace

bool IsOrderDrivenIssue(std::uint32_t flags)
{
    // 0x10000800 is order-driven, while 0x800 or 0x10000000 alone is not.
    return (flags & kIssueFlagHvn) || ((flags & kIssueFlagOrderBook) && (flags & kIssueFlagCcp));
}

std::uint16_t ChooseOrderMessageType(std::uint32_t flags)
{
    // Tested first, so 0x200000 alone still gives a quote order (24). 0x10200800 gives 2070 and
    // 0x10000800 gives 22.
    if (!IsOrderDrivenIssue(flags))
        return kMsgTypeQuoteOrder;
    return (flags & (kIssueFlagHvn | kIssueFlagLoa)) ? kMsgTypeOrderSigned : kMsgTypeOrder;
}

std::string OrderBackServerAddress()
{
    // A longer setting is cut to 255 characters and stays terminated.
    char address[256] = {};
    const char* ini = LarnixGetIniPath();
    GetPrivateProfileStringA("ROOT", "BackServ", "ROOT.BackServ", address, sizeof address, ini ? ini : "");
    return address;
}

bool PutOrderRequest(const MsgOrder& order, std::uint16_t type, MsgRecord& record, LarnixMsg* request, QString& error)
{
    // Checked before composing, so a refused type leaves the record and the request untouched.
    if (type != kMsgTypeOrder && type != kMsgTypeOrderSigned) {
        // An order body under another type would be read by the exchange as another transaction.
        error = QStringLiteral("Order not composed: type %1 is not an order's").arg(type);
        return false;
    }
    if (!OrderRouteCompose(order, type, record, request, error, &ComposeMsgOrder))
        return false;
    // Returns before the BackServ address is set, which would otherwise replace the signer's.
    if (type == kMsgTypeOrderSigned)
        return SignTransaction(request, &order, error, type);
    LarnixSetMsgToAddress(request, OrderBackServerAddress().c_str());
    return true;
}

bool PutQuoteOrderRequest(const MsgQuoteOrder& order, MsgRecord& record, LarnixMsg* request, QString& error)
{
    if (!OrderRouteCompose(order, kMsgTypeQuoteOrder, record, request, error, &ComposeMsgQuoteOrder))
        return false;
    LarnixSetMsgToAddress(request, OrderBackServerAddress().c_str());
    return true;
}
