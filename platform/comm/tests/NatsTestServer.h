#pragma once
// A nats-server of a test's own: started on a free port of 127.0.0.1 with the library's
// permissions for the given users, in a folder of its own, and stopped (also by the destructor).
// Stopped and started again, it keeps its port, as a restarted exchange server would.
#include "platform/comm/NatsServerConfig.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace nats_test {

// The program, found on PATH or where Debian puts it; empty when not installed.
inline std::string ServerProgram()
{
    const char* path = std::getenv("PATH");
    std::string dirs = std::string(path ? path : "") + ":/usr/bin:/usr/sbin";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        const std::size_t end = dirs.find(':', start);
        const std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!dir.empty() && ::access((dir + "/nats-server").c_str(), X_OK) == 0)
            return dir + "/nats-server";
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return {};
}

inline constexpr const char* kNotInstalled = "nats-server is not installed (scripts/setup.sh installs it)";

// A port of 127.0.0.1 that nobody listens on now.
inline int FreePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

inline bool Accepts(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

// Starts a program that ends with the test: it is told to stop when the test process dies.
inline pid_t StartChild(char* const argv[], int in = -1, int out = -1, const char* errors = nullptr,
                        const char* cwd = nullptr)
{
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent)
        ::_exit(127);
    if (in >= 0)
        ::dup2(in, 0);
    if (out >= 0)
        ::dup2(out, 1);
    if (errors) {
        const int fd = ::open(errors, O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (fd >= 0)
            ::dup2(fd, 2);
    }
    if (cwd && ::chdir(cwd) != 0)
        ::_exit(127);
    ::execv(argv[0], argv);
    ::_exit(127);
}

class Server {
public:
    // extra: more of the server's configuration (a tls block).
    explicit Server(std::vector<larnix::NatsUser> users, const std::string& name = "nats",
                    const std::string& extra = {})
        : users_(std::move(users)), extra_(extra)
    {
        static std::atomic<int> servers{0};
        dir_ = std::filesystem::temp_directory_path() /
               (name + "_" + std::to_string(::getpid()) + "_" + std::to_string(++servers));
        std::filesystem::create_directories(dir_);
        port_ = FreePort();
        WriteConfig();
        for (const auto& user : users_)
            std::ofstream(CredentialsFile(user.name)) << larnix::NatsCredentials(user);
    }
    // The user's password in the server's configuration from its next start; its credentials file
    // is left as it is.
    void SetPassword(const std::string& name, const std::string& password)
    {
        for (auto& user : users_)
            if (user.name == name)
                user.password = password;
        WriteConfig();
    }
    // A server on a configuration written elsewhere (which names the port).
    Server(std::string config, int port) : port_(port), config_(std::move(config)) {}
    ~Server()
    {
        Stop();
        std::error_code ignored;
        if (config_.empty())
            std::filesystem::remove_all(dir_, ignored);
    }
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Starts the server and waits until it accepts connections.
    bool Start()
    {
        const std::string program = ServerProgram();
        if (program.empty() || pid_ > 0)
            return pid_ > 0;
        const std::string config = Config();
        char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("-c"), const_cast<char*>(config.c_str()),
                        nullptr};
        const std::string log = config_.empty() ? (dir_ / "server.out").string() : config_ + ".out";
        pid_ = StartChild(argv, -1, -1, log.c_str());
        if (pid_ <= 0)
            return false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            if (Accepts(port_))
                return true;
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    void Stop()
    {
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }

    int Port() const { return port_; }
    std::string Url() const { return "nats://127.0.0.1:" + std::to_string(port_); }
    std::string Config() const { return config_.empty() ? (dir_ / "server.conf").string() : config_; }
    std::string CredentialsFile(const std::string& user) const
    {
        std::string file;
        for (const char c : user)
            file += (std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
        return (dir_ / (file + ".creds")).string();
    }
    std::string Dir() const { return dir_.string(); }
    const larnix::NatsUser* User(const std::string& name) const
    {
        for (const auto& user : users_)
            if (user.name == name)
                return &user;
        return nullptr;
    }

private:
    void WriteConfig()
    {
        std::ofstream(Config()) << "listen: 127.0.0.1:" << port_ << "\nlog_file: \"" << (dir_ / "server.log").string()
                                << "\"\n"
                                << extra_ << larnix::NatsAuthorization(users_);
    }

    std::vector<larnix::NatsUser> users_;
    std::string extra_;
    std::filesystem::path dir_;
    int port_ = 0;
    std::string config_;
    pid_t pid_ = -1;
};

} // namespace nats_test
