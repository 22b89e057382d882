#pragma once
// How the messaging library's messages look on a NATS server: subjects that carry the receiver's
// and the sender's address (so that the server's per-user permissions prove the sender), and the
// frames of messages and presence announcements. Only the library's own files include this.
//
// Subjects (an address is two tokens: its node, the part before the first '.', and the rest from
// that '.' on; each token escaped, see EncodeToken):
//   lx.<to>.m.<from>           a message (post)
//   lx.<to>.q.<from>.<seq>     a request; its reply comes as lx.<from>.r.<to>.<seq>
//   lx.<to>.l.<from>           a login or logout to the exchange
//   lxv.<to>.<from>            the exchange's verdict on a login (only the exchange may send)
//   lxp.<address>              presence: the address is here, gone, or renamed to
//   lxa.<address>              the exchange's login judge is here or gone (only the exchange)
//   lxroll                     everybody announce your addresses now
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace larnix::nats_wire {

// One subject token for any text: '%', '.', '*', '>', '$', blanks and control characters as
// "%XX"; the empty text as "%".
std::string EncodeToken(std::string_view text);
std::optional<std::string> DecodeToken(std::string_view token);

// The two tokens of an address ("node.rest").
std::string AddressTokens(std::string_view address);
// An address from its two tokens; nullopt when they are no tokens of an address.
std::optional<std::string> AddressFromTokens(std::string_view node, std::string_view rest);
// The first token of an address: what a user's permissions name.
std::string NodeToken(std::string_view address);

std::vector<std::string_view> SplitSubject(std::string_view subject);
// The same into `tokens`, whose storage a receiver reuses for every message.
void SplitSubject(std::string_view subject, std::vector<std::string_view>& tokens);

// A message's fields on the wire. Layout: version 1, class, type (2 bytes, little-endian), flags,
// marks (1: an error text, 2: a time-out); with the marks, the error text's length (2 bytes) and
// the text, then the time-out (4 bytes, ms); then the body.
struct Frame {
    std::uint8_t msgClass = 0;
    std::uint16_t type = 0;
    std::uint8_t flags = 0;
    bool hasError = false;
    std::string error;
    std::uint32_t timeoutMs = 0; // a request: how long its sender waits (0: for ever)
    std::string_view body;  // points into what was read
};
std::string WriteFrame(std::uint8_t msgClass, std::uint16_t type, std::uint8_t flags, const char* error,
                       const void* body, std::uint32_t length, std::uint32_t timeoutMs = 0);
// The same into `out` (replacing what it held), whose storage a sender reuses for every message.
void WriteFrame(std::string& out, std::uint8_t msgClass, std::uint16_t type, std::uint8_t flags, const char* error,
                const void* body, std::uint32_t length, std::uint32_t timeoutMs = 0);
std::optional<Frame> ReadFrame(std::string_view data);

// A presence announcement.
struct Presence {
    enum Op : std::uint8_t { Here = 1, Gone = 2 } op = Here;
    bool client = false;       // a client session (it has a client name)
    bool renaming = false;     // Gone: the holder takes another address next
    bool answer = false;       // Here: in answer to a roll call
    std::uint64_t instance = 0;
    std::uint32_t leaseMs = 0; // Here: gone unless announced again within this
    std::string clientName;
    std::string previous;      // Here: the address it had before a rename
};
std::string WritePresence(const Presence& presence);
std::optional<Presence> ReadPresence(std::string_view data);

} // namespace larnix::nats_wire
