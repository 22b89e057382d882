#pragma once
// The sandbox with the session's firm, ALFA, as the user's firm (cleared after the test), and rows
// put into its tables as a test needs them.
#include "link/Link.h"
#include "tables/tests/RegistryTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace registry_test {

class LoggedInSandboxTest : public RegistrySandboxTest {
protected:
    void SetUp() override
    {
        RegistrySandboxTest::SetUp();
        g_strLoginName1.Set(QStringLiteral("ALFA"));
    }
    void TearDown() override
    {
        g_strLoginName1.Clear();
        RegistrySandboxTest::TearDown();
    }
    // The new row's id; a refused row fails the test.
    std::uint32_t InsertRow(const char* table, const CellTexts& cells)
    {
        std::uint32_t id = 0;
        std::string error;
        EXPECT_TRUE(Exchange().InsertRow(table, cells, &id, &error)) << table << ": " << error;
        return id;
    }
};

}  // namespace registry_test
