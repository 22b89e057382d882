#pragma once

#include "sandbox/SandboxMessage.h"

#include <string>
#include <string_view>

// The exchange core's master ("ROOT.master", also [ROOT] CheckServSend): it takes the administrators'
// control texts "core <word> <arguments>" and answers each with the transaction reply record. A known
// word gets status 0 with the word in the second text and "OK" in the first; an unknown word, a text
// that is not a core command or a body that is not a text gets status 1 and the reason in the first
// text. It carries out nothing: the sandbox has no core day to start, stop or clear.
// Not locked: the exchange that owns it serialises every call.
class MasterServer {
 public:
  SandboxReply Handle(const SandboxMessage& message) const;

  // Whether the word is one the core knows.
  static bool IsCoreWord(std::string_view word);
};
