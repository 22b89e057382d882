// Commands to the exchange core's master, against the sandbox exchange and stand-ins for a broken core.
#include "toolkit/tests/ToolkitTestSupport.h"

#include "toolkit/dialogs/MasterCommand.h"

#include "link/MsgRecord.h"
#include "platform/comm/Larnix.h"
#include "platform/comm/LarnixPeer.h"
#include "sandbox/SandboxPeer.h"
#include "sandbox/tests/SandboxLogin.h"

#include <QDir>
#include <QFile>

#include <cstring>

namespace {

// Opens the messaging library for each test from an ini file written into the test's directory,
// with the in-process transport and the identity of the sandbox's administrator. The log path is
// kept so that a test can check what the library wrote.
class MasterCommand : public LanguageFileTest {
protected:
    void SetUp() override
    {
        LanguageFileTest::SetUp();
        log_ = dir_.filePath(QStringLiteral("larnix.log"));
        const QString ini = dir_.filePath(QStringLiteral("VAZUZO.ini"));
        QFile file(ini);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[ROOT]\nDS=.ds\n[LARNIX]\nTransport=inproc\nSendTimeout=20000\nLOGFILE=" + log_.toUtf8() + "\n");
        // Closed before the library opens the path, so that the buffered text is in the file by
        // then.
        file.close();
        ASSERT_TRUE(LarnixOpenPath(ini.toUtf8().constData())) << LarnixGetLastError();
        ASSERT_TRUE(LarnixIdentify("ALFA@admin", nullptr, nullptr));  // the sandbox's administrator
        ASSERT_TRUE(LarnixRegisterCallback("GUI3", [](LarnixMsg*, LarnixMsg*) -> std::uint32_t { return kLarnixReplyNow; }))
            << LarnixGetLastError();
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the library closes before the base fixture tears down.
        LarnixClose();
        LanguageFileTest::TearDown();
    }

    // Reads the whole log afresh at each call. A file that cannot be opened gives an empty text,
    // so its size counts as 0.
    QString Log() const
    {
        QFile file(log_);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QString log_;
};

// Sends a table of commands to a running sandbox exchange. The words it knows answer 0; an unknown
// word, a text without the "core" prefix and "core" with no word after it answer 1.
TEST_F(MasterCommand, SandboxAnswersCoreCommandsWithTheReplyRecord)
{
    SandboxPeer sandbox{SandboxPeer::ReadAddresses("")};
    std::string error;
    ASSERT_TRUE(sandbox.Start(VANTOR_TESTDATA_DIR "/sandbox", &error)) << error;
    ASSERT_TRUE(LogInToSandbox(sandbox.Exchange(), "ALFA@admin"));
    const struct {
        const char* command;
        int status;
        const char* text;
    } cases[] = {
        {"core refresh", 0, "refresh: OK"},
        {"core refresh 1", 0, "refresh: OK"},
        {"core repl info", 0, "repl: OK"},
        {"core table_clear Quote", 0, "table_clear: OK"},
        {"core no_such_word", 1, "Unknown command no_such_word"},
        {"refresh", 1, "Not a core command"},
        {"core", 1, "Not a core command"},
    };
    for (const auto& c : cases) {
        QString out;
        Moment moment{};
        EXPECT_EQ(SendMasterCommand(QString::fromLatin1(c.command), out, moment), c.status) << c.command;
        EXPECT_EQ(out, QString::fromLatin1(c.text)) << c.command;
        // SendMasterCommand sets the moment only from a parsed record, so a filled one shows that
        // the reply took that path, for refused commands too.
        EXPECT_FALSE(IsMomentNull(moment)) << c.command;
        EXPECT_EQ(ValidateMoment(moment), 0u) << c.command;
    }
    sandbox.Stop();
}

TEST_F(MasterCommand, ReplyShowsTheSecondTextInItsCodePageThenTheFirst)
{
    // A core that answers with both texts; the second in the Kazakh code page its code field names.
    LarnixPeer core([](LarnixMsg* msg, LarnixMsg* reply) -> std::uint32_t {
        if (!msg || !reply)
            return kLarnixReplyNow;
        Moment moment{2024, 3, 5, 9, 7, 2, 35};
        MsgRecord record;
        ClearMsgRecord(record);
        // The byte 0xBD under code 1253 has to come out as U+04D8. The blank after it belongs to
        // the second text: SendMasterCommand puts no separator of its own between the two.
        ComposeMsgRecord(record, "14tcc42", 3, 77u, &moment, "first text", "\xBD ", 1253u, 0);
        LarnixSetMsgBody(reply, record.body, record.length);
        FreeMsgRecord(record);
        return kLarnixReplyNow;
    });
    ASSERT_TRUE(core.Register(kMasterAddress));
    QString out;
    Moment moment{};
    // A status other than 0 is passed through as it is, with the text and the moment still filled
    // in.
    EXPECT_EQ(SendMasterCommand(QStringLiteral("core global_par"), out, moment), 3);
    EXPECT_EQ(out, QStringLiteral("\u04D8 first text"));
    // The year and the hundredths are the first and last values given to the moment above, so the
    // two checks cover both its ends.
    EXPECT_EQ(moment.year, 2024);
    EXPECT_EQ(moment.hundredths, 35);
    core.Close();
}

// Takes the failure branches in turn: a library error with and without a core on the bus, a bare
// text, and two bodies that are neither a record nor a text.
TEST_F(MasterCommand, FailuresAnswerMinusOneWithTheirText)
{
    const struct {
        const char* name;
        // How the stand-in core answers; null: no core on the bus.
        std::function<void(LarnixMsg* reply)> answer;
        // Compared whole, line end included: library errors and "NO REPLY" end in a line break,
        // the bare text does not.
        QString text;
        // True for the cases that reach the last branch of SendMasterCommand, the only one that
        // also writes its text to the log.
        bool logged;
    } cases[] = {
        {"no core", nullptr, QStringLiteral("Larnix Error: Address not found\n"), false},
        {"refused", [](LarnixMsg* reply) { LarnixSetReplyError(reply, "Core is busy"); },
         QStringLiteral("Larnix Error: Core is busy\n"), false},
        {"bare text", [](LarnixMsg* reply) { LarnixMsgCompose(reply, "c", "not allowed"); },
         QStringLiteral("Larnix Error: not allowed"), false},
        {"empty body", [](LarnixMsg*) {}, QStringLiteral("NO REPLY\n"), true},
        {"short record", [](LarnixMsg* reply) { LarnixSetMsgBody(reply, "\x01\x02", 2); }, QStringLiteral("NO REPLY\n"),
         true},
    };
    for (const auto& c : cases) {
        std::unique_ptr<LarnixPeer> core;
        // With no answer function no peer is registered, so the send finds nobody at the master
        // address.
        if (c.answer) {
            const auto answer = c.answer;
            core = std::make_unique<LarnixPeer>([answer](LarnixMsg* msg, LarnixMsg* reply) -> std::uint32_t {
                if (msg && reply)
                    answer(reply);
                return kLarnixReplyNow;
            });
            ASSERT_TRUE(core->Register(kMasterAddress)) << c.name;
        }
        // The log's length before the send; mid(logged) below then sees only what this case added,
        // so a "NO REPLY" from an earlier case is not counted.
        const qsizetype logged = Log().size();
        QString out;
        // Starts from a real date, so that a moment cleared or overwritten on failure would show.
        Moment moment{2024, 1, 2, 3, 4, 5, 6};
        EXPECT_EQ(SendMasterCommand(QStringLiteral("core refresh"), out, moment), -1) << c.name;
        EXPECT_EQ(out, c.text) << c.name;
        EXPECT_EQ(moment.year, 2024) << c.name << ": the moment is left alone";
        EXPECT_EQ(Log().mid(logged).contains(QStringLiteral("NO REPLY")), c.logged) << c.name;
        // Every case with a core registers the same address, so this peer is closed before the
        // next case begins.
        if (core)
            core->Close();
    }
}

}  // namespace
