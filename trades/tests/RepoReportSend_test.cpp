// The Repo Report page sending for real against the sandbox's default data set, signed through its
// check server, offscreen and driven by control id: a new repo, the counterparty's affirm, new terms
// proposed, accepted and rejected, delete, every failure of the send, and printing.
#include "trades/tests/RepoReportTestSupport.h"

#include "trades/ReportPrint.h"
#include "trades/tests/TradePrintSupport.h"

#include "link/Link.h"
#include "link/SignTransaction.h"
#include "link/tests/TransactionTestSupport.h"
#include "platform/comm/LarnixLog.h"
#include "platform/ui/AccelTable.h"
#include "platform/ui/ModalHook.h"
#include "platform/ui/post/Post.h"
#include "platform/ui/Print.h"
#include "tables/IssueCode.h"

#include <QApplication>
#include <QFile>
#include <QRegularExpression>

#include <functional>

namespace trade_dlg_test {
namespace {

// Each test plays two sides. The trader's side goes through the page's controls, while the other
// side writes straight to the sandbox exchange through CounterpartySends and ExchangeMoves. Rows
// can be read as soon as a click or helper returns, but the page follows a change only once its
// notice is handled, so page checks after a change wait through Settles or ReachesMode.
class RepoSendTest : public RepoReportDlgTest {
protected:
    void SetUp() override
    {
        RepoReportDlgTest::SetUp();
        OpenSending();
    }
    void TearDown() override
    {
        // The page goes first, while the sending set-up it was opened under still stands; the rest
        // undoes SetUp in reverse order.
        repo.reset();
        CloseSending();
        RepoReportDlgTest::TearDown();
    }
    ScriptedRepoDlg& MakeSendingRepo()
    {
        ScriptedRepoDlg& p = MakeRepo();
        p.real = true;
        return p;
    }
    // toUInt gives 0 for an empty or non-numeric box, so a repo that got no number reads as 0.
    std::uint32_t Number() { return Shown(IDC_NUMBER).toUInt(); }
    // A missing row or cell reads as "none", so a comparison fails with readable text instead of
    // touching an empty optional.
    std::string RowStatus(std::uint32_t id) { return Exchange().CellText("Trade", id, "status").value_or("none"); }
    // A new repo of BOND26 with BETA, sent; its number once the exchange has it.
    std::uint32_t SubmitNewRepo(ScriptedRepoDlg& p)
    {
        FillNewRepo();
        Click(IDOK);
        // EXPECT rather than ASSERT, because ASSERT needs a function returning void. After a
        // failed send the test therefore goes on with whatever number the box holds.
        EXPECT_NE(p.Model().mode, kRepoError) << Shown(IDC_REPLY).toStdString();
        return Number();
    }
    // The counterparty's own workstation answers the repo: BETA@trader2 logged in on the bus.
    void CounterpartySends(char action, std::uint32_t id, const Moment& newDate = Moment{}, const char* newPrice = "0")
    {
        const std::string client = "BETA@trader2.GUI3";
        // An ASSERT in here leaves only this helper, not the calling test, so callers check the
        // row or the page afterwards.
        ASSERT_TRUE(Exchange().Login(client, "BETA@trader2", "beta-demo").accepted);
        MsgTrade trade{};
        trade.msg_action = action;
        trade.id = id;
        trade.type = 'B';
        trade.type_ext = 'R';
        trade.action = 'S';
        trade.repo_action = '5';
        // The default Moment{} and price "0" stand for an answer without new terms, as with 'A';
        // the 'U' calls pass both a date and a price.
        trade.new_delivery_date = newDate;
        ASSERT_EQ(BcdFromTextA(trade.new_price, kBcdPrice, newPrice), kResultOk);
        SetBcdZero(trade.volume, kBcdMoney);
        trade.myID = 2;
        SetText(trade.my_name, "BETA");
        SetText(trade.memo, "their desk");
        Record record;
        // The body is handed on with its explicit length, so zero bytes inside the composed record
        // are kept; a plain C-string copy would stop at the first one.
        ASSERT_EQ(ComposeMsgTrade(trade, record.r), kResultOk);
        SandboxReply reply;
        ASSERT_TRUE(Exchange().Handle({"ROOT.BackServ", client, 0, kMsgTypeTradeSigned, kTransactionFlags,
                                       std::string(reinterpret_cast<const char*>(record.r.body), record.r.length)},
                                      true, reply));
        Exchange().AfterReply();
    }
    void ExchangeMoves(std::uint32_t id, const char* status)
    {
        // Sets the status on the row directly, with no trade message; the page learns of it
        // through its watcher like any other change.
        std::string error;
        ASSERT_TRUE(Exchange().ChangeRow("Trade", id, {{"status", status}}, &error)) << error;
    }
    // The page shows what the condition asks, and every notice of the row's changes is handled: a notice
    // carries no row, so one still queued behind the change the page already read would fill the page
    // again after the test's next click.
    bool Settles(const std::function<bool()>& condition)
    {
        // Both halves must hold in the same poll. An empty queue alone may mean the notice has not
        // arrived yet, and a true condition alone may leave one still waiting.
        return WaitUntil([&] { return condition() && PendingPostCount() == 0; });
    }
    // Reads through repo at every poll, so it needs a live page.
    bool ReachesMode(int mode) { return Settles([&] { return repo->Model().mode == mode; }); }
};

TEST_F(RepoSendTest, ANewRepoIsSignedToTheCheckServerAndComesBackInModeFour)
{
    ScriptedRepoDlg& p = MakeSendingRepo();
    // Drops whatever opening the page sent, so the single message expected below can only be the
    // new repo.
    Exchange().ClearReceived();
    const std::uint32_t id = SubmitNewRepo(p);
    EXPECT_EQ(p.sent, std::vector<char>{'N'});
    const std::vector<SandboxMessage> at = Exchange().ReceivedAt("ROOT.check");
    ASSERT_EQ(at.size(), 1u);
    EXPECT_EQ(at[0].type, kMsgTypeSignedEnvelope);
    EXPECT_NE(at[0].body.find("<MsgTrade>"), std::string::npos) << "the repo's XML form, signed";
    EXPECT_TRUE(Exchange().ReceivedAt("ROOT.BackServ").empty()) << "a repo always goes signed";
    // The number is the exchange's, nine digits; the reply's moment dd/mm/yy hh:mm.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{9}$")).match(Shown(IDC_NUMBER)).hasMatch())
        << Shown(IDC_NUMBER).toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d$")).match(p.replyMoment).hasMatch())
        << p.replyMoment.toStdString();
    // The row's status codes and the page's modes pair up through these tests: 14 with UNI, 18
    // with COB, 19 with BAC, 21 with BAA and 11 with DEL.
    EXPECT_EQ(RowStatus(id), "14");
    EXPECT_EQ(Exchange().CellText("Trade", id, "type_ext"), "R");
    EXPECT_EQ(Exchange().CellText("Trade", id, "repo_action"), "6");
    EXPECT_EQ(Exchange().CellText("Trade", id, "issue_name"), "BOND26");
    EXPECT_EQ(Exchange().CellText("Trade", id, "conf_name"), "BETA");
    EXPECT_EQ(Exchange().CellText("Trade", id, "dcc"), "HVN");
    EXPECT_EQ(Exchange().CellText("Trade", id, "init_pair"), "ALF01");
    // The watcher brings the row back and the page refills from it.
    EXPECT_TRUE(WaitUntil([&] { return static_cast<std::uint32_t>(p.ReportWatcher().GetObjectId()) == id; }));
    // Asks for the model's mode and the text in the state box together, so a model that changed
    // without its controls being refilled does not pass.
    EXPECT_TRUE(WaitUntil([&] { return p.Model().mode == kRepoUNI && Shown(IDC_STATE) == QLatin1String("UNI"); }))
        << Shown(IDC_STATE).toStdString();
    EXPECT_EQ(p.Model().f.instrument, QStringLiteral("BOND26"));
    EXPECT_EQ(p.Model().f.contra, QStringLiteral("BETA"));
    EXPECT_EQ(Number(), id);

    // Deleted by the initiator: the row is deleted, the page follows.
    Click(IDC_DELETE);
    // Only the last action is compared, since 'N' from the submit is still at the front of sent.
    // The row is read without a wait because the send is over when Click returns; the page's mode
    // comes later and needs one.
    EXPECT_EQ(p.sent.back(), 'D');
    EXPECT_EQ(RowStatus(id), "11");
    EXPECT_TRUE(ReachesMode(kRepoDEL));
}

// Walks one repo through its states: 14 on submit, 18 once affirmed, 19 when terms open, still 19
// through the proposal, acceptance and rejection, 21 on the initiator's affirm and 19 again after
// the delete. Each step starts from the state the one before left, so the order matters.
TEST_F(RepoSendTest, TheCounterpartyAffirmsThenProposesNewTermsWhichTheInitiatorAcceptsAndRejects)
{
    ScriptedRepoDlg& p = MakeSendingRepo();
    const std::uint32_t id = SubmitNewRepo(p);
    ASSERT_TRUE(ReachesMode(kRepoUNI));
    CounterpartySends('A', id);
    EXPECT_EQ(RowStatus(id), "18");
    ASSERT_TRUE(ReachesMode(kRepoCOB));
    EXPECT_EQ(Shown(IDC_STATE), QStringLiteral("COB"));

    // The repurchase comes due: the exchange opens the repo's terms, the counterparty proposes a new date.
    ExchangeMoves(id, "19");
    ASSERT_TRUE(ReachesMode(kRepoBAC));
    CounterpartySends('U', id, Moment{2027, 1, 20, 0, 0, 0, 0}, "99.1");
    EXPECT_EQ(RowStatus(id), "19");
    EXPECT_EQ(Exchange().CellText("Trade", id, "new_delivery_date").value_or("").substr(0, 10), "2027/01/20");
    // The proposal leaves the status at 19 and the mode at BAC, so waiting for a mode would
    // succeed at once; the new date is what shows that the page has read the change. The same day
    // appears as 2027/01/20 on the row, 20/01/27 in the model and 20 Jan 2027 in the box.
    ASSERT_TRUE(Settles([&] { return p.Model().f.newRepurchaseDate == QLatin1String("20/01/27"); }));
    // Pending terms change what the two buttons do: IDOK reads Accept and sends 'M', IDC_EDIT
    // reads Reject and sends 'R'. Without terms IDOK is Affirm again and sends 'A'.
    EXPECT_EQ(Shown(IDOK), QStringLiteral("&Accept"));
    EXPECT_EQ(Shown(IDC_EDIT), QStringLiteral("Reject"));
    EXPECT_EQ(Shown(IDC_STATE), QStringLiteral("BAC"));
    EXPECT_EQ(Shown(IDC_NEWSETTLE), QStringLiteral("20 Jan 2027"));
    EXPECT_FALSE(Shown(IDC_SETTLE).isEmpty()) << "the repurchase date";
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d\\d")).match(p.Model().f.moment).hasMatch());
    // The counterparty's "99.1" comes back padded to five decimals.
    EXPECT_EQ(p.Model().f.repurchasePrice, QStringLiteral("99.10000"));

    // Accepted with its new date: 'M', the terms stay on the row.
    Click(IDOK);
    EXPECT_EQ(p.sent.back(), 'M');
    EXPECT_EQ(p.Model().mode, kRepoBAC) << Shown(IDC_REPLY).toStdString();
    EXPECT_EQ(RowStatus(id), "19");
    EXPECT_EQ(Exchange().CellText("Trade", id, "new_delivery_date").value_or("").substr(0, 10), "2027/01/20");

    // Rejected: 'R' clears them, and the page shows none.
    Click(IDC_EDIT);
    EXPECT_EQ(p.sent.back(), 'R');
    EXPECT_EQ(RowStatus(id), "19");
    EXPECT_EQ(Exchange().CellText("Trade", id, "new_price"), "0.00000");
    // A rejection keeps status 19 too, so the wait is for the date to empty. Clicking IDOK earlier
    // could still act on the old terms.
    ASSERT_TRUE(Settles([&] { return p.Model().f.newRepurchaseDate.isEmpty(); }));
    EXPECT_EQ(Shown(IDOK), QStringLiteral("&Affirm"));

    // Affirmed without new terms, then deleted back.
    Click(IDOK);
    EXPECT_EQ(p.sent.back(), 'A');
    EXPECT_EQ(RowStatus(id), "21");
    ASSERT_TRUE(ReachesMode(kRepoBAA));
    Click(IDC_DELETE);
    EXPECT_EQ(p.sent.back(), 'D');
    // Deleting from 21 takes back the affirm and returns the row to 19, unlike deleting an
    // unanswered repo, which ends at 11.
    EXPECT_EQ(RowStatus(id), "19");
    EXPECT_TRUE(ReachesMode(kRepoBAC));
}

// The amount follows the rate of the chosen customer's currency, whatever the order the trader fills
// the page in.
TEST_F(RepoSendTest, TheAmountSentIsTheSameWithTheCustomerChosenFirstOrLast)
{
    // One stored volume per filling order, compared after the loop.
    std::vector<std::string> volumes;
    for (const bool customerLast : {false, true}) {
        SCOPED_TRACE(customerLast ? "customer last" : "customer first");
        ScriptedRepoDlg& p = MakeSendingRepo();
        ChooseInstrument("BOND26");
        if (!customerLast)
            PickIn(IDC_CUSTOMER, "ALF01");
        PickIn(IDC_CONTRA, "BETA");
        Keys(IDC_PRICE, "98.5");
        // Control 5180 is the quantity box.
        Keys(5180, "10");
        Keys(IDC_RATE, "7.3");
        Keys(IDC_DAYS, "30");
        if (customerLast)
            PickIn(IDC_CUSTOMER, "ALF01");
        EXPECT_EQ(Shown(IDC_STATIC_CURR_MARKER), QStringLiteral("USD"));
        // Taken before the click, because the page is filled again from the row after a send and
        // would then no longer show what the trader saw.
        const QString amount = Shown(IDC_AMOUNT);
        Click(IDOK);
        ASSERT_NE(p.Model().mode, kRepoError) << Shown(IDC_REPLY).toStdString();
        volumes.push_back(Exchange().CellText("Trade", Number(), "volume").value_or("none"));
        // The box groups digits with commas and the row does not: 1,234.50 on the page would be
        // 1234.50 in the cell.
        EXPECT_EQ(QString::fromStdString(volumes.back()), QString(amount).remove(u','));
        repo.reset();
    }
    EXPECT_EQ(volumes[0], volumes[1]);
    // Two equal volumes would also match if both were zero, so zero is ruled out separately.
    EXPECT_NE(volumes[1], "0.00");
}

// The customer is only ever the one chosen: without one the box shows none and the report is refused,
// since its currency is the customer's pair's; never is the first pair of the list taken for it.
TEST_F(RepoSendTest, AnEmptyCustomerIsRefusedNeverTakenAsTheFirstPair)
{
    // The two cases differ only in the customer, so the refusal in the first can come from nothing
    // else on the page.
    const struct {
        const char* customer;  // chosen in the box, or none
        const char* pair;      // the report's customer at the exchange, or nullptr when refused
    } cases[] = {{nullptr, nullptr}, {"ALF01", "ALF01"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.customer ? c.customer : "no customer");
        ScriptedRepoDlg& p = MakeSendingRepo();
        ChooseInstrument("BOND26");
        PickIn(IDC_CONTRA, "BETA");
        if (c.customer)
            PickIn(IDC_CUSTOMER, c.customer);
        Keys(IDC_PRICE, "98.5");
        Keys(5180, "10");
        Keys(IDC_RATE, "7.3");
        Keys(IDC_DAYS, "30");
        EXPECT_EQ(Shown(IDC_CUSTOMER), QString::fromLatin1(c.customer ? c.customer : ""));
        Exchange().ClearReceived();
        Click(IDOK);
        // Checked after the click as well, so a customer filled in during the send itself would be
        // caught.
        EXPECT_EQ(p.Model().f.customer, QString::fromLatin1(c.customer ? c.customer : ""));
        if (!c.pair) {
            EXPECT_EQ(p.Model().mode, kRepoError);
            EXPECT_EQ(Shown(IDC_REPLY), QStringLiteral("Customer or Currency was not defined"));
            EXPECT_TRUE(Exchange().ReceivedAt("ROOT.check").empty());
        } else {
            ASSERT_NE(p.Model().mode, kRepoError) << Shown(IDC_REPLY).toStdString();
            EXPECT_EQ(Exchange().CellText("Trade", Number(), "init_pair").value_or("none"), c.pair);
        }
        repo.reset();
    }
}

TEST_F(RepoSendTest, ANewDateInThePastIsRefusedBeforeAnythingIsSent)
{
    ScriptedRepoDlg& p = MakeSendingRepo();
    const std::uint32_t id = SubmitNewRepo(p);
    CounterpartySends('A', id);
    ExchangeMoves(id, "19");
    ASSERT_TRUE(ReachesMode(kRepoBAC));
    // This date, 10 Dec 2026, is refused on acceptance, whereas 20 Jan 2027 in the earlier test
    // went through. The exchange takes the proposal either way; the page does the refusing.
    CounterpartySends('U', id, Moment{2026, 12, 10, 0, 0, 0, 0}, "99.1");
    ASSERT_TRUE(Settles([&] { return p.Model().f.newRepurchaseDate == QLatin1String("10/12/26"); }));
    Exchange().ClearReceived();
    Click(IDOK);
    // sent records the action attempted, even when the page refuses it and nothing reaches the
    // check server.
    EXPECT_EQ(p.sent.back(), 'M');
    EXPECT_EQ(p.Model().mode, kRepoError);
    EXPECT_EQ(Shown(IDC_REPLY), QStringLiteral("Error: New date is invalid"));
    EXPECT_TRUE(Exchange().ReceivedAt("ROOT.check").empty());
    // A rejection of the same terms goes.
    Click(IDC_EDIT);
    // The first click on IDC_EDIT only leaves the error and returns to BAC; the second one sends
    // the rejection.
    ASSERT_EQ(p.Model().mode, kRepoBAC);
    Click(IDC_EDIT);
    EXPECT_EQ(p.sent.back(), 'R');
    // Exactly one message, the 'R': the refused 'M' never arrived, and neither did the click that
    // cleared the error.
    EXPECT_EQ(Exchange().ReceivedAt("ROOT.check").size(), 1u);
    EXPECT_NE(p.Model().mode, kRepoError) << Shown(IDC_REPLY).toStdString();
}

// Runs every fault twice, with the warning box switched on and off. The mode, state text, reply
// line and colour must be the same both times; only the number of boxes differs.
TEST_F(RepoSendTest, EveryFailureLeavesErrorInDarkRedWithItsTextAndTheBoxOnlyWhenAskedFor)
{
    const auto checkRefuses = [this](const char* text) {
        return SendFault{[this, text] {
            // The refusal is scripted as the check server's answer, so the signed repo still gets
            // there; this is the one case with reached set to true.
            Exchange().ScriptReply("ROOT.check", SandboxExchange::ScriptedReply{1, 0, "", text, 0, 0, {}});
        }};
    };
    const struct {
        const char* what;
        SendFault fault;
        // Matched as a part of the reply line, so "settl_pair" needs only to occur somewhere in
        // the message.
        QString status;
        bool reached;  // something reached the check server
    } cases[] = {
        {"refused by the exchange", checkRefuses("Repo refused here"), QStringLiteral("Repo refused here"), true},
        {"signing failed", SigningFails(), QStringLiteral("Verba has returned ERR_CANT_INIT_SIGN"), false},
        {"no amount",
         {[this] {
             // Clearing the model is not enough by itself; PushControls carries the empty amount
             // to the boxes as well.
             repo->Model().f.amount.clear();
             repo->PushControls();
         }},
         QStringLiteral("Lend/Borrow amount was not defined"), false},
        {"a customer too long", {[this] { Item(IDC_CUSTOMER)->SetWindowText(QStringLiteral("ALF01XYZ")); }},
         QStringLiteral("settl_pair"), false},
        {"nothing to pay: a zero quantity", {[this] { Keys(5180, "0"); }},
         QStringLiteral("Lend/Borrow amount was not defined"), false},
    };
    for (const char* shown : {"1", "0"}) {
        WriteSetting("DialogWarning", "ShowPopUpWarning", shown);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", ShowPopUpWarning " + shown);
            ScriptedRepoDlg& p = MakeSendingRepo();
            FillNewRepo();
            // Must follow FillNewRepo, since several faults spoil a value it has just filled in.
            // The fault is undone right after the click, before any check can end the test early.
            c.fault.arrange();
            Exchange().ClearReceived();
            BoxRecorder boxes;
            Click(IDOK);
            c.fault.restore();
            EXPECT_EQ(p.Model().mode, kRepoError);
            EXPECT_EQ(Shown(IDC_STATE), QStringLiteral("ERR"));
            EXPECT_TRUE(Shown(IDC_REPLY).contains(c.status)) << Shown(IDC_REPLY).toStdString();
            EXPECT_EQ(Exchange().ReceivedAt("ROOT.check").size(), c.reached ? 1u : 0u);
            // ASSERT, because the text of the first box is read by index below.
            ASSERT_EQ(boxes.boxes.size(), shown[0] == '1' ? 1u : 0u);
            if (!boxes.boxes.empty()) {
                EXPECT_EQ(boxes.boxes[0].text, Shown(IDC_REPLY));
            }
            QWidget* line = p.GetDlgItem(IDC_REPLY)->GetWidget();
            // grab() renders the line offscreen at once, so the palette is read after a paint.
            line->grab();
            EXPECT_EQ(line->palette().color(QPalette::Text), QColor(127, 0, 0));
        }
    }
}

// Builds on the plain page fixture without the sending set-up, since printing uses only the loaded
// report, the Print settings and the login names.
class RepoPrintTest : public RepoReportDlgTest {
protected:
    void SetUp() override
    {
        RepoReportDlgTest::SetUp();
        printFile = dir.filePath(QStringLiteral("trades.prn"));
        WriteSetting("Print", "Filename", printFile.toLocal8Bit().constData());
        SetLoginNames(QStringLiteral("ALFA"), QStringLiteral("trader1"));
    }
    void TearDown() override
    {
        // Clears the trader's name again so that it does not carry over into later tests in the
        // same process.
        SetLoginNames(QStringLiteral("ALFA"), QString());
        RepoReportDlgTest::TearDown();
    }
    // The two outputs are switched independently, so a test can ask for the file alone or the
    // printer alone.
    void PrintSettings(int file, int hardcopy)
    {
        WriteSetting("Print", "File", file ? "1" : "0");
        WriteSetting("Print", "Hardcopy", hardcopy ? "1" : "0");
    }

    // Set in SetUp and also written to the Print settings, so the page writes to the very path the
    // test reads back.
    QString printFile;
};

TEST_F(RepoPrintTest, TheFileAloneGetsTheElevenLinesAndThePrinterPageGoesToAPdf)
{
    PrintSettings(1, 0);
    // The frame and its accelerator table matter only for the second half, where Ctrl+P is pressed
    // inside the page but belongs to the main window.
    TestMainFrame frame;
    ASSERT_TRUE(frame.CreateFrame());
    AccelTable mainKeys;
    ASSERT_TRUE(mainKeys.LoadAccelerators(IDR_MAINFRAME));
    frame.SetAccelerators(mainKeys);
    ScriptedRepoDlg& p = MakeRepo(&frame);
    LoadReport(kRepoCOB, 1, '6', kRepoDirLendMoney);
    p.Model().f.statusLine = QStringLiteral("Trade answered");
    p.PushControls();
    // Shared by both hooks below, so it counts print dialogs over the whole test: still 0 after
    // the file print, 1 after the printer page.
    int dialogs = 0;
    {
        const auto hook = AnswerPrintDialog(QString(), dialogs);
        Click(IDC_PRINT);
    }
    // A reference to the live model, so the expected text takes its price, amount and dates from
    // the same fields the page prints.
    const RepoReportFields& f = p.Model().f;
    const QString crlf = QStringLiteral("\r\n");
    const QString expected = QStringLiteral("Trade") + crlf + QStringLiteral("\"PURCHASE BOND26    contra: BETA") + crlf +
                             QStringLiteral("customer: ALF01  currency ") + f.currency + crlf +
                             QStringLiteral("price: ") + f.price + QStringLiteral("   qty: ") + f.quantity +
                             QStringLiteral("   amount: ") + f.amount + crlf + QStringLiteral("schema: ") + f.reg + crlf +
                             QStringLiteral("trade moment: ") + f.moment + QStringLiteral("   settlement date: ") +
                             f.repurchaseDateShown + crlf + QStringLiteral("status: COB   transaction # 000000077") +
                             crlf + QStringLiteral("memo: desk one") + crlf + QStringLiteral("contra memo: desk two") +
                             crlf + QStringLiteral("Ext. Id: 111") + crlf + QStringLiteral("Reply: Trade answered") + crlf;
    // Every line ends in CRLF, the last included, so eleven separators mean eleven lines.
    EXPECT_EQ(expected.count(crlf), 11);
    EXPECT_FALSE(f.repurchaseDateShown.isEmpty());
    // Compared byte for byte: the mark FF FE first, then the text as little-endian UTF-16.
    EXPECT_EQ(ReadAll(printFile), QByteArray("\xFF\xFE", 2) + Utf16Le(expected));
    EXPECT_EQ(dialogs, 0) << "no hardcopy";

    // The printer alone, by the main window's Ctrl+P in the page: the dialog, then one page into the PDF chosen.
    PrintSettings(0, 1);
    // The first print left this file behind; removing it lets the later check prove that a
    // printer-only run writes none.
    QFile::remove(printFile);
    const QString pdf = dir.filePath(QStringLiteral("repo.pdf"));
    // The key is sent to whichever widget has the focus, so the focus has to be inside the page
    // first.
    FocusControl(*Item(IDC_PRINT));
    {
        const auto hook = AnswerPrintDialog(pdf, dialogs);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::ControlModifier);
    }
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(PdfPageCount(pdf), 1);
    EXPECT_FALSE(QFile::exists(printFile));
    // The page was opened on the local frame, while repo belongs to the fixture and would outlive
    // it, so the page is closed before the frame goes out of scope.
    repo->DestroyWindow();
    repo.reset();
}

}  // namespace
}  // namespace trade_dlg_test
