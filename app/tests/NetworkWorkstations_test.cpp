// Two workstations on one machine against one exchange on the network, as a new user runs them: two
// run folders prepared by prepare-run-dir.sh for two users, each workstation (the shell with its login
// dialog and status bar) a process of its own. They trade, and they come back by themselves when the
// NATS server restarts under them and when scripts/exchange.sh is restarted.
#include "app/tests/DemoWorkstations.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace std::chrono_literals;
using namespace demo_workstations;
using nats_test::ChildProcess;

// How long a workstation may take to be back "ON LINE" with tables equal to the exchange's after the
// server is back: the link's stream retry (10 s) twice, and room for a loaded machine.
constexpr auto kBackOnLine = 60s;
constexpr const char* kData = VANTOR_TESTDATA_DIR "/sandbox";

class NetworkWorkstations : public DemoWorkstationsTest {
protected:
    void SetUp() override
    {
        DemoWorkstationsTest::SetUp();
        port_ = nats_test::FreePort();
        listen_ = "127.0.0.1:" + std::to_string(port_);
    }
    void TearDown() override
    {
        workstations_.clear();
        exchange_.reset();
        server_.reset();
        DemoWorkstationsTest::TearDown();
    }

    // Both started and on line, with tables equal to the exchange's.
    void StartWorkstations()
    {
        ASSERT_NO_FATAL_FAILURE(DemoWorkstationsTest::StartWorkstations());
        for (auto& workstation : workstations_) {
            workstation->Say("compare");
            ASSERT_GE(workstation->WaitFor("equal Quote=* Trade=*"), 0) << Diagnostics();
        }
    }
    // Asks the workstation to compare its replicas with the exchange's until they are equal with a
    // Quote table of `rows` rows (of any number when 0): the rows then, or 0 when that does not come
    // within the bound.
    static std::size_t EqualBook(ChildProcess& workstation, std::size_t rows = 0)
    {
        for (int attempt = 0; attempt < 50; ++attempt) {
            std::size_t from = workstation.Lines().size();
            workstation.Say("compare");
            for (;;) {
                const int line = workstation.WaitFor("*", from);
                if (line < 0)
                    return 0;
                const std::string& answer = workstation.Lines()[static_cast<std::size_t>(line)];
                from = static_cast<std::size_t>(line) + 1;
                if (answer.rfind("equal Quote=", 0) == 0) {
                    const std::size_t held = std::stoul(answer.substr(12));
                    if (rows == 0 || held == rows)
                        return held;
                    break; // not yet: the live replica follows the exchange's
                }
                if (answer.rfind("differ", 0) == 0)
                    break;
            }
        }
        return 0;
    }
    // An order of ALFA's rests in the book BETA sees, without its memo, which is ALFA's alone.
    void Trade(const std::string& memo, std::size_t mark = 0)
    {
        const std::size_t book = EqualBook(*workstations_[1]);
        ASSERT_GT(book, 0u) << Diagnostics();
        workstations_[0]->Say("order " + memo + " 101.10 7");
        ASSERT_GE(workstations_[0]->WaitFor("order Order accepted", mark), 0) << Diagnostics();
        workstations_[0]->Say("quote " + memo);
        ASSERT_GE(workstations_[0]->WaitFor("quote " + memo, mark), 0) << Diagnostics();
        ASSERT_EQ(EqualBook(*workstations_[1], book + 1), book + 1) << Diagnostics();
    }
    // After the loss (told by `lost` after mark), each is back on line by itself within the bound,
    // its tables equal to the exchange's and its clock moving.
    void BackOnLine(const std::vector<std::size_t>& marks)
    {
        for (std::size_t i = 0; i < workstations_.size(); ++i) {
            ChildProcess& workstation = *workstations_[i];
            ASSERT_GE(workstation.WaitFor("lost", marks[i]), 0) << Diagnostics();
        }
        const auto back = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < workstations_.size(); ++i) {
            ChildProcess& workstation = *workstations_[i];
            const auto left = std::chrono::duration_cast<std::chrono::seconds>(kBackOnLine -
                                                                               (std::chrono::steady_clock::now() - back));
            workstation.Say("online");
            const int online = workstation.WaitFor("online *", marks[i], std::max(left, 1s));
            ASSERT_GE(online, 0) << "not back on line within the bound\n" << Diagnostics();
            workstation.Say("compare");
            ASSERT_GE(workstation.WaitFor("equal Quote=* Trade=*", marks[i]), 0) << Diagnostics();
            // The clock moves: the time pane shows another second a little later.
            const std::string first = workstation.Lines()[static_cast<std::size_t>(online)].substr(7);
            bool moved = false;
            for (int tries = 0; tries < 100 && !moved; ++tries) {
                const std::size_t at = workstation.Lines().size();
                workstation.Say("status");
                const int status = workstation.WaitFor("status *", at);
                ASSERT_GE(status, 0) << Diagnostics();
                const std::string line = workstation.Lines()[static_cast<std::size_t>(status)];
                EXPECT_EQ(line.rfind("status ON LINE|", 0), 0u) << line;
                moved = line.substr(line.find('|') + 1) != first;
                if (!moved)
                    std::this_thread::sleep_for(100ms);
            }
            EXPECT_TRUE(moved) << "the clock stands at " << first;
            // Nobody typed: the login dialog, if it opened, waited for the link.
            for (std::size_t l = marks[i]; l < workstation.Lines().size(); ++l)
                EXPECT_EQ(workstation.Lines()[l].rfind("box ", 0), std::string::npos) << workstation.Lines()[l];
        }
    }
    std::vector<std::size_t> Marks()
    {
        std::vector<std::size_t> marks;
        for (auto& workstation : workstations_)
            marks.push_back(workstation->Lines().size());
        return marks;
    }
    int port_ = 0;
    std::string listen_;
    std::unique_ptr<nats_test::Server> server_;
    std::unique_ptr<ChildProcess> exchange_;
};

TEST_F(NetworkWorkstations, BothComeBackOnLineByThemselvesWhenTheServerRestartsUnderThem)
{
    // The exchange's folder as VantorExchange writes it, its server and the exchange itself.
    {
        ChildProcess config({EXCHANGE_PROGRAM, "--server-config", Exchange(), "--data", kData, "--listen", listen_},
                            Errors());
        ASSERT_GE(config.WaitFor("VantorExchange: server configuration for * workstations written to *"), 0)
            << config.Transcript();
    }
    server_ = std::make_unique<nats_test::Server>(Exchange() + "/nats-server.conf", port_);
    ASSERT_TRUE(server_->Start());
    exchange_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{EXCHANGE_PROGRAM, "--config", Exchange() + "/exchange.ini", "--data", kData}, Errors(),
        Exchange());
    ASSERT_GE(exchange_->WaitFor("VantorExchange: serving *"), 0) << Diagnostics();
    StartWorkstations();
    Trade("ALFA-BEFORE");

    const auto marks = Marks();
    server_->Stop();
    ASSERT_TRUE(server_->Start());
    BackOnLine(marks);
    Trade("ALFA-AFTER", marks[0]);
}

TEST_F(NetworkWorkstations, BothLogInAgainByThemselvesWhenExchangeShRestarts)
{
    auto startScript = [&] {
        script_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{EXCHANGE_SCRIPT, "--listen", listen_, "--dir", Exchange(), "--data", kData},
            Errors(), std::string(), std::vector<std::string>{std::string("VANTOR_EXCHANGE_PROGRAM=") + EXCHANGE_PROGRAM});
        ASSERT_GE(script_->WaitFor("VantorExchange: serving *"), 0) << Diagnostics();
    };
    startScript();
    StartWorkstations();
    const std::string credentials = ReadText(Exchange() + "/workstations/BETA@trader2/workstation.creds");
    ASSERT_NE(credentials.find("password="), std::string::npos);

    // Stopped as Ctrl-C stops it, and started again on the same folder: the workstations' passwords
    // stay, and both log in again with no one touching them.
    const auto marks = Marks();
    script_->Stop(SIGINT);
    startScript();
    EXPECT_EQ(ReadText(Exchange() + "/workstations/BETA@trader2/workstation.creds"), credentials);
    BackOnLine(marks);
    Trade("ALFA-AFTER-RESTART", marks[0]);
}

TEST(ExchangeScript, RefusesAFolderThatIsNotItsOwnAndDeletesNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString foreign = dir.filePath(QStringLiteral("srv"));
    ASSERT_TRUE(QDir().mkpath(foreign + QStringLiteral("/keep")));
    QFile trader(foreign + QStringLiteral("/keep/positions.csv"));
    ASSERT_TRUE(trader.open(QIODevice::WriteOnly));
    trader.write("ALFA;100\n");
    trader.close();
    QFile plain(dir.filePath(QStringLiteral("a-file")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("not a folder\n");
    plain.close();
    for (const QString& given : {foreign, plain.fileName()}) {
        SCOPED_TRACE(given.toStdString());
        QProcess script;
        script.start(QStringLiteral(EXCHANGE_SCRIPT), {QStringLiteral("--dir"), given});
        ASSERT_TRUE(script.waitForFinished(30000));
        EXPECT_EQ(script.exitCode(), 2);
        EXPECT_TRUE(script.readAllStandardError().contains("is not the exchange's folder"));
    }
    EXPECT_EQ(ReadText((foreign + QStringLiteral("/keep/positions.csv")).toStdString()), "ALFA;100\n");
    EXPECT_EQ(QDir(foreign).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("keep")})
        << "nothing written either";
    EXPECT_EQ(ReadText(plain.fileName().toStdString()), "not a folder\n");
}

}  // namespace
