#pragma once
// A news inserted at the sandbox through its control API, as the news tests of every folder insert one.
#include "sandbox/SandboxExchange.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace news_rows {

inline std::uint32_t InsertNews(SandboxExchange& exchange, const char* source, const char* subject,
                                const char* keywords = "", const char* body = "", const char* priority = "0",
                                const char* moment = "2026/12/14 11:00:00.00")
{
    std::uint32_t id = 0;
    std::string error;
    EXPECT_TRUE(exchange.InsertRow("News",
                                   {{"moment", moment},
                                    {"source_id", source},
                                    {"priority", priority},
                                    {"subject", subject},
                                    {"keywords", keywords},
                                    {"body", body}},
                                   &id, &error))
        << error;
    return id;
}

}  // namespace news_rows
