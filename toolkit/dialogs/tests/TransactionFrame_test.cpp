// The dialogs' transaction frame against the sandbox exchange and a stand-in back server, the reply
// judgement, and the pop-up warnings over a dialog.
#include "toolkit/tests/ToolkitBaseSupport.h"

#include "toolkit/dialogs/FECurDlg.h"
#include "toolkit/dialogs/PopUpWarning.h"
#include "toolkit/ProfileWriter.h"
#include "toolkit/dialogs/TransactionBuffers.h"
#include "toolkit/dialogs/TransactionReply.h"

#include "link/Link.h"
#include "link/MsgRecord.h"
#include "link/Transactions.h"
#include "link/tests/TransactionFixtures.h"
#include "platform/comm/Larnix.h"
#include "platform/comm/LarnixPeer.h"
#include "platform/ui/WaitCursor.h"
#include "sandbox/SandboxPeer.h"
#include "sandbox/tests/SandboxLogin.h"

#include <QCursor>
#include <QFile>
#include <QGuiApplication>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using toolkit_base_test::HostWindow;

// A dialog that sends an order to the back server as the order dialogs do, and judges the reply by the
// transaction dialogs' convention.
class OrderDlg : public CFECurDlg {
public:
    // The tests call DoTransaction on the object without creating a window for it.
    OrderDlg() : CFECurDlg(0) {}

    // Written by ComposeRequest when it refuses and by the judgement otherwise; it keeps its text
    // between transactions unless a test clears it.
    QString status;
    bool refuse = false;
    bool post = false;
    bool throwInCompose = false;
    int judgeFlags = 0;
    int composed = 0;
    int failures = 0;
    // Stays -1 until OnReply runs, which tells "hook not called" from a failed send, reported as
    // 0.
    int sentSeen = -1;
    bool replyEmpty = false;
    std::uint32_t recordLengthAfterJudging = 0;
    int cursorDepthInCompose = 0;
    MsgTransactionReply parsed{};

    // Plays an order dialog's compose step. The counter and cursor depth are taken first, so they
    // are recorded even when the hook then throws or refuses. FALSE stops the transaction before
    // anything is sent.
    BOOL ComposeRequest(int kind, MsgRecord* record, LarnixMsg* request, BOOL* sync) override
    {
        ++composed;
        // DoTransaction is expected to have put up the wait cursor by now, so the depth read here
        // is 1.
        cursorDepthInCompose = WaitCursorDepth();
        if (throwInCompose)
            throw std::runtime_error("compose hook failed");
        if (refuse) {
            status = QStringLiteral("Enter the price");
            return FALSE;
        }
        MsgOrder order = FilledOrder();
        // The kind given to DoTransaction becomes the order's action, so one dialog can enter with
        // 'N' or delete with 'D'.
        order.msg_action = static_cast<char>(kind);
        record->type = kMsgTypeOrder;
        record->flags = 13;
        // The order is composed into the record first and copied to the message second; if
        // composing fails, the copy is not tried.
        if (ComposeMsgOrder(order, *record) != kResultOk || CopyRecordToMessage(request, *record) != kResultOk)
            return FALSE;
        LarnixSetMsgToAddress(request, "ROOT.BackServ");
        // Clearing the flag turns the send into a post: the receiver's handler then gets a message
        // without a reply buffer. Otherwise the frame's own setting is left as it came.
        if (post)
            *sync = FALSE;
        return TRUE;
    }
    BOOL OnReply(MsgRecord* record, LarnixMsg* reply, int sent) override
    {
        sentSeen = sent;
        // Noted before any judgement. Both parts are needed: a reply can have no body and still
        // carry an error text.
        replyEmpty = reply->length == 0 && !LarnixGetReplyError(reply);
        // A post brings back nothing to judge, so the outcome of the sending is the result.
        if (post)
            return sent;
        FreeMsgRecord(*record);  // the compose step's body is not the reply's
        const BOOL ok = JudgeTransactionReply(record, reply, sent, status, judgeFlags, &parsed);
        // The record was emptied just above, so a length other than 0 means the judgement copied
        // the reply's body into it.
        recordLengthAfterJudging = record->length;
        return ok;
    }
    // Counts how often the frame reports failure: once for each FALSE result in these tests, and
    // not at all when a hook throws.
    void OnTransactionFailed() override { ++failures; }
};

// A base dialog that only addresses its empty request: the base judgement is the send's result.
class AddressedDlg : public CFECurDlg {
public:
    AddressedDlg() : CFECurDlg(0) {}
    BOOL ComposeRequest(int, MsgRecord*, LarnixMsg* request, BOOL*) override
    {
        LarnixSetMsgToAddress(request, "ROOT.BackServ");
        return TRUE;
    }
};

class TransactionFrame : public LanguageFileTest {
protected:
    void SetUp() override
    {
        LanguageFileTest::SetUp();
        const QString ini = dir_.filePath(QStringLiteral("VAZUZO.ini"));
        // The file must exist before LarnixOpenPath is given its path. The in-process transport
        // lets peers registered by a test take the part of the servers.
        WriteFileBytes(ini, "[ROOT]\nDS=.ds\nBackServ=ROOT.BackServ\n[LARNIX]\nTransport=inproc\nSendTimeout=20000\n");
        ASSERT_TRUE(LarnixOpenPath(ini.toUtf8().constData())) << LarnixGetLastError();
        ASSERT_TRUE(LarnixIdentify("ALFA@trader1", nullptr, nullptr));
        // Answers at once and leaves the reply untouched.
        ASSERT_TRUE(LarnixRegisterCallback("GUI3", [](LarnixMsg*, LarnixMsg*) -> std::uint32_t { return kLarnixReplyNow; }));
    }
    void TearDown() override
    {
        // The bus is closed before the base fixture is taken down, the reverse of the order in
        // SetUp.
        LarnixClose();
        LanguageFileTest::TearDown();
    }
};

// A transaction reply record as the exchange composes it.
void ComposeReply(LarnixMsg* reply, std::uint8_t status, const char* text2, std::uint32_t code, std::uint16_t value)
{
    Moment moment{2026, 12, 14, 10, 15, 0, 0};
    MsgRecord record;
    ClearMsgRecord(record);
    ComposeMsgRecord(record, "14tcc42", status, 501u, &moment, "", text2, code, value);
    // The record's body is freed only after the reply has been given it.
    LarnixSetMsgBody(reply, record.body, record.length);
    FreeMsgRecord(record);
}

TEST_F(TransactionFrame, JudgesEveryKindOfReplyOfTheBackServer)
{
    // Each case pairs what the back server answers with the expected result and status text. The
    // two 201 cases differ in the flag: the same value is a refusal with kReplyRefuse201 and a
    // success without it. In the code page case the single byte BD, sent with code 1253, must come
    // out as U+04D8, so the text is decoded by the code that travels with it.
    const struct {
        const char* name;
        std::function<void(LarnixMsg*)> answer;  // null: no back server on the bus
        int judgeFlags;
        BOOL result;
        QString status;
        // True for the short body as well: its three bytes reach the parser, which then rejects
        // them. An error text or a failed send ends the judgement earlier.
        bool parsed;  // the reply reached the parser
    } cases[] = {
        {"accepted", [](LarnixMsg* r) { ComposeReply(r, 0, "Order 501 accepted", 0, 0); }, 0, TRUE,
         QStringLiteral("Order 501 accepted"), true},
        {"refused by the exchange", [](LarnixMsg* r) { ComposeReply(r, 3, "Price out of range", 0, 0); }, 0, FALSE,
         QStringLiteral("Price out of range"), true},
        {"text in its code page", [](LarnixMsg* r) { ComposeReply(r, 0, "\xBD", 1253, 0); }, 0, TRUE,
         QStringLiteral("\u04D8"), true},
        {"library error text", [](LarnixMsg* r) { LarnixSetReplyError(r, "Order book closed"); }, 0, FALSE,
         QStringLiteral("Order book closed"), false},
        {"short body", [](LarnixMsg* r) { LarnixSetMsgBody(r, "\x00\x01\x02", 3); }, 0, FALSE,
         QStringLiteral("COREMSG reply parse error"), true},
        {"value 201, quick order", [](LarnixMsg* r) { ComposeReply(r, 0, "Quick order not filled", 0, 201); },
         kReplyRefuse201, FALSE, QStringLiteral("Quick order not filled"), true},
        {"value 201, language", [](LarnixMsg* r) { ComposeReply(r, 0, "Language set", 0, 201); }, 0, TRUE,
         QStringLiteral("Language set"), true},
        {"no back server", nullptr, 0, FALSE, QStringLiteral("Send Failed"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A peer is made for each case but registered only when the case has an answer, so for "no
        // back server" the address stays free. The handler keeps a reference to the case, which
        // outlives the peer.
        LarnixPeer backServ([&c](LarnixMsg* msg, LarnixMsg* reply) -> std::uint32_t {
            // The handler can be called without a message or, for a post, without a reply buffer;
            // an answer is written only when both are there.
            if (msg && reply)
                c.answer(reply);
            return kLarnixReplyNow;
        });
        if (c.answer) {
            ASSERT_TRUE(backServ.Register("ROOT.BackServ"));
        }
        OrderDlg dialog;
        dialog.judgeFlags = c.judgeFlags;
        // "no back server": the request names an address nobody holds, and the library sends nothing.
        EXPECT_EQ(dialog.DoTransaction('N'), c.result);
        EXPECT_EQ(dialog.status, c.status);
        // A FALSE result must report exactly one failure and a TRUE result none.
        EXPECT_EQ(dialog.failures, c.result ? 0 : 1);
        if (!c.parsed) {
            EXPECT_EQ(dialog.recordLengthAfterJudging, 0u) << "never copied for the parser";
        }
        // One wait cursor is up while composing and none remains after the transaction, whatever
        // its outcome.
        EXPECT_EQ(dialog.cursorDepthInCompose, 1);
        EXPECT_EQ(WaitCursorDepth(), 0);
        // Gives the address up, so the next case can register it again or find nobody there.
        backServ.Close();
    }
}

TEST_F(TransactionFrame, OnlyADialogThatAsksForItSoundsTheErrorSignal)
{
    // Atomic because the handler adds to it while the test body polls it, possibly from different
    // threads.
    std::atomic<int> beeps{0};
    LarnixPeer voice([&beeps](LarnixMsg* msg, LarnixMsg*) -> std::uint32_t {
        if (msg)
            ++beeps;
        return kLarnixReplyNow;
    });
    ASSERT_TRUE(voice.Register(kVoiceAddress));
    LarnixPeer backServ([](LarnixMsg* msg, LarnixMsg* reply) -> std::uint32_t {
        if (msg && reply)
            LarnixSetReplyError(reply, "Trading is halted");
        return kLarnixReplyNow;
    });
    ASSERT_TRUE(backServ.Register("ROOT.BackServ"));
    // The language dialog's judgement comes first: a beep of its own would arrive before the quick order's.
    OrderDlg language;
    // With judgeFlags at 0 this fails on the same error text but must send nothing to the voice
    // address.
    EXPECT_FALSE(language.DoTransaction('N'));
    OrderDlg quickOrder;
    // The flags are bits and can be combined. The failure here comes from the error text, so
    // kReplyBeepOnError is the one that matters for the count.
    quickOrder.judgeFlags = kReplyBeepOnError | kReplyRefuse201;
    EXPECT_FALSE(quickOrder.DoTransaction('N'));
    EXPECT_EQ(quickOrder.status, QStringLiteral("Trading is halted"));
    // Posts to one address arrive in order: once the quick order's beep is in, a language one would be.
    EXPECT_TRUE(WaitUntil([&] { return beeps.load() >= 1; }));
    EXPECT_EQ(beeps.load(), 1) << "the language dialog stays silent";
    backServ.Close();
    voice.Close();
}

TEST_F(TransactionFrame, AnOrderToTheSandboxIsAnsweredAndJudged)
{
    SandboxPeer sandbox{SandboxPeer::ReadAddresses("")};
    std::string error;
    ASSERT_TRUE(sandbox.Start(VANTOR_TESTDATA_DIR "/sandbox", &error)) << error;
    // The login uses the name given to LarnixIdentify in SetUp, so the order comes from a trader
    // the exchange has logged in.
    ASSERT_TRUE(LogInToSandbox(sandbox.Exchange(), "ALFA@trader1"));
    OrderDlg dialog;
    EXPECT_TRUE(dialog.DoTransaction('N')) << dialog.status.toStdString();
    EXPECT_NE(dialog.sentSeen, 0);
    // Status 0 is the acceptance; together with a non-zero id it shows that the judgement handed
    // back the parsed reply, not just TRUE.
    EXPECT_EQ(dialog.parsed.status, 0);
    EXPECT_NE(dialog.parsed.id, 0u) << "the exchange numbered the order";
    EXPECT_FALSE(dialog.status.isEmpty());
    EXPECT_EQ(dialog.failures, 0);

    dialog.judgeFlags = 0;
    // Cleared so that the text found after the deletion must come from that reply and not from the
    // accepted order.
    dialog.status.clear();
    EXPECT_FALSE(dialog.DoTransaction('D')) << "deleting an order that does not exist";
    EXPECT_NE(dialog.parsed.status, 0);
    EXPECT_FALSE(dialog.status.isEmpty()) << "the exchange says why";
    // The counter runs on from the accepted order, which left it at 0, so 1 is the deletion's
    // failure alone.
    EXPECT_EQ(dialog.failures, 1);
    sandbox.Stop();
}

TEST_F(TransactionFrame, BaseDialogSucceedsExactlyWhenTheLibrarySends)
{
    CFECurDlg plain(0);
    EXPECT_FALSE(plain.DoTransaction('N')) << "an empty request has no address: the library sends nothing";

    LarnixPeer backServ([](LarnixMsg*, LarnixMsg*) -> std::uint32_t { return kLarnixReplyNow; });
    ASSERT_TRUE(backServ.Register("ROOT.BackServ"));
    AddressedDlg addressed;
    // The peer writes nothing into the reply, yet the result is TRUE: the base class judges by the
    // sending, not by the content.
    EXPECT_TRUE(addressed.DoTransaction('N'));
    backServ.Close();
    // Same dialog, same address; only the registration has gone, so the result follows the bus and
    // not anything kept in the dialog.
    EXPECT_FALSE(addressed.DoTransaction('N')) << "no back server any more";
}

TEST_F(TransactionFrame, APostedRequestIsJudgedWithAnEmptyReply)
{
    std::atomic<int> posted{0};
    LarnixPeer backServ([&posted](LarnixMsg* msg, LarnixMsg* reply) -> std::uint32_t {
        // A missing reply buffer is what marks a post on the receiving side; a synchronous request
        // would not be counted.
        if (msg && !reply)
            ++posted;
        return kLarnixReplyNow;
    });
    ASSERT_TRUE(backServ.Register("ROOT.BackServ"));
    OrderDlg dialog;
    dialog.post = true;
    EXPECT_TRUE(dialog.DoTransaction('S'));
    EXPECT_NE(dialog.sentSeen, 0);
    EXPECT_TRUE(dialog.replyEmpty);
    // DoTransaction may return before a post is delivered, so its arrival has to be waited for.
    EXPECT_TRUE(WaitUntil([&] { return posted.load() == 1; }));
    backServ.Close();
}

TEST_F(TransactionFrame, ARefusedCompositionSendsNothingAndFailsOnce)
{
    // Kept across both handlers below, so it counts the refused attempt and the later valid one
    // together.
    std::atomic<int> received{0};
    LarnixPeer backServ([&received](LarnixMsg* msg, LarnixMsg*) -> std::uint32_t {
        if (msg)
            ++received;
        return kLarnixReplyNow;
    });
    ASSERT_TRUE(backServ.Register("ROOT.BackServ"));
    OrderDlg dialog;
    dialog.refuse = true;
    EXPECT_FALSE(dialog.DoTransaction('N'));
    EXPECT_EQ(dialog.failures, 1);
    EXPECT_EQ(dialog.sentSeen, -1) << "the reply hook is not called";
    EXPECT_EQ(dialog.status, QStringLiteral("Enter the price"));
    EXPECT_EQ(WaitCursorDepth(), 0);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the cursor is restored after a refusal";
    // A request sent afterwards is the first the back server sees.
    dialog.refuse = false;
    // The new handler goes on counting in the same variable and now also composes an acceptance,
    // which the second transaction needs to succeed.
    backServ.SetHandler([&received](LarnixMsg* msg, LarnixMsg* reply) -> std::uint32_t {
        if (msg)
            ++received;
        if (reply)
            ComposeReply(reply, 0, "Order 501 accepted", 0, 0);
        return kLarnixReplyNow;
    });
    EXPECT_TRUE(dialog.DoTransaction('N'));
    // Exactly 1 proves the refusal sent nothing: a request sent by the refused attempt would have
    // made this 2.
    EXPECT_EQ(received.load(), 1);
    backServ.Close();
}

TEST_F(TransactionFrame, AThrowingHookStillRestoresTheCursor)
{
    OrderDlg dialog;
    dialog.throwInCompose = true;
    // The exception must leave DoTransaction unchanged. No back server is registered, since the
    // throw comes before anything is sent.
    EXPECT_THROW(dialog.DoTransaction('N'), std::runtime_error);
    EXPECT_EQ(WaitCursorDepth(), 0);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // A thrown exception goes to the caller and is not also reported through the failure hook.
    EXPECT_EQ(dialog.failures, 0);
}

TEST(TransactionBuffers, ReleaseTheRecordThenTheReplyThenTheRequest)
{
    std::vector<std::string> released;
    {
        // The callback runs while the buffers are being destroyed, so the list it writes to is
        // declared outside this block and outlives them.
        CTransactionBuffers buffers([&released](const char* what) { released.emplace_back(what); });
        // All three parts get a body, so that each has something to release at the end of the
        // block.
        ASSERT_EQ(SetMsgRecordBody(buffers.record, "abc", 3), kResultOk);
        LarnixSetMsgBody(&buffers.reply, "de", 2);
        LarnixSetMsgBody(&buffers.request, "f", 1);
        // Filling the buffers must release nothing; the names below therefore come from the
        // destructor alone.
        EXPECT_TRUE(released.empty());
    }
    EXPECT_EQ(released, (std::vector<std::string>{"record", "reply", "request"}));
}

// --- pop-up warnings

class PopUpWarnings : public LanguageFileTest {
protected:
    void SetUp() override
    {
        LanguageFileTest::SetUp();
        // Points the shared profile writer at this test's own profile; TearDown resets it so that
        // later tests do not write there.
        GetProfileWriter().Reset(app_->m_pszProfileName);
        ASSERT_TRUE(host.CreateHost());
    }
    void TearDown() override
    {
        host.DestroyWindow();
        GetProfileWriter().Reset(QString());
        LanguageFileTest::TearDown();
    }
    void Profile(const QByteArray& content) { WriteFileBytes(app_->m_pszProfileName, content); }

    HostWindow host;
};

TEST_F(PopUpWarnings, ABoxIsShownOnlyWhenTheUserAskedForIt)
{
    // A box needs three things at once: the setting switched on, a text and a parent window. The
    // last two cases each take one away while the setting is on.
    const struct {
        const char* name;
        QByteArray profile;
        bool withParent;
        QString text;
        bool shown;
    } cases[] = {
        {"absent", "", true, QStringLiteral("Send Failed"), false},
        {"zero", "[DialogWarning]\nShowPopUpWarning=0\n", true, QStringLiteral("Send Failed"), false},
        {"set", "[DialogWarning]\nShowPopUpWarning=1\n", true, QStringLiteral("Send Failed"), true},
        {"set, empty text", "[DialogWarning]\nShowPopUpWarning=1\n", true, QString(), false},
        {"set, no parent", "[DialogWarning]\nShowPopUpWarning=1\n", false, QStringLiteral("Send Failed"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Profile(c.profile);
        // Made anew for each case, so the number of boxes starts at 0 every time.
        BoxRecorder boxes;
        ShowWarningBox(c.text, c.withParent ? &host : nullptr);
        ASSERT_EQ(boxes.boxes.size(), c.shown ? 1u : 0u);
        if (!c.shown)
            continue;
        EXPECT_EQ(boxes.boxes[0].text, c.text);
        EXPECT_EQ(boxes.boxes[0].caption, QStringLiteral("Warning"));
        // The type also carries other bits, such as the buttons, so only the icon's bits are
        // compared.
        EXPECT_EQ(boxes.boxes[0].type & MB_ICONWARNING, static_cast<unsigned>(MB_ICONWARNING));
    }
    Profile("[DialogWarning]\nShowPopUpWarning=1\n");
    BoxRecorder boxes;
    // The label is given by its number, 526, which yields "Send Failed"; the text follows after
    // one blank.
    ShowLabelledWarningBox(526, QStringLiteral("(no back server)"), &host);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("Send Failed (no back server)"));
}

TEST_F(PopUpWarnings, CollectorJoinsNonEmptyLinesAndRefusesIndexesBeyondItsLabels)
{
    CPopUpWarning warning(&host);
    EXPECT_EQ(warning.GetCaption(), QStringLiteral("Warning"));
    warning.AddLine(526, QString());
    EXPECT_TRUE(warning.GetText().isEmpty()) << "an empty value adds nothing";
    warning.AddLine(526, QStringLiteral("twice"));
    EXPECT_EQ(warning.GetText(), QStringLiteral("Send Failed twice")) << "no leading line break";
    // The labels end in their own blank and are joined to the value as they are, while a label
    // given by number gets a blank added.
    warning.m_labels = {QStringLiteral("Price: "), QStringLiteral("Quantity: ")};
    EXPECT_TRUE(warning.AddIndexedLine(1, QStringLiteral("above the lot limit")));
    // An empty value under a valid index adds nothing but still counts as success; FALSE is kept
    // for an index outside the labels, here 2 and -1.
    EXPECT_TRUE(warning.AddIndexedLine(0, QString()));
    EXPECT_FALSE(warning.AddIndexedLine(2, QStringLiteral("lost")));
    EXPECT_FALSE(warning.AddIndexedLine(-1, QStringLiteral("lost")));
    warning.AddPrefixedLine(QStringLiteral("Memo: "), QStringLiteral("long"));
    // The line break stands between lines, not after each one, and the refused or empty lines
    // leave no gap.
    EXPECT_EQ(warning.GetText(), QStringLiteral("Send Failed twice\nQuantity: above the lot limit\nMemo: long"));

    Profile("[DialogWarning]\nShowPopUpWarning=1\n");
    BoxRecorder boxes;
    // The collector only gathers the text; showing it is a separate step that uses the parent
    // given at construction.
    ShowWarningBox(warning.GetText(), warning.m_pParent);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, warning.GetText());
}

}  // namespace
