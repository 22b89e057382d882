#pragma once
// Order entry over the sandbox: a profile of the test's own with the toolkit's table services and the
// currency lists, the sandbox's yield service on demand, and the faults a send may meet. Kept apart from the order pages' support so
// that the trade page's tests stand on it without the order pages' resource symbols.
#include "orders/YieldRequest.h"

#include "toolkit/ProfileWriter.h"
#include "toolkit/ToolkitTableServices.h"

#include "link/SignTransaction.h"
#include "platform/comm/Larnix.h"
#include "platform/os/Profile.h"
#include "platform/ui/WinApp.h"
#include "sandbox/SandboxExchange.h"
#include "tables/tests/QuoteTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>

namespace order_page_test {

class OrderSandboxTest : public quote_test::QuoteSandboxTest {
protected:
    void SetUp() override
    {
        QuoteSandboxTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        app = std::make_unique<WinApp>(QStringLiteral("Karvel Vantor"));
        app->m_pszProfileName = dir.filePath(QStringLiteral("USER.ini"));
        GetProfileWriter().Reset(app->m_pszProfileName);
        SetTableServices(&services);
        OpenCurrencies();
    }
    void TearDown() override
    {
        SetTableServices(nullptr);
        app.reset();
        QuoteSandboxTest::TearDown();
    }

    void WriteSetting(const char* section, const char* key, const char* value)
    {
        ASSERT_TRUE(GetProfileWriter().WriteProfileString(QString::fromLatin1(section), QString::fromLatin1(key),
                                                          QString::fromLatin1(value)));
    }
    // Yields are asked of the sandbox's yield service, named in a library file of the test's own.
    void UseSandboxYieldServer()
    {
        const std::string ini = dir.filePath(QStringLiteral("VAZUZO.ini")).toStdString();
        std::ofstream(ini) << "[ROOT]\nYieldServ=" << SandboxAddresses().yieldServ << "\n";
        LoadYieldServer(ini);
    }
    void ForgetYieldServer() { LoadYieldServer(dir.filePath(QStringLiteral("none.ini")).toStdString()); }

    // A fault of a send, arranged before the press and undone after it.
    struct SendFault {
        std::function<void()> arrange;
        std::function<void()> restore = [] {};
    };
    // The transaction server answers with a non-zero status and the text.
    SendFault ExchangeRefuses(const char* text)
    {
        return {[this, text] {
            Exchange().ScriptReply("ROOT.BackServ", SandboxExchange::ScriptedReply{1, 0, "", text, 0, 0, {}});
        }};
    }
    SendFault ReplyDoesNotParse()
    {
        return {[this] {
            Exchange().ScriptReply("ROOT.BackServ", SandboxExchange::ScriptedReply{0, 0, "", "", 0, 0, std::string("xx")});
        }};
    }
    // The bus answers in the transaction server's place: nothing reaches it.
    SendFault BusRefuses(const char* text)
    {
        return {[this, text] { sandbox.SetRefusal("ROOT.BackServ", text); },
                [this] { sandbox.SetRefusal("ROOT.BackServ", ""); }};
    }
    // The transaction server's address names no one.
    static SendFault NothingDelivered()
    {
        const std::string settings = LarnixGetIniPath();
        return {[settings] { WritePrivateProfileString("ROOT", "BackServ", "ROOT.Nowhere", settings.c_str()); },
                [settings] { WritePrivateProfileString("ROOT", "BackServ", nullptr, settings.c_str()); }};
    }
    // The signer's profile names a certificate that does not exist.
    SendFault SigningFails()
    {
        const QString profile =
            QFileInfo(QString::fromLatin1(LarnixGetIniPath())).dir().filePath(QStringLiteral("KVZMAIL.INI"));
        const std::string absent = dir.filePath(QStringLiteral("absent.cer")).toStdString();
        return {[profile, absent] {
                    std::ofstream(profile.toStdString()) << "[EDI]\nPath=" << absent << "\n";
                    CloseSignSession();
                },
                [profile] {
                    QFile::remove(profile);
                    CloseSignSession();
                }};
    }

    QTemporaryDir dir;
    std::unique_ptr<WinApp> app;
    CToolkitTableServices services;
};

}  // namespace order_page_test
