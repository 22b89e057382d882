// The first byte picks what the rest is: a message to one of the sandbox's addresses (the next two
// bytes its type) or a data set file of the Quote table. Nothing may crash, whatever arrives.
#include "sandbox/SandboxExchange.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

class NullOutbox : public SandboxOutbox {
 public:
  bool Post(const SandboxMessage&) override { return true; }
};

// The client whose session sends the requests; login texts come from another client, so that
// they cannot end that session.
constexpr const char* kClient = "ALFA@trader1.GUI3";
constexpr const char* kLoginClient = "F@uzz.GUI3";

SandboxExchange& Exchange() {
  static NullOutbox outbox;
  static SandboxExchange* exchange = [] {
    auto* made = new SandboxExchange(outbox);
    made->SetLog({});
    std::string error;
    made->LoadDataSet(VANTOR_FUZZ_DATASET, &error);
    made->Login(kClient, "ALFA@trader1", "alfa-demo");
    // A stream over every quote, so that transactions also run the replication path.
    SandboxReply reply;
    std::string open("\x01\x00\x00\x00\x01" "Quote\0issue_name,price,qty,memo\0id\0\0\0\0\0\0\0", 47);  // the literal's own NUL ends the extra text
    made->Handle({".ds", kClient, 0, kMsgDsOpen, 8, open}, true, reply);
    made->AfterReply();
    return made;
  }();
  return *exchange;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const std::string body(reinterpret_cast<const char*>(data) + 3, size - 3);
  const std::uint16_t type = static_cast<std::uint16_t>(data[1] | (data[2] << 8));
  SandboxExchange& exchange = Exchange();
  const SandboxAddresses& to = exchange.Addresses();
  const std::string addresses[] = {to.ds, to.backServ, to.checkServSign, to.chatServ, to.yieldServ};
  SandboxReply reply;
  switch (data[0] % 7) {
    case 5: {
      SandboxTable table(*FindTableShape("Quote"));
      std::string error;
      table.LoadText(body, &error);
      break;
    }
    case 6:
      exchange.Handle({to.ds, kLoginClient, kClassControl, 0, 12, body}, false, reply);
      break;
    default:
      exchange.Handle({addresses[data[0] % 7], kClient, data[0] & 0x80 ? kChatClass : std::uint8_t{0}, type, 8, body},
                      true, reply);
      exchange.AfterReply();
      break;
  }
  return 0;
}
