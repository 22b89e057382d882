// A call between two workstations stays theirs over the network transport: a third logged-in trader
// who knows the call's id can neither write into it nor hold or hang it up.
#include "sandbox/tests/process/ProcessTestSupport.h"

namespace {

using namespace process_test;

class ChatParties : public ::testing::Test {
protected:
    void SetUp() override
    {
        run_.SetUpFor(kData);
        if (IsSkipped() || HasFatalFailure())
            return;
        std::string why;
        ASSERT_TRUE(StartWorkstations(run_, Workstations::kLink, {kUsers[0], kUsers[1], kUsers[2]}, clients_, why))
            << why << Diagnostics();
    }
    void TearDown() override
    {
        clients_.clear();
        if (!HasFailure())
            run_.Forget();
    }

    Child& Alfa() { return *clients_[0]; }
    Child& Beta() { return *clients_[1]; }
    Child& Gamma() { return *clients_[2]; }

    // The first line after `from` that starts with `prefix`; empty when none comes.
    std::string Next(Child& client, const std::string& prefix, std::size_t from)
    {
        const int at = client.WaitFor(prefix + "*", from);
        return at < 0 ? std::string() : client.Lines()[static_cast<std::size_t>(at)];
    }
    // The client's lines that match the pattern.
    static std::vector<std::string> Matching(Child& client, const std::string& pattern)
    {
        std::vector<std::string> found;
        for (const std::string& line : client.Lines())
            if (Matches(pattern.c_str(), line.c_str()))
                found.push_back(line);
        return found;
    }
    std::string Diagnostics()
    {
        std::string text = "errors:\n" + ReadFile(run_.Errors());
        for (std::size_t i = 0; i < clients_.size(); ++i)
            text += std::string(kUsers[i].user) + " said:\n" + clients_[i]->Transcript();
        return text;
    }

    static constexpr const char* kData = VANTOR_TESTDATA_DIR "/sandbox";
    static constexpr Login kUsers[] = {
        {"ALFA@trader1", "alfa-demo"}, {"BETA@trader2", "beta-demo"}, {"GAMMA@trader3", "gamma-demo"}};
    ExchangeRun run_{"vantor_chat_parties"};
    std::vector<std::unique_ptr<Child>> clients_;
};

TEST_F(ChatParties, AThirdTradersTextHoldAndHangUpOnAnotherPairsCallAreRefusedAndNeverReachIt)
{
    // ALFA calls BETA, who takes the call.
    Alfa().Say("call BETA@trader2.GUI3");
    const std::string placed = Next(Alfa(), "call", 0);
    ASSERT_EQ(placed.rfind("call ", 0), 0u) << Diagnostics();
    const std::string id = placed.substr(5);
    ASSERT_GE(Beta().WaitFor("incoming-call " + id + " ALFA@trader1.GUI3"), 0) << Diagnostics();
    Beta().Say("hold " + id + " ALFA@trader1.GUI3 0");
    ASSERT_GE(Alfa().WaitFor("incoming-hold " + id + " 0"), 0) << Diagnostics();

    // GAMMA knows the id: its texts are refused with a reason, its hold and hang-up go nowhere.
    std::size_t mark = Gamma().Lines().size();
    Gamma().Say("text " + id + " BETA@trader2.GUI3 forged words");
    EXPECT_EQ(Next(Gamma(), "text-", mark), "text-error This workstation has no such call") << Diagnostics();
    mark = Gamma().Lines().size();
    Gamma().Say("hangup " + id + " BETA@trader2.GUI3");
    Gamma().Say("hold " + id + " ALFA@trader1.GUI3 1");
    Gamma().Say("hangup " + id + " ALFA@trader1.GUI3");
    Gamma().Say("text " + id + " ALFA@trader1.GUI3 more forged words");
    EXPECT_EQ(Next(Gamma(), "text-", mark), "text-error This workstation has no such call") << Diagnostics();

    // The pair still talks; what they hear behind their own words came after all of GAMMA's.
    Alfa().Say("text " + id + " BETA@trader2.GUI3 still there?");
    ASSERT_GE(Beta().WaitFor("incoming-text " + id + " still there?"), 0) << Diagnostics();
    Beta().Say("text " + id + " ALFA@trader1.GUI3 yes");
    ASSERT_GE(Alfa().WaitFor("incoming-text " + id + " yes"), 0) << Diagnostics();
    EXPECT_EQ(Matching(Beta(), "incoming-*"),
              (std::vector<std::string>{"incoming-call " + id + " ALFA@trader1.GUI3", "incoming-text " + id + " still there?"}))
        << Diagnostics();
    EXPECT_EQ(Matching(Alfa(), "incoming-*"),
              (std::vector<std::string>{"incoming-hold " + id + " 0", "incoming-text " + id + " yes"}))
        << Diagnostics();

    // A party's hang-up still ends the call.
    Beta().Say("hangup " + id + " ALFA@trader1.GUI3");
    ASSERT_GE(Alfa().WaitFor("incoming-hangup " + id), 0) << Diagnostics();
}

} // namespace
