// VantorExchange on the network keeps each firm's business to that firm: with ALFA's workstation
// logged in and trading, a raw client with BETA's credentials, logged in as BETA, opens ALFA's
// private tables and the shared ones and finds none of what is ALFA's alone, while its own rows
// and the market's come as before.
#include "sandbox/tests/process/ProcessTestSupport.h"

namespace {

using namespace process_test;

class FirmScope : public ::testing::Test {
protected:
    void SetUp() override
    {
        run_.SetUpFor(VANTOR_TESTDATA_DIR "/sandbox");
    }
    void TearDown() override
    {
        alfa_.reset();
        beta_.reset();
        if (!HasFailure())
            run_.Forget();
    }

    std::string Diagnostics()
    {
        return "errors:\n" + ReadFile(run_.Errors()) + "ALFA said:\n" + alfa_->Transcript() + "BETA said:\n" +
               beta_->Transcript();
    }

    ExchangeRun run_{"vantor_firm_scope"};
    std::unique_ptr<Child> alfa_;
    std::unique_ptr<Child> beta_;
};

TEST_F(FirmScope, BetaLoggedInReceivesNoneOfAlfasOwnRows)
{
    std::vector<std::unique_ptr<Child>> clients;
    std::string why;
    const bool started = StartWorkstations(run_, Workstations::kRaw,
                                           {{"ALFA@trader1", "alfa-demo"}, {"BETA@trader2", "beta-demo"}}, clients, why);
    alfa_ = std::move(clients[0]);
    beta_ = std::move(clients[1]);
    ASSERT_TRUE(started) << why << Diagnostics();
    ASSERT_EQ(alfa_->Ask("order ALFA ALFA-DESK-NOTE"), "order 0 Order accepted") << Diagnostics();
    ASSERT_EQ(alfa_->Ask("find Quote memo ALFA-DESK-NOTE"), "found 1") << Diagnostics();

    // BETA's snapshots: "found <n>" counts the rows whose column reads as the text.
    const struct {
        const char* ask;
        const char* answer;
    } cases[] = {
        {"find Asset firm_name ALFA", "found 0"},                  // ALFA's money and securities
        {"find SettlPair firm_name ALFA", "found 0"},              // ALFA's accounts
        {"find SettlPair bank_num B-0001", "found 0"},
        {"find AssetIO firm_name ALFA", "found 0"},                // ALFA's withdrawals
        {"find LegalLimit firm_name ALFA", "found 0"},
        {"find RightSale firm_name ALFA", "found 0"},              // ALFA's IPO rights
        {"find SaveOrder firm_name ALFA", "found 0"},              // ALFA's deactivated orders
        {"find Limit contra_firm GAMMA", "found 0"},               // what ALFA grants GAMMA
        {"find Event firm ALFA", "found 0"},
        {"find Trade init_pair ALF01", "found 0"},                 // ALFA's customer in any trade
        {"find Trade conf_name GAMMA", "found 1"},                 // GAMMA only where BETA is the other side
        {"find Quote memo ALFA-DESK-NOTE", "found 0"},             // ALFA's order memo
        {"find Quote firm_name ALFA", "found 5"},                  // yet every order of ALFA's in the book
        {"find Workstation password alfa-demo", "found 0"},
        {"find Asset firm_name BETA", "found 4"},                  // BETA's own rows as ever
        {"find SettlPair firm_name BETA", "found 1"},
        {"find Limit contra_firm BETA", "found 1"},                // what ALFA grants BETA
    };
    for (const auto& c : cases)
        EXPECT_EQ(beta_->Ask(c.ask), c.answer) << c.ask;
    if (HasFailure())
        ADD_FAILURE() << Diagnostics();
}

} // namespace
