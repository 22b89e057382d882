// The messaging library's network wire (platform/comm/NatsWire.h): what a NATS server hands a
// process, from any sender with credentials: message frames, presence announcements, subject
// tokens and the addresses made of them.
// Input: byte 0 picks: 0 a frame, 1 a presence announcement, 2 a subject whose tokens are read as
// addresses, 3 one token; the rest is the data.
// Checks: what is read writes back to the same bytes (a frame whose time-out mark carries a time
// and whose error text holds no NUL; every presence; every token; every address's two tokens), and
// what is written reads back the same.
#include "platform/comm/NatsWire.h"

#include "FuzzSupport.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace {

using fuzz_support::Check;
namespace wire = larnix::nats_wire;

void Frame(std::string_view data)
{
    const auto frame = wire::ReadFrame(data);
    if (!frame)
        return;
    Check(frame->body.data() >= data.data() && frame->body.data() + frame->body.size() == data.data() + data.size(),
          "the body lies at the end of what was read");
    const std::string written =
        wire::WriteFrame(frame->msgClass, frame->type, frame->flags, frame->hasError ? frame->error.c_str() : nullptr,
                         frame->body.data(), static_cast<std::uint32_t>(frame->body.size()), frame->timeoutMs);
    const bool timed = (static_cast<std::uint8_t>(data[5]) & 2) != 0;
    const bool canonical = (!timed || frame->timeoutMs != 0) && frame->error.find('\0') == std::string::npos;
    if (canonical)
        Check(written == data, "a frame writes back to its bytes");
    const auto again = wire::ReadFrame(written);
    Check(again.has_value(), "a written frame reads");
    Check(again->msgClass == frame->msgClass && again->type == frame->type && again->flags == frame->flags &&
              again->hasError == frame->hasError && again->body == frame->body && again->timeoutMs == frame->timeoutMs,
          "a written frame reads back the same");
}

void Presence(std::string_view data)
{
    const auto presence = wire::ReadPresence(data);
    if (!presence)
        return;
    Check(wire::WritePresence(*presence) == data, "a presence announcement writes back to its bytes");
}

// An address's two tokens write back to themselves; its node token is the first.
void Address(std::string_view node, std::string_view rest)
{
    const auto address = wire::AddressFromTokens(node, rest);
    if (!address)
        return;
    Check(!address->empty(), "an address is never empty");
    Check(wire::AddressTokens(*address) == std::string(node) + "." + std::string(rest),
          "an address writes back to its tokens");
    Check(wire::NodeToken(*address) == node, "the node token is the first token");
}

void Subject(std::string_view data)
{
    const auto tokens = wire::SplitSubject(data);
    std::string joined;
    for (std::size_t i = 0; i < tokens.size(); ++i)
        joined += (i ? "." : "") + std::string(tokens[i]);
    Check(joined == data, "the tokens of a subject join back to it");
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i)
        Address(tokens[i], tokens[i + 1]);
}

void Token(std::string_view data)
{
    const auto text = wire::DecodeToken(data);
    if (text)
        Check(wire::EncodeToken(*text) == data, "a token writes back to itself");
    // Any text makes one token: no separator, no wildcard, and it reads back.
    const std::string token = wire::EncodeToken(data);
    Check(!token.empty() && token.find_first_of(".*> \t\r\n") == std::string::npos, "a token is one subject token");
    const auto back = wire::DecodeToken(token);
    Check(back.has_value() && *back == data, "a text reads back from its token");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0] % 4) {
    case 0:
        Frame(rest);
        break;
    case 1:
        Presence(rest);
        break;
    case 2:
        Subject(rest);
        break;
    default:
        Token(rest);
        break;
    }
    return 0;
}
