#include "platform/comm/LarnixConfig.h"

#include "platform/os/Profile.h"

#include <filesystem>

namespace larnix {

// Keys of the library in VAZUZO.ini:
//
//   [LARNIX]
//   LOGFILE=vantor.log      where LarnixPrint and LarnixPrintW append (none: stderr)
//   CodePage=CP1251         the exchange's single-byte code page, an iconv name (none: CP1252)
//   Transport=inproc        inproc (every peer in this process) or nats (a NATS server);
//                           anything else fails LarnixOpenPath
//   SendTimeout=30000       ms a blocking or asynchronous request waits for its reply; 0 waits
//                           for ever
//
//   Transport nats:
//   Servers=nats://127.0.0.1:4222, nats://10.0.0.2:4222   the servers, tried in turn (tls:// for TLS)
//   CredentialsFile=ws.creds    "user=" and "password=" lines; kept out of this file and the log
//   TLSCA=ca.pem                the authority that signed the server's certificate (TLS on)
//   TLSCertificate=ws.pem       this side's certificate and key, when the server asks for one
//   TLSKey=ws.key
//   Heartbeat=1000              ms between presence announcements; an address whose holder missed
//                               three is gone (a holder's own word on how long it stays is taken up
//                               to three of this side's heartbeats: one network shares one value)
//   PeerQueueBytes=67108864     what may wait for delivery from one sender node (every address of
//                               one user of the server together); more is dropped
//   MaxMessageBytes=1048576     a bigger message is neither sent nor taken (nor more than the
//                               server's own limit)
//
// Relative file names are taken from the configuration file's folder.
//   [GROUPS]
//   Commanders=ROOT, ADMIN@EXCH    members of a group, separated by commas, semicolons or blanks;
//                                  a member names a whole address ("ROOT.master") or everything
//                                  before its first dot ("ADMIN@EXCH" for "ADMIN@EXCH.GUI3")
LarnixConfig ReadConfig(const std::string& iniPath)
{
    LarnixConfig config;
    config.transport = GetPrivateProfileString("LARNIX", "Transport", "inproc", iniPath);
    config.logFile = GetPrivateProfileString("LARNIX", "LOGFILE", "", iniPath);
    config.codePage = GetPrivateProfileString("LARNIX", "CodePage", "", iniPath);
    const int timeout = GetPrivateProfileInt("LARNIX", "SendTimeout", 30000, iniPath);
    config.sendTimeoutMs = timeout < 0 ? 30000u : static_cast<std::uint32_t>(timeout);
    std::string server;
    for (const char c : GetPrivateProfileString("LARNIX", "Servers", "", iniPath) + ",") {
        if (c == ',' || c == ';' || c == ' ' || c == '\t') {
            if (!server.empty())
                config.servers.push_back(server);
            server.clear();
        } else {
            server += c;
        }
    }
    const std::filesystem::path folder = std::filesystem::path(iniPath).parent_path();
    auto file = [&](const char* key) {
        const std::string name = GetPrivateProfileString("LARNIX", key, "", iniPath);
        if (name.empty() || std::filesystem::path(name).is_absolute())
            return name;
        return (folder / name).string();
    };
    config.credentialsFile = file("CredentialsFile");
    config.tlsCa = file("TLSCA");
    config.tlsCertificate = file("TLSCertificate");
    config.tlsKey = file("TLSKey");
    const int heartbeat = GetPrivateProfileInt("LARNIX", "Heartbeat", 1000, iniPath);
    config.heartbeatMs = heartbeat < 50 ? 1000u : static_cast<std::uint32_t>(heartbeat);
    const int queue = GetPrivateProfileInt("LARNIX", "PeerQueueBytes", 64 << 20, iniPath);
    config.peerQueueBytes = queue < 65536 ? (64u << 20) : static_cast<std::uint32_t>(queue);
    const int biggest = GetPrivateProfileInt("LARNIX", "MaxMessageBytes", 1 << 20, iniPath);
    config.maxMessageBytes = biggest < 1024 ? (1u << 20) : static_cast<std::uint32_t>(biggest);
    return config;
}

std::vector<std::string> ReadGroupMembers(const std::string& iniPath, const std::string& group)
{
    std::vector<std::string> members;
    const std::string list = GetPrivateProfileString("GROUPS", group, "", iniPath);
    std::string member;
    for (const char c : list + ",") {
        if (c == ',' || c == ';' || c == ' ' || c == '\t') {
            if (!member.empty())
                members.push_back(member);
            member.clear();
        } else {
            member += c;
        }
    }
    return members;
}

} // namespace larnix
