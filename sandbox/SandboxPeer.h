#pragma once

#include "sandbox/ActivityPacer.h"
#include "sandbox/SandboxExchange.h"

#include "platform/comm/LarnixPeer.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

// The sandbox exchange on the messaging bus: one peer per exchange address (so that every message
// comes from the address the workstation expects it from), the judge of logins, the watcher of
// clients (a client that leaves loses its streams at once; a local-login client is told its user
// when it arrives), and the control
// operations tests use on the transport (take the data server's address away and bring it back,
// delay or refuse replies). The exchange behind it is reached with Exchange().
class SandboxPeer : private SandboxOutbox {
 public:
  explicit SandboxPeer(SandboxAddresses addresses = {});
  ~SandboxPeer() override;
  SandboxPeer(const SandboxPeer&) = delete;
  SandboxPeer& operator=(const SandboxPeer&) = delete;

  // The addresses as the messaging configuration names them ([ROOT] DS, BackServ, CheckServSend,
  // CheckServSign, YieldServ; [Root] ChatServ), defaults for those it leaves out.
  static SandboxAddresses ReadAddresses(const std::string& iniPath);

  // The settings file whose [SANDBOX] Activity, Seed, Firms and TradeOtherOrders override the data
  // set's "Sandbox.ini" (VAZUZO.ini, the exchange's own settings); none: the data set's alone.
  void SetSettingsFile(const std::string& iniPath) { settingsFile_ = iniPath; }
  // Loads the data set and registers every address, then starts the other traders' activity when
  // the settings ask for it. False with the reason when the data set does
  // not load or an address is held by another peer (nothing stays registered then).
  bool Start(const std::string& dataSetFolder, std::string* error);
  // Stops the activity (its thread is gone when this returns) and leaves the bus; harmless twice.
  void Stop();

  SandboxExchange& Exchange() { return exchange_; }
  // What plays the activity: tests stop it, or drive it with a clock of their own.
  ActivityPacer& Activity() { return pacer_; }

  // The data server's address goes away (clients see it gone; every stream is dropped) and comes back.
  bool DropDataServer();
  bool RestoreDataServer();
  // Replies of one address are held this long / refused with this text ("" answers again).
  void SetReplyDelay(const std::string& address, std::uint32_t milliseconds);
  void SetRefusal(const std::string& address, const std::string& text);

 private:
  std::uint32_t OnMessage(const std::string& address, LarnixMsg* msg, LarnixMsg* reply);
  bool Post(const SandboxMessage& message) override;
  std::size_t PostAll(const SandboxMessage* messages, std::size_t count) override;
  void Request(const SandboxMessage& message, Answered done) override;
  void AnswerLater(const std::shared_ptr<void>& token, const SandboxReply& reply) override;
  bool ApplyLogin(const std::string& client, const std::string& user, bool accepted, const std::string& text) override;
  void ApplyLogout(const std::string& client) override;
  void OnClient(const LarnixPeer::ClientEvent& event);
  LarnixPeer* PeerOf(const std::string& address);

  SandboxAddresses addresses_;
  SandboxExchange exchange_;
  std::map<std::string, std::unique_ptr<LarnixPeer>> peers_;  // by address; fixed after Start
  std::map<std::string, std::atomic<std::uint32_t>> openDelays_;
  bool started_ = false;
  std::string settingsFile_;
  ActivityPacer pacer_;  // last: stopped before the exchange it plays on goes
};
