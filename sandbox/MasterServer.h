#pragma once

#include "sandbox/SandboxMessage.h"
#include "sandbox/SandboxSession.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// One control text the master received, and the address of the client that sent it.
struct MasterCommandReceived {
  std::string from;
  std::string text;
};

// The exchange core's master ("ROOT.master", also [ROOT] CheckServSend): it takes the administrators'
// control texts "core <word> <arguments>" and answers each with the transaction reply record. It
// obeys only a logged-in session of one of the data set's administrators ("firm@workstation");
// every other sender, a client that has not logged in among them, gets status 1. A known word gets
// status 0 with the word in the second text and "OK" in the first; "help <position>" answers one
// page of the list of words (below); an unknown word, a text that is not a core command or a body
// that is not a text gets status 1 and the reason in the first text. Every command, obeyed or
// refused, is logged with its sender. It carries out nothing: the sandbox has no core day to
// start, stop or clear.
// Not locked: the exchange that owns it serialises every call.
class MasterServer {
 public:
  // Characters of the word list in one "help" page.
  static constexpr std::size_t kHelpPageLength = 100;

  // One control text from the client at message.from, whose session is `session` (null before its
  // login is accepted).
  SandboxReply Handle(const SandboxMessage& message, const SandboxSession* session);
  void SetLog(SandboxLog log) { log_ = std::move(log); }

  // Whether the word is one the core knows.
  static bool IsCoreWord(std::string_view word);
  // The words with their arguments, separated by commas: what "help" pages list.
  static std::string HelpList();
  // The page of the list from the position: its total length and the position, five digits each
  // ("%5zu%5zu"), then up to kHelpPageLength characters of the list.
  static std::string HelpPage(std::size_t position);

  // The users ("firm@workstation") whose sessions may send core commands: one a line in the data
  // set's "Administrators.txt" (blank lines and lines starting with '#' skipped). No file: nobody.
  // False with the reason when the file cannot be read.
  bool LoadAdministrators(const std::string& folder, std::string* error);
  void SetAdministrators(std::vector<std::string> users) { administrators_ = std::move(users); }
  bool IsAdministrator(std::string_view user) const;

  // The texts received, in order, refused ones too: the last kKeptCommands of them.
  static constexpr std::size_t kKeptCommands = 1000;
  const std::vector<MasterCommandReceived>& Received() const { return received_; }
  void ClearReceived() { received_.clear(); }

 private:
  struct Verdict {
    bool obeyed = false;
    std::string text1;
    std::string text2;
  };
  Verdict Judge(std::string_view text, const SandboxSession* session) const;

  SandboxLog log_;
  std::vector<std::string> administrators_;
  std::vector<MasterCommandReceived> received_;
};
