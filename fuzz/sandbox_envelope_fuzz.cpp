// The sandbox exchange's transaction servers over what a workstation may send them: the signed
// envelope (header lines, then the transaction in its XML text form: orders, trade reports,
// withdrawals), repo orders and asset withdrawals in their binary form.
// Input: byte 0 picks: 0 a whole envelope; 1..3 the XML text of a signed order, trade report or
// withdrawal inside a well-formed envelope; 4 a repo order body; 5 a withdrawal body; 6 the
// envelope test. The tables are those of the test data set, loaded again after every input that
// was accepted (a refused one changes nothing).
// Checks: every answer is a well-formed reply record, status 0 or 1; a refusal changes no row.
#include "link/MsgRecord.h"
#include "sandbox/SandboxDataSet.h"
#include "sandbox/OrderMatching.h"
#include "sandbox/TransactionServer.h"

#include "FuzzSupport.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using fuzz_support::Check;

std::string Envelope(std::uint32_t type, const std::string& text)
{
    std::string envelope = "PSTART~\r\nTO~ROOT.master~\r\nUID~AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA~\r\nPTYPE~" +
                           std::to_string(type) + "~\r\nCID~NoCID~\r\nTYPE~PSIGNED~\r\nSIGN~XXXX~\r\n~~\r\n" + text;
    envelope.push_back('\0');
    return envelope;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    static std::unique_ptr<SandboxDataSet> tables;
    static std::unique_ptr<OrderMatching> matching;
    if (!tables) {
        tables = std::make_unique<SandboxDataSet>();
        std::string error;
        Check(tables->LoadFolder(VANTOR_FUZZ_DATASET, &error));
        matching = std::make_unique<OrderMatching>(*tables);
    }
    // The books as the tables stand after the inputs before.
    matching->Index();
    TransactionServer server(*tables, *matching);

    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    SandboxMessage message;
    message.to = "ROOT.BackServ";
    message.from = "BETA@trader2.GUI3";
    switch (data[0] % 7) {
    case 0: message.type = kMsgSignedEnvelope; message.body = rest; break;
    case 1: message.type = kMsgSignedEnvelope; message.body = Envelope(kMsgOrderSigned, rest); break;
    case 2: message.type = kMsgSignedEnvelope; message.body = Envelope(kMsgTradeSigned, rest); break;
    case 3: message.type = kMsgSignedEnvelope; message.body = Envelope(kMsgAssetOut, rest); break;
    case 4: message.type = kMsgRepoOrder; message.body = rest; break;
    case 5: message.type = kMsgAssetOut; message.body = rest; break;
    default: message.type = kMsgSignedEnvelopeTest; message.body = rest; break;
    }
    // BETA's session, as the exchange makes it at BETA's login.
    SandboxSession beta;
    beta.user = "BETA@trader2";
    beta.firm = "BETA";
    beta.firmId = 2;
    beta.workstation = "trader2";
    beta.workstationId = 3;
    std::vector<RowChange> changes;
    const SandboxReply reply = server.Handle(message, beta, changes);
    Check(!reply.error);

    MsgRecord record;
    ClearMsgRecord(record);
    Check(SetMsgRecordBody(record, reply.body.data(), static_cast<std::uint32_t>(reply.body.size())) == kResultOk);
    std::uint8_t status = 0;
    std::uint32_t id = 0;
    Moment moment{};
    const char* text1 = nullptr;
    const char* text2 = nullptr;
    std::uint32_t code = 0;
    std::uint16_t extra = 0;
    Check(ParseMsgRecord(record, "14tcc42", &status, &id, &moment, &text1, &text2, &code, &extra) == kResultOk);
    Check(record.readPosition == record.length);
    Check(status == 0 || status == 1);
    if (status == 1)
        Check(changes.empty());
    else
        tables.reset();
    FreeMsgRecord(record);
    return 0;
}
