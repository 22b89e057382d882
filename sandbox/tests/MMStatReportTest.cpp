// The exchange's market-making statistics reports: every interval, to each logged-in client, the
// requirement and actual records of the instruments on which its firm keeps market-making quotes.
#include "sandbox/MMStatMessage.h"
#include "sandbox/SandboxExchange.h"
#include "sandbox/tests/SandboxTestSupport.h"

#include "link/Bcd.h"
#include "link/MsgRecord.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <map>
#include <set>

namespace mm_stat_report_test {
namespace {

using namespace std::chrono_literals;

constexpr const char* kAlfa = "ALFA@trader1.GUI3";
constexpr const char* kAlfaAdmin = "ALFA@admin.GUI3";
constexpr const char* kBeta = "BETA@trader2.GUI3";
constexpr const char* kGamma = "GAMMA@trader3.GUI3";

// One parsed statistics record together with the client it was addressed to, so a test can group
// records by receiver after the raw messages are gone.
struct Report {
  std::string client;
  MsgMMStat stat{};
};

// The fixture runs a whole exchange against a recording outbox and a clock the test moves by hand.
// A test logs clients in, sets the interval with Every, moves time with Advance, calls
// SendDueMMStats as the timer would, and reads the outcome through Reports.
class MMStatReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(exchange_.LoadDataSet(VANTOR_TESTDATA_DIR "/sandbox", &error)) << error;
    exchange_.SetLog(log_.Sink());
    // The clock reads nowMs_ on each call, so Advance changes the exchange's idea of the time at
    // once and no test has to sleep through an interval.
    exchange_.SetClock([this] { return LoginGuard::TimePoint(std::chrono::milliseconds(nowMs_.load())); });
    // ALFA makes the market in NWND and ACME on both sides; its ordinary order on BOND26 and BETA's
    // market-making quote on ORCA27 are no business of ALFA's reports.
    for (const char* issue : {"NWND", "ACME"})
      for (int mm = 1; mm <= 3; ++mm) {
        // The prices fan out from 100, so the two sides never meet: mm 1 gives a bid of 99.80 and
        // an ask of 101.20, mm 3 gives 97.80 and 103.20. The three quotes a side are what the last
        // report test counts as bidNumber1 and askNumber1.
        Quote(issue, "ALFA", "B", std::to_string(100 - mm) + ".80", mm);
        Quote(issue, "ALFA", "A", std::to_string(100 + mm) + ".20", mm);
      }
    // An mm of 0 makes this an ordinary order, so BOND26 must not show up in a report although
    // ALFA is its firm.
    Quote("BOND26", "ALFA", "B", "98.5", 0);
    Quote("ORCA27", "BETA", "A", "40", 1);
    // Whatever the inserts sent is thrown away here, so the tests start with an empty outbox.
    outbox_.Take();
  }

  // The helper returns void because ASSERT_TRUE needs that; a failed insert ends only this call
  // and is reported with the exchange's own error text.
  void Quote(const char* issue, const char* firm, const char* side, const std::string& price, int mm) {
    std::uint32_t id = 0;
    std::string error;
    ASSERT_TRUE(exchange_.InsertRow("Quote",
                                    {{"issue_name", issue}, {"firm_name", firm}, {"type", side}, {"price", price},
                                     {"qty", "1000"}, {"mm", std::to_string(mm)}},
                                    &id, &error))
        << error;
  }

  void Every(unsigned seconds) {
    // The settings are read, changed in one field and written back, so the data set's other
    // activity settings survive. Zero seconds switches the reports off.
    ActivitySettings settings = exchange_.Activity();
    settings.mmStatSeconds = seconds;
    exchange_.SetActivity(settings);
  }

  // The statistics records sent since the last call, parsed.
  std::vector<Report> Reports() {
    std::vector<Report> reports;
    // Take empties the outbox, so two calls in a row never return the same record, and messages of
    // other types are dropped along with the ones parsed here.
    for (const SandboxMessage& message : outbox_.Take()) {
      if (message.type != kMsgTypeMMStat) continue;
      EXPECT_EQ(message.from, ".ds");
      MsgRecord record{};
      EXPECT_EQ(SetMsgRecordBody(record, message.body.data(), static_cast<std::uint32_t>(message.body.size())), kResultOk);
      Report report{message.to};
      EXPECT_EQ(ParseMsgMMStat(report.stat, record), kResultOk);
      // The record must be released after parsing and not before, since ParseMsgMMStat reads the
      // body that SetMsgRecordBody put into it.
      FreeMsgRecord(record);
      reports.push_back(report);
    }
    return reports;
  }

  void Advance(std::chrono::milliseconds by) { nowMs_ += by.count(); }

  // The outbox is declared before the exchange because members are constructed in that order and
  // the exchange is handed a reference to it.
  RecordingOutbox outbox_;
  SandboxExchange exchange_{outbox_};
  LogRecorder log_;
  std::atomic<std::int64_t> nowMs_{1000000};
};

double Percent(const std::uint8_t* value) {
  // The start value of -1 is no possible share or spread, so a failed conversion also trips the
  // comparisons with zero in the callers.
  double result = -1;
  EXPECT_EQ(BcdToDouble(result, value, kBcdPercent), kResultOk);
  return result;
}

TEST_F(MMStatReportTest, EachLoggedInClientGetsItsFirmsInstrumentsOnlyWhenTheReportIsDue) {
  Every(30);
  exchange_.Login(kAlfa, "ALFA@trader1", "alfa-demo");
  exchange_.Login(kAlfaAdmin, "ALFA@admin", "alfa-admin-demo");
  exchange_.Login(kGamma, "GAMMA@trader3", "gamma-demo");  // no market-making quotes
  exchange_.ClientArrived(kBeta, kBeta);                    // on the bus, never logged in
  // Logging in may send messages of its own; they are dropped so that the later calls see only
  // what the ticks produce.
  outbox_.Take();

  exchange_.SendDueMMStats();  // the first tick only starts the interval
  Advance(29s);
  exchange_.SendDueMMStats();
  EXPECT_TRUE(Reports().empty()) << "nothing before the interval has passed";

  // This brings the time to exactly 30 s after the first tick, which shows that the interval's end
  // itself counts as due.
  Advance(1s);
  exchange_.SendDueMMStats();
  std::map<std::string, std::vector<std::pair<std::string, char>>> got;
  // The records are grouped by receiver while their sending order is kept, because the checks
  // below rely on positions: 0 and 1 belong to NWND, 2 and 3 to ACME.
  for (const Report& report : Reports()) got[report.client].emplace_back(report.stat.name, report.stat.kind);
  ASSERT_EQ(got.size(), 2u) << "ALFA's two workstations and nobody else";
  for (const char* client : {kAlfa, kAlfaAdmin}) {
    const auto& records = got[client];
    ASSERT_EQ(records.size(), 4u) << client;
    // The requirement before the actual record of each instrument, in the order the quotes came.
    EXPECT_EQ(records[0], std::make_pair(std::string("NWND"), 'R'));
    EXPECT_EQ(records[1].first, "NWND");
    EXPECT_EQ(records[2], std::make_pair(std::string("ACME"), 'R'));
    EXPECT_EQ(records[3].first, "ACME");
    // Only the requirement has the fixed kind 'R'. The actual record says 'Y' or 'N' depending on
    // the figures achieved, so either one is accepted here.
    for (int i : {1, 3}) EXPECT_TRUE(records[i].second == 'Y' || records[i].second == 'N') << records[i].second;
  }

  Advance(10s);
  exchange_.SendDueMMStats();
  EXPECT_TRUE(Reports().empty()) << "the next report waits for its own interval";
  Advance(20s);
  exchange_.SendDueMMStats();
  // The 10 s and 20 s steps add up to one interval. Two clients with two instruments and two
  // records each make 8.
  EXPECT_EQ(Reports().size(), 8u);

  exchange_.Logout(kAlfaAdmin);
  // Five minutes hold ten intervals of 30 s, yet the first tick sends one report and the second,
  // at the same moment, sends nothing. With one workstation left that is 1 x 2 x 2 = 4 records.
  Advance(5min);  // a long stall makes up nothing: one report, then the interval again
  exchange_.SendDueMMStats();
  exchange_.SendDueMMStats();
  std::set<std::string> clients;
  const std::vector<Report> after = Reports();
  for (const Report& report : after) clients.insert(report.client);
  EXPECT_EQ(after.size(), 4u);
  EXPECT_EQ(clients, std::set<std::string>{kAlfa}) << "a logged-out workstation hears no more";
}

TEST_F(MMStatReportTest, NoReportsUnlessTheSettingsAskForThem) {
  exchange_.Login(kAlfa, "ALFA@trader1", "alfa-demo");
  EXPECT_EQ(exchange_.MMStatInterval(), 0s) << "the tests' data set asks for none";
  for (int i = 0; i < 3; ++i) {
    exchange_.SendDueMMStats();
    Advance(1h);
  }
  EXPECT_TRUE(Reports().empty());

  Every(30);
  // As after a start, the first tick once the reports are switched on only begins the interval;
  // the report comes with the tick 30 s later.
  exchange_.SendDueMMStats();
  Advance(30s);
  exchange_.SendDueMMStats();
  EXPECT_FALSE(Reports().empty());
  Every(0);
  // A report would be due at this point under the old setting, so the silence comes from the zero
  // and not from the clock.
  Advance(30s);
  exchange_.SendDueMMStats();
  EXPECT_TRUE(Reports().empty()) << "switched off again";
}

TEST_F(MMStatReportTest, ObligationsStayWhileTheAchievedFiguresVarySoThatSomeAreMetAndSomeNot) {
  exchange_.Login(kAlfa, "ALFA@trader1", "alfa-demo");
  outbox_.Take();
  std::set<char> kinds;
  std::set<double> timeShares;
  std::map<std::string, std::string> requirement;  // the requirement record's bytes by instrument
  for (int report = 0; report < 20; ++report) {
    // This sends a report at once without asking whether one is due, so twenty reports need
    // neither an interval nor a moving clock.
    exchange_.SendMMStatReport();
    for (const Report& r : Reports()) {
      // The record as it goes on the wire (the structure's padding is no part of it), without the
      // moment of the report.
      MsgMMStat figures = r.stat;
      figures.field82 = Moment{};
      MsgRecord composed{};
      EXPECT_EQ(ComposeMsgMMStat(figures, composed), kResultOk);
      const std::string bytes(reinterpret_cast<const char*>(composed.body), composed.length);
      FreeMsgRecord(composed);
      if (r.stat.kind == 'R') {
        // emplace stores the bytes only for an instrument's first requirement record. Later ones
        // get the stored entry back with first false and are compared with it.
        const auto [it, first] = requirement.emplace(r.stat.name, bytes);
        EXPECT_TRUE(first || it->second == bytes) << r.stat.name << ": the obligations do not move";
        EXPECT_GT(Percent(r.stat.spread1), 0);
        EXPECT_GT(Percent(r.stat.spread2), Percent(r.stat.spread1)) << "the second variant is the looser";
        EXPECT_GT(r.stat.askNumber1, 0u);
        EXPECT_GT(r.stat.bidVolume1, 0u);
        continue;
      }
      kinds.insert(r.stat.kind);
      timeShares.insert(Percent(r.stat.timeShare));
      EXPECT_EQ(r.stat.bidNumber1, 3u) << "the maker's three bids";
      EXPECT_EQ(r.stat.askNumber1, 3u);
      EXPECT_GT(Percent(r.stat.spread1), 0);
      EXPECT_GE(Percent(r.stat.volumeSpread1), Percent(r.stat.spread1));
      EXPECT_STREQ(r.stat.periodName, "Main session");
    }
  }
  EXPECT_EQ(requirement.size(), 2u);
  EXPECT_EQ(kinds, (std::set<char>{'N', 'Y'})) << "obligations met in some reports and missed in others";
  // Twenty reports on two instruments give 40 actual records; more than five distinct time shares
  // among them are enough to show that the figures move.
  EXPECT_GT(timeShares.size(), 5u) << "the figures vary from one report to the next";
}

TEST(MMStatSettings, TheIntervalIsReadFromTheSandboxSection) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const struct {
    const char* value;
    unsigned seconds;
  } cases[] = {{"30", 30}, {"0", 0}, {"-5", 0}, {"ten", 0}, {"30s", 0}, {"86400", 86400}, {"86401", 0}};
  for (const auto& c : cases) {
    const std::string ini = (dir.path() + "/VAZUZO.ini").toStdString();
    QFile file(QString::fromStdString(ini));
    // Each case writes to the same path, so the file is truncated to leave nothing of the previous
    // value behind, and closed before the settings are read from it.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QByteArray("[SANDBOX]\nMMStatistics=") + c.value + "\n");
    file.close();
    EXPECT_EQ(ActivitySettings::Read(std::string(), ini).mmStatSeconds, c.seconds) << c.value;
  }
  EXPECT_EQ(ActivitySettings::Read(VANTOR_TESTDATA_DIR "/sandbox", std::string()).mmStatSeconds, 0u);
}

}  // namespace
}  // namespace mm_stat_report_test
