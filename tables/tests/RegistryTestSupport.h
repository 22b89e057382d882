#pragma once
// A sandbox exchange and a session for the Registry lists' tests.
#include "link/tests/streams/StreamTestSupport.h"
#include "sandbox/SandboxPeer.h"
#include "sandbox/tests/SandboxLogin.h"
#include "tables/FEDataObject.h"

#include <gtest/gtest.h>

#include <string>

namespace registry_test {

class RegistrySandboxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(sandbox.Start(VANTOR_TESTDATA_DIR "/sandbox", &error)) << error;
        // The tables' own filters are tried on every firm's rows: the session is an administrator's,
        // whose streams carry them all (a member's carry its own firm's and the market's).
        sandbox.Exchange().SetAdministrators({"ALFA@trader1"});
        ASSERT_TRUE(session.Open(registry, "ALFA@trader1")) << LarnixGetLastError();
        ASSERT_TRUE(LogInToSandbox(sandbox.Exchange(), "ALFA@trader1"));
    }
    void TearDown() override { sandbox.Stop(); }

    SandboxExchange& Exchange() { return sandbox.Exchange(); }
    std::uint32_t InsertRegistryRow(const char* section, const char* name, const char* value)
    {
        std::uint32_t id = 0;
        std::string error;
        EXPECT_TRUE(Exchange().InsertRow(
            "Registry", {{"section", section}, {"item_name", name}, {"item_value", value}, {"area", " "}}, &id, &error))
            << error;
        return id;
    }

    // The process's registry, where the colour scheme opens its own currency list: served by the
    // sandbox, it does not wait out its bound for an exchange.
    StreamRegistry& registry = TheStreamRegistry();
    SandboxPeer sandbox{SandboxPeer::ReadAddresses("")};
    stream_test::Session session;
};

}  // namespace registry_test
