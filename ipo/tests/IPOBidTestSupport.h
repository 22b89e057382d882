#pragma once
// What the IPO bid tests share: the signed bid as the sandbox's check server received it, a bid's
// order text, and the bid the check server must receive.
#include "link/SignTransaction.h"
#include "link/Transactions.h"
#include "link/TransactionXml.h"
#include "sandbox/SandboxExchange.h"
#include "tables/Firm.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace ipo_bid_test {

// The order text inside a signed envelope (after the header lines, without its zero byte).
inline std::string SignedText(const std::string& envelope)
{
    const std::size_t separator = envelope.find("~~\r\n");
    if (envelope.rfind("PSTART~\r", 0) != 0 || separator == std::string::npos)
        return {};
    std::string text = envelope.substr(separator + 4);
    if (!text.empty() && text.back() == '\0')
        text.pop_back();
    return text;
}

inline std::string OrderText(const MsgOrder& order)
{
    char xml[kMsgOrderXmlBuffer] = {};
    const int length = FormatMsgOrderXml(order, xml);
    return length < 0 ? std::string() : std::string(xml, static_cast<std::size_t>(length));
}

// The signed order texts the check server received since the last clear.
inline std::vector<std::string> SignedTexts(SandboxExchange& exchange)
{
    std::vector<std::string> texts;
    for (const SandboxMessage& m : exchange.ReceivedAt("ROOT.check"))
        if (m.type == kMsgTypeSignedEnvelope)
            texts.push_back(SignedText(m.body));
    return texts;
}

// The bid the check server must have received: every field the dialog fills, the rest as cleared.
inline MsgOrder ExpectedBid(char action, std::uint32_t id, std::uint32_t issueId, const char* issue,
                            const char* customer)
{
    CParticipantItem firm(QString{});
    EXPECT_TRUE(FindOwnFirm(firm));
    MsgOrder o;
    InitMsgOrder(o);
    o.msg_action = action;
    o.id = id;
    o.type = 'B';
    o.issueID = issueId;
    std::strcpy(o.issue_name, issue);
    std::memset(o.i_code, ' ', 12);
    o.firmID = static_cast<std::uint32_t>(firm.id);
    std::strcpy(o.firm_name, "ALFA");
    o.paycond = 'U';
    std::strcpy(o.settl_pair, customer);
    o.quote_order = 1;
    o.order_type = 1;
    o.catalyst = 1;
    o.leave = 1;
    return o;
}

}  // namespace ipo_bid_test
