/*
 * Turns addresses into subject tokens and messages into bytes, and back. The address half escapes
 * text so that an address fills exactly two subject tokens, and decoding accepts only the spelling
 * that encoding produces. The message half writes a version byte, a fixed header and then the
 * variable parts, with integers little-endian, and its readers check every length before touching
 * the bytes. A writer and its reader share their layout only by convention, so they must change
 * together. Malformed input comes back as an empty optional, and no state is kept between calls.
 */
#include "platform/comm/NatsWire.h"

#include <algorithm>
#include <cstring>

namespace larnix::nats_wire {

namespace {

// Both readers refuse any other value in the first byte, so raising it cuts off peers that still
// write the old one.
constexpr std::uint8_t kVersion = 1;

// Dot separates subject tokens, star and greater-than are wildcards, dollar starts the server's
// reserved subjects, and percent is the escape itself. Non-ASCII text is escaped byte by byte.
bool NeedsEscape(unsigned char c)
{
    return c <= 0x20 || c >= 0x7F || c == '%' || c == '.' || c == '*' || c == '>' || c == '$';
}

// Lower-case digits are refused, because accepting them would give one text two tokens.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

void PutU16(std::string& out, std::uint16_t v)
{
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

std::uint16_t GetU16(const unsigned char* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

void PutText(std::string& out, const std::string& text)
{
    PutU16(out, static_cast<std::uint16_t>(text.size()));
    out += text;
}

// Needs at <= data.size(), or the unsigned subtraction wraps; a successful call keeps that true
// for the next one.
bool GetText(std::string_view data, std::size_t& at, std::string& text)
{
    if (data.size() - at < 2)
        return false;
    const std::size_t n = GetU16(reinterpret_cast<const unsigned char*>(data.data() + at));
    at += 2;
    if (data.size() - at < n)
        return false;
    text.assign(data.data() + at, n);
    at += n;
    return true;
}

} // namespace

std::string EncodeToken(std::string_view text)
{
    // A subject may not hold an empty token, so empty text becomes a lone percent. It cannot be
    // confused with a literal percent, which is written %25.
    if (text.empty())
        return "%";
    static const char hex[] = "0123456789ABCDEF";
    std::string token;
    token.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (NeedsEscape(c)) {
            token += '%';
            token += hex[c >> 4];
            token += hex[c & 15];
        } else {
            token += ch;
        }
    }
    return token;
}

std::optional<std::string> DecodeToken(std::string_view token)
{
    if (token == "%")
        return std::string();
    if (token.empty())
        return std::nullopt;
    std::string text;
    text.reserve(token.size());
    for (std::size_t i = 0; i < token.size(); ++i) {
        const char c = token[i];
        if (c != '%') {
            if (NeedsEscape(static_cast<unsigned char>(c)))
                return std::nullopt;
            text += c;
            continue;
        }
        // Both digits must be inside the token: "%4" has i = 0 and size 2, so it is refused.
        if (i + 2 >= token.size())
            return std::nullopt;
        const int high = HexValue(token[i + 1]);
        const int low = HexValue(token[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        const auto decoded = static_cast<unsigned char>(high * 16 + low);
        if (!NeedsEscape(decoded))
            return std::nullopt; // one text, one token: only what must be escaped is
        text += static_cast<char>(decoded);
        i += 2;
    }
    return text;
}

// Splits at the first dot and keeps that dot in the second part: "ws1.a.b" gives "ws1.%2Ea%2Eb",
// while "ws1" gives "ws1.%". Keeping it lets "ws1" and "ws1." stay distinct.
std::string AddressTokens(std::string_view address)
{
    const std::size_t dot = address.find('.');
    if (dot == std::string_view::npos)
        return EncodeToken(address) + ".%";
    return EncodeToken(address.substr(0, dot)) + "." + EncodeToken(address.substr(dot));
}

// Accepts only pairs that AddressTokens can produce for a non-empty address, so each address has a
// single subject form.
std::optional<std::string> AddressFromTokens(std::string_view node, std::string_view rest)
{
    auto first = DecodeToken(node);
    auto second = DecodeToken(rest);
    if (!first || !second || first->find('.') != std::string::npos)
        return std::nullopt;
    if (!second->empty() && (*second)[0] != '.')
        return std::nullopt;
    std::string address = *first + *second;
    if (address.empty())
        return std::nullopt;
    return address;
}

// Gives the same first token as AddressTokens; without a dot, substr takes the whole address.
std::string NodeToken(std::string_view address)
{
    return EncodeToken(address.substr(0, address.find('.')));
}

std::vector<std::string_view> SplitSubject(std::string_view subject)
{
    std::vector<std::string_view> tokens;
    SplitSubject(subject, tokens);
    return tokens;
}

// The tokens are views into the subject's storage and must not outlive it. Empty pieces are kept,
// so "a..b" gives three tokens and an empty subject gives one.
void SplitSubject(std::string_view subject, std::vector<std::string_view>& tokens)
{
    tokens.clear();
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = subject.find('.', start);
        tokens.push_back(subject.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos)
            return;
        start = dot + 1;
    }
}

std::string WriteFrame(std::uint8_t msgClass, std::uint16_t type, std::uint8_t flags, const char* error,
                       const void* body, std::uint32_t length, std::uint32_t timeoutMs)
{
    std::string out;
    WriteFrame(out, msgClass, type, flags, error, body, length, timeoutMs);
    return out;
}

// Reuses the caller's buffer. It is cleared first, so neither error nor body may point into it.
void WriteFrame(std::string& out, std::uint8_t msgClass, std::uint16_t type, std::uint8_t flags, const char* error,
                const void* body, std::uint32_t length, std::uint32_t timeoutMs)
{
    out.clear();
    // Cut to what the 16-bit length prefix can express.
    const std::size_t errorLength = error ? std::min<std::size_t>(std::strlen(error), 0xFFFF) : 0;
    out.reserve(6 + (error ? 2 + errorLength : 0) + length);
    out += static_cast<char>(kVersion);
    out += static_cast<char>(msgClass);
    PutU16(out, type);
    out += static_cast<char>(flags);
    // Tells the reader which optional parts follow: 1 for error text, 2 for a timeout, 3 for both.
    // An empty but non-null error still sets its bit, while a zero timeout is left out.
    out += static_cast<char>((error ? 1 : 0) | (timeoutMs ? 2 : 0));
    if (error)
        PutText(out, std::string(error, errorLength));
    if (timeoutMs)
        for (int i = 0; i < 4; ++i)
            out += static_cast<char>((timeoutMs >> (8 * i)) & 0xFF);
    if (length)
        out.append(static_cast<const char*>(body), length);
}

std::optional<Frame> ReadFrame(std::string_view data)
{
    if (data.size() < 6 || static_cast<std::uint8_t>(data[0]) != kVersion)
        return std::nullopt;
    const auto* p = reinterpret_cast<const unsigned char*>(data.data());
    Frame frame;
    frame.msgClass = p[1];
    frame.type = GetU16(p + 2);
    frame.flags = p[4];
    // Unknown bits may announce parts this reader cannot skip, so the frame is refused rather than
    // misread as body.
    if (p[5] > 3)
        return std::nullopt;
    frame.hasError = (p[5] & 1) != 0;
    std::size_t at = 6;
    if (frame.hasError && !GetText(data, at, frame.error))
        return std::nullopt;
    if (p[5] & 2) {
        if (data.size() - at < 4)
            return std::nullopt;
        for (int i = 0; i < 4; ++i)
            frame.timeoutMs |= std::uint32_t(p[at + i]) << (8 * i);
        at += 4;
    }
    // The body has no stored length; whatever remains belongs to it, even nothing.
    frame.body = data.substr(at);
    return frame;
}

std::string WritePresence(const Presence& presence)
{
    std::string out;
    out += static_cast<char>(kVersion);
    out += static_cast<char>(presence.op);
    out += static_cast<char>((presence.client ? 1 : 0) | (presence.renaming ? 2 : 0) | (presence.answer ? 4 : 0));
    for (int i = 0; i < 8; ++i)
        out += static_cast<char>((presence.instance >> (8 * i)) & 0xFF);
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((presence.leaseMs >> (8 * i)) & 0xFF);
    PutText(out, presence.clientName);
    PutText(out, presence.previous);
    return out;
}

// The fixed part is 15 bytes: version, op and flags, then 8 for the instance and 4 for the lease.
// Two length-prefixed texts follow, so the shortest accepted message has 19 bytes.
std::optional<Presence> ReadPresence(std::string_view data)
{
    if (data.size() < 15 || static_cast<std::uint8_t>(data[0]) != kVersion)
        return std::nullopt;
    const auto* p = reinterpret_cast<const unsigned char*>(data.data());
    Presence presence;
    if (p[1] != Presence::Here && p[1] != Presence::Gone)
        return std::nullopt;
    presence.op = static_cast<Presence::Op>(p[1]);
    if (p[2] > 7)
        return std::nullopt;
    presence.client = (p[2] & 1) != 0;
    presence.renaming = (p[2] & 2) != 0;
    presence.answer = (p[2] & 4) != 0;
    for (int i = 0; i < 8; ++i)
        presence.instance |= std::uint64_t(p[3 + i]) << (8 * i);
    for (int i = 0; i < 4; ++i)
        presence.leaseMs |= std::uint32_t(p[11 + i]) << (8 * i);
    std::size_t at = 15;
    // Unlike a frame, nothing may follow the last text, so leftover bytes make the whole message
    // invalid.
    if (!GetText(data, at, presence.clientName) || !GetText(data, at, presence.previous) || at != data.size())
        return std::nullopt;
    return presence;
}

} // namespace larnix::nats_wire
