#pragma once
// The messaging library (Larnix): addressed messages between peers, blocking request and reply,
// asynchronous request with a completion, fire-and-forget posts and replies to kept requests.
//
// Transport "inproc" (the default): every peer lives in this process and is reached by its
// address. Transport "nats" ([LARNIX] Transport=nats): the same operations with the same results
// between processes and machines through a NATS server (platform/comm/NatsTransport.h); the server
// proves every sender. Each peer (the client session opened here, and every LarnixPeer) has its
// own delivery thread:
// - the registered callback receives every incoming message on that thread, and is also called
//   with no message once per ping interval;
// - completions of LarnixAsynchSendMsg run on the sender's delivery thread, never inside the call
//   that sent the request; a completion comes exactly once for every accepted request, with the
//   reply or with an error text (LarnixGetReplyError): "Address not found", "Request timeout",
//   "Request not answered", or the refusal a peer gives;
// - sends and posts may be made from inside callbacks and completions; the library holds none of
//   its own locks while it calls out. A blocking send from a callback blocks that peer's delivery
//   until the reply or the time-out;
// - after LarnixClose returns, no callback or completion of the session runs; messages still in
//   flight to it are dropped.
// - the library's own messages (system messages: reachable addresses, "address gone", login
//   verdicts, "disconnected") carry LarnixMsg::fromLibrary; nothing a peer sends does, and every
//   peer's message names the peer's address. Addresses and user names with control characters
//   are refused.
//
// Not supported: more than one client session per process.
#include "platform/comm/LarnixMsg.h"

#include <cstdarg>
#include <cstdint>

// The one callback of the client session: msg is null on a ping tick; reply is non-null when the
// sender waits for a reply, whose body the callback may compose before it returns.
using LarnixCallback = std::uint32_t (*)(LarnixMsg* msg, LarnixMsg* reply);
// Return codes of the callback: send the composed reply now, or leave it to LarnixReplyMsg on a
// copy of the request (an unanswered request times out at its sender).
inline constexpr std::uint32_t kLarnixReplyNow = 0xA205B064u;
inline constexpr std::uint32_t kLarnixReplyLater = 0xA205B066u;

// Completion of an asynchronous request: the reply (with its error text when it failed), and the
// caller's user value. The reply belongs to the library and is valid during the call.
using LarnixCompletion = void (*)(LarnixMsg* reply, std::uint64_t user);

// Session. Every function returning int gives nonzero on success; on failure the reason is
// LarnixGetLastError() of the calling thread.
int LarnixOpenPath(const char* iniPath);
int LarnixSetPing(std::uint32_t milliseconds);
// Full path of the configuration file given to LarnixOpenPath ("" before it).
const char* LarnixGetIniPath();
// Without a password: names the user this client speaks for. With one (empty: log out): asks the
// exchange to log the user in; the verdict comes later as a system message. Over nats the library
// keeps the login the exchange accepted (in memory only) and sends it again by itself when the
// connection or the exchange comes back after a loss, so that the client is told "connected"
// again without a new login; a refusal, a drop, a logout or LarnixClose forgets it.
int LarnixIdentify(const char* user, const char* password, const char* extra);
int LarnixRegisterCallback(const char* clientName, LarnixCallback callback);
const char* LarnixGetLastError();
// Ends the session; harmless when not open. May be called from the session's own callback.
void LarnixClose();

// Sends and waits for the reply or the send time-out. 0 when nothing was sent (the reply then
// carries the reason as its error text); nonzero when sent: the reply holds the answer, or an
// error text when it was refused or timed out.
int LarnixSendMsg(LarnixMsg* request, LarnixMsg* reply);
// Null when the reply is good, else its error text.
const char* LarnixGetReplyError(const LarnixMsg* reply);
int LarnixAsynchSendMsg(LarnixMsg* request, LarnixCompletion completion, std::uint64_t user);
// Sends without a reply: best effort. Nonzero when the message went out towards its address, which
// is not its delivery: nothing confirms a post, and over nats one sent just before a loss of the
// connection that was not noticed yet is lost. 0 when the address is not reachable or the
// connection is known to be down. What must arrive is sent as a request, whose reply tells.
int LarnixPostMsg(LarnixMsg* msg);
// Answers a request kept by a callback (its copy made with LarnixConstructMsgCopy). 0 when the
// message expects no reply, or when it was answered or timed out already.
int LarnixReplyMsg(LarnixMsg* request, LarnixMsg* reply);
// Nonzero when the address is a member of the group in the configuration (section [GROUPS]).
int LarnixGroupContainsUser(const char* group, const char* address);

// Appends to the log file ([LARNIX] LOGFILE; stderr when none). Format in the exchange's code
// page; LarnixPrintW takes a UTF-16 format whose %s arguments are UTF-16 texts (%hs: 8-bit). Each
// line is stamped with the date and time. The texts of %s and %c arguments are written with their
// control characters escaped ("\n", "\x1B"): only the format's own line breaks end a line, so a
// text from outside (an address, a reason) cannot forge a stamped line.
void LarnixPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
void LarnixPrintW(const char16_t* format, ...);
