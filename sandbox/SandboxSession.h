#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// A client's session at the exchange once its login was accepted: the user it logged in as and
// that user's firm and workstation, as the data set's Workstation table names them. Everything the
// client asks for afterwards is judged by it: its transactions are its firm's.
struct SandboxSession {
  std::string user;  // "firm@workstation"
  std::string firm;
  std::uint32_t firmId = 0;
  std::string workstation;
  std::uint32_t workstationId = 0;
};

// Where the exchange's log lines go (one line each, without its line break). The exchange's own
// default is the messaging library's log; tests record them.
using SandboxLog = std::function<void(const std::string& line)>;

// A text from outside (an address, a user, a command) as a log line shows it: in single quotes, cut
// after 120 characters ("..." marks the cut), so that no sender makes a line of any length.
inline std::string Quoted(std::string_view text) {
  constexpr std::size_t kShown = 120;
  return "'" + std::string(text.substr(0, kShown)) + (text.size() > kShown ? "...'" : "'");
}
