// The log file of the run's alerts: where it goes, its lines, and the two older generations.
#include "alerts/AlertLogFile.h"

#include "alerts/AlertsList.h"
#include "alerts/tests/AlertTestSupport.h"

#include "trades/resources/TradeAssetAlertSymbols.h"

#include "link/tests/streams/StreamTestSupport.h"
#include "platform/comm/Larnix.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using alert_test::ScopedUserSettings;

// A file that cannot be opened gives the text "<missing>" and not empty bytes, so a comparison
// with QByteArray() holds for a file that exists and is empty but fails for one that is absent.
QByteArray LogFileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Two bytes make one character, so the size is halved. Without a byte-order mark fromUtf16 takes
// the machine's own byte order, so the text reads right on a little-endian machine.
QString LogFileText(const QByteArray& bytes)
{
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
}

// ASSERT_TRUE needs a function returning void, and a failure leaves this helper but not the test
// that called it. Truncate drops what the file held before.
void WriteLogFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

class AlertLogFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterTradeAssetAlertResources();
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("vantor.log.alerts"));
    }

    // One run of the program with these alert texts, written at its end.
    bool Run(const std::vector<const char*>& alerts)
    {
        // A new list for each call keeps the alerts of one run out of the next, while the files
        // under path stay, which is how several calls build up generations.
        CAlertsList run;
        run.GetImpl().Create();
        for (const char* text : alerts) {
            CAlertRecord alert;
            alert.m_nType = kAlertNews;
            alert.m_strAlert = QString::fromUtf8(text);
            run.GetImpl().FireAlert(alert);
        }
        return WriteAlertLogFile(run.GetImpl(), path);
    }
    QString Generation(const char* suffix) { return LogFileText(LogFileBytes(path + QString::fromLatin1(suffix))); }

    ScopedUserSettings settings;
    QTemporaryDir dir;
    QString path;
};

TEST_F(AlertLogFileTest, TheFileIsNamedAfterTheLibrarysLogAndWithoutItNothingIsStored)
{
    // Section and key match in either case, and blanks around the equals sign are dropped. A
    // missing key, an empty value and nul give an empty path. A relative name such as run.log
    // stays relative and just gains the suffix.
    const struct {
        const char* ini;  // nullptr: no configuration file
        const char* path;
    } cases[] = {
        {"[LARNIX]\nLOGFILE=/var/log/vantor/larnix.log\n", "/var/log/vantor/larnix.log.alerts"},
        {"[larnix]\nlogfile = run.log\n", "run.log.alerts"},
        {"[LARNIX]\nTransport=inproc\n", ""},
        {"[LARNIX]\nLOGFILE=nul\n", ""},
        {"[LARNIX]\nLOGFILE=\n", ""},
        {nullptr, ""},
    };
    for (const auto& c : cases) {
        const QString ini = dir.filePath(QStringLiteral("VAZUZO.ini"));
        // The cases share one file name, so the file of the case before has to go, or the nullptr
        // case would still find a configuration.
        QFile::remove(ini);
        if (c.ini)
            WriteLogFile(ini, c.ini);
        // The temporary std::string lives until the end of the full expression, so the pointer
        // from c_str() stays valid for the whole call.
        EXPECT_EQ(AlertLogFilePath(c.ini ? ini.toStdString().c_str() : ""), QString::fromLatin1(c.path))
            << (c.ini ? c.ini : "no file");
    }
}

TEST_F(AlertLogFileTest, EachLineHoldsTheEightFieldsNewestFirstInUtf16)
{
    CAlertsList run;
    CAlertsListImpl& engine = run.GetImpl();
    engine.Create();
    CAlertRecord older;
    older.m_nType = kAlertTargetPrice;
    // The last value, 55, has no place in the written moment, which ends at the seconds: 05/03/24
    // 14:07:09.
    older.m_moment = Moment{2024, 3, 5, 14, 7, 9, 55};
    older.m_strAlert = QStringLiteral("ZBK1 rose; then fell");
    older.m_strFirm = QStringLiteral("ALFA");
    older.m_strPrice = QStringLiteral("12.50");
    older.m_strCurrency = QStringLiteral("USD");
    older.m_strQuantity = QStringLiteral("1,500");
    older.m_strNote = QStringLiteral("never written");
    engine.FireAlert(older);
    CAlertRecord newer;
    newer.m_nType = kAlertNews;
    newer.m_moment = Moment{2024, 12, 31, 23, 59, 58, 0};
    newer.m_strAlert = QString::fromUtf8("слияние\r\nagreed");
    engine.FireAlert(newer);

    ASSERT_TRUE(WriteAlertLogFile(engine, path));
    const QByteArray bytes = LogFileBytes(path);
    // Eight fields are each followed by "; ", the second being empty in both lines. The CR and the
    // LF inside the newer alert become one blank each, hence two blanks before "agreed". A
    // semicolon within an alert's text is written as it is.
    const QString expected = QStringLiteral("31/12/24 23:59:58; ; ") + QString::fromUtf8("слияние  agreed") +
                             QStringLiteral("; ; ; ; ; ") + engine.GetKinds()[2].first + QStringLiteral("; \r\n") +
                             QStringLiteral("05/03/24 14:07:09; ; ZBK1 rose; then fell; ALFA; 12.50; USD; 1,500; ") +
                             engine.GetKinds()[1].first + QStringLiteral("; \r\n");
    EXPECT_EQ(LogFileText(bytes), expected);
    ASSERT_GE(bytes.size(), 2);
    // The line begins with "3" of 31/12/24, which is the byte 0x33 and then a zero byte. The
    // length 2 is given because a plain C string would end at that zero.
    EXPECT_EQ(bytes.left(2), QByteArray("3\0", 2)) << "little-endian, no byte-order mark";
}

TEST_F(AlertLogFileTest, ThreeRunsLeaveThreeGenerationsAndAFourthDropsTheOldest)
{
    ASSERT_TRUE(Run({"first run"}));
    ASSERT_TRUE(Run({"second run"}));
    ASSERT_TRUE(Run({"third run"}));
    EXPECT_TRUE(Generation("").contains(QStringLiteral("third run")));
    EXPECT_TRUE(Generation(".1").contains(QStringLiteral("second run")));
    EXPECT_TRUE(Generation(".2").contains(QStringLiteral("first run")));
    // A run that fired nothing shifts the generations too: "third run" moves to .1, "second run"
    // to .2, and "first run" is gone.
    ASSERT_TRUE(Run({}));
    EXPECT_EQ(LogFileBytes(path), QByteArray()) << "a run without alerts leaves an empty file";
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_TRUE(Generation(".1").contains(QStringLiteral("third run")));
    EXPECT_TRUE(Generation(".2").contains(QStringLiteral("second run")));
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".3")));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 3) << "nothing else is left behind";
}

TEST_F(AlertLogFileTest, ANewLogThatCannotBeWrittenKeepsTheOlderOnesAsTheyWere)
{
    WriteLogFile(path, "newest");
    WriteLogFile(path + QStringLiteral(".1"), "older");
    WriteLogFile(path + QStringLiteral(".2"), "oldest");
    // The place of the new log is taken by a folder (permissions do not stop every user).
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("vantor.log.alerts.new")));
    // The new log has to be complete under its .new name before the older files are shifted. Were
    // they shifted first, this failure would already have moved "newest" to .1.
    EXPECT_FALSE(Run({"lost"}));
    EXPECT_EQ(LogFileBytes(path), QByteArray("newest"));
    EXPECT_EQ(LogFileBytes(path + QStringLiteral(".1")), QByteArray("older"));
    EXPECT_EQ(LogFileBytes(path + QStringLiteral(".2")), QByteArray("oldest"));

    path = dir.filePath(QStringLiteral("missing/folder/vantor.log.alerts"));
    EXPECT_FALSE(Run({"lost"}));
}

TEST_F(AlertLogFileTest, TheEngineWritesTheLogAtItsEndNextToTheLibrarysLog)
{
    StreamRegistry registry;
    stream_test::Session session;
    ASSERT_TRUE(session.Open(registry));
    // The path comes from the configuration in force, so it is asked for after the session has
    // been opened.
    const QString logged = AlertLogFilePath(LarnixGetIniPath());
    ASSERT_TRUE(logged.endsWith(QStringLiteral("larnix.log.alerts"))) << logged.toStdString();
    {
        CAlertsList run(registry);
        run.GetImpl().Create();
        CAlertRecord alert;
        alert.m_nType = kAlertNews;
        alert.m_strAlert = QStringLiteral("written at the end");
        run.GetImpl().FireAlert(alert);
        // The log is written when the list goes out of scope at the closing brace, not as the
        // alert fires, so the file must not exist yet here.
        EXPECT_FALSE(QFileInfo::exists(logged));
    }
    EXPECT_TRUE(LogFileText(LogFileBytes(logged)).contains(QStringLiteral("written at the end")));
}

TEST_F(AlertLogFileTest, AGateThatStaysLockedWritesNothingAndThrowsNothing)
{
    WriteLogFile(path, "newest");
    CAlertsList run;
    run.GetImpl().Create();
    std::atomic<bool> held{false};
    std::atomic<bool> release{false};
    // The gate is held by another thread, and held turns true after the lock is taken, so the
    // write below surely meets a locked gate.
    std::thread firing([&] {
        CAlertsDataLock log(run.GetImpl().Log());
        held = true;
        while (!release)
            std::this_thread::yield();
    });
    while (!held)
        std::this_thread::yield();
    // The gate is released after this call returns, so a write that waited without limit would
    // hang here. EXPECT and not ASSERT: the thread must still be joined, since destroying a
    // joinable std::thread ends the program.
    EXPECT_FALSE(WriteAlertLogFile(run.GetImpl(), path));
    release = true;
    firing.join();
    EXPECT_EQ(LogFileBytes(path), QByteArray("newest"));
}

}  // namespace
