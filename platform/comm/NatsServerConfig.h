#pragma once
// The part of a nats-server configuration that makes the library's senders unforgeable: users
// and their permissions over the library's subjects (NatsWire.h). A workstation's user may send
// only under addresses of its own node ("ALFA@trader1.GUI3" for the user "ALFA@trader1") and
// receive only what is sent to them; only the exchange's users may send under the exchange's
// nodes, judge logins and send login verdicts.
#include <string>
#include <vector>

namespace larnix {

struct NatsUser {
    enum Role { Exchange, Workstation } role = Workstation;
    std::string name;      // a workstation's: its user id, the node of its addresses
    std::string password;
};

// The "authorization { users = [...] }" block. Passwords are written as given: the file holding
// it must be readable by the server's owner alone.
std::string NatsAuthorization(const std::vector<NatsUser>& users);
// The text of a credentials file ([LARNIX] CredentialsFile) for the user.
std::string NatsCredentials(const NatsUser& user);
// Reads a credentials file: "user=" and "password=" lines; blank lines and lines starting with '#'
// or ';' are skipped. False with the reason (which never holds the password) when the file cannot
// be read or names no user.
bool ReadNatsCredentials(const std::string& path, std::string& user, std::string& password, std::string& reason);

} // namespace larnix
