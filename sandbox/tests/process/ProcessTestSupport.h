#pragma once
// The exchange and workstations as separate processes on one NATS server of the test's own: the
// server's configuration as VantorExchange writes it for a data set, the exchange program, and the
// test's client programs, each driven by lines on its standard input and answering on its output.
#include "platform/comm/tests/NatsTestServer.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace process_test {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// A line against a pattern where '*' stands for any run of characters.
inline bool Matches(const char* pattern, const char* text)
{
    if (*pattern == '*')
        return Matches(pattern + 1, text) || (*text && Matches(pattern, text + 1));
    if (!*pattern)
        return !*text;
    return *pattern == *text && Matches(pattern + 1, text + 1);
}

// A child process with its standard input and output on pipes, its errors into a file.
class Child {
public:
    Child(const std::vector<std::string>& args, const std::string& errors, const std::string& cwd = {})
    {
        int in[2], out[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0)
            return;
        std::vector<char*> argv;
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        pid_ = nats_test::StartChild(argv.data(), in[0], out[1], errors.c_str(), cwd.empty() ? nullptr : cwd.c_str());
        ::close(in[0]);
        ::close(out[1]);
        input_ = in[1];
        output_ = out[0];
    }
    ~Child()
    {
        Say("quit");
        if (input_ >= 0)
            ::close(input_);
        if (pid_ > 0) {
            // Given time to close its link; then ended.
            for (int i = 0; i < 200 && ::waitpid(pid_, nullptr, WNOHANG) == 0; ++i)
                std::this_thread::sleep_for(25ms);
            if (::kill(pid_, SIGKILL) == 0)
                ::waitpid(pid_, nullptr, 0);
        }
        if (output_ >= 0)
            ::close(output_);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool Running() const { return pid_ > 0; }
    void Say(const std::string& line)
    {
        if (input_ < 0)
            return;
        const std::string text = line + "\n";
        [[maybe_unused]] const auto written = ::write(input_, text.data(), text.size());
    }
    // Every line it printed so far.
    const std::vector<std::string>& Lines()
    {
        Read(0);
        return lines_;
    }
    // Waits for a line matching the pattern ('*': any run) that came after line `from`; its index, or -1.
    int WaitFor(const std::string& pattern, std::size_t from = 0, std::chrono::seconds patience = 90s)
    {
        const auto deadline = std::chrono::steady_clock::now() + patience;
        for (;;) {
            for (std::size_t i = from; i < lines_.size(); ++i)
                if (Matches(pattern.c_str(), lines_[i].c_str()))
                    return static_cast<int>(i);
            from = std::max(from, lines_.size());
            const auto left = deadline - std::chrono::steady_clock::now();
            if (left <= 0s || !Read(static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(left).count())))
                return -1;
        }
    }
    // Says the line and returns the client's answer to it.
    std::string Ask(const std::string& line)
    {
        const std::size_t mark = Lines().size();
        Say(line);
        const int answer = WaitFor("*", mark);
        return answer < 0 ? "(no answer)" : Lines()[static_cast<std::size_t>(answer)];
    }
    std::string Transcript()
    {
        Read(0);
        std::string all;
        for (const auto& line : lines_)
            all += "  " + line + "\n";
        return all;
    }

private:
    // Reads what is there (waiting up to `ms` for something); false at the end of its output.
    bool Read(int ms)
    {
        pollfd fd{output_, POLLIN, 0};
        if (::poll(&fd, 1, ms) <= 0)
            return ms == 0;
        char buffer[4096];
        const ssize_t n = ::read(output_, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        partial_.append(buffer, static_cast<std::size_t>(n));
        for (std::size_t end; (end = partial_.find('\n')) != std::string::npos;) {
            lines_.push_back(partial_.substr(0, end));
            partial_.erase(0, end + 1);
        }
        return true;
    }

    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    std::string partial_;
    std::vector<std::string> lines_;
};

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// One run: a folder of its own, the server's configuration for the data set written by
// VantorExchange, the NATS server on a free loopback port, and the exchange once started. The
// children's errors (the exchange's log among them) go to one file.
class ExchangeRun {
public:
    explicit ExchangeRun(const std::string& name)
        : dir_(fs::temp_directory_path() / (name + "_" + std::to_string(::getpid())))
    {
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    ~ExchangeRun()
    {
        exchange_.reset();
        server_.reset();
    }
    ExchangeRun(const ExchangeRun&) = delete;
    ExchangeRun& operator=(const ExchangeRun&) = delete;

    // Writes the configuration for the data set's workstations and starts the server; false with the
    // transcript when either fails.
    bool Prepare(const std::string& data, std::size_t workstations, std::string& why)
    {
        data_ = data;
        port_ = nats_test::FreePort();
        const std::string listen = "127.0.0.1:" + std::to_string(port_);
        Child config({EXCHANGE_PROGRAM, "--server-config", dir_.string(), "--data", data, "--listen", listen}, Errors());
        if (config.WaitFor("VantorExchange: server configuration for " + std::to_string(workstations) +
                           " workstations written to *") < 0) {
            why = config.Transcript() + ReadFile(Errors());
            return false;
        }
        server_ = std::make_unique<nats_test::Server>((dir_ / "nats-server.conf").string(), port_);
        why = "the NATS server does not start";
        return server_->Start();
    }
    // What every process test sets up first: the run's server for the data set and, unless told
    // not to, the exchange. The test is skipped where no NATS server is installed; a failure is fatal
    // (the caller's set-up stops on IsSkipped() or HasFatalFailure()).
    void SetUpFor(const std::string& data, bool startExchange = true)
    {
        ::signal(SIGPIPE, SIG_IGN); // a child that ended must not end the test when told to quit
        if (nats_test::ServerProgram().empty())
            GTEST_SKIP() << nats_test::kNotInstalled;
        std::string why;
        ASSERT_TRUE(Prepare(data, 4, why)) << why;
        if (startExchange)
            ASSERT_TRUE(StartExchange()) << ReadFile(Errors());
    }
    bool StartExchange()
    {
        exchange_ = std::make_unique<Child>(
            std::vector<std::string>{EXCHANGE_PROGRAM, "--config", (dir_ / "exchange.ini").string(), "--data", data_},
            Errors(), dir_.string());
        return exchange_->WaitFor("VantorExchange: serving *") >= 0;
    }
    // Ends the exchange program (before it starts again: its addresses are its own).
    void StopExchange() { exchange_.reset(); }
    // A client program run in the folder of a workstation's user, with the arguments after the folder.
    std::unique_ptr<Child> Client(const char* program, const std::string& user, const std::vector<std::string>& args)
    {
        const std::string folder = (dir_ / "workstations" / user).string();
        std::vector<std::string> argv{program, folder};
        argv.insert(argv.end(), args.begin(), args.end());
        return std::make_unique<Child>(argv, Errors(), folder);
    }

    const fs::path& Dir() const { return dir_; }
    nats_test::Server& Server() { return *server_; }
    std::string Errors() const { return (dir_ / "errors.log").string(); }
    // Removes the folder; for a run whose test passed.
    void Forget()
    {
        exchange_.reset();
        server_.reset();
        fs::remove_all(dir_);
    }

private:
    fs::path dir_;
    std::string data_;
    int port_ = 0;
    std::unique_ptr<nats_test::Server> server_;
    std::unique_ptr<Child> exchange_;
};

// A demo workstation's user and password.
struct Login {
    const char* user;
    const char* password;
};

// How a test's workstations run: the workstation's link, which logs in and replicates by itself
// (it says "online" once it has), or a raw session, which logs in when told.
enum class Workstations { kLink, kRaw };

// A workstation of the kind for each login, in the order given, each logged in (a link one also
// replicated), all started before any is waited for. False with the transcript of the first one
// that did not get there.
inline bool StartWorkstations(ExchangeRun& run, Workstations kind, std::initializer_list<Login> logins,
                              std::vector<std::unique_ptr<Child>>& clients, std::string& why)
{
    clients.clear();
    for (const Login& login : logins) {
        if (kind == Workstations::kLink) {
            clients.push_back(run.Client(LINK_CLIENT_PROGRAM, login.user, {login.user, login.password}));
            clients.back()->Say("online");
        } else {
            clients.push_back(run.Client(RAW_CLIENT_PROGRAM, login.user, {login.user}));
        }
    }
    std::size_t at = 0;
    for (const Login& login : logins) {
        Child& client = *clients[at++];
        const bool in = kind == Workstations::kLink
                            ? client.WaitFor("online") >= 0
                            : client.Ask(std::string("login ") + login.user + " " + login.password) == "login accepted";
        if (!in) {
            why = std::string(login.user) + " did not log in:\n" + client.Transcript();
            return false;
        }
    }
    return true;
}

} // namespace process_test
