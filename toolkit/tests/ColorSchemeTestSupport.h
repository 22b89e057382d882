/*
 * Gives each test a scheme of its own over a fresh profile, with currency rows served by a local
 * exchange. SetUp points the profile writer at the test's file, starts the exchange, opens the
 * session, logs in and then installs the table services, and each step needs the ones before it to
 * have worked. It leaves the scheme unbuilt, so a test can write the profile or insert currencies
 * before calling MakeScheme. The scheme is shared with the toolkit through a global pointer.
 */
#pragma once
// The colour scheme's tests: a profile of their own, the sandbox exchange on the process's stream
// registry (the scheme's private currency list opens there), the toolkit's table services installed,
// and the scheme made and deleted as the application does.
#include "ToolkitTestSupport.h"

#include "toolkit/colours/AppColorTable.h"
#include "toolkit/ProfileWriter.h"
#include "toolkit/ToolkitTableServices.h"

#include "link/tests/streams/StreamTestSupport.h"
#include "sandbox/SandboxPeer.h"
#include "sandbox/tests/SandboxLogin.h"
#include "tables/CurrencyDataObject.h"
#include "tables/CurrencyUserSettings.h"
#include "tables/TableServices.h"

#include <memory>
#include <stdexcept>
#include <string>

class ColorSchemeTest : public LanguageFileTest {
protected:
    void SetUp() override
    {
        LanguageFileTest::SetUp();
        GetProfileWriter().Reset(Profile());
        SetUserCurrency({}, {}, QStringLiteral("USD"));
        std::string error;
        // These checks return from SetUp at the first failure, so the services are installed only
        // over a running, logged-in exchange.
        ASSERT_TRUE(sandbox.Start(VANTOR_TESTDATA_DIR "/sandbox", &error)) << error;
        ASSERT_TRUE(session.Open(TheStreamRegistry(), "ALFA@trader1")) << LarnixGetLastError();
        ASSERT_TRUE(LogInToSandbox(sandbox.Exchange(), "ALFA@trader1"));
        SetTableServices(&services);
    }
    void TearDown() override
    {
        // The scheme is deleted while the table services and the exchange are still in place.
        DeleteScheme();
        SetTableServices(nullptr);
        SetUserCurrency({}, {}, QStringLiteral("USD"));
        sandbox.Stop();
        LanguageFileTest::TearDown();
    }

    QString Profile() const { return dir_.filePath(QStringLiteral("USER.ini")); }

    void WriteProfile(const QByteArray& content) { WriteFileBytes(Profile(), content); }
    QByteArray ReadProfile() const { return ReadFileBytes(Profile()); }
    // A value of [ColorTable] as the file holds it now; empty when absent.
    QString ProfileValue(const QString& key) const
    {
        return ReadProfileString(QString::fromLatin1(kColorTableSection), key, QString());
    }

    CAppColorTable& MakeScheme()
    {
        scheme = std::make_unique<CAppColorTable>();
        g_pAppColorTable = scheme.get();
        return *scheme;
    }
    void DeleteScheme()
    {
        // Cleared before the object is freed, so that nothing run by the destructor finds a dying
        // scheme through the global.
        g_pAppColorTable = nullptr;
        scheme.reset();
    }

    CAppColorTable::CCurrencyColorsFolder& Currencies(CColorTable::FolderList& folders)
    {
        // Found by type, so its position in the list does not matter.
        for (std::size_t i = 0; i < folders.Size(); ++i)
            if (auto* folder = dynamic_cast<CAppColorTable::CCurrencyColorsFolder*>(folders.Get(i)))
                return *folder;
        throw std::logic_error("no currency folder");
    }
    static QStringList NamesOf(const CColorTable::CColorsFolder& folder)
    {
        QStringList names;
        for (std::size_t i = 0; i < folder.m_Colors.Size(); ++i)
            names.push_back(folder.m_Colors[i].m_strName);
        return names;
    }

    std::uint32_t InsertCurrency(const char* code, const char* rate)
    {
        std::uint32_t id = 0;
        std::string error;
        // ASSERT_TRUE needs a void function, so a failed insert is only reported here and the test
        // goes on.
        EXPECT_TRUE(sandbox.Exchange().InsertRow(
            "Registry", {{"section", "bl_currency"}, {"item_name", code}, {"item_value", rate}, {"area", " "}}, &id,
            &error))
            << error;
        return id;
    }

    CToolkitTableServices services;
    std::unique_ptr<CAppColorTable> scheme;
    SandboxPeer sandbox{SandboxPeer::ReadAddresses("")};
    stream_test::Session session;
};
