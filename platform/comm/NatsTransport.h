#pragma once
// The messaging library over a NATS server, so that the exchange and many workstations run as
// separate processes and machines.
//
// Every address a process holds is subscribed on the server under subjects that name it
// (NatsWire.h); what is sent names the sender's address in its subject, so that the server's
// per-user publish permissions, not the sender's word, prove who sent it. Addresses are known
// by presence: each holder announces its addresses every heartbeat and when they come and go,
// and answers a roll call of a newcomer; an address whose holder missed three announcements, or
// whose holder's connection (or this process's) dropped, is gone. The client library's own
// reconnect brings the connection back; the loss is reported as every address gone (and
// "disconnected" to a connected client), the return as the reachable addresses again.
//
// Not supported: a login judged by a peer of another transport; a message bigger than the
// server's payload limit (it is refused, never cut).
#include "platform/comm/Transport.h"

#include <memory>

namespace larnix {

// Null with the thread's error when the settings are wrong (credentials or TLS files that cannot
// be read). A server that is not reachable yet is no error: the connection is retried.
std::shared_ptr<Transport> OpenNatsTransport(const LarnixConfig& config);

} // namespace larnix
