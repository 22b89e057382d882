// Two firms' logged-in sessions on the network exchange walk trade reports through their steps: each
// step is taken only from the firm whose turn it is, a report against a quote only as the quote
// stands, and every refusal says why in its reply and in the exchange's log.
#include "sandbox/tests/process/ProcessTestSupport.h"

#include <sstream>

namespace {

using namespace process_test;

constexpr const char* kAlfa = "ALFA@trader1";
constexpr const char* kBeta = "BETA@trader2";

// One step of a report: who sends it, what it says (the raw client's trade keys; an answer is sent for
// the scenario's report), the report's status before it ("none" before the report exists), the
// reply's pattern ("trade <status> <id> <first text>", '*' any run) and the status after it ("none":
// no report was made).
struct Step {
    const char* who;
    std::string what;
    const char* before;
    std::string reply;
    const char* after;
};

struct Scenario {
    const char* name;
    std::vector<Step> steps;
};

constexpr const char* kReported = "trade 0 * Trade reported";
constexpr const char* kAnswered = "trade 0 * Trade answered";
constexpr const char* kRepoAnswered = "trade 0 * Repo answered";

std::string NotYourTurn(char action, int status, const char* what = "trade")
{
    return "trade 1 * Action '" + std::string(1, action) + "' on a " + what + " in status " + std::to_string(status) +
           " is the other firm's to take";
}

class TradeTurns : public ::testing::Test {
protected:
    void SetUp() override
    {
        run_.SetUpFor(VANTOR_TESTDATA_DIR "/sandbox");
        if (IsSkipped() || HasFatalFailure())
            return;
        std::string why;
        std::vector<std::unique_ptr<Child>> clients;
        const bool started =
            StartWorkstations(run_, Workstations::kRaw, {{kAlfa, "alfa-demo"}, {kBeta, "beta-demo"}}, clients, why);
        alfa_ = std::move(clients[0]);
        beta_ = std::move(clients[1]);
        ASSERT_TRUE(started) << why << Diagnostics();
    }
    void TearDown() override
    {
        alfa_.reset();
        beta_.reset();
        if (!HasFailure())
            run_.Forget();
    }

    // The report's status as ALFA's session reads it; "none" when there is no such report.
    std::string Status(const std::string& id)
    {
        if (id.empty())
            return "none";
        const std::string answer = alfa_->Ask("status " + id);
        return answer.rfind("status ", 0) == 0 ? answer.substr(7) : answer;
    }
    std::string TradeRows() { return alfa_->Ask("count Trade status"); }
    // The exchange's log lines that say a transaction of the user was refused.
    std::size_t Refusals(const std::string& user) const
    {
        const std::string text = "transaction 5 from '" + user + ".GUI3' (user " + user + ") refused: ";
        std::size_t found = 0;
        std::istringstream all(ReadFile(run_.Errors()));
        for (std::string line; std::getline(all, line);)
            found += line.find("Sandbox: ") != std::string::npos && line.find(text) != std::string::npos ? 1 : 0;
        return found;
    }
    std::string Diagnostics()
    {
        std::string text = "errors:\n" + ReadFile(run_.Errors());
        if (alfa_)
            text += "ALFA said:\n" + alfa_->Transcript();
        if (beta_)
            text += "BETA said:\n" + beta_->Transcript();
        return text;
    }

    ExchangeRun run_{"vantor_trade_turns"};
    std::unique_ptr<Child> alfa_, beta_;
};

TEST_F(TradeTurns, EachStepOfAReportIsTakenOnlyByTheFirmWhoseTurnItIs)
{
    const std::string withBeta = "action=N contra=2";
    const std::string repoWithBeta = "action=N contra=2 ext=R issue=BOND26 price=99.8";
    // BETA's ask on NWND is quote 4: 300 at 101.75; GAMMA's is quote 5: 700 at 102.
    const std::string onBetasAsk = "action=N type=Q contra=2 quote=4";
    const Scenario scenarios[] = {
        {"a negotiated report: the named firm affirms, a cancel asked by one side is answered by the other",
         {{kAlfa, withBeta, "none", kReported, "1"},
          {kAlfa, "action=A", "1", NotYourTurn('A', 1), "1"},
          {kBeta, "action=A", "1", kAnswered, "2"},
          {kAlfa, "action=D", "2", kAnswered, "3"},
          {kAlfa, "action=D", "3", NotYourTurn('D', 3), "3"},
          {kBeta, "action=D", "3", kAnswered, "5"}}},
        {"a negotiated report is withdrawn only by the firm that entered it",
         {{kAlfa, withBeta, "none", kReported, "1"},
          {kBeta, "action=D", "1", NotYourTurn('D', 1), "1"},
          {kAlfa, "action=D", "1", kAnswered, "11"}}},
        {"a T+N report is withdrawn only by the firm that entered it",
         {{kAlfa, withBeta + " dcc=T+N", "none", kReported, "24"},
          {kBeta, "action=D", "24", NotYourTurn('D', 24), "24"},
          {kAlfa, "action=D", "24", kAnswered, "11"}}},
        {"a T+N report: the named firm affirms and completes it, the entering firm takes its stage back",
         {{kAlfa, withBeta + " dcc=T+N", "none", kReported, "24"},
          {kAlfa, "action=T", "24", NotYourTurn('T', 24), "24"},
          {kBeta, "action=T", "24", kAnswered, "25"},
          {kAlfa, "action=T", "25", kAnswered, "26"},
          {kBeta, "action=D", "26", NotYourTurn('D', 26), "26"},
          {kAlfa, "action=D", "26", kAnswered, "25"},
          {kAlfa, "action=T", "25", kAnswered, "26"},
          {kAlfa, "action=T", "26", NotYourTurn('T', 26), "26"},
          {kBeta, "action=T", "26", kAnswered, "18"}}},
        {"a repo report: the named firm affirms, only the entering firm deletes",
         {{kAlfa, repoWithBeta, "none", kReported, "14"},
          {kAlfa, "action=A ext=R", "14", NotYourTurn('A', 14, "repo"), "14"},
          {kBeta, "action=D ext=R", "14", NotYourTurn('D', 14, "repo"), "14"},
          {kBeta, "action=A ext=R", "14", kRepoAnswered, "18"}}},
        {"against BETA's ask at another price",
         {{kAlfa, onBetasAsk + " side=P price=102 qty=100", "none", "trade 1 0 Refused: *price*", "none"}}},
        {"against BETA's ask for more than it offers",
         {{kAlfa, onBetasAsk + " side=P price=101.75 qty=301", "none", "trade 1 0 Refused: *size*", "none"}}},
        {"selling against BETA's ask",
         {{kAlfa, onBetasAsk + " side=S price=101.75 qty=100", "none", "trade 1 0 Refused: *ask*", "none"}}},
        {"against BETA's ask in another instrument",
         {{kAlfa, onBetasAsk + " side=P price=101.75 qty=100 issue=ACME", "none", "trade 1 0 Refused: *NWND*", "none"}}},
        {"against GAMMA's ask in BETA's name",
         {{kAlfa, "action=N type=Q contra=2 quote=5 side=P price=102 qty=100", "none", "trade 1 0 Refused: *GAMMA*",
           "none"}}},
        {"against a quote that is not there",
         {{kAlfa, "action=N type=Q contra=2 quote=4711 side=P price=101.75 qty=100", "none",
           "trade 1 0 Refused: *4711*", "none"}}},
        {"against BETA's ask as it stands",
         {{kAlfa, onBetasAsk + " side=P price=101.75 qty=300", "none", kReported, "2"}}},
    };
    for (const Scenario& scenario : scenarios) {
        std::string id;
        for (const Step& step : scenario.steps) {
            Child& sender = step.who == kAlfa ? *alfa_ : *beta_;
            const std::string line = "trade " + step.what + (id.empty() ? "" : " id=" + id);
            const std::string rows = TradeRows();
            const std::size_t refusals = Refusals(step.who);
            const std::string before = Status(id);
            const std::string reply = sender.Ask(line);
            if (id.empty() && reply.rfind("trade 0 ", 0) == 0)
                id = reply.substr(8, reply.find(' ', 8) - 8);
            // Before a report exists, "none" after the step says that no row was made.
            const std::string after = !id.empty() ? Status(id) : TradeRows() == rows ? "none" : "a row more";
            const std::string logged = std::to_string(Refusals(step.who) - refusals);
            const std::string seen = "before " + before + " | " + reply + " | after " + after + " | logged " + logged;
            const std::string expected = std::string("before ") + step.before + " | " + step.reply + " | after " +
                                         step.after + " | logged " + (step.reply.rfind("trade 1 ", 0) == 0 ? "1" : "0");
            EXPECT_TRUE(Matches(expected.c_str(), seen.c_str()))
                << scenario.name << "\n  " << step.who << ": " << line << "\n  seen:     " << seen
                << "\n  expected: " << expected;
            if (after != step.after)
                break; // the scenario's later steps assume the state it should have left
        }
    }
    if (HasFailure())
        ADD_FAILURE() << Diagnostics();
}

} // namespace
