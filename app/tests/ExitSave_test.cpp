// The exit save as a trader meets it when the machine goes while the workstation closes (a logout, a
// power cut): the workstation as a process of its own, File > Exit chosen, and the process killed at a
// random moment of its exit. The settings file is then the one from before the exit or the one a whole
// exit writes, never a mix of the two, and no temporary file is left beside it.
#include "app/tests/RunFolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <random>
#include <thread>
#include <vector>

namespace {

constexpr int kKilledRuns = 20;
constexpr int kSideBySide = 4;

QByteArray SettingsBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool PutSettingsBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The workstation in the run folder, logged in by the demo trader, its lines read as they come.
class ClosingWorkstation {
public:
    explicit ClosingWorkstation(const QString& folder)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // The sanitizers' leak report at the end is no part of the exit.
        env.insert(QStringLiteral("ASAN_OPTIONS"), env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(WORKSTATION_CHILD_PROGRAM), {folder, QStringLiteral("alfa-demo")});
    }
    ~ClosingWorkstation()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }
    // Waits for a line that begins so.
    bool WaitFor(const QByteArray& line, int ms = 120000)
    {
        QElapsedTimer timer;
        timer.start();
        for (;;) {
            while (m_process.canReadLine()) {
                const QByteArray read = m_process.readLine().trimmed();
                m_transcript += read + '\n';
                if (read.startsWith(line))
                    return true;
            }
            const int left = ms - static_cast<int>(timer.elapsed());
            if (left <= 0 || m_process.state() == QProcess::NotRunning)
                return false;
            m_process.waitForReadyRead(left);
        }
    }
    void Say(const QByteArray& line) { m_process.write(line + '\n'); }
    QProcess& Process() { return m_process; }
    const QByteArray& Transcript() const { return m_transcript; }

private:
    QProcess m_process;
    QByteArray m_transcript;
};

// The keys of a settings file in file order, each as "[section]key". The exit adds hundreds of keys to a
// new user's file, so a file holding part of an exit's writes has other keys than the whole one (values
// are no test: a column's width may differ from one run to the next by a pixel).
QList<QByteArray> KeysOf(const QByteArray& file)
{
    QList<QByteArray> keys;
    QByteArray section;
    for (const QByteArray& raw : file.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('['))
            section = line;
        else if (const qsizetype eq = line.indexOf('='); eq >= 0 && !line.startsWith(';'))
            keys.append(section + line.left(eq).trimmed());
    }
    return keys;
}

// The keys of the file that the other does not have, a few.
std::string KeysMissingFrom(const QList<QByteArray>& keys, const QList<QByteArray>& other)
{
    std::string text;
    int shown = 0;
    for (const QByteArray& key : keys)
        if (!other.contains(key) && shown++ < 8)
            text += "  " + key.toStdString() + "\n";
    return text;
}

// A run folder of its own, as prepared for a new user, with the settings file it started from.
class ExitFolder {
public:
    explicit ExitFolder(const QString& prepared)
    {
        for (const QString& name : QDir(prepared).entryList(QDir::Files))
            QFile::copy(prepared + u'/' + name, Path(name));
        m_fresh = SettingsBytes(Settings());
    }
    bool IsValid() const { return m_dir.isValid() && !m_fresh.isEmpty(); }
    QString Path(const QString& name) const { return m_dir.filePath(name); }
    QString Settings() const { return Path(QStringLiteral("USER.ini")); }
    QStringList Temporaries() const
    {
        return QDir(m_dir.path()).entryList({QStringLiteral("USER.ini.*")}, QDir::Files | QDir::Hidden | QDir::System);
    }

    // Starts the workstation on the fresh settings file, waits for it to be on line and gives File > Exit;
    // killAfterMs >= 0 kills the process that long after the exit began.
    struct Run {
        QByteArray before;   // the settings file just before the exit
        QByteArray left;     // and after it
        qint64 exitMs = -1;  // the exit's length, when it ran to its end
        bool ended = false;  // the exit ran to its end before the kill
        std::string transcript;
    };
    Run ExitOnce(int killAfterMs)
    {
        Run run;
        if (!PutSettingsBytes(Settings(), m_fresh))
            return run;
        ClosingWorkstation workstation(m_dir.path());
        workstation.Say("online");
        if (!workstation.WaitFor("online")) {
            run.transcript = workstation.Transcript().toStdString();
            return run;
        }
        run.before = SettingsBytes(Settings());
        workstation.Say("exit");
        if (!workstation.WaitFor("exiting")) {
            run.transcript = workstation.Transcript().toStdString();
            return run;
        }
        QElapsedTimer timer;
        timer.start();
        QProcess& process = workstation.Process();
        const auto pid = static_cast<pid_t>(process.processId());
        if (killAfterMs >= 0 && pid > 0 && !process.waitForFinished(killAfterMs))
            ::kill(pid, SIGKILL);
        process.waitForFinished(120000);
        run.ended = process.exitStatus() == QProcess::NormalExit;
        if (run.ended)
            run.exitMs = timer.elapsed();
        run.left = SettingsBytes(Settings());
        run.transcript = workstation.Transcript().toStdString();
        return run;
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_fresh;
};

TEST(ExitSave, AKillAtAnyMomentOfTheExitLeavesTheOldSettingsOrTheNewOnesWholeAndNoTemporaryFile)
{
    QTemporaryDir prepared;
    ASSERT_TRUE(prepared.isValid());
    // A market that changes only by the trader's own orders: a whole exit writes the same file each time.
    ASSERT_TRUE(PrepareRunFolder(prepared.path(), {QStringLiteral("--activity"), QStringLiteral("0")}));

    // A whole exit: the new settings, and how long an exit takes.
    ExitFolder reference(prepared.path());
    ASSERT_TRUE(reference.IsValid());
    const ExitFolder::Run whole = reference.ExitOnce(-1);
    ASSERT_GT(whole.exitMs, 0) << whole.transcript;
    const QByteArray after = whole.left;
    ASSERT_GT(KeysOf(after).size(), KeysOf(whole.before).size() + 100) << "the exit writes the layout";
    EXPECT_TRUE(reference.Temporaries().isEmpty()) << reference.Temporaries().join(u' ').toStdString();

    std::random_device seed;
    const unsigned seedValue = seed();
    std::mt19937 random(seedValue);
    // Side by side the exits run slower than the one alone: the moments reach twice its length, and a
    // workstation that ended before its moment counts with the new settings.
    std::uniform_int_distribution<int> moment(0, 2 * static_cast<int>(whole.exitMs));
    std::vector<int> moments;
    for (int i = 0; i < kKilledRuns; ++i)
        moments.push_back(moment(random));
    // The runs side by side, each workstation in a folder of its own.
    std::atomic<int> old{0}, fresh{0}, ended{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < kSideBySide; ++w) {
        workers.emplace_back([&, w] {
            ExitFolder folder(prepared.path());
            ASSERT_TRUE(folder.IsValid());
            for (std::size_t i = static_cast<std::size_t>(w); i < moments.size(); i += kSideBySide) {
                const ExitFolder::Run killed = folder.ExitOnce(moments[i]);
                ASSERT_FALSE(killed.before.isEmpty()) << killed.transcript;
                const bool isOld = killed.left == killed.before;
                const QList<QByteArray> keys = KeysOf(killed.left);
                const bool isNew = keys == KeysOf(after);
                EXPECT_TRUE(isOld || isNew) << "killed " << moments[i] << " ms into an exit of " << whole.exitMs
                                            << " ms (seed " << seedValue << "): the settings file is a mix; keys of "
                                            << keys.size() << " (old " << KeysOf(killed.before).size() << ", new "
                                            << KeysOf(after).size() << "), some missing:\n"
                                            << KeysMissingFrom(KeysOf(after), keys);
                EXPECT_TRUE(folder.Temporaries().isEmpty())
                    << "killed " << moments[i] << " ms in: " << folder.Temporaries().join(u' ').toStdString();
                old += isOld;
                fresh += isNew && !isOld;
                ended += killed.ended;
            }
        });
    }
    for (std::thread& worker : workers)
        worker.join();
    std::printf("exit of %lld ms alone; of %d runs %d left the old settings, %d the new ones (%d ended before the kill)\n",
                static_cast<long long>(whole.exitMs), kKilledRuns, old.load(), fresh.load(), ended.load());
}

}  // namespace
