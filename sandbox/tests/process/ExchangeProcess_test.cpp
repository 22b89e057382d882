// The exchange and two workstations as separate processes on one NATS server: the server's
// configuration as VantorExchange writes it, the exchange program, and two link clients that log
// in, replicate, trade, chat, and live through the server's restart.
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
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// A line against a pattern where '*' stands for any run of characters.
bool Matches(const char* pattern, const char* text)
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

class ExchangeProcess : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::signal(SIGPIPE, SIG_IGN); // a child that ended must not end the test when told to quit
        if (nats_test::ServerProgram().empty())
            GTEST_SKIP() << nats_test::kNotInstalled;
        dir_ = fs::temp_directory_path() / ("vantor_exchange_process_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        port_ = nats_test::FreePort();
        const std::string listen = "127.0.0.1:" + std::to_string(port_);
        Child config({EXCHANGE_PROGRAM, "--server-config", dir_.string(), "--data", kData, "--listen", listen},
                     Errors());
        ASSERT_GE(config.WaitFor("VantorExchange: server configuration for 4 workstations written to *"), 0)
            << config.Transcript() << ReadFile(Errors());
        server_ = std::make_unique<nats_test::Server>((dir_ / "nats-server.conf").string(), port_);
        ASSERT_TRUE(server_->Start());
    }
    void TearDown() override
    {
        alfa_.reset();
        beta_.reset();
        exchange_.reset();
        server_.reset();
        if (!HasFailure())
            fs::remove_all(dir_);
    }

    std::string Errors() const { return (dir_ / "errors.log").string(); }
    static std::string ReadFile(const std::string& path)
    {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::unique_ptr<Child> Client(const std::string& user, const std::string& password)
    {
        const std::string folder = (dir_ / "workstations" / user).string();
        return std::make_unique<Child>(std::vector<std::string>{LINK_CLIENT_PROGRAM, folder, user, password}, Errors(),
                                       folder);
    }
    std::string Diagnostics()
    {
        std::string text = "errors:\n" + ReadFile(Errors());
        for (const char* user : {"ALFA@trader1", "BETA@trader2"})
            text += std::string(user) + " log:\n" + ReadFile((dir_ / "workstations" / user / "vantor.log").string());
        if (alfa_)
            text += "ALFA said:\n" + alfa_->Transcript();
        if (beta_)
            text += "BETA said:\n" + beta_->Transcript();
        return text;
    }

    static constexpr const char* kData = VANTOR_TESTDATA_DIR "/sandbox";
    fs::path dir_;
    int port_ = 0;
    std::unique_ptr<nats_test::Server> server_;
    std::unique_ptr<Child> exchange_, alfa_, beta_;
};

TEST_F(ExchangeProcess, TwoWorkstationsReplicateTradeChatAndLiveThroughTheServersRestart)
{
    exchange_ = std::make_unique<Child>(
        std::vector<std::string>{EXCHANGE_PROGRAM, "--config", (dir_ / "exchange.ini").string(), "--data", kData},
        Errors(), dir_.string());
    ASSERT_GE(exchange_->WaitFor("VantorExchange: serving *"), 0) << ReadFile(Errors());

    // Both log in and replicate the Quote and Trade tables equal to the exchange's.
    alfa_ = Client("ALFA@trader1", "alfa-demo");
    beta_ = Client("BETA@trader2", "beta-demo");
    for (Child* client : {alfa_.get(), beta_.get()}) {
        client->Say("online");
        ASSERT_GE(client->WaitFor("online"), 0) << Diagnostics();
        client->Say("compare");
        ASSERT_GE(client->WaitFor("equal Quote=1* Trade=*"), 0) << Diagnostics();
    }

    // An order of one workstation rests in the book the other sees.
    alfa_->Say("order ALFA-PROCESS-1 101.10 7");
    ASSERT_GE(alfa_->WaitFor("order Order accepted"), 0) << Diagnostics();
    beta_->Say("quote ALFA-PROCESS-1");
    ASSERT_GE(beta_->WaitFor("quote ALFA-PROCESS-1"), 0) << Diagnostics();

    // A call and a text between the two through the chat server.
    alfa_->Say("call BETA@trader2.GUI3");
    const int call = alfa_->WaitFor("call *");
    ASSERT_GE(call, 0) << Diagnostics();
    const std::string id = alfa_->Lines()[static_cast<std::size_t>(call)].substr(5);
    ASSERT_GE(beta_->WaitFor("incoming-call " + id + " ALFA@trader1.GUI3"), 0) << Diagnostics();
    alfa_->Say("text " + id + " BETA@trader2.GUI3 good morning");
    ASSERT_GE(beta_->WaitFor("incoming-text " + id + " good morning"), 0) << Diagnostics();
    ASSERT_GE(alfa_->WaitFor("text-answered 0"), 0) << Diagnostics();

    // The server stops and comes back: both report the loss, are logged in again (by the library, or
    // by their own login when it comes first), reopen their streams and end equal to the exchange's
    // tables, the order among them.
    const std::size_t alfaMark = alfa_->Lines().size();
    const std::size_t betaMark = beta_->Lines().size();
    server_->Stop();
    ASSERT_GE(alfa_->WaitFor("lost", alfaMark), 0) << Diagnostics();
    ASSERT_GE(beta_->WaitFor("lost", betaMark), 0) << Diagnostics();
    ASSERT_TRUE(server_->Start());
    for (Child* client : {alfa_.get(), beta_.get()}) {
        const std::size_t mark = client == alfa_.get() ? alfaMark : betaMark;
        client->Say("online");
        ASSERT_GE(client->WaitFor("online", mark), 0) << Diagnostics();
        client->Say("compare");
        ASSERT_GE(client->WaitFor("equal Quote=1* Trade=*", mark), 0) << Diagnostics();
        client->Say("quote ALFA-PROCESS-1");
        ASSERT_GE(client->WaitFor("quote ALFA-PROCESS-1", mark), 0) << Diagnostics();
    }
}

} // namespace
