// The two programs as a trader starts them: a run folder prepared by run.sh's script, the real launcher
// starting VantorGui (offscreen), which closes the launcher's splash and waits at its login dialog.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/types.h>

namespace {

// The processes running this program in this folder (read from /proc).
std::vector<pid_t> ProcessesOf(const QString& program, const QString& folder)
{
    std::vector<pid_t> found;
    const QString wanted = QFileInfo(program).canonicalFilePath();
    const QString cwd = QFileInfo(folder).canonicalFilePath();
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const pid_t pid = entry.toInt(&number);
        if (!number)
            continue;
        const QString proc = QStringLiteral("/proc/") + entry;
        if (QFileInfo(proc + QStringLiteral("/exe")).symLinkTarget() == wanted &&
            QFileInfo(proc + QStringLiteral("/cwd")).symLinkTarget() == cwd)
            found.push_back(pid);
    }
    return found;
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(Programs, TheLauncherStartsTheWorkstationWhichClosesTheSplashAndWaitsAtItsLogin)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString run = dir.filePath(QStringLiteral("run"));
    QProcess prepare;
    prepare.start(QStringLiteral(PREPARE_RUN_DIR_SCRIPT), {run});
    ASSERT_TRUE(prepare.waitForFinished(30000));
    ASSERT_EQ(prepare.exitCode(), 0) << prepare.readAllStandardError().toStdString();
    for (const char* file : {"VAZUZO.ini", "Launcher.ini", "USER.ini"})
        ASSERT_TRUE(QFile::exists(run + u'/' + QLatin1String(file))) << file;
    EXPECT_TRUE(ReadAll(run + QStringLiteral("/USER.ini")).contains("VisibleTabs='Instruments,"));

    // A trader's own settings survive a second preparation.
    QFile user(run + QStringLiteral("/USER.ini"));
    ASSERT_TRUE(user.open(QIODevice::Append));
    user.write("[Mine]\nKept=1\n");
    user.close();
    prepare.start(QStringLiteral(PREPARE_RUN_DIR_SCRIPT), {run});
    ASSERT_TRUE(prepare.waitForFinished(30000));
    EXPECT_TRUE(ReadAll(run + QStringLiteral("/USER.ini")).contains("Kept=1"));

    QProcess launcher;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Sockets of this test's own: no other run of the programs is found or disturbed.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
    launcher.setProcessEnvironment(env);
    launcher.setWorkingDirectory(run);
    launcher.start(QStringLiteral(LAUNCHER_PROGRAM), {});
    ASSERT_TRUE(launcher.waitForStarted(10000));
    const qint64 launcherPid = launcher.processId();

    std::vector<pid_t> workstation;
    const bool started = QTest::qWaitFor(
        [&] {
            workstation = ProcessesOf(QStringLiteral(VANTOR_GUI_PROGRAM), run);
            return !workstation.empty();
        },
        60000);
    const bool atLogin = started && QTest::qWaitFor(
                                        [&] {
                                            return ReadAll(run + QStringLiteral("/vantor.log"))
                                                .contains("Start-up: step 17, login dialog");
                                        },
                                        120000);
    // The splash closes on the workstation's word, and the launcher ends with it.
    const bool launcherEnded = launcher.waitForFinished(60000);
    const QByteArray log = ReadAll(run + QStringLiteral("/vantor.log"));
    for (const pid_t pid : workstation)
        ::kill(pid, SIGKILL);
    if (!launcherEnded)
        ::kill(static_cast<pid_t>(launcherPid), SIGKILL);
    launcher.waitForFinished(10000);

    ASSERT_TRUE(started) << "VantorGui did not start";
    ASSERT_EQ(workstation.size(), 1u);
    EXPECT_TRUE(atLogin) << log.constData();
    EXPECT_TRUE(log.contains("Start-up: step 15, close the splash window")) << log.constData();
    EXPECT_TRUE(launcherEnded) << "the splash was not closed";
    EXPECT_EQ(launcher.exitCode(), 0);
}

}  // namespace
