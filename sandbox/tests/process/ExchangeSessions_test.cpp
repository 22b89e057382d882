// VantorExchange on the network judges by the session: a raw client with a workstation's valid
// credentials, which the NATS server lets in, gets nothing before its login, trades only for its
// own firm, logs in only as its own user, cannot guess passwords at speed, and cannot command the
// core without an administrator's login.
#include "sandbox/tests/process/ProcessTestSupport.h"

namespace {

using namespace process_test;

class ExchangeSessions : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The demo data set with short guessing limits: a first wait of 100 ms, and three failures lock a
        // user for three seconds.
        const fs::path data = run_.Dir() / "data";
        fs::create_directories(data);
        for (const auto& file : fs::directory_iterator(VANTOR_TESTDATA_DIR "/sandbox"))
            fs::copy_file(file.path(), data / file.path().filename(), fs::copy_options::overwrite_existing);
        std::ofstream(data / "Logins.ini") << "[Logins]\nFailuresBeforeLock=3\nFirstDelayMs=100\nLockSeconds=3\n";
        run_.SetUpFor(data.string());
    }
    void TearDown() override
    {
        client_.reset();
        if (!HasFailure())
            run_.Forget();
    }

    // A raw client with the user's credentials, not logged in.
    void Connect(const std::string& user) { client_ = run_.Client(RAW_CLIENT_PROGRAM, user, {user}); }
    // Says the line and returns the client's answer to it.
    std::string Ask(const std::string& line) { return client_->Ask(line); }
    // The exchange's log lines (in the children's errors) that hold the text.
    std::vector<std::string> Logged(const std::string& text) const
    {
        std::vector<std::string> found;
        std::istringstream all(ReadFile(run_.Errors()));
        for (std::string line; std::getline(all, line);)
            if (line.find("Sandbox: ") != std::string::npos && line.find(text) != std::string::npos)
                found.push_back(line);
        return found;
    }
    std::string Diagnostics() { return "errors:\n" + ReadFile(run_.Errors()) + "client said:\n" + client_->Transcript(); }

    ExchangeRun run_{"vantor_exchange_sessions"};
    std::unique_ptr<Child> client_;
};

TEST_F(ExchangeSessions, ClientThatHasNotLoggedInGetsNoRowsAndNoTransaction)
{
    Connect("ALFA@trader1");
    EXPECT_EQ(Ask("open Quote memo"), "open error Not logged in rows=0") << Diagnostics();
    EXPECT_EQ(Ask("order ALFA RAW-UNSEEN"), "order 1 Not logged in") << Diagnostics();
    EXPECT_EQ(Ask("find Firm name ALFA"), "find error Not logged in") << Diagnostics();
    ASSERT_EQ(Ask("login ALFA@trader1 alfa-demo"), "login accepted") << Diagnostics();
    EXPECT_EQ(Ask("find Quote memo RAW-UNSEEN"), "found 0") << "nothing reached the book";
    const std::string open = Ask("open Quote memo");
    EXPECT_EQ(open.rfind("open ok rows=", 0), 0u) << open;
    EXPECT_NE(open, "open ok rows=0");
    EXPECT_FALSE(Logged("from 'ALFA@trader1.GUI3' refused: not logged in").empty()) << Diagnostics();
}

TEST_F(ExchangeSessions, LoggedInBetaCannotOrderForAlfaNorLogInAsAnotherUser)
{
    Connect("BETA@trader2");
    ASSERT_EQ(Ask("login BETA@trader2 beta-demo"), "login accepted") << Diagnostics();
    EXPECT_EQ(Ask("order ALFA BETA-FORGED"), "order 1 Refused: the transaction names firm ALFA, not the logged-in firm BETA")
        << Diagnostics();
    EXPECT_EQ(Ask("find Quote memo BETA-FORGED"), "found 0") << "nothing reached the book";
    EXPECT_EQ(Logged("transaction 22 from 'BETA@trader2.GUI3' (user BETA@trader2) refused").size(), 1u) << Diagnostics();
    EXPECT_EQ(Ask("order BETA BETA-OWN"), "order 0 Order accepted") << Diagnostics();
    EXPECT_EQ(Ask("find Quote memo BETA-OWN"), "found 1");

    // The server proves the connection is BETA's: a login for ALFA, with ALFA's right password, is
    // refused, and ends BETA's session.
    EXPECT_EQ(Ask("login ALFA@trader1 alfa-demo"), "login refused This connection logs in only as BETA@trader2");
    EXPECT_EQ(Ask("open Quote memo"), "open error Not logged in rows=0");
    EXPECT_EQ(Logged("login of 'ALFA@trader1' from 'BETA@trader2.GUI3' refused").size(), 1u) << Diagnostics();
}

TEST_F(ExchangeSessions, AfterTheLimitTheRightPasswordIsRefusedUntilTheWaitEnds)
{
    Connect("ALFA@trader1");
    for (const char* guess : {"guess-one-7f3", "guess-two-7f3", "guess-three-7f3"})
        EXPECT_EQ(Ask(std::string("login ALFA@trader1 ") + guess), "login refused Invalid user name or password");
    const auto locked = std::chrono::steady_clock::now();
    EXPECT_EQ(Ask("login ALFA@trader1 alfa-demo").rfind("login refused Too many failed logins: try again in ", 0), 0u)
        << Diagnostics();
    // The right password keeps being refused until the lock time has passed, then it is accepted.
    std::size_t refused = 4;
    std::string answer;
    while ((answer = Ask("login ALFA@trader1 alfa-demo")) != "login accepted") {
        ASSERT_EQ(answer.rfind("login refused Too many failed logins", 0), 0u) << answer;
        ASSERT_LT(std::chrono::steady_clock::now() - locked, 30s) << Diagnostics();
        ++refused;
        std::this_thread::sleep_for(200ms); // a person trying again, not a loop hammering the judge
    }
    EXPECT_GE(std::chrono::steady_clock::now() - locked, 2500ms) << "the lock lasts three seconds";

    // One log line per refused login, with the user and the client's address, and no password.
    EXPECT_EQ(Logged("login of 'ALFA@trader1' from 'ALFA@trader1.GUI3' refused").size(), refused) << Diagnostics();
    EXPECT_EQ(Logged("login of 'ALFA@trader1' from 'ALFA@trader1.GUI3' accepted").size(), 1u);
    const std::string errors = ReadFile(run_.Errors());
    for (const char* secret : {"7f3", "alfa-demo"})
        EXPECT_EQ(errors.find(secret), std::string::npos) << secret;
}

TEST_F(ExchangeSessions, CoreExitFromAnAdministratorsCredentialsNeedsItsLogin)
{
    Connect("ALFA@admin");
    EXPECT_EQ(Ask("core core exit"), "core 1 Not allowed: the sender has not logged in") << Diagnostics();
    EXPECT_EQ(Ask("login ALFA@admin not-the-password"), "login refused Invalid user name or password");
    EXPECT_EQ(Ask("core core exit"), "core 1 Not allowed: the sender has not logged in");
    EXPECT_EQ(Logged("core command 'core exit' from 'ALFA@admin.GUI3' (not logged in) refused").size(), 2u)
        << Diagnostics();
    ASSERT_EQ(Ask("login ALFA@admin alfa-admin-demo"), "login accepted");
    EXPECT_EQ(Ask("core core refresh"), "core 0 OK");
    EXPECT_EQ(Logged("core command 'core refresh' from 'ALFA@admin.GUI3' (user ALFA@admin) obeyed").size(), 1u);
}

} // namespace
