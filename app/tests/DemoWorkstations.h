#pragma once
// Two demo traders' workstations against an exchange on the network, as a new user runs them: run
// folders prepared by prepare-run-dir.sh on the exchange's folder, each workstation (the shell with
// its login dialog and status bar) a process of its own. What the network process tests share.
#include "platform/comm/tests/ChildProcess.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace demo_workstations {

struct User {
    const char* id;
    const char* password;
};
constexpr User kAlfa{"ALFA@trader1", "alfa-demo"};
constexpr User kBeta{"BETA@trader2", "beta-demo"};

inline std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class DemoWorkstationsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::signal(SIGPIPE, SIG_IGN);
        if (nats_test::ServerProgram().empty())
            GTEST_SKIP() << nats_test::kNotInstalled;
        ASSERT_TRUE(dir_.isValid());
    }
    void TearDown() override
    {
        workstations_.clear();
        if (script_)
            script_->Stop(SIGTERM);
    }

    std::string Path(const std::string& name) const { return dir_.filePath(QString::fromStdString(name)).toStdString(); }
    std::string Exchange() const { return Path("exchange"); }
    std::string Errors() const { return Path("errors.log"); }
    std::string RunFolder(const User& user) const { return Path(user.id); }
    std::string Log(const User& user) const { return RunFolder(user) + "/vantor.log"; }

    // Both started on run folders for the exchange's folder, logged in by their traders, on line.
    void StartWorkstations()
    {
        for (const User* user : {&kAlfa, &kBeta}) {
            QProcess prepare;
            prepare.start(QStringLiteral(PREPARE_RUN_DIR_SCRIPT),
                          {QString::fromStdString(RunFolder(*user)), QStringLiteral("--user"), QString::fromLatin1(user->id),
                           QStringLiteral("--exchange"), QString::fromStdString(Exchange())});
            ASSERT_TRUE(prepare.waitForFinished(30000));
            ASSERT_EQ(prepare.exitCode(), 0) << prepare.readAllStandardError().toStdString();
        }
        // Each its own runtime folder: no other run of the programs on this machine is found.
        for (const User* user : {&kAlfa, &kBeta})
            workstations_.push_back(std::make_unique<nats_test::ChildProcess>(
                std::vector<std::string>{WORKSTATION_CHILD_PROGRAM, RunFolder(*user), user->password}, Errors(),
                RunFolder(*user),
                std::vector<std::string>{"QT_QPA_PLATFORM=offscreen", "XDG_RUNTIME_DIR=" + dir_.path().toStdString()}));
        for (auto& workstation : workstations_) {
            ASSERT_GE(workstation->WaitFor("started"), 0) << Diagnostics();
            workstation->Say("online");
            ASSERT_GE(workstation->WaitFor("online *"), 0) << Diagnostics();
        }
    }
    nats_test::ChildProcess& Alfa() { return *workstations_[0]; }
    nats_test::ChildProcess& Beta() { return *workstations_[1]; }

    // What the processes wrote: the shared error log, what a test adds, each workstation's log and
    // what it said, and what exchange.sh said.
    std::string Diagnostics()
    {
        std::string text = "errors:\n" + Tail(ReadText(Errors()), 6000) + MoreDiagnostics();
        for (const User* user : {&kAlfa, &kBeta})
            text += std::string(user->id) + " log:\n" + Tail(ReadText(Log(*user)), 6000);
        for (std::size_t i = 0; i < workstations_.size(); ++i)
            text += std::string(i ? kBeta.id : kAlfa.id) + " said:\n" + workstations_[i]->Transcript();
        if (script_)
            text += "exchange.sh said:\n" + script_->Transcript();
        return text;
    }
    virtual std::string MoreDiagnostics() { return {}; }
    static std::string Tail(const std::string& text, std::size_t n)
    {
        return text.size() > n ? text.substr(text.size() - n) : text;
    }

    QTemporaryDir dir_;
    std::unique_ptr<nats_test::ChildProcess> script_;
    std::vector<std::unique_ptr<nats_test::ChildProcess>> workstations_;
};

}  // namespace demo_workstations
