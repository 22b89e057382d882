#pragma once
// The assets tests' sandbox: the exchange serving the sandbox data set, a session logged in as ALFA, the
// settings directory of each test with its profile writer, and the filter's resources.
#include "assets/resources/SAFilterSymbols.h"

#include "toolkit/ProfileWriter.h"
#include "toolkit/ToolkitTableServices.h"
#include "toolkit/tests/ToolkitTestSupport.h"

#include "link/AddressWatch.h"
#include "link/Link.h"
#include "link/tests/streams/StreamTestSupport.h"
#include "sandbox/SandboxPeer.h"
#include "sandbox/tests/SandboxLogin.h"
#include "tables/TableServices.h"

#include <gtest/gtest.h>

#include <string>

// Without a session: the settings and services alone.
class AssetsSettingsTest : public LanguageFileTest {
protected:
    void SetUp() override
    {
        LanguageFileTest::SetUp();
        RegisterSAFilterResources();
        GetProfileWriter().Reset(app_->m_pszProfileName);
        SetTableServices(&services);
    }
    void TearDown() override
    {
        SetTableServices(nullptr);
        LanguageFileTest::TearDown();
    }

    CToolkitTableServices services;
};

class AssetsSandboxTest : public AssetsSettingsTest {
protected:
    void SetUp() override
    {
        AssetsSettingsTest::SetUp();
        std::string error;
        ASSERT_TRUE(sandbox.Start(VANTOR_TESTDATA_DIR "/sandbox", &error)) << error;
        // The lists are tried on every firm's rows: the session is an administrator's, whose streams
        // carry them all (a member's carry its own firm's and the market's).
        sandbox.Exchange().SetAdministrators({"ALFA@trader1"});
        ASSERT_TRUE(session.Open(registry, "ALFA@trader1")) << LarnixGetLastError();
        ASSERT_TRUE(LogInToSandbox(sandbox.Exchange(), "ALFA@trader1"));
    }
    void TearDown() override
    {
        sandbox.Stop();
        AssetsSettingsTest::TearDown();
    }

    AddressWatch watch;
    StreamRegistry registry{{}, &watch};
    SandboxPeer sandbox{SandboxPeer::ReadAddresses("")};
    stream_test::Session session;
};
