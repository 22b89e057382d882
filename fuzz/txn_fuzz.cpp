// Input: one byte choosing the target, then the bytes.
//   0: a transaction reply body: parsed; accepted replies hold terminated texts and a valid moment.
//   1: a market-making statistics body: parsed; the two texts stay terminated.
//   2, 3, 4: the bytes of an order, trade or withdrawal record (texts unterminated, any character):
//      the XML form is either refused or made of tag lines only, every value free of markup; it is
//      refused for a text too long exactly when the text check names a field.
//   5 to 11: the bytes of a workstation, order, quote order, repo order, limit, trade or withdrawal
//      record: composed exactly when every text fits, else refused with nothing appended.
//   12: a field number, then a text put into that text field of an order: placed whole, or refused
//      with the one documented error.
#include "link/TransactionXml.h"
#include "link/Transactions.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// Every line is "<name>value</name>" or a body tag, and no value holds '<', '>' or a raw control character.
void CheckForm(const char* text, int n, const char* body)
{
    if (n < 0) {
        if (text[0] != 0)
            std::abort();
        return;
    }
    if (static_cast<int>(std::strlen(text)) != n)
        std::abort();
    const std::string form(text, static_cast<std::size_t>(n));
    const std::string open = std::string("<") + body + ">\n", close = std::string("</") + body + ">\n";
    if (form.rfind(open, 0) != 0 || form.size() < open.size() + close.size() ||
        form.compare(form.size() - close.size(), close.size(), close) != 0)
        std::abort();
    std::size_t at = open.size();
    while (at < form.size() - close.size()) {
        const std::size_t end = form.find('\n', at);
        const std::string line = form.substr(at, end - at);
        const std::size_t nameEnd = line.find('>');
        if (line[0] != '<' || nameEnd == std::string::npos)
            std::abort();
        const std::string name = line.substr(1, nameEnd - 1);
        const std::string tail = "</" + name + ">";
        if (line.size() < nameEnd + 1 + tail.size() || line.compare(line.size() - tail.size(), tail.size(), tail) != 0)
            std::abort();
        const std::string value = line.substr(nameEnd + 1, line.size() - tail.size() - nameEnd - 1);
        for (const char c : value)
            if (c == '<' || c == '>' || static_cast<unsigned char>(c) < 0x20)
                std::abort();
        at = end + 1;
    }
}

template <typename Body>
Body FromBytes(const uint8_t* data, size_t size)
{
    Body body;
    std::memset(&body, 0, sizeof body);
    std::memcpy(&body, data, size < sizeof body ? size : sizeof body);
    return body;
}

template <typename Body>
void CheckForm(const Body& body, int (*format)(const Body&, char*, int), int size, const char* name)
{
    char text[kMsgTradeXmlBuffer];
    const int n = format(body, text, size);
    if ((n == kXmlTextTooLong) != (FindTooLongText(body) != nullptr))
        std::abort();
    CheckForm(text, n, name);
}

template <typename Body>
void CheckComposed(const uint8_t* data, size_t size, ResultCode (*compose)(const Body&, MsgRecord&))
{
    const Body body = FromBytes<Body>(data, size);
    MsgRecord record;
    ClearMsgRecord(record);
    const ResultCode rc = compose(body, record);
    if (FindTooLongText(body) ? rc != kResultTextTooLong || record.length != 0 : rc != kResultOk)
        std::abort();
    FreeMsgRecord(record);
}

void CheckPut(const uint8_t* data, size_t size)
{
    if (size == 0)
        return;
    const auto fields = TransactionTextFields<MsgOrder>();
    const TransactionTextField& field = fields[data[0] % fields.size()];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    MsgOrder order;
    InitMsgOrder(order);
    try {
        PutTransactionText(fields, &order, field.offset, field.capacity, text);
    } catch (const TransactionTextError&) {
        if (text.size() < field.capacity && text.find('\0') == std::string_view::npos)
            std::abort();
        return;
    }
    if (text != reinterpret_cast<const char*>(&order) + field.offset)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const unsigned target = data[0] % 13;
    ++data;
    --size;
    MsgRecord record;
    ClearMsgRecord(record);
    SetMsgRecordBody(record, data, static_cast<std::uint32_t>(size));
    switch (target) {
    case 0: {
        MsgTransactionReply reply;
        std::memset(&reply, 0, sizeof reply);
        if (ParseMsgTransactionReply(reply, record) == kResultOk &&
            (ValidateMoment(reply.moment) != kResultOk || !std::memchr(reply.text1, 0, sizeof reply.text1) ||
             !std::memchr(reply.text2, 0, sizeof reply.text2)))
            std::abort();
        if (record.readPosition > record.length)
            std::abort();
        break;
    }
    case 1: {
        MsgMMStat stat;
        std::memset(&stat, 0, sizeof stat);
        ParseMsgMMStat(stat, record);
        if (!std::memchr(stat.name, 0, sizeof stat.name) || !std::memchr(stat.periodName, 0, sizeof stat.periodName))
            std::abort();
        break;
    }
    case 2: CheckForm(FromBytes<MsgOrder>(data, size), FormatMsgOrderXml, kMsgOrderXmlBuffer, "MsgOrder"); break;
    case 3: CheckForm(FromBytes<MsgTrade>(data, size), FormatMsgTradeXml, kMsgTradeXmlBuffer, "MsgTrade"); break;
    case 4:
        CheckForm(FromBytes<MsgAssetOut>(data, size), FormatMsgAssetOutXml, kMsgAssetOutXmlBuffer, "MsgAssetOut");
        break;
    case 5: CheckComposed(data, size, ComposeMsgWorkstation); break;
    case 6: CheckComposed(data, size, ComposeMsgOrder); break;
    case 7: CheckComposed(data, size, ComposeMsgQuoteOrder); break;
    case 8: CheckComposed(data, size, ComposeMsgRepoOrder); break;
    case 9: CheckComposed(data, size, ComposeMsgSetLimit); break;
    case 10: CheckComposed(data, size, ComposeMsgTrade); break;
    case 11: CheckComposed(data, size, ComposeMsgAssetOut); break;
    case 12: CheckPut(data, size); break;
    }
    FreeMsgRecord(record);
    return 0;
}
