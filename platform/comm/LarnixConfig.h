#pragma once
// The library's settings in its configuration file (VAZUZO.ini).
#include <cstdint>
#include <string>
#include <vector>

namespace larnix {

struct LarnixConfig {
    std::string transport = "inproc";
    std::string logFile;            // empty: stderr
    std::string codePage;           // empty: the program's default
    std::uint32_t sendTimeoutMs = 30000;
    // Transport "nats" only.
    std::vector<std::string> servers;     // nats:// or tls:// URLs
    std::string credentialsFile;          // user name and password; the file is read, never logged
    std::string tlsCa;                    // certificate authority that signs the server's certificate
    std::string tlsCertificate;           // this side's certificate and key, when the server asks
    std::string tlsKey;
    std::uint32_t heartbeatMs = 1000;     // presence announced this often; gone after three missed
    std::uint32_t peerQueueBytes = 64u << 20; // bytes queued for delivery from one sender node at most
    std::uint32_t maxMessageBytes = 1u << 20; // a bigger message is neither sent nor taken
};

LarnixConfig ReadConfig(const std::string& iniPath);
// Members of a group, as listed in the file now.
std::vector<std::string> ReadGroupMembers(const std::string& iniPath, const std::string& group);

} // namespace larnix
