#pragma once
// The messaging library's message and the operations on it that need no session.
#include <cstdarg>
#include <cstdint>

struct LarnixReplyContext;

inline constexpr std::uint8_t kLarnixClassSystem = 127;
inline constexpr std::uint8_t kLarnixClassControl = 126;

// System messages (class 127) the library sends to its client.
inline constexpr std::uint16_t kSysMsgIdentity = 0xFF10;
inline constexpr std::uint16_t kSysMsgRefused = 0xFF11;
inline constexpr std::uint16_t kSysMsgDisconnected = 0xFF12;
inline constexpr std::uint16_t kSysMsgConnected = 0xFF13;
inline constexpr std::uint16_t kSysMsgAddressList = 0xFF14;
inline constexpr std::uint16_t kSysMsgDropped = 0xFF17;
inline constexpr std::uint16_t kSysMsgAddressGone = 0xFF18;
// Control texts (class 126).
inline constexpr std::uint16_t kCtlMsgText = 0;
inline constexpr std::uint16_t kCtlMsgStatus = 0xFFFE;

// A message. Every field it points to is owned by it and released by LarnixDestructMsg (or its
// destructor). Not copyable as a value: LarnixConstructMsgCopy makes a copy that keeps the reply
// context, so that a kept request can be answered later.
//
// Who sent a received message: fromLibrary is set on the library's own messages (the system
// messages it makes: reachable addresses, "address gone", login verdicts, "disconnected") and on
// nothing else; whatever a sender puts there is not carried. Every other message comes from a
// peer and names the peer's address as its sender, never an empty one: a peer that holds no
// address cannot send. The sender of a library message is empty, but that is no proof: test
// fromLibrary.
struct LarnixMsg {
    std::uint8_t msgClass = 0;       // 127 system, 126 control, else the sender's own
    std::uint16_t type = 0;
    std::uint8_t flags = 0;
    bool fromLibrary = false;        // on a received message: the library made it
    char* sender = nullptr;          // on a received message: the sender's address
    char* address = nullptr;         // destination
    std::uint8_t* body = nullptr;
    std::uint32_t length = 0;        // bytes of the body in use
    std::uint32_t capacity = 0;      // bytes allocated for the body
    char* error = nullptr;           // on a reply: the error text instead of an answer
    LarnixReplyContext* replyContext = nullptr; // on a request that waits for a reply

    LarnixMsg() = default;
    LarnixMsg(const LarnixMsg&) = delete;
    LarnixMsg& operator=(const LarnixMsg&) = delete;
    ~LarnixMsg();
};

// Parse cursor of a body read piece by piece.
struct LarnixParseState {
    std::uint32_t position = 0;
    const LarnixMsg* msg = nullptr;
};

// Makes the message empty (releasing what it held).
void LarnixConstructMsg(LarnixMsg* msg);
void LarnixDestructMsg(LarnixMsg* msg);
// copy := a copy of msg (class, type, flags, the library's mark, addresses, body, error, reply
// context).
int LarnixConstructMsgCopy(LarnixMsg* copy, const LarnixMsg* msg);
int LarnixSetMsgToAddress(LarnixMsg* msg, const char* address);
// Copies the bytes (null or 0: empty body).
int LarnixSetMsgBody(LarnixMsg* msg, const void* bytes, std::uint32_t length);

// Appends fields to the body by a layout (platform/comm/LayoutCodec.h). Nonzero on success.
int LarnixMsgVCompose(LarnixMsg* msg, const char* layout, va_list args);
int LarnixMsgCompose(LarnixMsg* msg, const char* layout, ...);
// Reads the body from its start. Nonzero when every field was read.
int LarnixMsgVParse(LarnixMsg* msg, const char* layout, va_list args);
int LarnixMsgParse(LarnixMsg* msg, const char* layout, ...);
// A body read piece by piece: each call continues where the previous one stopped; a failed call
// leaves the cursor behind the last field read.
int LarnixMsgBeginPartialParse(LarnixMsg* msg, LarnixParseState* state);
int LarnixMsgVPartialParse(LarnixMsg* msg, LarnixParseState* state, const char* layout, va_list args);
int LarnixMsgPartialParse(LarnixMsg* msg, LarnixParseState* state, const char* layout, ...);
int LarnixMsgEndPartialParse(LarnixMsg* msg, LarnixParseState* state);

// Marks a reply as failed with the text (a peer refusing a request). Null clears it.
int LarnixSetReplyError(LarnixMsg* reply, const char* text);
