#pragma once
// Logging a test's client session in at the sandbox exchange, which serves a client only once its
// login was accepted. For tests that talk to the sandbox through a session of their own rather
// than through the workstation's login dialog.
#include "sandbox/SandboxExchange.h"

#include "platform/comm/Larnix.h"

#include <chrono>
#include <string>
#include <string_view>
#include <thread>

// The demo data set's workstations and their passwords.
struct DemoUser {
  const char* user;
  const char* password;
};
inline constexpr DemoUser kDemoUsers[] = {
    {"ALFA@trader1", "alfa-demo"}, {"ALFA@admin", "alfa-admin-demo"}, {"BETA@trader2", "beta-demo"}, {"GAMMA@trader3", "gamma-demo"}};

// The demo password of a user of the data set; empty for any other.
inline std::string DemoPassword(std::string_view user) {
  for (const DemoUser& demo : kDemoUsers)
    if (user == demo.user) return demo.password;
  return std::string();
}

// Logs the process's client session (registered as `clientName` after LarnixIdentify with `user`)
// in as that user with the data set's password, as the login dialog does, and waits until the
// exchange has started the session. False when it is refused or does not come within the bound.
inline bool LogInToSandbox(const SandboxExchange& exchange, const std::string& user,
                           const std::string& clientName = "GUI3") {
  const std::string password = DemoPassword(user);
  if (!LarnixIdentify(user.c_str(), password.c_str(), "ZJQ")) return false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!exchange.SessionOf(user + "." + clientName)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}
