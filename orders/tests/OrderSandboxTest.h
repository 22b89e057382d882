#pragma once
// Order entry over the sandbox: a profile of the test's own with the toolkit's table services and the
// currency lists, and the sandbox's yield service on demand. Kept apart from the order pages' support so
// that the trade page's tests stand on it without the order pages' resource symbols.
#include "orders/YieldRequest.h"

#include "toolkit/ProfileWriter.h"
#include "toolkit/ToolkitTableServices.h"

#include "platform/ui/WinApp.h"
#include "tables/tests/QuoteTestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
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

    QTemporaryDir dir;
    std::unique_ptr<WinApp> app;
    CToolkitTableServices services;
};

}  // namespace order_page_test
