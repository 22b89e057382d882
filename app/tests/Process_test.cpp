// The two programs as a trader starts them: a run folder prepared by run.sh's script, the real launcher
// starting VantorGui (offscreen), which closes the launcher's splash and waits at its login dialog.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "platform/comm/tests/ChildProcess.h"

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
    // The upper strip keeps its own order of tabs: a new user opens on Quote Retrieval.
    EXPECT_FALSE(ReadAll(run + QStringLiteral("/USER.ini")).contains("VisibleTabs"));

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

// Two users' workstations on one machine, each in its own run folder as the README says. With ALFA's
// workstation up (its main window there, found by the launcher of its folder), a launcher in BETA's
// folder starts BETA's workstation rather than bringing ALFA's forward; a launcher in ALFA's folder
// brings ALFA's forward and starts none.
TEST(Programs, TwoRunFoldersRunTwoWorkstationsAndEachFolderOne)
{
    ::signal(SIGPIPE, SIG_IGN);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Sockets of this test's own: no other run of the programs is found or disturbed.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
    const struct {
        const char* folder;
        const char* user;
    } users[] = {{"alfa", "ALFA@trader1"}, {"beta", "BETA@trader2"}};
    std::vector<QString> runs;
    for (const auto& u : users) {
        const QString run = dir.filePath(QLatin1String(u.folder));
        QProcess prepare;
        prepare.start(QStringLiteral(PREPARE_RUN_DIR_SCRIPT), {run, QStringLiteral("--user"), QLatin1String(u.user)});
        ASSERT_TRUE(prepare.waitForFinished(30000));
        ASSERT_EQ(prepare.exitCode(), 0) << prepare.readAllStandardError().toStdString();
        runs.push_back(run);
    }
    EXPECT_TRUE(ReadAll(runs[1] + QStringLiteral("/USER.ini")).contains("Name1=BETA\nName3=trader2\n"));

    // ALFA's workstation, logged in, its main window up.
    const std::string errors = dir.filePath(QStringLiteral("errors.log")).toStdString();
    nats_test::ChildProcess alfa({WORKSTATION_CHILD_PROGRAM, runs[0].toStdString(), "alfa-demo"}, errors,
                                 runs[0].toStdString(),
                                 {"QT_QPA_PLATFORM=offscreen", "XDG_RUNTIME_DIR=" + dir.path().toStdString()});
    ASSERT_GE(alfa.WaitFor("started"), 0) << alfa.Transcript() << ReadAll(QString::fromStdString(errors)).constData();

    auto launch = [&](const QString& run) {
        auto launcher = std::make_unique<QProcess>();
        launcher->setProcessEnvironment(env);
        launcher->setWorkingDirectory(run);
        launcher->start(QStringLiteral(LAUNCHER_PROGRAM), {});
        return launcher;
    };
    auto beta = launch(runs[1]);
    const bool betaAtLogin = QTest::qWaitFor(
        [&] { return ReadAll(runs[1] + QStringLiteral("/vantor.log")).contains("Start-up: step 17, login dialog"); },
        120000);
    auto again = launch(runs[0]);
    const bool againEnded = again->waitForFinished(60000);
    const std::vector<pid_t> inAlfa = ProcessesOf(QStringLiteral(VANTOR_GUI_PROGRAM), runs[0]);
    const std::vector<pid_t> inBeta = ProcessesOf(QStringLiteral(VANTOR_GUI_PROGRAM), runs[1]);
    for (const auto& list : {inAlfa, inBeta})
        for (const pid_t pid : list)
            ::kill(pid, SIGKILL);
    for (auto* launcher : {beta.get(), again.get()}) {
        if (!launcher->waitForFinished(10000))
            launcher->kill();
        launcher->waitForFinished(10000);
    }

    EXPECT_TRUE(betaAtLogin) << ReadAll(runs[1] + QStringLiteral("/vantor.log")).constData();
    EXPECT_EQ(inBeta.size(), 1u) << "BETA's launcher started BETA's workstation";
    EXPECT_TRUE(againEnded) << "a launcher in ALFA's folder finds ALFA's workstation";
    EXPECT_TRUE(inAlfa.empty()) << "and starts no other";
}

}  // namespace
