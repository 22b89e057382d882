// The exchange and two workstations as separate processes on one NATS server: the server's
// configuration as VantorExchange writes it, the exchange program, and two link clients that log
// in, replicate, trade, chat, and live through the server's restart.
#include "sandbox/tests/process/ProcessTestSupport.h"

#include <sstream>

namespace {

using namespace process_test;

class ExchangeProcess : public ::testing::Test {
protected:
    void SetUp() override
    {
        run_.SetUpFor(kData, false);
    }
    void TearDown() override
    {
        alfa_.reset();
        beta_.reset();
        if (!HasFailure())
            run_.Forget();
    }

    // The exchange, and both workstations logged in and replicated.
    void StartExchangeAndBoth()
    {
        ASSERT_TRUE(run_.StartExchange()) << ReadFile(run_.Errors());
        std::vector<std::unique_ptr<Child>> clients;
        std::string why;
        const bool started = StartWorkstations(
            run_, Workstations::kLink, {{"ALFA@trader1", "alfa-demo"}, {"BETA@trader2", "beta-demo"}}, clients, why);
        alfa_ = std::move(clients[0]);
        beta_ = std::move(clients[1]);
        ASSERT_TRUE(started) << why << Diagnostics();
    }
    // The rows of the Quote replica in the client's "equal Quote=<rows> Trade=<rows>" line.
    static std::size_t QuoteRows(const std::string& equal)
    {
        return static_cast<std::size_t>(std::stoul(equal.substr(equal.find('=') + 1)));
    }
    // Asks the client to compare its replicas with the exchange's until its Quote replica holds
    // `rows` rows equal to the exchange's; false when that does not come within the bound.
    static bool BookHolds(Child& client, std::size_t rows)
    {
        const std::string want = "equal Quote=" + std::to_string(rows) + " *";
        for (int attempt = 0; attempt < 50; ++attempt) {
            std::size_t from = client.Lines().size();
            client.Say("compare");
            for (;;) {
                const int line = client.WaitFor("*", from);
                if (line < 0)
                    return false;
                const std::string& answer = client.Lines()[static_cast<std::size_t>(line)];
                from = static_cast<std::size_t>(line) + 1;
                if (Matches(want.c_str(), answer.c_str()))
                    return true;
                if (answer.rfind("equal ", 0) == 0 || answer.rfind("differ ", 0) == 0)
                    break; // not yet: its live replica follows the exchange's
            }
        }
        return false;
    }
    std::string Diagnostics()
    {
        std::string text = "errors:\n" + ReadFile(run_.Errors());
        for (const char* user : {"ALFA@trader1", "BETA@trader2"})
            text += std::string(user) + " log:\n" + ReadFile((run_.Dir() / "workstations" / user / "vantor.log").string());
        if (alfa_)
            text += "ALFA said:\n" + alfa_->Transcript();
        if (beta_)
            text += "BETA said:\n" + beta_->Transcript();
        return text;
    }

    static constexpr const char* kData = VANTOR_TESTDATA_DIR "/sandbox";
    ExchangeRun run_{"vantor_exchange_process"};
    std::unique_ptr<Child> alfa_, beta_;
};

TEST_F(ExchangeProcess, TwoWorkstationsReplicateTradeChatAndLiveThroughTheServersRestart)
{
    // Both log in and replicate the Quote and Trade tables equal to the exchange's.
    StartExchangeAndBoth();
    if (HasFatalFailure())
        return;
    std::size_t book = 0;
    for (Child* client : {alfa_.get(), beta_.get()}) {
        client->Say("compare");
        const int equal = client->WaitFor("equal Quote=1* Trade=*");
        ASSERT_GE(equal, 0) << Diagnostics();
        book = QuoteRows(client->Lines()[static_cast<std::size_t>(equal)]);
    }

    // An order of one workstation rests in the book the other sees, without its memo, which is
    // ALFA's alone.
    alfa_->Say("order ALFA-PROCESS-1 101.10 7");
    ASSERT_GE(alfa_->WaitFor("order Order accepted"), 0) << Diagnostics();
    alfa_->Say("quote ALFA-PROCESS-1");
    ASSERT_GE(alfa_->WaitFor("quote ALFA-PROCESS-1"), 0) << Diagnostics();
    ++book;
    ASSERT_TRUE(BookHolds(*beta_, book)) << Diagnostics();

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
    run_.Server().Stop();
    ASSERT_GE(alfa_->WaitFor("lost", alfaMark), 0) << Diagnostics();
    ASSERT_GE(beta_->WaitFor("lost", betaMark), 0) << Diagnostics();
    ASSERT_TRUE(run_.Server().Start());
    for (Child* client : {alfa_.get(), beta_.get()}) {
        const std::size_t mark = client == alfa_.get() ? alfaMark : betaMark;
        client->Say("online");
        ASSERT_GE(client->WaitFor("online", mark), 0) << Diagnostics();
        client->Say("compare");
        ASSERT_GE(client->WaitFor("equal Quote=" + std::to_string(book) + " Trade=*", mark), 0) << Diagnostics();
    }
    alfa_->Say("quote ALFA-PROCESS-1");
    ASSERT_GE(alfa_->WaitFor("quote ALFA-PROCESS-1", alfaMark), 0) << Diagnostics();
}

TEST_F(ExchangeProcess, TwoWorkstationsFindEachOtherAndCallTalkAndHangUpThroughTheChatServer)
{
    StartExchangeAndBoth();
    if (HasFatalFailure())
        return;

    // ALFA asks every workstation of BETA who is on line: BETA's answers "trader2".
    alfa_->Say("ask BETA");
    ASSERT_GE(alfa_->WaitFor("user BETA trader2"), 0) << Diagnostics();

    // The call rings at BETA, which takes it: on line at ALFA.
    alfa_->Say("call BETA@trader2.GUI3");
    const int call = alfa_->WaitFor("call *");
    ASSERT_GE(call, 0) << Diagnostics();
    const std::string id = alfa_->Lines()[static_cast<std::size_t>(call)].substr(5);
    ASSERT_GE(beta_->WaitFor("incoming-call " + id + " ALFA@trader1.GUI3"), 0) << Diagnostics();
    beta_->Say("hold " + id + " ALFA@trader1.GUI3 0");
    ASSERT_GE(alfa_->WaitFor("incoming-hold " + id + " 0"), 0) << Diagnostics();

    // A text each way, each answered by its receiver.
    alfa_->Say("text " + id + " BETA@trader2.GUI3 good morning");
    ASSERT_GE(beta_->WaitFor("incoming-text " + id + " good morning"), 0) << Diagnostics();
    ASSERT_GE(alfa_->WaitFor("text-answered 0"), 0) << Diagnostics();
    beta_->Say("text " + id + " ALFA@trader1.GUI3 morning to you");
    ASSERT_GE(alfa_->WaitFor("incoming-text " + id + " morning to you"), 0) << Diagnostics();
    ASSERT_GE(beta_->WaitFor("text-answered 0"), 0) << Diagnostics();

    // BETA hangs up: the call ends at ALFA.
    beta_->Say("hangup " + id + " ALFA@trader1.GUI3");
    ASSERT_GE(alfa_->WaitFor("incoming-hangup " + id), 0) << Diagnostics();
}

// The highest Quote id the exchange keeps beside its settings; 0 until the file names one.
std::uint32_t KeptQuoteId(const fs::path& file)
{
    std::istringstream in(ReadFile(file.string()));
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("Quote ", 0) == 0)
            return static_cast<std::uint32_t>(std::stoul(line.substr(6)));
    return 0;
}

// Waits, within a bound, until the kept Quote id is `id`.
bool KeepsQuoteId(const fs::path& file, std::uint32_t id)
{
    for (int i = 0; i < 400 && KeptQuoteId(file) != id; ++i)
        std::this_thread::sleep_for(25ms);
    return KeptQuoteId(file) == id;
}

TEST_F(ExchangeProcess, AnOrderAfterTheExchangesRestartGetsAnIdNotGivenBefore)
{
    StartExchangeAndBoth();
    if (HasFatalFailure())
        return;
    const fs::path kept = run_.Dir() / "exchange-ids.txt";
    const std::uint32_t first = KeptQuoteId(kept) + 1;
    ASSERT_GT(first, 1u) << "the data set's own Quote ids are kept from the start";
    alfa_->Say("order ALFA-IDS-1 101.10 7");
    ASSERT_GE(alfa_->WaitFor("order Order accepted"), 0) << Diagnostics();
    ASSERT_TRUE(KeepsQuoteId(kept, first)) << ReadFile(kept.string());

    // The exchange starts again on the same data set: the order is gone with its run, its id is not.
    const std::size_t mark = alfa_->Lines().size();
    run_.StopExchange();
    ASSERT_TRUE(run_.StartExchange()) << ReadFile(run_.Errors());
    alfa_->Say("online");
    ASSERT_GE(alfa_->WaitFor("online", mark), 0) << Diagnostics();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::size_t sent = alfa_->Lines().size();
        alfa_->Say("order ALFA-IDS-2 101.10 7");
        const int answer = alfa_->WaitFor("order *", sent);
        ASSERT_GE(answer, 0) << Diagnostics();
        if (alfa_->Lines()[static_cast<std::size_t>(answer)] == "order Order accepted")
            break;
        std::this_thread::sleep_for(50ms); // not logged in again yet
    }
    EXPECT_TRUE(KeepsQuoteId(kept, first + 1)) << ReadFile(kept.string());
}

} // namespace
