#pragma once
// What the process tests' workstation-side programs share: a replica of one of the exchange's tables
// through the link's own stream registry, and an order of the logged-in user's firm.
#include "link/DSDataSource.h"
#include "link/Link.h"
#include "link/MsgRecord.h"
#include "link/SignTransaction.h"
#include "link/Transactions.h"
#include "link/tests/TransactionFixtures.h"
#include "link/tests/streams/StreamTestSupport.h"

#include <string>

namespace exchange_client {

// A replica that follows one table of the exchange: live (mode 1) or a snapshot (mode 2).
struct Replica {
    Replica(const DsScheme& scheme, const std::string& table, int mode) : name(table)
    {
        for (const DsSchemeTable* t : scheme.tables)
            if (strcasecmp(t->name, table.c_str()) == 0)
                for (const DsSchemeColumn& c : t->columns)
                    if (strcasecmp(c.name, "id") != 0)
                        columns += (columns.empty() ? "" : ",") + std::string(c.name);
        rows.SetReaders(stream_test::ReadersFromScheme(scheme, table, stream_test::SplitColumns(columns)));
        rows.Open(g_szDsAddress, mode, table.c_str(), columns.c_str(), "id", nullptr, nullptr, 0, 0, "");
    }
    // The last of its events that tells whether its rows are whole.
    bool Synchronized() const
    {
        const auto events = rows.Events();
        for (auto it = events.rbegin(); it != events.rend(); ++it) {
            if (*it == "synchronized")
                return true;
            if (*it == "restart" || *it == "lost" || it->rfind("error:", 0) == 0)
                return false;
        }
        return false;
    }
    // "equal" when this replica holds exactly the rows of a fresh snapshot of the table, else
    // "differ <table> <mine>/<theirs>".
    std::string CompareWithSnapshot(const DsScheme& scheme) const
    {
        Replica snapshot(scheme, name, 2);
        const bool complete = snapshot.rows.WaitFor("synchronized");
        const auto mine = rows.Rows();
        const auto theirs = snapshot.rows.Rows();
        if (!complete || mine != theirs)
            return "differ " + name + " " + std::to_string(mine.size()) + "/" + std::to_string(theirs.size());
        return "equal";
    }
    bool HoldsText(const std::string& text) const
    {
        for (const auto& [id, row] : rows.Rows())
            for (const std::string& cell : row)
                if (cell == text + '\0')
                    return true;
        return false;
    }

    std::string name;
    std::string columns;
    stream_test::TestTable rows{TheStreamRegistry()};
};

// An order of the logged-in user's firm, signed and sent: a bid ('B') or an ask ('A'); the reply's
// text, or why it was not sent.
inline std::string SendOrder(const std::string& memo, const std::string& price, const std::string& qty,
                             char side = 'B')
{
    MsgOrder order = FilledOrder();
    order.type = side;
    // The firm by its name alone: the fixture's id is ALFA's.
    order.firmID = 0;
    SetText(order.firm_name, GetLoginFirstName().toStdString().c_str());
    SetText(order.memo, memo.c_str());
    SetDecimal(order.price, kBcdPrice, price.c_str());
    SetDecimal(order.qty, kBcdQuantity, qty.c_str());
    SetDecimal(order.res_qty, kBcdQuantity, "0");
    Record record;
    if (ComposeMsgOrder(order, record.r) != kResultOk)
        return "not composed";
    record.r.type = kMsgTypeOrderSigned;
    record.r.flags = kTransactionFlags;
    LarnixMsg request, answer;
    CopyRecordToMessage(&request, record.r);
    QString error;
    if (!SignTransaction(&request, &order, error, kMsgTypeOrderSigned))
        return "not signed: " + error.toStdString();
    if (!LarnixSendMsg(&request, &answer) || LarnixGetReplyError(&answer))
        return std::string("not sent: ") + (LarnixGetReplyError(&answer) ? LarnixGetReplyError(&answer) : "");
    Record replied;
    MsgTransactionReply reply{};
    if (CopyMessageToRecord(replied.r, &answer) != kResultOk || ParseMsgTransactionReply(reply, replied.r) != kResultOk)
        return "unreadable reply";
    return reply.text1;
}

} // namespace exchange_client
