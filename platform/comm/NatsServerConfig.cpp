/*
 * Writes the users and permissions block for the NATS server, and writes and reads the small
 * credentials file a process logs in with. An exchange user gets the same broad subject list for
 * publishing and subscribing; a workstation gets lists built around its own node token, so the
 * server itself enforces whose name it sends under. The subject patterns must stay in step with
 * the subjects NatsTransport publishes and subscribes to.
 */
#include "platform/comm/NatsServerConfig.h"

#include "platform/comm/NatsWire.h"

#include <algorithm>
#include <cctype>
#include <fstream>

namespace larnix {

namespace {

// A quoted string of the server's configuration language.
std::string Quoted(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        // Unescaped, a quote in a name or password would end the string early and the rest would
        // be read as configuration.
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string List(const std::vector<std::string>& subjects)
{
    std::string out = "[";
    for (std::size_t i = 0; i < subjects.size(); ++i)
        out += (i ? ", " : "") + Quoted(subjects[i]);
    return out + "]";
}

} // namespace

std::string NatsAuthorization(const std::vector<NatsUser>& users)
{
    static const std::vector<std::string> exchange = {"lx.>", "lxv.>", "lxp.>", "lxa.>", "lxroll"};
    std::string out = "authorization {\n  users = [\n";
    for (const NatsUser& user : users) {
        std::vector<std::string> publish = exchange;
        std::vector<std::string> subscribe = exchange;
        if (user.role == NatsUser::Workstation) {
            const std::string node = nats_wire::EncodeToken(user.name);
            // A message subject runs lx, the receiver's two tokens, the kind, then the sender's
            // two tokens. The three stars leave receiver and kind open while the fifth token pins
            // the sender's node. Neither lxv nor lxa is listed, so a workstation can send no
            // verdict and announce no login judge.
            publish = {"lx.*.*.*." + node + ".>", "lxp." + node + ".*", "lxroll"};
            // Messages and verdicts only for its own node, but presence, judge announcements and
            // roll calls from everybody, as the directory is built from them.
            subscribe = {"lx." + node + ".>", "lxv." + node + ".>", "lxp.>", "lxa.>", "lxroll"};
        }
        out += "    { user: " + Quoted(user.name) + ", password: " + Quoted(user.password) +
               ",\n      permissions: { publish: { allow: " + List(publish) + " }, subscribe: { allow: " +
               List(subscribe) + " } } }\n";
    }
    return out + "  ]\n}\n";
}

std::string NatsCredentials(const NatsUser& user)
{
    return "# Credentials of " + user.name + " on the exchange's NATS server; keep this file private.\nuser=" +
           user.name + "\npassword=" + user.password + "\n";
}

bool ReadNatsCredentials(const std::string& path, std::string& user, std::string& password, std::string& reason)
{
    std::ifstream in(path);
    if (!in) {
        reason = "The credentials file " + path + " cannot be read";
        return false;
    }
    user.clear();
    password.clear();
    for (std::string line; std::getline(in, line);) {
        // Also takes off the carriage return that a file with Windows line ends leaves after
        // getline.
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.pop_back();
        const std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#' || line[start] == ';')
            continue;
        // Split at the first '=', so "password=a=b" gives "a=b". Blanks after the '=' stay part of
        // the value.
        const std::size_t eq = line.find('=', start);
        if (eq == std::string::npos)
            continue;
        std::string key = line.substr(start, eq - start);
        while (!key.empty() && (key.back() == ' ' || key.back() == '\t'))
            key.pop_back();
        // Only the key is lowered, so "User=" works too. The unsigned char parameter matters:
        // tolower is undefined for negative values other than EOF.
        std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
        if (key == "user")
            user = line.substr(eq + 1);
        else if (key == "password")
            password = line.substr(eq + 1);
    }
    // Only the user is required; a missing password comes back empty.
    if (user.empty()) {
        reason = "The credentials file " + path + " names no user";
        return false;
    }
    return true;
}

} // namespace larnix
