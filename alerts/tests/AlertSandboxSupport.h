/*
 * Brings up an alert engine against a sandbox exchange and takes it down again for tests derived
 * from it. SetUp installs the table and transfer services, starts the peer, opens a session into
 * the registry and logs in; after that it builds the list over the same registry and creates the
 * engine. It returns only when the alert scheme exists and the issues are synchronized, so a test
 * body starts from loaded tables.
 */
#pragma once
// An alert engine started against the sandbox exchange, logged in as ALFA@trader1, with its live
// tables loaded.
#include "alerts/AlertScheme.h"
#include "alerts/AlertsList.h"
#include "alerts/tests/AlertTestSupport.h"

#include "toolkit/ToolkitRecordTransfer.h"
#include "toolkit/ToolkitTableServices.h"
#include "toolkit/tests/ToolkitTestSupport.h"

#include "link/AddressWatch.h"
#include "link/Link.h"
#include "link/tests/streams/StreamTestSupport.h"
#include "sandbox/SandboxPeer.h"
#include "sandbox/tests/SandboxLogin.h"
#include "tables/TableServices.h"

#include <memory>

class AlertEngineOverSandbox : public LanguageFileTest {
protected:
    void SetUp() override
    {
        LanguageFileTest::SetUp();
        SetTableServices(&services);
        SetRecordTransfer(&transfer);
        std::string error;
        // A failed ASSERT leaves SetUp at once, so list can still be null in TearDown, where
        // reset() accepts that.
        ASSERT_TRUE(sandbox.Start(VANTOR_TESTDATA_DIR "/sandbox", &error)) << error;
        ASSERT_TRUE(session.Open(registry, "ALFA@trader1")) << LarnixGetLastError();
        ASSERT_TRUE(LogInToSandbox(sandbox.Exchange(), "ALFA@trader1"));
        list = std::make_unique<CAlertsList>(registry);
        PrepareEngine();
        engine().Create();
        ASSERT_TRUE(WaitUntil([] { return HasAlertScheme(); }));
        ASSERT_TRUE(WaitUntil([&] { return engine().Issues().IsSynchronized(); }));
    }
    void TearDown() override
    {
        // The list goes while the peer and the installed services still exist.
        list.reset();
        sandbox.Stop();
        SetRecordTransfer(nullptr);
        SetTableServices(nullptr);
        LanguageFileTest::TearDown();
    }
    // Before the engine starts.
    virtual void PrepareEngine() {}
    CAlertsListImpl& engine() { return list->GetImpl(); }
    SandboxExchange& Exchange() { return sandbox.Exchange(); }

    alert_test::ScopedUserSettings settings;
    CToolkitTableServices services;
    CToolkitRecordTransfer transfer;
    AddressWatch watch;
    StreamRegistry registry{{}, &watch};
    SandboxPeer sandbox{SandboxPeer::ReadAddresses("")};
    stream_test::Session session;
    std::unique_ptr<CAlertsList> list;
};
