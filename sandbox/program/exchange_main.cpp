// The sandbox exchange as a program of its own: it serves a data set over the messaging
// library's network transport to every workstation that the NATS server lets in.
//
//   VantorExchange --server-config DIR [--data FOLDER] [--listen HOST:PORT] [--mm-statistics SECONDS]
//       writes what a run needs into DIR: the server's configuration (nats-server.conf: users and
//       permissions for the exchange and for each workstation of the data set), the exchange's
//       own settings (exchange.ini) and, per workstation, its VAZUZO.ini and credentials file under
//       DIR/workstations/<user>/. A user whose credentials file is in DIR already keeps its password
//       (a workstation running against the exchange connects again after its restart); a new one
//       gets a new random password. The files are private to the owner. --mm-statistics has the
//       exchange report market-making statistics to each workstation that often ([SANDBOX] MMStatistics).
//   VantorExchange --config FILE [--data FOLDER] [--quotes N]
//       serves the data set on the server the settings name until SIGINT or SIGTERM. --quotes
//       fills the Quote table up to N rows first (for load tests and benchmarks). The other
//       traders' activity runs as the data set's Sandbox.ini and [SANDBOX] of FILE say. Row ids are
//       never given twice, across restarts too: the highest id of each table is kept in
//       exchange-ids.txt beside FILE (written every few seconds while ids change and when the program
//       stops, through a temporary file and a rename) and the next run on the same data set folder
//       starts above it. A missing or unreadable file, or one written for another data set, starts
//       from the data set's own ids; delete the file to start over.
#include "platform/comm/Larnix.h"
#include "platform/comm/LarnixPeer.h"
#include "platform/comm/NatsServerConfig.h"
#include "sandbox/CellValues.h"
#include "sandbox/SandboxDataSet.h"
#include "sandbox/SandboxPeer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

int Usage()
{
    std::fprintf(stderr,
                 "usage: VantorExchange --server-config DIR [--data FOLDER] [--listen HOST:PORT] [--mm-statistics SECONDS]\n"
                 "       VantorExchange --config FILE [--data FOLDER] [--quotes N]\n");
    return 2;
}

// Writes a file that only its owner may read.
bool WritePrivate(const fs::path& path, const std::string& text)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::fchmod(fd, 0600);
    const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    return ::close(fd) == 0 && ok;
}

std::string RandomPassword()
{
    unsigned char bytes[18] = {};
    std::ifstream random("/dev/urandom", std::ios::binary);
    random.read(reinterpret_cast<char*>(bytes), sizeof bytes);
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string password;
    for (unsigned char b : bytes)
        password += digits[b & 63];
    return password;
}

// The user ids ("firm@workstation") of the data set's workstations.
bool Workstations(const std::string& folder, std::vector<std::string>& users, std::string& error)
{
    SandboxDataSet data;
    if (!data.LoadFolder(folder, &error))
        return false;
    const SandboxTable& stations = *data.Table("Workstation");
    for (const auto& [id, row] : stations.Rows())
        users.push_back(CellText(stations.Cell(row, "firm_name")) + "@" + CellText(stations.Cell(row, "name")));
    return true;
}

// The password of the user's credentials file when it is there and names that user; else a new one.
std::string KeptOrNewPassword(const fs::path& file, const std::string& user)
{
    std::string named, password, reason;
    if (fs::exists(file) && larnix::ReadNatsCredentials(file.string(), named, password, reason) && named == user &&
        !password.empty())
        return password;
    return RandomPassword();
}

const char* kAddresses = "[ROOT]\nDS=.ds\nBackServ=ROOT.BackServ\nCheckServSend=ROOT.master\nCheckServSign=ROOT.check\n"
                         "YieldServ=ROOT.YieldServ\n\n[Root]\nChatServ=ROOT.ChatServ\n";

std::string LarnixSection(const std::string& listen, const std::string& credentials, const std::string& log)
{
    return "[LARNIX]\nTransport=nats\nServers=nats://" + listen + "\nCredentialsFile=" + credentials +
           (log.empty() ? std::string() : "\nLOGFILE=" + log) + "\nSendTimeout=30000\n";
}

int WriteServerConfig(const fs::path& dir, const std::string& dataFolder, const std::string& listen,
                      const std::string& mmStatSeconds)
{
    std::vector<std::string> users;
    std::string error;
    if (!Workstations(dataFolder, users, error)) {
        std::fprintf(stderr, "VantorExchange: the data set does not load: %s\n", error.c_str());
        return 1;
    }
    std::error_code failed;
    fs::create_directories(dir / "workstations", failed);
    if (failed) {
        std::fprintf(stderr, "VantorExchange: cannot make %s\n", dir.c_str());
        return 1;
    }
    std::vector<larnix::NatsUser> accounts{
        {larnix::NatsUser::Exchange, "exchange", KeptOrNewPassword(dir / "exchange.creds", "exchange")}};
    for (const std::string& user : users) {
        // The exchange's own nodes (ROOT, and "" for ".ds") are never a workstation's.
        if (user == "ROOT" || user.empty() || user.find('.') != std::string::npos) {
            std::fprintf(stderr, "VantorExchange: the workstation '%s' cannot have an address of its own\n",
                         user.c_str());
            return 1;
        }
        accounts.push_back({larnix::NatsUser::Workstation, user,
                            KeptOrNewPassword(dir / "workstations" / user / "workstation.creds", user)});
    }
    const std::size_t colon = listen.rfind(':');
    const std::string host = listen.substr(0, colon);
    const std::string port = colon == std::string::npos ? "4222" : listen.substr(colon + 1);
    std::string server = "# The exchange's NATS server, written by VantorExchange --server-config.\n"
                         "host: \"" + host + "\"\nport: " + port + "\n" + larnix::NatsAuthorization(accounts);
    bool ok = WritePrivate(dir / "nats-server.conf", server);
    ok = ok && WritePrivate(dir / "exchange.creds", larnix::NatsCredentials(accounts[0]));
    ok = ok && WritePrivate(dir / "exchange.ini", "; The sandbox exchange on the network.\n" + std::string(kAddresses) +
                                                      "\n" + LarnixSection(listen, "exchange.creds", "") +
                                                      (mmStatSeconds.empty() ? std::string()
                                                                             : "\n[SANDBOX]\nMMStatistics=" + mmStatSeconds + "\n"));
    for (std::size_t i = 1; i < accounts.size() && ok; ++i) {
        const fs::path home = dir / "workstations" / accounts[i].name;
        fs::create_directories(home, failed);
        ok = !failed && WritePrivate(home / "workstation.creds", larnix::NatsCredentials(accounts[i])) &&
             WritePrivate(home / "VAZUZO.ini", "; " + accounts[i].name + " on the sandbox exchange's server.\n" +
                                                   kAddresses + "\n[SIGN]\nVERBA=0\n\n" +
                                                   LarnixSection(listen, "workstation.creds", "vantor.log") +
                                                   "\n[GROUPS]\nCommanders=ROOT\n");
    }
    if (!ok) {
        std::fprintf(stderr, "VantorExchange: cannot write into %s\n", dir.c_str());
        return 1;
    }
    std::printf("VantorExchange: server configuration for %zu workstations written to %s\n", users.size(),
                dir.c_str());
    return 0;
}

bool FillQuotes(SandboxExchange& exchange, std::size_t quotes)
{
    SandboxExchange::Batch batch(exchange);
    for (std::size_t i = exchange.RowCount("Quote"); i < quotes; ++i) {
        std::uint32_t id = 0;
        std::string error;
        if (!exchange.InsertRow("Quote",
                                {{"issue_name", i % 2 ? "NWND" : "ACME"}, {"firm_name", "ALFA"}, {"wks", "trader1"},
                                 {"type", i % 3 ? "B" : "A"}, {"price", std::to_string(100 + i % 50) + ".25"},
                                 {"qty", std::to_string(100 + i)}, {"moment", "2026/12/14 10:05:00.00"},
                                 {"settl_pair", "ALF01"}, {"memo", "load"}},
                                &id, &error)) {
            std::fprintf(stderr, "VantorExchange: --quotes: %s\n", error.c_str());
            return false;
        }
    }
    return true;
}

// The file that keeps the highest row id of each table across runs: the data set folder it belongs
// to on the first line, then "<table> <id>" lines.
fs::path IdsFile(const std::string& config)
{
    return fs::absolute(fs::path(config)).parent_path() / "exchange-ids.txt";
}

std::string DataSetKey(const std::string& dataFolder)
{
    std::error_code failed;
    const fs::path canonical = fs::weakly_canonical(fs::absolute(dataFolder), failed);
    return "data " + (failed ? fs::absolute(dataFolder).string() : canonical.string());
}

std::map<std::string, std::uint32_t> ReadIds(const fs::path& file, const std::string& dataFolder)
{
    std::map<std::string, std::uint32_t> ids;
    std::ifstream in(file);
    std::string line;
    if (!in || !std::getline(in, line) || line != DataSetKey(dataFolder))
        return ids;
    while (std::getline(in, line)) {
        const std::size_t blank = line.find(' ');
        if (blank == std::string::npos || blank + 1 >= line.size() ||
            line.find_first_not_of("0123456789", blank + 1) != std::string::npos || line.size() - blank > 11)
            return {};
        const unsigned long long id = std::strtoull(line.c_str() + blank + 1, nullptr, 10);
        if (id > 0xFFFFFFFFull)
            return {};
        ids[line.substr(0, blank)] = static_cast<std::uint32_t>(id);
    }
    return ids;
}

bool WriteIds(const fs::path& file, const std::string& dataFolder, const std::map<std::string, std::uint32_t>& ids)
{
    std::string text = DataSetKey(dataFolder) + "\n";
    for (const auto& [table, id] : ids)
        text += table + " " + std::to_string(id) + "\n";
    const fs::path temporary = file.string() + ".tmp";
    if (!WritePrivate(temporary, text))
        return false;
    std::error_code failed;
    fs::rename(temporary, file, failed);
    return !failed;
}

int Serve(const std::string& config, const std::string& dataFolder, std::size_t quotes)
{
    // The signals are taken by sigwait below, never by a thread of the library.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);

    if (!LarnixPeer::UseTransport(config)) {
        std::fprintf(stderr, "VantorExchange: %s\n", LarnixGetLastError());
        return 1;
    }
    SandboxPeer exchange(SandboxPeer::ReadAddresses(config));
    // No local login on the network: a client's user is the one its credentials let it send as, and
    // nobody is told otherwise.
    exchange.Exchange().SetLocalUser(std::string());
    // [SANDBOX] Activity and Seed of the exchange's settings override the data set's own.
    exchange.SetSettingsFile(config);
    std::string error;
    if (!exchange.Start(dataFolder, &error)) {
        std::fprintf(stderr, "VantorExchange: %s\n", error.c_str());
        return 1;
    }
    const fs::path idsFile = IdsFile(config);
    exchange.Exchange().KeepIdsAbove(ReadIds(idsFile, dataFolder));
    if (quotes && !FillQuotes(exchange.Exchange(), quotes))
        return 1;
    std::map<std::string, std::uint32_t> written;
    const auto keepIds = [&] {
        std::map<std::string, std::uint32_t> ids = exchange.Exchange().HighestIds();
        if (ids == written)
            return;
        if (WriteIds(idsFile, dataFolder, ids))
            written = std::move(ids);
        else
            std::fprintf(stderr, "VantorExchange: cannot write %s\n", idsFile.c_str());
    };
    keepIds();
    std::printf("VantorExchange: serving %s (%zu quotes)\n", dataFolder.c_str(), exchange.Exchange().RowCount("Quote"));
    std::fflush(stdout);
    const timespec every{2, 0};
    while (sigtimedwait(&stop, nullptr, &every) < 0)
        keepIds();
    exchange.Stop();
    keepIds();
    std::printf("VantorExchange: stopped\n");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::map<std::string, std::string> options{{"--data", "testdata/sandbox"}, {"--listen", "127.0.0.1:4222"}};
    for (int i = 1; i < argc; ++i) {
        const std::string key = argv[i];
        if (key.rfind("--", 0) != 0 || i + 1 >= argc)
            return Usage();
        options[key] = argv[++i];
    }
    const auto stats = options.find("--mm-statistics");
    if (stats != options.end() &&
        (stats->second.empty() || stats->second.find_first_not_of("0123456789") != std::string::npos))
        return Usage();
    if (options.count("--server-config"))
        return WriteServerConfig(options["--server-config"], options["--data"], options["--listen"],
                                 options["--mm-statistics"]);
    if (!options.count("--config"))
        return Usage();
    std::size_t quotes = 0;
    if (options.count("--quotes"))
        quotes = std::strtoul(options["--quotes"].c_str(), nullptr, 10);
    return Serve(options["--config"], options["--data"], quotes);
}
