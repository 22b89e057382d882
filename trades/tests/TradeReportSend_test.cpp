// The Trade Report page sending for real against the sandbox's default data set, offscreen and driven
// by control id: where each report goes and how, the report coming back through the page's watcher,
// the counterparty's affirm, delete, the stages of a "T+N" report, and every failure of the send.
#include "trades/tests/TradePageTestSupport.h"

#include "trades/TradeReportCompose.h"

#include "link/Link.h"
#include "link/SignTransaction.h"
#include "link/VoiceNotice.h"
#include "platform/comm/Larnix.h"
#include "platform/os/Profile.h"
#include "tables/IssueCode.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <fstream>
#include <functional>

namespace trade_dlg_test {

// The page with the firm's record, the issue codes and the signer's session of ALFA@trader1.
class TradeSendTest : public TradeDlgTest {
protected:
    void SetUp() override
    {
        TradeDlgTest::SetUp();
        OpenSending();
    }
    void TearDown() override
    {
        page.reset();
        CloseSending();
        TradeDlgTest::TearDown();
    }
    ScriptedTradeDlg& MakeSendingPage()
    {
        ScriptedTradeDlg& p = MakePage();
        p.real = true;
        return p;
    }
    // A report of the instrument to BETA at 10 x 3, submitted.
    void SubmitNew(const char* issue, const char* contra = "BETA")
    {
        Choose(issue);
        Pick(IDC_CONTRA, contra);
        // Instruments settled through their own scheme take the settlement currency of the customer's pair.
        if (page->Model().f.settlCurrency.isEmpty())
            Pick(IDC_CUSTOMER, "ALF01");
        Type(IDC_PRICE, "10");
        Type(kQuantity, "3");
        Press(IDOK);
    }
    std::uint32_t Number() { return Text(IDC_NUMBER).toUInt(); }
    std::string RowStatus(std::uint32_t id) { return Exchange().CellText("Trade", id, "status").value_or("none"); }
    // The counterparty's own workstation answers the report: BETA@trader2 logged in on the bus.
    void CounterpartySends(char action, std::uint32_t id)
    {
        const std::string client = "BETA@trader2.GUI3";
        ASSERT_TRUE(Exchange().Login(client, "BETA@trader2", "beta-demo").accepted);
        MsgTrade trade{};
        trade.msg_action = action;
        trade.id = id;
        trade.type = 'B';
        trade.type_ext = ' ';
        trade.action = 'P';
        SetBcdZero(trade.volume, kBcdMoney);
        trade.myID = 2;
        SetText(trade.my_name, "BETA");
        SetText(trade.memo, "seen");
        Record record;
        ASSERT_EQ(ComposeMsgTrade(trade, record.r), kResultOk);
        SandboxReply reply;
        ASSERT_TRUE(Exchange().Handle({"ROOT.BackServ", client, 0, kMsgTypeTrade, kTransactionFlags,
                                       std::string(reinterpret_cast<const char*>(record.r.body), record.r.length)},
                                      true, reply));
        Exchange().AfterReply();
    }
};

TEST_F(TradeSendTest, EachReportTakesItsRoadAndComesBackLiveInItsFirstStatus)
{
    const std::string settings = LarnixGetIniPath();
    const struct {
        const char* issue;
        const char* verba;     // [SIGN] VERBA; nullptr: not set
        const char* address;   // where the report arrives
        std::uint16_t type;    // as it arrives
        int mode;              // when it has come back
        const char* state;     // its state text then
        const char* status;    // the sandbox's row
    } cases[] = {
        {"ACME", nullptr, "ROOT.BackServ", kMsgTypeTrade, kTradeNEW, "UNC", "1"},
        {"NWND", nullptr, "ROOT.BackServ", kMsgTypeTrade, kTradeNEW, "UNC", "1"},
        {"BOND26", nullptr, "ROOT.check", kMsgTypeSignedEnvelope, kTradeNEI, "UNI", "14"},
        {"GULD28", nullptr, "ROOT.check", kMsgTypeSignedEnvelope, kTradeNEL, "UNL", "32"},
        // Signing off: the report itself, plain, to the check server's send address.
        {"BOND26", "0", "ROOT.master", kMsgTypeTrade, kTradeNEI, "UNI", "14"},
        {"GULD28", "1", "ROOT.check", kMsgTypeSignedEnvelope, kTradeNEL, "UNL", "32"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.issue) + " VERBA " + (c.verba ? c.verba : "unset"));
        ASSERT_TRUE(WritePrivateProfileString("SIGN", "VERBA", c.verba, settings.c_str()));
        CloseSignSession();
        ScriptedTradeDlg& p = MakeSendingPage();
        Exchange().ClearReceived();
        SubmitNew(c.issue);
        ASSERT_NE(p.Model().mode, kTradeError) << Text(IDC_REPLY).toStdString();
        const std::vector<SandboxMessage> at = Exchange().ReceivedAt(c.address);
        ASSERT_EQ(at.size(), 1u);
        EXPECT_EQ(at[0].type, c.type);
        EXPECT_EQ(at[0].flags, kTransactionFlags);
        for (const char* other : {"ROOT.BackServ", "ROOT.check", "ROOT.master"})
            if (std::string(other) != c.address) {
                EXPECT_TRUE(Exchange().ReceivedAt(other).empty()) << other;
            }
        if (c.type == kMsgTypeSignedEnvelope) {
            EXPECT_NE(at[0].body.find("<MsgTrade>"), std::string::npos) << "the report's XML form, signed";
        }
        // The number is the exchange's, nine digits; the moment dd/mm/yy hh:mm.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{9}$")).match(Text(IDC_NUMBER)).hasMatch())
            << Text(IDC_NUMBER).toStdString();
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d$"))
                        .match(Text(5143))
                        .hasMatch())
            << Text(5143).toStdString();
        const std::uint32_t id = Number();
        EXPECT_EQ(RowStatus(id), c.status);
        EXPECT_EQ(Exchange().CellText("Trade", id, "issue_name"), c.issue);
        EXPECT_EQ(Exchange().CellText("Trade", id, "conf_name"), "BETA");
        // The watcher brings the row back and the page refills from it.
        EXPECT_TRUE(WaitUntil([&] { return static_cast<std::uint32_t>(p.ReportWatcher().GetObjectId()) == id; }));
        EXPECT_TRUE(WaitUntil([&] { return p.Model().mode == c.mode && Text(IDC_STATE) == QLatin1String(c.state); }))
            << Text(IDC_STATE).toStdString();
        EXPECT_EQ(p.Model().f.instrument, QString::fromLatin1(c.issue));
        EXPECT_EQ(p.Model().f.contra, QStringLiteral("BETA"));
        EXPECT_EQ(Number(), id);
    }
    WritePrivateProfileString("SIGN", "VERBA", nullptr, settings.c_str());
}

TEST_F(TradeSendTest, TheCounterpartysAffirmRefillsThePageAndKeepsItsStatusLineWithTheNews)
{
    auto colors = std::make_unique<CAppColorTable>();
    g_pAppColorTable = colors.get();
    ScriptedTradeDlg& p = MakeSendingPage();
    SubmitNew("ACME");
    ASSERT_TRUE(WaitUntil([&] { return p.Model().mode == kTradeNEW && Text(IDC_STATE) == QLatin1String("UNC"); }));
    const std::uint32_t id = Number();
    // The report as it came back from the exchange.
    host.ShowWindow(SW_SHOWNA);
    p.ShowWindow(SW_SHOWNA);
    p.GetWidget()->grab();
    QImage shot;
    SaveScreenshot(p.GetWidget(), QStringLiteral("trade-report-new.png"), &shot);
    EXPECT_FALSE(shot.isNull());
    p.ShowWindow(SW_HIDE);
    g_pAppColorTable = nullptr;
    CounterpartySends('A', id);
    EXPECT_EQ(RowStatus(id), "2");
    ASSERT_TRUE(WaitUntil([&] { return p.Model().mode == kTradeCOM; }));
    EXPECT_EQ(Text(IDC_STATE), QStringLiteral("COM"));
    EXPECT_EQ(Text(IDC_REPLY), QStringLiteral("Report was affirmed by counterparty"));
    EXPECT_EQ(Exchange().CellText("Trade", id, "conf_memo"), "seen");
}

TEST_F(TradeSendTest, DeleteUnderConfDelAsksAndTheRowMovesToDeleted)
{
    ASSERT_TRUE(GetProfileWriter().WriteProfileString(QStringLiteral("TradeReport"), QStringLiteral("ConfDel"),
                                                      QStringLiteral("1")));
    ScriptedTradeDlg& p = MakeSendingPage();
    SubmitNew("ACME");
    ASSERT_TRUE(WaitUntil([&] { return p.Model().mode == kTradeNEW && Text(IDC_STATE) == QLatin1String("UNC"); }));
    const std::uint32_t id = Number();
    {
        BoxRecorder yes(IDYES);
        Press(IDC_DELETE);
        ASSERT_EQ(yes.boxes.size(), 1u);
        EXPECT_EQ(yes.boxes[0].text, QStringLiteral("Confirm deleting?"));
    }
    EXPECT_EQ(p.sent.back(), 'D');
    EXPECT_EQ(RowStatus(id), "11");
    EXPECT_TRUE(WaitUntil([&] { return p.Model().mode == kTradeDEL; }));
}

TEST_F(TradeSendTest, ATPlusNReportStepsThroughItsStagesAndAClearingReportComesBackInOne)
{
    // An instrument settled "HVN" (flag 0x4) or "T+N" (flag 0x400), as the trader picks, with its issue code.
    InsertIssue({{"name", "TPLN"}, {"full_name", "T plus N share"}, {"currency", "EUR"}, {"settl_currency", "USD"},
                 {"price_currency", "EUR"}, {"type", "1044"}, {"depo_accounts", "A"}, {"lot", "1"},
                 {"lot_volume", "1"}, {"delivery_days", "3"}});
    std::string error;
    ASSERT_TRUE(Exchange().InsertRow("IsCode", {{"issue_name", "TPLN"}, {"i_code", "DE0000000099"}, {"i_code_s", "TPLN-DE"}},
                                     nullptr, &error))
        << error;
    ScriptedTradeDlg& p = MakeSendingPage();
    Choose("TPLN");
    Pick(IDC_SCHEME, "T+N");
    ASSERT_EQ(p.Model().f.reg, QStringLiteral("T+N"));
    Pick(IDC_CONTRA, "BETA");
    // A "T+N" report settles in the currency of the customer's pair: the trader names the customer.
    Pick(IDC_CUSTOMER, "ALF01");
    Type(IDC_PRICE, "10");
    Type(kQuantity, "3");
    p.Model().f.issue = QStringLiteral("TPLN-DE");
    p.PushControls();
    Press(IDOK);
    const std::uint32_t id = Number();
    ASSERT_NE(id, 0u) << Text(IDC_REPLY).toStdString();
    EXPECT_EQ(RowStatus(id), "24");
    EXPECT_EQ(Exchange().CellText("Trade", id, "dcc"), "T+N");
    ASSERT_TRUE(WaitUntil([&] { return p.Model().mode == kTradeNEO; }));
    // Each stage is the next side's to send: the page's when its Submit is open, else the counterparty's.
    for (const auto& [stage, status] : {std::pair{kTradeEOM, "25"}, std::pair{kTradeEOA, "26"}, std::pair{kTradeCOB, "18"}}) {
        SCOPED_TRACE(status);
        const auto mode = stage;  // a name the wait below can capture
        if (Enabled(IDOK)) {
            EXPECT_EQ(Text(IDOK), QStringLiteral("&Affirm"));
            Press(IDOK);
            EXPECT_EQ(p.sent.back(), 'T');
        } else {
            CounterpartySends('T', id);
        }
        EXPECT_EQ(RowStatus(id), status) << Text(IDC_REPLY).toStdString();
        EXPECT_TRUE(WaitUntil([&] { return p.Model().mode == mode; })) << p.Model().mode;
    }

    Press(IDCANCEL);
    SubmitNew("ACME", "CS");
    const std::uint32_t clearing = Number();
    ASSERT_NE(clearing, 0u) << Text(IDC_REPLY).toStdString();
    EXPECT_EQ(RowStatus(clearing), "12");
    EXPECT_EQ(Exchange().CellText("Trade", clearing, "type"), "C");
    EXPECT_TRUE(WaitUntil([&] { return p.Model().mode == kTradeONE; }));
    EXPECT_EQ(p.Model().f.contra, QStringLiteral("CS"));
}

TEST_F(TradeSendTest, EveryFailureLeavesErrorInDarkRedWithItsTextAndTheBoxOnlyWhenAskedFor)
{
    const struct {
        const char* what;
        const char* issue;
        SendFault fault;
        QString status;
        bool beep;
        bool reached;    // something reached the exchange's transaction or check servers
    } cases[] = {
        {"refused by the exchange", "ACME", ExchangeRefuses("Refused here"), QStringLiteral("Refused here"), false,
         true},
        // The bus answers in the exchange's place: nothing reaches it.
        {"a reply that never comes", "ACME", BusRefuses("No reply in time"), QStringLiteral("No reply in time"), true,
         false},
        {"an unparsable reply", "ACME", ReplyDoesNotParse(), QStringLiteral("COREMSG reply parse error"), false, true},
        {"signing failed", "BOND26", SigningFails(), QStringLiteral("Verba has returned ERR_CANT_INIT_SIGN"), false,
         false},
        {"a failed send", "ACME", NothingDelivered(), QStringLiteral("Send Failed"), false, false},
        {"a validation gap", "ACME", {[&] { Type(kQuantity, "0"); }}, QStringLiteral("Quantity was not defined"),
         false, false},
    };
    for (const char* shown : {"1", "0"}) {
        ASSERT_TRUE(GetProfileWriter().WriteProfileString(QStringLiteral("DialogWarning"),
                                                          QStringLiteral("ShowPopUpWarning"), QString::fromLatin1(shown)));
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", ShowPopUpWarning " + shown);
            ScriptedTradeDlg& p = MakeSendingPage();
            Choose(c.issue);
            Pick(IDC_CONTRA, "BETA");
            if (p.Model().f.settlCurrency.isEmpty())
                Pick(IDC_CUSTOMER, "ALF01");
            Type(IDC_PRICE, "10");
            Type(kQuantity, "3");
            c.fault.arrange();
            Exchange().ClearReceived();
            BoxRecorder boxes;
            const std::size_t beeps = VoiceBeepsDuring(Exchange(), [&] { Press(IDOK); });
            c.fault.restore();
            EXPECT_EQ(p.Model().mode, kTradeError);
            EXPECT_EQ(Text(IDC_STATE), QStringLiteral("ERR"));
            EXPECT_EQ(Text(IDC_REPLY), c.status);
            EXPECT_TRUE(p.Model().busy);
            EXPECT_EQ(beeps, c.beep ? 1u : 0u);
            std::size_t reached = 0;
            for (const char* address : {"ROOT.BackServ", "ROOT.check", "ROOT.master"})
                reached += Exchange().ReceivedAt(address).size();
            EXPECT_EQ(reached, c.reached ? 1u : 0u);
            ASSERT_EQ(boxes.boxes.size(), shown[0] == '1' ? 1u : 0u);
            if (!boxes.boxes.empty()) {
                EXPECT_EQ(boxes.boxes[0].text, Text(IDC_REPLY));
            }
            QWidget* line = p.GetDlgItem(IDC_REPLY)->GetWidget();
            line->grab();
            EXPECT_EQ(line->palette().color(QPalette::Text), QColor(127, 0, 0));
        }
    }
}

// The customer is only ever the one chosen: without one the box shows none, and the report is refused
// where its settlement currency follows the customer's pair, or goes out naming no customer where the
// currency comes from the settings; never for the first pair of the list.
TEST_F(TradeSendTest, AnEmptyCustomerIsRefusedOrSentEmptyNeverAsTheFirstPair)
{
    const struct {
        const char* issue;
        const char* customer;  // chosen in the box, or none
        const char* refusal;   // the status line when refused, or nullptr when it is sent
        const char* pair;      // the report's own customer at the exchange
    } cases[] = {
        {"BOND26", nullptr, "Customer or Currency was not defined", nullptr},
        {"BOND26", "ALF01", nullptr, "ALF01"},
        {"ACME", nullptr, nullptr, ""},
        {"ACME", "ALF02", nullptr, "ALF02"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.issue) + " customer " + (c.customer ? c.customer : "none"));
        ScriptedTradeDlg& p = MakeSendingPage();
        Choose(c.issue);
        Pick(IDC_CONTRA, "BETA");
        if (c.customer)
            Pick(IDC_CUSTOMER, c.customer);
        else
            EXPECT_EQ(qobject_cast<QComboBox*>(p.GetDlgItem(IDC_CUSTOMER)->GetWidget())->currentIndex(), -1);
        EXPECT_EQ(Text(IDC_CUSTOMER), QString::fromLatin1(c.customer ? c.customer : ""));
        Type(IDC_PRICE, "10");
        Type(kQuantity, "3");
        Exchange().ClearReceived();
        Press(IDOK);
        EXPECT_EQ(p.Model().Customer(), QString::fromLatin1(c.customer ? c.customer : ""));
        std::size_t reached = 0;
        for (const char* address : {"ROOT.BackServ", "ROOT.check", "ROOT.master"})
            reached += Exchange().ReceivedAt(address).size();
        if (c.refusal) {
            EXPECT_EQ(p.Model().mode, kTradeError);
            EXPECT_EQ(Text(IDC_REPLY), QString::fromLatin1(c.refusal));
            EXPECT_EQ(reached, 0u);
            continue;
        }
        ASSERT_NE(p.Model().mode, kTradeError) << Text(IDC_REPLY).toStdString();
        EXPECT_EQ(reached, 1u);
        EXPECT_EQ(Exchange().CellText("Trade", Number(), "init_pair").value_or("none"), c.pair);
    }
}

TEST_F(TradeSendTest, TheIssueCodeIsThePagesIssueForASaleOrTPlusNAndBlanksForAPurchase)
{
    ScriptedTradeDlg& p = MakePage();
    Choose("ACME");
    CTradeReportModel& m = p.Model();
    m.f.issue = QStringLiteral("ACME-DE");
    const struct {
        int direction;
        const char* reg;
        const char* code;
    } cases[] = {{0, "", "DE0000000024"}, {1, "", "            "}, {1, "T+N", "DE0000000024"}, {0, "T+N", "DE0000000024"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.reg) + (c.direction ? " purchase" : " sale"));
        m.direction = c.direction;
        m.f.reg = QString::fromLatin1(c.reg);
        EXPECT_EQ(LookUpTradeReportValues(m, QStringLiteral("ALFA")).issueCode, QString::fromLatin1(c.code));
    }
    m.f.issue = QStringLiteral("NOPE");
    m.direction = 0;
    EXPECT_EQ(LookUpTradeReportValues(m, QStringLiteral("ALFA")).issueCode, QString()) << "no row matches";
    const TradeReportTableValues stranger = LookUpTradeReportValues(m, QStringLiteral("OMEGA"));
    EXPECT_EQ(stranger.ownFirmId, 0u);
    EXPECT_EQ(stranger.ownFirm, QStringLiteral("OMEGA"));
    const TradeReportTableValues own = LookUpTradeReportValues(m, QStringLiteral("ALFA"));
    EXPECT_EQ(own.ownFirmId, 1u);
    EXPECT_EQ(own.contraId, 0u) << "no contra chosen";
}

}  // namespace trade_dlg_test
